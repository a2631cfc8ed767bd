/*
 * Checks what becomes of an error that ends an event handler: one thrown from a slot joined with
 * connectHandler is reported through the dialogs, and one thrown by a widget's own event function
 * is counted as a last resort. Before each test, init clears the scripted dialogs and builds the
 * reports on them, so a test reads back only what it caused itself. The failing handler throws on
 * its first call alone, which lets a second click show that the connection still works. The
 * language test goes round the scripted dialogs and reads the real message box.
 */
#include "platform/platformerror.h"
#include "support/applicationreports.h"
#include "support/scripteddialogs.h"
#include "support/testmain.h"
#include "widgets/handleredge.h"
#include "widgets/qtdialogs.h"

#include <QMessageBox>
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
    // Carries none of the test's own text, so the sentence expected for it has to come from the
    // reporting side.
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
        // Counted before the throw, so a failed run counts here but not in finished: two clicks
        // give calls 2 and finished 1.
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
    // Qt calls this override directly, so no connectHandler stands between the throw and the event
    // delivery.
    void mousePressEvent(QMouseEvent *) override { throw PlatformError(QStringLiteral("escaped the handler")); }
};

} // namespace

// Lets a Raised travel through a test data column. The macro specialises a Qt template, so it
// stands outside the unnamed namespace.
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
    void endingIsAskedFirst();
    void reportSpeaksTheLanguage_data();
    void reportSpeaksTheLanguage();
    void errorEscapingAnEventHandlerIsReportedAsALastResort();

private:
    ScriptedDialogs m_dialogs;
    std::optional<ApplicationReports> m_reports;
};

void TestErrorReport::init()
{
    // Also drops scripted answers, such as the EndProgram that endingIsAskedFirst leaves behind.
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
    // Zero here shows that the error was caught at the connection, not further out.
    QCOMPARE(m_reports->errorsAtLastResort(), 0);

    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(handler.calls, 2);
    QCOMPARE(handler.finished, 1);
    // The second click succeeded, so the one report is still that of the first.
    QCOMPARE(m_dialogs.shown.size(), std::size_t(1));
}

void TestErrorReport::errorInATimerTickIsReported()
{
    QTimer timer;
    timer.setSingleShot(true);
    FailingOnce handler(Raised::NoMemory);
    connectHandler(&timer, &QTimer::timeout, &handler, &FailingOnce::handle);
    timer.start(0);
    // The timer fires only when events are processed, which this macro does while it waits.
    QTRY_COMPARE(m_dialogs.errors().size(), 1);
    QVERIFY(m_dialogs.errors().constFirst().contains(QStringLiteral("memory")));
}

void TestErrorReport::endingIsAskedFirst()
{
    // End program goes through the end check; one that keeps the program lets the user go on.
    auto &application = *static_cast<ReportingApplication *>(qApp);
    int asked = 0;
    application.setEndCheck([&asked] {
        ++asked;
        return false;
    });
    m_dialogs.errorAnswers = {ErrorChoice::EndProgram};
    QPushButton button(QStringLiteral("Fails"));
    FailingOnce handler(Raised::PlatformError);
    connectHandler(&button, &QPushButton::clicked, &handler, &FailingOnce::handle);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    // The application outlives this test and the check refers to the local asked, so it is taken
    // off before the comparisons, which return at once on failure.
    application.setEndCheck({});
    QCOMPARE(asked, 1);
    QCOMPARE(m_dialogs.errors().size(), 1);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(handler.finished, 1);
}

void TestErrorReport::reportSpeaksTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("Hungarian") << 0 << QStringList{QStringLiteral("Folytatás"), QStringLiteral("Kilépés a programból")};
    QTest::newRow("English") << 1 << QStringList{QStringLiteral("Continue"), QStringLiteral("End program")};
}

void TestErrorReport::reportSpeaksTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QStringList, buttons);
    // Qt's real report, answered by a click on its first button once it shows.
    QStringList shown;
    // Queued before reportError is called, because that call returns only once the box is
    // answered; the lambda runs while the box is open.
    QTimer::singleShot(0, [&shown] {
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        for (QAbstractButton *button : box->buttons())
            shown.append(button->text());
        box->buttons().constFirst()->click();
    });
    QtDialogs dialogs;
    dialogs.reportError(QStringLiteral("cannot read picture.png"), std::uint8_t(language));
    // Both lists are sorted, so the order in which the box gives its buttons does not matter.
    shown.sort();
    buttons.sort();
    QCOMPARE(shown, buttons);
}

void TestErrorReport::errorEscapingAnEventHandlerIsReportedAsALastResort()
{
    FailingControl control;
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));

    // The press alone reaches the throwing override; no release is needed.
    QTest::mousePress(&control, Qt::LeftButton);
    QCOMPARE(m_dialogs.errors(), QStringList{QStringLiteral("escaped the handler")});
    QCOMPARE(m_reports->errorsAtLastResort(), 1);
}

PLATKO_TEST_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
