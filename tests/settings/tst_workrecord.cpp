/*
 * Checks the text form of a work record from both sides: what is written, what is read back, and
 * what is refused with which error. Most tests stay in memory, passing bytes and a folder to
 * WorkRecordText, where the folder is the base for relative paths; one goes through real files in
 * a temporary folder. Reading gives either a WorkRecord or a WorkRecordError, so each test looks
 * at which one it holds before taking it out. The error rows count on the exact number of lines in
 * the shared sample text, so a line added to or taken from that sample shifts the expected
 * positions.
 */
#include "settings/workrecord.h"
#include "widgets/editorstate.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// QtTest keeps the values of a data table by their meta-type, so both types must be declared to Qt
// before they can be columns that QFETCH takes out again.
Q_DECLARE_METATYPE(WorkRecord)
Q_DECLARE_METATYPE(WorkRecordError::Kind)

class TestWorkRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs these slots in the order declared. One whose name ends in _data is not a test
    // itself: it fills the table for the slot of the same name, which then runs once for each row.
    void writtenText();
    void writtenAndReadBack_data();
    void writtenAndReadBack();
    void goodRecords_data();
    void goodRecords();
    void badRecords_data();
    void badRecords();
    void messagesInBothLanguages();
    void savedAndLoaded();
    void fileNames();
};

namespace {

// No test creates this folder. It is the base against which write shortens paths and read
// completes them, so the paths expected below depend on it.
const QString folder = QStringLiteral("/maps/cave");

// A record with two sheets, one transparent and with a tile grid, as the editor holds it.
WorkRecord twoSheets()
{
    WorkRecord record;
    record.picture = QStringLiteral("/maps/cave/level.bmp");
    record.cellFile = QStringLiteral("/maps/cave/level.txt");
    // Index 1 is written as "en" and index 0 as "hu"; the same indexes choose the language of the
    // error messages.
    record.languageIndex = 1;
    // Width and height differ, so a mix-up of the two would show in the written text. The three
    // bytes of the background differ for the same reason: they must come out in the order #102030.
    record.tileSize = QSize(32, 16);
    record.gridSize = QSize(32, 32);
    record.background = 0x102030;
    record.transparentColour = 0xFF00FF;
    // The values of a sheet are its file, its transparent flag, its top, its margin and its
    // spacing. The first sheet leaves out the last two, and its section in the written text then
    // has no margin or spacing line.
    record.sheets = {{QStringLiteral("/maps/cave/sheets/ground.png"), false, 0},
                     {QStringLiteral("/usr/share/tiles/walls.png"), true, 130, 3, 1}};
    return record;
}

// The start of a good record, every key but the format to be added to it.
QByteArray good(const QByteArray &more = {})
{
    // These are nine lines, so whatever is passed in more starts on the tenth, which is why so
    // many error rows expect 10 or a little above. The "cells" key is left out because a record is
    // good without it.
    return "format = 1\npicture = level.bmp\nlanguage = hu\ntile-width = 64\ntile-height = 64\n"
           "grid-width = 64\ngrid-height = 64\nbackground = #000000\ntransparent-colour = #000000\n"
        + more;
}

} // namespace

void TestWorkRecord::writtenText()
{
    // Paths below the map's folder and beside it are relative; one that shares only the root is absolute.
    QCOMPARE(WorkRecordText::write(twoSheets(), folder),
             QByteArray("# Platko work record: the files and settings around a map picture.\n"
                        "format = 1\n"
                        "picture = level.bmp\n"
                        "cells = level.txt\n"
                        "language = en\n"
                        "tile-width = 32\n"
                        "tile-height = 16\n"
                        "grid-width = 32\n"
                        "grid-height = 32\n"
                        "background = #102030\n"
                        "transparent-colour = #FF00FF\n"
                        "\n[sheet]\n"
                        "file = sheets/ground.png\n"
                        "transparent = no\n"
                        "top = 0\n"
                        "\n[sheet]\n"
                        "file = /usr/share/tiles/walls.png\n"
                        "transparent = yes\n"
                        "top = 130\n"
                        "margin = 3\n"
                        "spacing = 1\n"));
}

void TestWorkRecord::writtenAndReadBack_data()
{
    QTest::addColumn<WorkRecord>("record");

    QTest::newRow("two sheets") << twoSheets();
    WorkRecord bare = twoSheets();
    bare.cellFile.clear();
    bare.sheets.clear();
    bare.languageIndex = 0;
    QTest::newRow("no cell file, no sheets") << bare;
    // Each name would be misread if written bare. Relative to the folder, the first begins with a
    // space that trimming would drop, and the picture begins with a quote that would look like the
    // start of a quoted value. The others hold a tab, a backslash and a control character, a #
    // that must not start a comment, and a ".." step.
    WorkRecord awkward = twoSheets();
    awkward.sheets = {{QStringLiteral("/maps/cave/ spaced .png"), false, 0},
                      {QStringLiteral("/maps/\"quoted\" \\ back\tslash\x01.png"), true, 7},
                      {QStringLiteral("/maps/cave/árvíztűrő # not a comment.png"), false, 9},
                      {QStringLiteral("/maps/other/../up.png"), false, 11}};
    awkward.picture = QStringLiteral("/maps/cave/\"level\".bmp");
    QTest::newRow("names that need quotes or escapes") << awkward;
    WorkRecord largest = twoSheets();
    largest.tileSize = QSize(65535, 1);
    largest.gridSize = QSize(1, 65535);
    largest.background = 0xFFFFFF;
    // Every place is filled with the same sheet, so repeated files are allowed. This count must
    // still be read; the last row of the bad records has one sheet more and must fail.
    largest.sheets.assign(
        WorkRecord::maximumSheets,
        {QStringLiteral("/maps/cave/s.png"), true, 99999999, SheetGrid::largestGap, SheetGrid::largestGap});
    QTest::newRow("the largest sizes and the most sheets") << largest;
    // A margin or spacing of 0 needs no line of its own, so each is tried without the other: the
    // one that is set must not end up in the other's place, and the one left out must come back as
    // 0.
    WorkRecord gaps = twoSheets();
    gaps.sheets = {{QStringLiteral("/maps/cave/a.png"), false, 0, 0, 5},
                   {QStringLiteral("/maps/cave/b.png"), false, 9, 7, 0}};
    QTest::newRow("a margin alone, a spacing alone") << gaps;
}

void TestWorkRecord::writtenAndReadBack()
{
    QFETCH(WorkRecord, record);
    const WorkRecordText::Result read = WorkRecordText::read(WorkRecordText::write(record, folder), folder);
    QVERIFY(std::holds_alternative<WorkRecord>(read));
    // Paths come back in their cleaned form, so the expected sheets are cleaned too:
    // "/maps/other/../up.png" returns as "/maps/up.png". The picture and the cell file are
    // compared as they stand, so the rows must give those already clean.
    WorkRecord expected = record;
    for (RecordedSheet &sheet : expected.sheets)
        sheet.file = QDir::cleanPath(sheet.file);
    QCOMPARE(std::get<WorkRecord>(read), expected);
}

void TestWorkRecord::goodRecords_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("firstSheet"); // empty for none

    QTest::newRow("the keys alone") << good() << "/maps/cave/level.bmp"
                                    << "";
    // The spaces around a key, a value and a section name are dropped, but the one inside "a
    // b.png" stays. The last line has no line end and must still count.
    QTest::newRow("CR LF, a byte-order mark, comments, blank lines and spaces")
        << "\xEF\xBB\xBF# made by hand\r\n" + good().replace("\n", "\r\n")
            + "\r\n  # a comment\r\n[ sheet ]\r\n"
              "  file   =   a b.png  \r\ntransparent=no\r\ntop=0"
        << "/maps/cave/level.bmp"
        << "/maps/cave/a b.png";
    QTest::newRow("an absolute picture, a sheet above the folder")
        << QByteArray(good().replace("picture = level.bmp", "picture = /elsewhere/level.bmp")
                      + "[sheet]\nfile = ../tiles/t.png\ntransparent = yes\ntop = 4\n")
        << "/elsewhere/level.bmp"
        << "/maps/tiles/t.png";
    // The number is compared by its value, not its spelling: "01" reads as 1.
    QTest::newRow("an older format") << QByteArray(good().replace("format = 1", "format = 01"))
                                     << "/maps/cave/level.bmp"
                                     << "";
    // Once C++ has taken its own escapes, the value in the record is "\tx\x41\"\\.png " in quotes.
    // It reads as a tab, x, A, a quote, a backslash, .png and a space; the quotes keep that last
    // space from being trimmed.
    QTest::newRow("a quoted value with escapes")
        << good("[sheet]\nfile = \"\\tx\\x41\\\"\\\\.png \"\ntransparent = no\ntop = 0\n") << "/maps/cave/level.bmp"
        << "/maps/cave/\txA\"\\.png ";
}

void TestWorkRecord::goodRecords()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, picture);
    QFETCH(QString, firstSheet);
    // An error is reported with its own message before the record is taken out, so a failing row
    // tells which line was refused and why.
    const WorkRecordText::Result read = WorkRecordText::read(text, folder);
    if (const auto *error = std::get_if<WorkRecordError>(&read))
        QFAIL(qPrintable(error->message(1)));
    const auto &record = std::get<WorkRecord>(read);
    QCOMPARE(record.picture, picture);
    QCOMPARE(record.sheets.empty() ? QString() : record.sheets.front().file, firstSheet);
}

void TestWorkRecord::badRecords_data()
{
    using Kind = WorkRecordError::Kind;
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<WorkRecordError::Kind>("kind");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("detail");

    const QByteArray sheet = "[sheet]\nfile = a.png\ntransparent = no\ntop = 0\n";
    QTest::newRow("empty") << QByteArray() << Kind::MissingKey << 1 << "format";
    QTest::newRow("a key before the format")
        << QByteArray("picture = a.bmp\nformat = 1\n") << Kind::FormatFirst << 1 << "";
    QTest::newRow("a sheet before the format") << QByteArray("[sheet]\n") << Kind::FormatFirst << 1 << "";
    // The comment before it does not break the rule that the format comes first, but it does count
    // as a line, hence 2. The detail carries the format found, which the message shows.
    QTest::newRow("a newer format") << QByteArray("# new\nformat = 2\n") << Kind::NewerFormat << 2 << "2";
    QTest::newRow("format 0") << QByteArray("format = 0\n") << Kind::BadFormat << 1 << "";
    QTest::newRow("format not a number") << QByteArray("format = one\n") << Kind::BadFormat << 1 << "";
    QTest::newRow("no equals sign") << good("tiles\n") << Kind::NoEquals << 10 << "";
    QTest::newRow("no key") << good(" = 3\n") << Kind::NoEquals << 10 << "";
    // The key is known, but only inside a sheet; the next row tries the reverse, a record key
    // within a sheet.
    QTest::newRow("an unknown key") << good("margin = 3\n") << Kind::UnknownKey << 10 << "margin";
    QTest::newRow("a record key in a sheet")
        << good(sheet + "picture = b.bmp\n") << Kind::UnknownKey << 14 << "picture";
    QTest::newRow("an unknown section") << good("[sheets]\n") << Kind::UnknownSection << 10 << "sheets";
    QTest::newRow("a repeated key") << good("tile-width = 32\n") << Kind::RepeatedKey << 10 << "tile-width";
    QTest::newRow("a repeated sheet key") << good(sheet + "top = 1\n") << Kind::RepeatedKey << 14 << "top";
    // The record's own keys end at the first section header, and only there is a missing one
    // noticed. Without grid-height eight lines are left, so the header is the ninth.
    QTest::newRow("a missing record key, named where the keys end")
        << QByteArray(good().replace("grid-height = 64\n", "") + sheet) << Kind::MissingKey << 9 << "grid-height";
    // With no section to end the keys, the end of the text does it: eight lines remain, and the
    // error points to the ninth, just after the last line end.
    QTest::newRow("a missing record key at the end")
        << QByteArray(good().replace("language = hu\n", "")) << Kind::MissingKey << 9 << "language";
    QTest::newRow("a sheet without its file")
        << good("[sheet]\ntransparent = no\ntop = 0\n" + sheet) << Kind::MissingKey << 13 << "file";
    QTest::newRow("a tile width of 0") << QByteArray(good().replace("tile-width = 64", "tile-width = 0"))
                                       << Kind::BadNumber << 4 << "tile-width";
    QTest::newRow("a grid height of 65536") << QByteArray(good().replace("grid-height = 64", "grid-height = 65536"))
                                            << Kind::BadNumber << 7 << "grid-height";
    QTest::newRow("a signed size") << QByteArray(good().replace("tile-height = 64", "tile-height = +64"))
                                   << Kind::BadNumber << 5 << "tile-height";
    QTest::newRow("a margin past the largest")
        << good("[sheet]\nfile = a.png\ntransparent = no\ntop = 0\nmargin = 1025\n") << Kind::BadGap << 14 << "margin";
    QTest::newRow("a negative spacing") << good("[sheet]\nfile = a.png\ntransparent = no\ntop = 0\nspacing = -1\n")
                                        << Kind::BadGap << 14 << "spacing";
    QTest::newRow("a spacing that is no number")
        << good("[sheet]\nfile = a.png\ntransparent = no\nspacing = 1e2\ntop = 0\n") << Kind::BadGap << 13 << "spacing";
    QTest::newRow("a repeated margin") << good(
        "[sheet]\nfile = a.png\ntransparent = no\nmargin = 1\ntop = 0\nmargin = 2\n")
                                       << Kind::RepeatedKey << 15 << "margin";
    QTest::newRow("a negative place") << good("[sheet]\nfile = a.png\ntransparent = no\ntop = -2\n") << Kind::BadPlace
                                      << 13 << "top";
    QTest::newRow("a colour without #") << QByteArray(good().replace("background = #000000", "background = 000000"))
                                        << Kind::BadColour << 8 << "background";
    // The search text runs on into the next key so that only the background loses a digit; the
    // other colour has the same digits.
    QTest::newRow("a colour of 5 digits") << QByteArray(good().replace("#000000\ntransparent", "#00000\ntransparent"))
                                          << Kind::BadColour << 8 << "background";
    // The sign and five digits make up the six characters a colour needs, so a check of the length
    // alone would let this through to a number conversion that may accept a sign.
    QTest::newRow("a colour with a sign")
        << QByteArray(good().replace("transparent-colour = #000000", "transparent-colour = #+12345")) << Kind::BadColour
        << 9 << "transparent-colour";
    QTest::newRow("a flag of 1") << good("[sheet]\nfile = a.png\ntransparent = 1\ntop = 0\n") << Kind::BadFlag << 12
                                 << "transparent";
    QTest::newRow("another language") << QByteArray(good().replace("language = hu", "language = de"))
                                      << Kind::BadLanguage << 3 << "language";
    QTest::newRow("an empty path") << QByteArray(good().replace("picture = level.bmp", "picture =")) << Kind::BadPath
                                   << 2 << "picture";
    QTest::newRow("a quote not closed") << good("[sheet]\nfile = \"a.png\ntransparent = no\ntop = 0\n") << Kind::BadPath
                                        << 11 << "file";
    QTest::newRow("a quote inside quotes")
        << good("[sheet]\nfile = \"a\"b\"\ntransparent = no\ntop = 0\n") << Kind::BadPath << 11 << "file";
    QTest::newRow("an unknown escape") << good("[sheet]\nfile = \"a\\q\"\ntransparent = no\ntop = 0\n") << Kind::BadPath
                                       << 11 << "file";
    QTest::newRow("a short \\x escape") << good("[sheet]\nfile = \"a\\x4\"\ntransparent = no\ntop = 0\n")
                                        << Kind::BadPath << 11 << "file";
    // The byte C3 opens a two-byte UTF-8 character, and 28 cannot be its second byte. This row and
    // the next put the bad bytes in a comment, which shows that the check covers text that is
    // otherwise skipped.
    QTest::newRow("bytes that are not UTF-8") << good("# \xC3\x28\n") << Kind::NotText << 10 << "";
    QTest::newRow("a control character") << good("# \x01\n") << Kind::NotText << 10 << "";
    QTest::newRow("a lone CR inside a line") << good("cells = a\rb.txt\n") << Kind::NotText << 10 << "";
    QByteArray tooMany = good();
    for (int i = 0; i <= WorkRecord::maximumSheets; ++i)
        tooMany += sheet;
    QTest::newRow("a sheet too many") << tooMany << Kind::TooManySheets << 10 + 4 * WorkRecord::maximumSheets << "";
}

void TestWorkRecord::badRecords()
{
    QFETCH(QByteArray, text);
    QFETCH(WorkRecordError::Kind, kind);
    QFETCH(int, line);
    QFETCH(QString, detail);
    const WorkRecordText::Result read = WorkRecordText::read(text, folder);
    // On failure this leaves the test, so the std::get below is reached only when there is an
    // error to take.
    QVERIFY(std::holds_alternative<WorkRecordError>(read));
    const auto &error = std::get<WorkRecordError>(read);
    QCOMPARE(error.kind, kind);
    QCOMPARE(error.line, line);
    QCOMPARE(error.detail, detail);
}

void TestWorkRecord::messagesInBothLanguages()
{
    const WorkRecordError error{WorkRecordError::Kind::BadNumber, 4, QStringLiteral("tile-width")};
    QCOMPARE(error.message(1), QStringLiteral("Line 4: \"tile-width\" must be a whole number from 1 to 65535."));
    QCOMPARE(error.message(0),
             QStringLiteral("4. sor: a(z) „tile-width” értéke 1 és 65535 közötti egész szám kell legyen."));
    const WorkRecordError gap{WorkRecordError::Kind::BadGap, 14, QStringLiteral("margin")};
    QCOMPARE(gap.message(1), QStringLiteral("Line 14: \"margin\" must be a whole number from 0 to 1024."));
    QCOMPARE(gap.message(0), QStringLiteral("14. sor: a(z) „margin” értéke 0 és 1024 közötti egész szám kell legyen."));
    // The detail of this kind is the format number found, not the name of a key as in the two
    // errors above.
    const WorkRecordError newer{WorkRecordError::Kind::NewerFormat, 2, QStringLiteral("7")};
    QCOMPARE(newer.message(1),
             QStringLiteral("Line 2: the record is of format 7, and this editor reads format 1 and older."));
}

void TestWorkRecord::savedAndLoaded()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    WorkRecord record = twoSheets();
    // The paths lie below the folder of the record file, which save uses as the base, so they must
    // appear relative in the text and whole again after load. The picture, cell file and sheet are
    // never created: neither call needs them to exist.
    record.picture = dir.filePath(QStringLiteral("level.bmp"));
    record.cellFile = dir.filePath(QStringLiteral("cells/level.txt"));
    record.sheets.front().file = dir.filePath(QStringLiteral("sheets/ground.png"));
    const QString path = dir.filePath(QStringLiteral("level.platko"));
    WorkRecordText::save(record, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("\npicture = level.bmp\ncells = cells/level.txt\n"));
    QVERIFY(text.contains("\nfile = sheets/ground.png\n"));
    const WorkRecordText::Result loaded = WorkRecordText::load(path);
    QVERIFY(std::holds_alternative<WorkRecord>(loaded));
    QCOMPARE(std::get<WorkRecord>(loaded), record);

    // Saved into a folder that does not exist, the record raises the error and leaves nothing.
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             WorkRecordText::save(record, dir.filePath(QStringLiteral("none/level.platko"))));
    // A file that cannot be read raises an exception, whereas text that can be read but is wrong
    // comes back as a WorkRecordError in the result.
    QVERIFY_THROWS_EXCEPTION(std::exception, WorkRecordText::load(dir.filePath(QStringLiteral("missing.platko"))));
}

void TestWorkRecord::fileNames()
{
    QCOMPARE(workRecordFileNameFor(QStringLiteral("/m/level.bmp")), QStringLiteral("/m/level.platko"));
    // Only what follows the last dot is replaced, so "level.v2.bmp" keeps its ".v2". A name
    // without a suffix, as in the next check, gets one added.
    QCOMPARE(workRecordFileNameFor(QStringLiteral("/m/level.v2.bmp")), QStringLiteral("/m/level.v2.platko"));
    QCOMPARE(workRecordFileNameFor(QStringLiteral("/m/level")), QStringLiteral("/m/level.platko"));
    QVERIFY(isWorkRecordFileName(QStringLiteral("/m/level.PLATKO")));
    QVERIFY(!isWorkRecordFileName(QStringLiteral("/m/level.bmp")));
}

// The guiless main makes a core application only, so these tests run without a display.
QTEST_GUILESS_MAIN(TestWorkRecord)
#include "tst_workrecord.moc"
