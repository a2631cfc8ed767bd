/*
 * Checks how the program prepares its surroundings on a desktop: the runtime folder named by
 * XDG_RUNTIME_DIR, and the language of Qt's own texts. The folder tests set the environment, call
 * provideRuntimeFolder and read the environment back, since that is where its result shows. That
 * environment belongs to the whole process, so it is saved before each test and put back after it.
 * The language test instead follows one translated text as QtTexts changes language and is
 * destroyed.
 */
#include "platform/qttranslations.h"
#include "platform/runtimefolder.h"
#include "support/testmain.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class TestDesktopSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void runtimeFolderIsPrivate_data();
    void runtimeFolderIsPrivate();
    void aGoodRuntimeFolderIsKept();
    void qtTextsSpeakOneLanguageAtATime();

private:
    // The values from before the current test, filled by init and written back by cleanup.
    QByteArray m_runtimeFolder, m_waylandDisplay;
};

// QtTest calls this before every test and every table row, and cleanup after each, even a failed
// one.
void TestDesktopSession::init()
{
    m_runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
    m_waylandDisplay = qgetenv("WAYLAND_DISPLAY");
}

void TestDesktopSession::cleanup()
{
    for (const auto &[name, value] :
         {std::pair{"XDG_RUNTIME_DIR", m_runtimeFolder}, std::pair{"WAYLAND_DISPLAY", m_waylandDisplay}}) {
        // qgetenv gives an empty array both for a variable that is unset and for one set to
        // nothing; either ends up unset.
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
}

void TestDesktopSession::runtimeFolderIsPrivate_data()
{
    QTest::addColumn<bool>("folderSet");
    QTest::addColumn<QFile::Permissions>("permissions");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<bool>("displayInOldFolder");

    // Mode 0705: the owner may do everything, and others may list and enter the folder.
    const QFile::Permissions open =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    QTest::newRow("not set") << false << QFile::Permissions() << QByteArray() << false;
    QTest::newRow("open to others") << true << open << QByteArray() << false;
    // Only the name matters here; no such socket is created in the folder.
    QTest::newRow("open, with a Wayland display in it") << true << open << QByteArray("wayland-7") << true;
    QTest::newRow("open, with a Wayland display elsewhere")
        << true << open << QByteArray("/somewhere/wayland-7") << false;
}

void TestDesktopSession::runtimeFolderIsPrivate()
{
    QFETCH(bool, folderSet);
    QFETCH(QFile::Permissions, permissions);
    QFETCH(QByteArray, display);
    QFETCH(bool, displayInOldFolder);

    QTemporaryDir old;
    if (folderSet) {
        QVERIFY(QFile::setPermissions(old.path(), permissions));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(old.path()));
    } else {
        qunsetenv("XDG_RUNTIME_DIR");
    }
    if (display.isEmpty())
        qunsetenv("WAYLAND_DISPLAY");
    else
        qputenv("WAYLAND_DISPLAY", display);

    provideRuntimeFolder();

    const QFileInfo folder(QFile::decodeName(qgetenv("XDG_RUNTIME_DIR")));
    QVERIFY(folder.isDir());
    QVERIFY(folder.absoluteFilePath() != QFileInfo(old.path()).absoluteFilePath());
    QCOMPARE(folder.ownerId(), ::geteuid());
    // QFileInfo also reports the User bits, which say what the current user may do. They are
    // dropped so that only owner, group and others are compared.
    const auto ownerAndOthers = [](QFile::Permissions all) {
        return all & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    };
    QCOMPARE(ownerAndOthers(folder.permissions()), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (folderSet)
        QCOMPARE(ownerAndOthers(QFileInfo(old.path()).permissions()), permissions); // not changed under its owner
    // A bare display name is looked up in XDG_RUNTIME_DIR, so once that points to a new folder the
    // name must become a full path into the old one. An absolute path, or no display at all, stays
    // as it was.
    QCOMPARE(qgetenv("WAYLAND_DISPLAY"), displayInOldFolder ? QFile::encodeName(old.path()) + '/' + display : display);
}

void TestDesktopSession::aGoodRuntimeFolderIsKept()
{
    QTemporaryDir good;
    QVERIFY(QFile::setPermissions(good.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(good.path()));
    qputenv("WAYLAND_DISPLAY", "wayland-7");
    provideRuntimeFolder();
    QCOMPARE(qgetenv("XDG_RUNTIME_DIR"), QFile::encodeName(good.path()));
    // The folder did not move, so the bare name still leads to the display and must not be
    // expanded.
    QCOMPARE(qgetenv("WAYLAND_DISPLAY"), QByteArray("wayland-7"));
}

void TestDesktopSession::qtTextsSpeakOneLanguageAtATime()
{
    // Looks the text up afresh on each call, because the answer depends on the translators
    // installed at that moment; with none that knows it, translate returns the source text.
    const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
    const QLocale hungarian(QLocale::Hungarian, QLocale::Hungary);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    {
        QtTexts texts;
        QCOMPARE(yes(), QStringLiteral("&Yes"));
        texts.speak(hungarian);
        QCOMPARE(yes(), QStringLiteral("&Igen"));
        // Hungarian again replaces the translation rather than stacking a second one.
        texts.speak(hungarian);
        texts.speak(english);
        // A Hungarian translator left over from the two calls before would still answer "&Igen"
        // here.
        QCOMPARE(yes(), QStringLiteral("&Yes"));
        texts.speak(hungarian);
        QCOMPARE(yes(), QStringLiteral("&Igen"));
    }
    // Its translation goes with it.
    QCOMPARE(yes(), QStringLiteral("&Yes"));
}

PLATKO_TEST_MAIN(TestDesktopSession)
#include "tst_desktopsession.moc"
