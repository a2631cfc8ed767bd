#include "platform/platformerror.h"
#include "support/scripteddialogs.h"
#include "support/testmain.h"

#include <QPushButton>
#include <QTimer>

class TestErrorReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void errorInAClickHandlerIsReportedAndWorkGoesOn();
    void errorInATimerTickIsReported();

private:
    ScriptedDialogs m_dialogs;
};

void TestErrorReport::init()
{
    m_dialogs = ScriptedDialogs();
    static_cast<ReportingApplication *>(qApp)->setErrorReporter(
        [this](const QString &text) { return m_dialogs.reportError(text); });
}

void TestErrorReport::errorInAClickHandlerIsReportedAndWorkGoesOn()
{
    QPushButton button(QStringLiteral("Fails"));
    int reached = 0;
    int clicks = 0;
    connect(&button, &QPushButton::clicked, &button, [&] {
        ++clicks;
        if (clicks == 1)
            throw PlatformError(QStringLiteral("cannot read picture.png"));
        ++reached;
    });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(m_dialogs.errors(), QStringList{QStringLiteral("cannot read picture.png")});
    QCOMPARE(reached, 0); // the handler ended where the error arose

    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 2);
    QCOMPARE(reached, 1);
    QCOMPARE(m_dialogs.errors().size(), 1);
}

void TestErrorReport::errorInATimerTickIsReported()
{
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &timer, [] { throw std::bad_alloc(); });
    timer.start(0);
    QTRY_COMPARE(m_dialogs.errors().size(), 1);
    QVERIFY(m_dialogs.errors().constFirst().contains(QStringLiteral("memory")));
}

PLATKO_TEST_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
