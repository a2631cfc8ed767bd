#include "platform/pictureloader.h"
#include "support/testmain.h"
#include "widgets/qtdialogs.h"

#include <QColorDialog>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

// Set in the environment of the copy of this test that runs the dialogs.
constexpr const char *childVariable = "PLATKO_DIALOG_SETTINGS_CHILD";

// Runs show(), and answers the first modal dialog it opens with answer. A
// dialog still open after that (a message box) is cancelled, so none stays.
template<typename Show>
auto answerDialog(const Show &show, const std::function<void(QDialog *)> &answer)
{
    QPointer<QDialog> answered;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, &closer, [&answered, &answer] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (answered) {
            dialog->reject();
            return;
        }
        answered = dialog;
        answer(dialog);
    });
    closer.start();
    return show();
}

} // namespace

/// Qt's file and colour dialogs would keep their history, last folder and
/// custom colours in the user's settings and read them back on the next run;
/// the editor keeps nothing between runs. A copy of this test runs the real
/// dialogs with its home in a fresh folder and ends, since some of Qt's
/// settings are written only as the program exits; the folder stays empty.
class TestDialogSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialogsLeaveNothingBehind();
    void runTheDialogs();
};

void TestDialogSettings::dialogsLeaveNothingBehind()
{
    if (qEnvironmentVariableIsSet(childVariable))
        QSKIP("runs in the test itself only");
    QTemporaryDir home;
    QTemporaryDir runtime; // private to the user, as Qt wants it
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.remove(QLatin1StringView(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QLatin1StringView(childVariable), QStringLiteral("1"));

    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("runTheDialogs")});
    QVERIFY(child.waitForFinished(120'000));
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("PASS   : TestDialogSettings::runTheDialogs()"), output.constData());
    for (const char *word : {"QSettings", "QLockFile", "QtProject"})
        QVERIFY2(!output.contains(word), output.constData());

    QStringList left;
    QDirIterator it(home.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        left.append(it.next());
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
}

void TestDialogSettings::runTheDialogs()
{
    if (!qEnvironmentVariableIsSet(childVariable))
        QSKIP("runs in the copy that dialogsLeaveNothingBehind starts");
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("sheet.png"));
    QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(picture));
    QtDialogs dialogs;

    // Types the path into the file name field, as a person would, and accepts.
    const auto choose = [](const QString &path) {
        return [path](QDialog *dialog) {
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(path);
            dialog->accept();
        };
    };
    const auto opened =
        answerDialog([&] { return dialogs.openFile(nullptr, pictureNameFilters(), QString()); }, choose(picture));
    QCOMPARE(opened, picture);
    const auto saved = answerDialog(
        [&] { return dialogs.saveFile(nullptr, QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("bmp"), QString()); },
        choose(folder.filePath(QStringLiteral("map"))));
    QCOMPARE(saved, folder.filePath(QStringLiteral("map.bmp")));

    // A start in a folder, or a name proposed in one.
    QString shownFolder;
    QString proposed;
    const auto look = [&](QDialog *dialog) {
        shownFolder = static_cast<QFileDialog *>(dialog)->directory().absolutePath();
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            proposed = name->text();
        dialog->reject();
    };
    answerDialog([&] { return dialogs.openFile(nullptr, pictureNameFilters(), folder.path()); }, look);
    QCOMPARE(shownFolder, QDir(folder.path()).absolutePath());
    answerDialog(
        [&] {
            return dialogs.saveFile(nullptr, QStringLiteral(".txt (*.txt)"), QString(),
                                    folder.filePath(QStringLiteral("map.txt")));
        },
        look);
    QCOMPARE(shownFolder, QDir(folder.path()).absolutePath());
    QCOMPARE(proposed, QStringLiteral("map.txt"));

    const QList<QColor> custom = {Qt::green, Qt::blue};
    const std::optional<QColor> chosen =
        answerDialog([&] { return dialogs.chooseColour(nullptr, Qt::red, custom); },
                     [](QDialog *dialog) {
                         static_cast<QColorDialog *>(dialog)->setCurrentColor(QColor(1, 2, 3));
                         dialog->accept();
                     });
    QCOMPARE(chosen, QColor(1, 2, 3));
    // Cancelled, the dialog still has custom colours set to write at exit.
    const auto cancelled = answerDialog([&] { return dialogs.chooseColour(nullptr, Qt::red, custom); },
                                        [](QDialog *dialog) { dialog->reject(); });
    QCOMPARE(cancelled, std::nullopt);
}

PLATKO_TEST_MAIN(TestDialogSettings)
#include "tst_dialogsettings.moc"
