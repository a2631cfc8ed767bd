#include "platform/bitmap.h"
#include "platform/pictureloader.h"
#include "support/editorwindow.h"
#include "support/testmain.h"
#include "widgets/imagecontrol.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <map>

/// Pictures that this project did not make, read by the editor and compared
/// pixel for pixel with another program's reading of them: Go's image test
/// data and its part of the public PNG test suite (tests/data/outside), and
/// pictures that Pillow, ImageMagick, netpbm, tiffcp, cjpeg, gifsicle and
/// cwebp write while the test runs, with some written byte by byte whose
/// colours follow from the format's definition. picturecorpus.py writes them
/// and gives the other readings. Cut copies of each are refused.
class TestPictureCorpus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readsAsAnotherReaderDoes_data();
    void readsAsAnotherReaderDoes();
    void cutCopiesAreRefused_data();
    void cutCopiesAreRefused();
    void readsWithoutItsExtension_data();
    void readsWithoutItsExtension();
    void bothRoadsKeepTheSamePixels_data();
    void bothRoadsKeepTheSamePixels();
    void sheetsKeepTheStoredAlpha_data();
    void sheetsKeepTheStoredAlpha();
    void sheetsWithoutAlphaStay24Bit_data();
    void sheetsWithoutAlphaStay24Bit();
    void pixelsDoNotDependOnTheHeap();
    void printDigests();

private:
    struct Reference
    {
        QString picture; // a PPM of the other reader's colours; empty when it refused the file
        int tolerance = 0;
        QString refusal;
    };

    QTemporaryDir m_dir;
    std::map<QString, Reference> m_references; // by the file's path
};

namespace {

QString script()
{
    return QFINDTESTDATA("platform/picturecorpus.py");
}

// Files that the editor refuses, rightly, with what its refusal names: they
// are damaged in a way the other reader overlooks, or of a kind it does not
// read either.
const std::map<QString, QString> &refusedRightly()
{
    static const std::map<QString, QString> files = {
        {QStringLiteral("invalid-noend.png"), QStringLiteral("ends before the picture does")},
        {QStringLiteral("invalid-trunc.png"), QStringLiteral("ends before the picture does")},
        {QStringLiteral("invalid-palette.png"), QStringLiteral("lies past its palette")},
        {QStringLiteral("made-jpeg2000.icns"), QStringLiteral("JPEG 2000")},
    };
    return files;
}

// The other reader's conversion where there is no one exact colour: CMYK to
// RGB, and YCbCr to RGB outside JPEG (by libtiff here, by ImageMagick's own
// arithmetic there), are rounded differently.
int toleranceOf(const QString &name)
{
    return name.contains(QLatin1StringView("cmyk")) || name.startsWith(QLatin1StringView("im-ycbcr")) ? 1 : 0;
}

QStringList corpusFiles(const QString &written)
{
    QStringList files;
    for (const QString &name : QDir(written).entryList(QDir::Files, QDir::Name))
        files.append(QDir(written).filePath(name));
    const QString go = QFINDTESTDATA("data/outside/go");
    for (const char *folder : {"testdata", "png-testdata", "pngsuite"}) {
        const QDir dir(go + u'/' + QLatin1StringView(folder));
        for (const QString &name : dir.entryList(
                 {QStringLiteral("*.png"), QStringLiteral("*.gif"), QStringLiteral("*.jpeg"), QStringLiteral("*.bmp")},
                 QDir::Files, QDir::Name))
            files.append(dir.filePath(name));
    }
    return files;
}

// The largest difference of one colour channel, and where the first pixel
// beyond tolerance lies.
struct Difference
{
    int largest = 0;
    QPoint first{-1, -1};
    int count = 0;
};

Difference compare(const QImage &ours, const QImage &theirs, int tolerance)
{
    Difference difference;
    for (int y = 0; y < ours.height(); ++y) {
        const uchar *a = ours.constScanLine(y);
        const uchar *b = theirs.constScanLine(y);
        for (int x = 0; x < ours.width() * 3; ++x) {
            const int d = std::abs(int(a[x]) - int(b[x]));
            difference.largest = std::max(difference.largest, d);
            if (d > tolerance) {
                if (difference.count++ == 0)
                    difference.first = QPoint(x / 3, y);
            }
        }
    }
    return difference;
}

// The colours and alpha that picturecorpus.py gives a file: its width and
// height on a line, then red, green, blue and alpha a pixel.
QImage storedAlpha(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> size = file.readLine().trimmed().split(' ');
    if (size.size() != 2)
        return {};
    QImage picture(size[0].toInt(), size[1].toInt(), alphaPictureFormat);
    for (int y = 0; y < picture.height(); ++y) {
        const qint64 rowBytes = qint64(picture.width()) * 4;
        if (file.read(reinterpret_cast<char *>(picture.scanLine(y)), rowBytes) != rowBytes)
            return {};
    }
    return picture;
}

} // namespace

void TestPictureCorpus::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!QFINDTESTDATA("data/outside/go").isEmpty(), "tests/data/outside/go is missing");
    const QString written = m_dir.filePath(QStringLiteral("written"));
    QProcess writing;
    writing.start(QStringLiteral("/usr/bin/python3"), {script(), QStringLiteral("write"), written});
    QVERIFY(writing.waitForFinished(120000));
    QVERIFY2(writing.exitCode() == 0, writing.readAllStandardError().constData());

    const QStringList files = corpusFiles(written);
    const QString references = m_dir.filePath(QStringLiteral("references"));
    QProcess reading;
    reading.start(QStringLiteral("/usr/bin/python3"),
                  QStringList{script(), QStringLiteral("read"), references} + files);
    QVERIFY(reading.waitForFinished(120000));
    QVERIFY2(reading.exitCode() == 0, reading.readAllStandardError().constData());

    QFile table(QDir(references).filePath(QStringLiteral("references.tsv")));
    QVERIFY(table.open(QIODevice::ReadOnly));
    while (!table.atEnd()) {
        const QStringList fields = QString::fromUtf8(table.readLine()).chopped(1).split(u'\t');
        if (fields.size() < 4)
            continue;
        Reference &reference = m_references[fields[0]];
        if (fields[1] == QLatin1StringView("refused"))
            reference.refusal = fields[3];
        else
            reference.picture = QDir(references).filePath(fields[1]);
        reference.tolerance = fields[2].toInt();
    }
    QCOMPARE(m_references.size(), std::size_t(files.size()));
}

void TestPictureCorpus::readsAsAnotherReaderDoes_data()
{
    QTest::addColumn<QString>("path");
    for (const auto &[path, reference] : m_references) {
        const QString source =
            path.contains(QLatin1StringView("/written/")) ? QStringLiteral("written") : QStringLiteral("go");
        QTest::newRow(qPrintable(source + u' ' + QFileInfo(path).fileName())) << path;
    }
}

void TestPictureCorpus::readsAsAnotherReaderDoes()
{
    QFETCH(QString, path);
    const Reference &reference = m_references.at(path);
    const QString name = QFileInfo(path).fileName();

    QImage ours;
    QString refusal;
    try {
        ours = loadPictureFile(path);
    } catch (const PictureError &error) {
        refusal = QString::fromUtf8(error.what());
        QVERIFY2(error.refusal().kind == PictureRefusal::Kind::Damaged, qPrintable(refusal));
        QVERIFY2(!error.refusal().reason.isEmpty(), "a refusal without its reason");
    }

    if (const auto found = refusedRightly().find(name); found != refusedRightly().end()) {
        QVERIFY2(refusal.contains(found->second), qPrintable(refusal));
        return;
    }
    if (reference.picture.isEmpty()) {
        QVERIFY2(!refusal.isEmpty(),
                 qPrintable(QStringLiteral("read, where the other reader refused: %1").arg(reference.refusal)));
        return;
    }
    QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    QCOMPARE(ours.format(), pictureFormat);
    QImage theirs = QImage(reference.picture).convertToFormat(pictureFormat);
    if (name == QLatin1StringView("im-argb4444.bmp")) {
        // ImageMagick shifts 4-bit fields up without repeating their bits,
        // so that 15 gives 240; the field's own value is its top 4 bits.
        for (int y = 0; y < theirs.height(); ++y) {
            uchar *row = theirs.scanLine(y);
            for (int x = 0; x < theirs.width() * 3; ++x)
                row[x] = uchar((row[x] >> 4) * 17);
        }
    }
    QCOMPARE(ours.size(), theirs.size());
    const Difference difference = compare(ours, theirs, std::max(reference.tolerance, toleranceOf(name)));
    QVERIFY2(difference.count == 0,
             qPrintable(QStringLiteral("%1 channels differ by up to %2, first at (%3, %4)")
                            .arg(difference.count)
                            .arg(difference.largest)
                            .arg(difference.first.x())
                            .arg(difference.first.y())));
}

void TestPictureCorpus::cutCopiesAreRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("percent"); // of the file's bytes kept
    for (const auto &[path, reference] : m_references) {
        if (reference.picture.isEmpty() || !path.contains(QLatin1StringView("/written/")))
            continue;
        for (const int percent : {50, 90})
            QTest::addRow("%s %d%%", qPrintable(QFileInfo(path).fileName()), percent) << path << percent;
    }
}

void TestPictureCorpus::cutCopiesAreRefused()
{
    QFETCH(QString, path);
    QFETCH(int, percent);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    const QFileInfo info(path);
    const QString cut = m_dir.filePath(QStringLiteral("cut/") + info.fileName());
    QVERIFY(QDir().mkpath(QFileInfo(cut).path()));
    QFile copy(cut);
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(whole.left(whole.size() * percent / 100));
    copy.close();

    try {
        loadPictureFile(cut);
        QFAIL("a cut copy was read");
    } catch (const PictureError &error) {
        QCOMPARE(error.refusal().kind, PictureRefusal::Kind::Damaged);
        QVERIFY(!error.refusal().reason.isEmpty());
        // The readers that name the cause in these words; libtiff and the
        // BMP and anymap readers name it in their own.
        const QStringList sameWords = {QStringLiteral("png"),  QStringLiteral("jpg"), QStringLiteral("gif"),
                                       QStringLiteral("webp"), QStringLiteral("tga"), QStringLiteral("ico"),
                                       QStringLiteral("cur"),  QStringLiteral("icns")};
        if (sameWords.contains(info.suffix()))
            QCOMPARE(error.refusal().reason, QStringLiteral("the file ends before the picture does"));
    }
}

void TestPictureCorpus::readsWithoutItsExtension_data()
{
    QTest::addColumn<QString>("name");
    // One file for each reader; TGA, which has no signature, in kinds that
    // Qt's recognition does not know.
    for (const char *name : {"pillow-rle.tga", "pillow-palette.tga", "made-grey16-rle-top.tga", "im-alpha.ico",
                             "made.icns", "cjpeg.jpg", "cwebp-lossy.webp", "netpbm.gif", "made-orientation-6.tif",
                             "netpbm-16.png", "netpbm-os2.bmp", "netpbm-16.ppm"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestPictureCorpus::readsWithoutItsExtension()
{
    QFETCH(QString, name);
    const QString path = m_dir.filePath(QStringLiteral("written/") + name);
    const QString bare = m_dir.filePath(QStringLiteral("bare/") + QFileInfo(name).completeBaseName());
    QVERIFY(QDir().mkpath(QFileInfo(bare).path()));
    QFile::remove(bare);
    QVERIFY(QFile::copy(path, bare));
    QCOMPARE(loadPictureFile(bare), loadPictureFile(path));
}

void TestPictureCorpus::bothRoadsKeepTheSamePixels_data()
{
    QTest::addColumn<QString>("name");
    // One file for each of the decoders, with transparency where it has some.
    for (const char *name : {"im-argb1555.bmp", "pillow-grey-trns.png", "im-unassociated.tif", "made-orientation-6.tif",
                             "pillow.gif", "pillow-rgba.tga", "im-alpha.ico", "made.icns", "cjpeg.jpg",
                             "cwebp-lossy.webp", "pillow-trns.gif", "made-argb.icns", "made-map32-alpha.tga"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestPictureCorpus::bothRoadsKeepTheSamePixels()
{
    QFETCH(QString, name);
    const QString path = m_dir.filePath(QStringLiteral("written/") + name);
    const QImage expected = loadPictureFile(path);

    EditorWindow editor;
    editor.addPicture(path);
    QCOMPARE(editor.dialogs.errors(), QStringList());
    // A sheet keeps the alpha that the map's picture drops.
    const QImage sheet = editor.state().sources.sourceImages().at(0)->picture();
    QCOMPARE(sheet, loadPictureFile(path, AlphaChannel::Kept));
    QCOMPARE(toPictureFormat(sheet), expected);

    editor.dialogs.openAnswers.emplace_back(path);
    editor.dialogs.questionAnswers.push_back(false);
    editor.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.window.get()));
    QTest::keyClick(editor.window.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(editor.dialogs.errors(), QStringList());
    QCOMPARE(editor.map().picture(), expected);
}

void TestPictureCorpus::sheetsKeepTheStoredAlpha_data()
{
    QTest::addColumn<QString>("name");
    // Alpha bytes, alpha bits of 16-bit pixels and of a colour map, grey and
    // alpha; 32-bit BMP and PNG pictures of icons and a PNG file under an
    // icon's name; ARGB and PNG members; a transparent colour; lossless WebP.
    for (const char *name :
         {"pillow-rgba.tga", "pillow-rgba-rle.tga", "made-16-alpha.tga", "made-map32-alpha.tga",
          "pillow-grey-alpha-rle.tga", "made-grey16-rle-top.tga", "made-alpha.ico", "made-png.ico", "png-content.ico",
          "made-argb.icns", "made-png.icns", "pillow-trns.gif", "pillow-lossless.webp", "cwebp-lossless.webp"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestPictureCorpus::sheetsKeepTheStoredAlpha()
{
    QFETCH(QString, name);
    const QString path = m_dir.filePath(QStringLiteral("written/") + name);
    const QImage stored = storedAlpha(m_dir.filePath(QStringLiteral("expected/%1.rgba").arg(name)));
    QVERIFY(!stored.isNull());

    const QImage sheet = loadPictureFile(path, AlphaChannel::Kept);
    QCOMPARE(sheet.format(), alphaPictureFormat);
    QCOMPARE(sheet, stored);
    // A map's picture drops the alpha, each pixel keeping the colour stored under it.
    const QImage map = loadPictureFile(path);
    QCOMPARE(map.format(), pictureFormat);
    QCOMPARE(map, toPictureFormat(stored));
}

void TestPictureCorpus::sheetsWithoutAlphaStay24Bit_data()
{
    QTest::addColumn<QString>("name");
    // A 32-bit map whose header gives no alpha bits, alpha bits never set, a
    // GIF without a transparent colour, a 4-bit icon, packed ICNS members.
    for (const char *name :
         {"made-map32-index16-right.tga", "made-32-unset-alpha.tga", "pillow.gif", "im-palette.ico", "made.icns"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestPictureCorpus::sheetsWithoutAlphaStay24Bit()
{
    QFETCH(QString, name);
    const QString path = m_dir.filePath(QStringLiteral("written/") + name);
    const QImage sheet = loadPictureFile(path, AlphaChannel::Kept);
    QCOMPARE(sheet.format(), pictureFormat);
    QCOMPARE(sheet, loadPictureFile(path));
}

void TestPictureCorpus::pixelsDoNotDependOnTheHeap()
{
    // The same readings in two processes whose heaps start filled with other
    // bytes: a pixel that no decoder set would show the filling.
    QStringList digests;
    for (const int filling : {0x55, 0xAA}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PLATKO_CORPUS_FOLDER"), m_dir.path());
        environment.insert(QStringLiteral("MALLOC_PERTURB_"), QString::number(filling));
        // The sanitizers' allocator fills memory of its own instead.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS"))
                               + QStringLiteral(":malloc_fill_byte=%1:max_malloc_fill_size=2147483647").arg(filling));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("printDigests")});
        QVERIFY(child.waitForFinished(240000));
        QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
        QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');
        lines.removeIf([](const QString &line) { return !line.startsWith(QLatin1StringView("digest ")); });
        QVERIFY(lines.size() > 50);
        digests.append(lines.join(u'\n'));
    }
    QCOMPARE(digests[0], digests[1]);
}

void TestPictureCorpus::printDigests()
{
    if (qEnvironmentVariableIsEmpty("PLATKO_CORPUS_FOLDER"))
        QSKIP("runs in the child processes of pixelsDoNotDependOnTheHeap");
    QStringList files = corpusFiles(qEnvironmentVariable("PLATKO_CORPUS_FOLDER") + QStringLiteral("/written"));
    // Damaged files that a reader may still take, with what it did not decode.
    const QDir damaged(QFINDTESTDATA("data/bad-pictures"));
    for (const QString &name : damaged.entryList(QDir::Files, QDir::Name))
        files.append(damaged.filePath(name));
    QTextStream out(stdout);
    for (const QString &path : files) {
        QByteArray digest = "refused";
        try {
            const QImage picture = loadPictureFile(path);
            digest = QCryptographicHash::hash(QByteArrayView(picture.constBits(), picture.sizeInBytes()),
                                              QCryptographicHash::Sha1)
                         .toHex();
        } catch (const PictureError &) {
        }
        out << "digest " << QFileInfo(path).fileName() << ' ' << digest << '\n';
    }
}

PLATKO_TEST_MAIN(TestPictureCorpus)
#include "tst_picturecorpus.moc"
