/*
 * Checks how CommandLine::parse() turns arguments into either a start of the editor, with or
 * without a file, or a text to print with an exit status and a choice of output stream. The cases
 * are rows of a table, and one test function runs them all without a window.
 */
#include "window/commandline.h"

#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arguments_data();
    void arguments();
};

void TestCommandLine::arguments_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<QString>("file"); // the file to open when the editor starts
    QTest::addColumn<int>("exitStatus"); // -1 when the editor starts
    QTest::addColumn<QString>("output"); // the start of what is printed
    QTest::addColumn<bool>("toStandardError");

    // Any negative status marks a row in which the editor starts; its output and stream columns
    // are then fillers that arguments() does not look at.
    const int starts = -1;
    QTest::newRow("nothing") << QStringList() << QString() << starts << QString() << false;
    QTest::newRow("a file") << QStringList{QStringLiteral("level.bmp")} << QStringLiteral("level.bmp") << starts
                            << QString() << false;
    QTest::newRow("a lone dash is a file")
        << QStringList{QStringLiteral("-")} << QStringLiteral("-") << starts << QString() << false;
    // After a double dash nothing is an option any more, so a name with a leading dash can still
    // be opened.
    QTest::newRow("a file after --") << QStringList{QStringLiteral("--"), QStringLiteral("-level.bmp")}
                                     << QStringLiteral("-level.bmp") << starts << QString() << false;
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << QString() << 0
                            << QStringLiteral("Usage: platko [OPTION] [FILE]\n") << false;
    // Help wins over a file named before it, and the editor does not start.
    QTest::newRow("-h after a file") << QStringList{QStringLiteral("a.bmp"), QStringLiteral("-h")} << QString() << 0
                                     << QStringLiteral("Usage: platko") << false;
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << QString() << 0
                               << QStringLiteral("platko 3.0\n") << false;
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << QString() << 0 << QStringLiteral("platko 3.0\n")
                        << false;
    // Mistakes in use end with status 2 and go to standard error, whereas help and version end
    // with 0 on standard output.
    QTest::newRow("an unknown option") << QStringList{QStringLiteral("--frobnicate")} << QString() << 2
                                       << QStringLiteral("platko: unknown option \"--frobnicate\"\n"
                                                         "Try \"platko --help\" for its usage.\n")
                                       << true;
    QTest::newRow("a second file") << QStringList{QStringLiteral("a.bmp"), QStringLiteral("b.bmp")} << QString() << 2
                                   << QStringLiteral("platko: opens one file at a time; this is a second one: "
                                                     "\"b.bmp\"\n")
                                   << true;
    // The counterpart of the --help row: behind the double dash the same word is a file name.
    QTest::newRow("--help after --") << QStringList{QStringLiteral("--"), QStringLiteral("--help")}
                                     << QStringLiteral("--help") << starts << QString() << false;
}

void TestCommandLine::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(int, exitStatus);
    QFETCH(QString, output);
    QFETCH(bool, toStandardError);

    // The program's own path comes first, as in argv, and must not be taken for the file. The
    // version given here is what the --version rows expect to see printed.
    const CommandLine line =
        CommandLine::parse(QStringList{QStringLiteral("/usr/bin/platko")} + arguments, QStringLiteral("3.0"), 1);
    QCOMPARE(line.action, exitStatus < 0 ? CommandLine::Action::Start : CommandLine::Action::Print);
    if (exitStatus < 0) {
        QCOMPARE(line.file, file);
        return;
    }
    QCOMPARE(line.exitStatus, exitStatus);
    // Compares the beginning alone, so the help text can grow below its usage line without
    // changing this table.
    QVERIFY2(line.output.startsWith(output), qPrintable(line.output));
    QCOMPARE(line.toStandardError, toStandardError);
}

// Runs on a QCoreApplication, so this test needs no display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
