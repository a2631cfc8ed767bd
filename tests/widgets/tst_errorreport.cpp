/*
 * Checks where an exception goes when it ends a handler. Handlers joined to a signal by
 * connectHandler() have it caught at that edge and shown through ScriptedDialogs, as an error or
 * as a plain message depending on its type. One thrown from a widget's own event handler has no
 * such edge and ends up with ApplicationReports, which counts it. Each test starts with fresh
 * dialogs and a fresh ApplicationReports built on them.
 */
#include "platform/platformerror.h"
#include "support/applicationreports.h"
#include "support/scripteddialogs.h"
#include "support/testmain.h"
#include "widgets/handleredge.h"

#include <QPushButton>
#include <QTimer>

namespace {

// What a failing handler raises.
enum class Raised { PlatformError, Refusal, NoMemory };

void raise(Raised raised)
{
    switch (raised) {
    case Raised::PlatformError:
        throw PlatformError(QStringLiteral("cannot read picture.png"));
    case Raised::Refusal:
        throw RequestRefused(QStringLiteral("one file at a time"));
    case Raised::NoMemory:
        throw std::bad_alloc();
    }
}

// A handler that fails on its first call and works on the others.
class FailingOnce : public QObject
{
public:
    explicit FailingOnce(Raised raised)
        : m_raised(raised)
    {
    }

    void handle()
    {
        // Counted before the throw, while finished is counted after it: 1 and 0 after the first
        // call, 2 and 1 after the second.
        ++calls;
        if (calls == 1)
            raise(m_raised);
        ++finished;
    }

    int calls = 0;
    int finished = 0;

private:
    Raised m_raised;
};

// A control whose own event handler fails, with no edge of its own.
class FailingControl : public QWidget
{
protected:
    void mousePressEvent(QMouseEvent *) override { throw PlatformError(QStringLiteral("escaped the handler")); }
};

} // namespace

// Lets Raised be a test data column. The macro has to stand at global scope, outside the
// namespace.
Q_DECLARE_METATYPE(Raised)

class TestErrorReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void errorEndingAHandlerIsReportedAtItsEdge_data();
    void errorEndingAHandlerIsReportedAtItsEdge();
    void errorInATimerTickIsReported();
    void errorEscapingAnEventHandlerIsReportedAsALastResort();

private:
    ScriptedDialogs m_dialogs;
    // Optional, so that each test can build and drop its own. Declared after the dialogs it works
    // on, so it is also destroyed before them.
    std::optional<ApplicationReports> m_reports;
};

void TestErrorReport::init()
{
    m_dialogs = ScriptedDialogs();
    m_reports.emplace(m_dialogs);
}

void TestErrorReport::cleanup()
{
    m_reports.reset();
}

void TestErrorReport::errorEndingAHandlerIsReportedAtItsEdge_data()
{
    QTest::addColumn<Raised>("raised");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("error") << Raised::PlatformError << QStringList{QStringLiteral("cannot read picture.png")}
                           << QStringList();
    QTest::newRow("refusal, as a plain message")
        << Raised::Refusal << QStringList() << QStringList{QStringLiteral("one file at a time")};
    // std::bad_alloc brings no text for the user, so a fixed sentence is expected in its place.
    QTest::newRow("no memory") << Raised::NoMemory
                               << QStringList{QStringLiteral("Not enough memory to finish the operation.")}
                               << QStringList();
}

void TestErrorReport::errorEndingAHandlerIsReportedAtItsEdge()
{
    QFETCH(Raised, raised);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, messages);

    QPushButton button(QStringLiteral("Fails"));
    FailingOnce handler(raised);
    connectHandler(&button, &QPushButton::clicked, &handler, &FailingOnce::handle);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(m_dialogs.errors(), errors);
    QCOMPARE(m_dialogs.messages(), messages);
    QCOMPARE(handler.finished, 0); // the handler ended where the error arose
    QCOMPARE(m_reports->errorsAtLastResort(), 0);

    // The connection outlives the failure. This call succeeds, so the number of dialogs shown
    // stays at 1.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(handler.calls, 2);
    QCOMPARE(handler.finished, 1);
    QCOMPARE(m_dialogs.shown.size(), std::size_t(1));
}

void TestErrorReport::errorInATimerTickIsReported()
{
    QTimer timer;
    timer.setSingleShot(true);
    FailingOnce handler(Raised::NoMemory);
    connectHandler(&timer, &QTimer::timeout, &handler, &FailingOnce::handle);
    timer.start(0);
    // The timer fires only from the event loop, which this wait keeps running.
    QTRY_COMPARE(m_dialogs.errors().size(), 1);
    QVERIFY(m_dialogs.errors().constFirst().contains(QStringLiteral("memory")));
}

void TestErrorReport::errorEscapingAnEventHandlerIsReportedAsALastResort()
{
    FailingControl control;
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));

    QTest::mousePress(&control, Qt::LeftButton);
    QCOMPARE(m_dialogs.errors(), QStringList{QStringLiteral("escaped the handler")});
    // The counterpart of the 0 in the button test: here nothing caught the error earlier.
    QCOMPARE(m_reports->errorsAtLastResort(), 1);
}

PLATKO_TEST_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
