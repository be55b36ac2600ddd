// The data-folder rules, run on plain strings with Windows and Linux values and
// on real folders, and the folders the platform module names.
#include "globals/FolderRules.h"
#include "globals/Globals.h"
#include "platform/Platform.h"
#include "tests/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// These two paths serve both as the rules' fixed folder and as the expected answer, so a row that
// expects one of them shows that the fixed folder was chosen over the program's own. They are
// compared as text only and are not touched on disk.
const QString WinFixed = u"C:\\Windows\\System32\\Jotbin2"_s;
const QString LinuxFixed = u"/home/u/.local/share/Jotbin2"_s;

// A file system of folder names only, remembering what the rules create.
struct FakeFolders
{
    // Holds files as well as folders: the setup's mark is looked up here too. createFolder adds to
    // it, so a later question in the same run sees what an earlier step made.
    QSet<QString> existing;
    // A path not listed here counts as writable, even one that does not exist.
    QSet<QString> readOnly;
    // Matched by the exact path, so refusing a folder does not refuse the folders below it.
    QSet<QString> failing;
    // A list rather than a set, so a comparison also checks the order of creation and catches a
    // folder made twice.
    QStringList created;

    // The callbacks capture this object by pointer, so it must outlive the returned rules and stay
    // where it is. The separator is captured by value because the parameter is gone by the time
    // installedIn runs.
    FolderRules rules(QChar separator, const QString &marker, const QString &fixed)
    {
        FolderRules r;
        r.separator = separator;
        r.startupMarker = marker;
        r.fixedDataDir = fixed;
        r.folderExists = [this](const QString &path) {
            return existing.contains(path);
        };
        r.folderWritable = [this](const QString &path) {
            return !readOnly.contains(path);
        };
        // The setup's mark is a file among the existing paths.
        r.installedIn = [this, separator](const QString &folder) {
            return existing.contains(folder + separator + InstalledMarkerName);
        };
        // Logs every successful request, without asking whether the folder is already there or
        // whether its parent exists. A needless creation therefore shows up in the list. A refusal
        // writes through the error pointer, so the caller must pass one.
        r.createFolder = [this](const QString &path, QString *error) {
            if (failing.contains(path)) {
                *error = u"Access is denied"_s;
                return false;
            }
            created << path;
            existing << path;
            return true;
        };
        return r;
    }
};

// Walks the fields through pointers to members, so a field added to TGlobals is checked only once
// it is named in one of these lists or in the last line.
bool pristine(const TGlobals &g)
{
    const TGlobals empty;
    for (TColor TGlobals::*slot :
         {&TGlobals::MainColor, &TGlobals::MainTextColor, &TGlobals::MainColorTo,
          &TGlobals::ToolbarColor, &TGlobals::ToolbarColorTo, &TGlobals::ToolbarTextColor,
          &TGlobals::ListColor, &TGlobals::ListTextColor, &TGlobals::ButtonColor,
          &TGlobals::ButtonColorTo, &TGlobals::ButtonTextColor, &TGlobals::HelpLeft,
          &TGlobals::HelpTop, &TGlobals::HelpHeight, &TGlobals::HelpWidth}) {
        if (g.*slot != 0)
            return false;
    }
    // isEmpty() accepts a null string and an empty one alike.
    for (QString TGlobals::*text :
         {&TGlobals::DataDir, &TGlobals::ClipFileName, &TGlobals::StartupDir, &TGlobals::ClipDir,
          &TGlobals::HelpPage, &TGlobals::HelpDir}) {
        if (!(g.*text).isEmpty())
            return false;
    }
    return !g.BoldText && !g.UseStartup && !g.RemoveFromStartup && !g.HelpOpen;
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data fills the table
// for the test of the same name. The table tests each use a TGlobals of their own, while
// realFolders writes to the shared AppGlobals. That is why the check for an untouched record sits
// in initTestCase, which runs before the rest.
class TestFolders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void resolve_data();
    void resolve();
    void resolveFailures_data();
    void resolveFailures();
    void ensureHelpDir_data();
    void ensureHelpDir();
    void realFolders();
    void realFolderCannotBeCreated();
    void platformFolders();
};

void TestFolders::initTestCase()
{
    // Nothing has run yet: the record is there, all zero, empty and false.
    QVERIFY(AppGlobals);
    QVERIFY(pristine(*AppGlobals));
}

// The first four columns are input and the last four are what is expected; each row must stream
// its values in that order. In every row the help folder follows the program's path and ends in a
// separator, while the clipboard folder follows the data folder and has none at the end.
void TestFolders::resolve_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("readOnly");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<QString>("helpDir");
    QTest::addColumn<QString>("clipDir");
    QTest::addColumn<QStringList>("created");

    // Ends in the marker \Startup with the same capitals, so the marker is found in the path.
    const QString startup =
        u"C:\\Users\\u\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"_s;
    // Nothing exists yet, so both folders are expected, the fixed folder before the ClipBoards
    // folder inside it.
    QTest::newRow("windows: the copy in the Startup folder")
        << u"windows"_s << startup + u"\\Jotbin.exe"_s << QStringList() << QStringList() << WinFixed
        << startup + u"\\HELP\\"_s << WinFixed + u"\\ClipBoards"_s
        << QStringList{WinFixed, WinFixed + u"\\ClipBoards"_s};
    // The marker is \Startup, and with these rules StartUp does not match it, so the data stays
    // beside the program. The program's own folder is not among the existing paths, yet only
    // ClipBoards is expected to be created.
    QTest::newRow("windows: StartUp with a capital U")
        << u"windows"_s << u"C:\\Tools\\StartUp\\Jotbin.exe"_s << QStringList() << QStringList()
        << u"C:\\Tools\\StartUp"_s << u"C:\\Tools\\StartUp\\HELP\\"_s
        << u"C:\\Tools\\StartUp\\ClipBoards"_s << QStringList{u"C:\\Tools\\StartUp\\ClipBoards"_s};
    // The marker counts as plain text anywhere in the path, not as a whole folder name:
    // D:\Startups\Jotbin contains \Startup and so gets the fixed folder.
    QTest::newRow("windows: under D:\\Startups")
        << u"windows"_s << u"D:\\Startups\\Jotbin\\Jotbin.exe"_s << QStringList() << QStringList()
        << WinFixed << u"D:\\Startups\\Jotbin\\HELP\\"_s << WinFixed + u"\\ClipBoards"_s
        << QStringList{WinFixed, WinFixed + u"\\ClipBoards"_s};
    // The fake logs each creation it is asked for, so the empty list at the end shows that the
    // rules look before they create.
    QTest::newRow("windows: folders already there")
        << u"windows"_s << startup + u"\\Jotbin.exe"_s
        << QStringList{WinFixed, WinFixed + u"\\ClipBoards"_s} << QStringList() << WinFixed
        << startup + u"\\HELP\\"_s << WinFixed + u"\\ClipBoards"_s << QStringList();
    // Installed by the setup, in a folder of the user's own: the data stays
    // apart from the programs, which an upgrade or a removal replaces.
    const QString installed = u"C:\\Users\\u\\AppData\\Local\\Programs\\Jotbin"_s;
    // The path contains no startup marker and the folder is writable; the setup's mark alone sends
    // the data to the fixed folder.
    QTest::newRow("windows: installed by the setup")
        << u"windows"_s << installed + u"\\jotbin.exe"_s
        << QStringList{installed, installed + u"\\"_s + InstalledMarkerName} << QStringList()
        << WinFixed << installed + u"\\HELP\\"_s << WinFixed + u"\\ClipBoards"_s
        << QStringList{WinFixed, WinFixed + u"\\ClipBoards"_s};
    // Differs from the row above only in lacking the setup's mark, and the data goes back beside
    // the program.
    QTest::newRow("windows: the same folder, unpacked from the zip")
        << u"windows"_s << installed + u"\\jotbin.exe"_s << QStringList{installed} << QStringList()
        << installed << installed + u"\\HELP\\"_s << installed + u"\\ClipBoards"_s
        << QStringList{installed + u"\\ClipBoards"_s};
    // With no separator in the path the folder part is empty, so the help and clipboard paths
    // begin with the separator itself.
    QTest::newRow("windows: no separator")
        << u"windows"_s << u"Jotbin.exe"_s << QStringList() << QStringList() << QString()
        << u"\\HELP\\"_s << u"\\ClipBoards"_s << QStringList{u"\\ClipBoards"_s};
    QTest::newRow("linux: own folder")
        << u"linux"_s << u"/home/u/jotbin/jotbin"_s << QStringList{u"/home/u/jotbin"_s}
        << QStringList() << u"/home/u/jotbin"_s << u"/home/u/jotbin/HELP/"_s
        << u"/home/u/jotbin/ClipBoards"_s << QStringList{u"/home/u/jotbin/ClipBoards"_s};
    // Even without a writable-folder problem the marker decides: the data moves to the fixed
    // folder, but the help folder stays beside the program.
    QTest::newRow("linux: the copy in autostart")
        << u"linux"_s << u"/home/u/.config/autostart/jotbin"_s << QStringList() << QStringList()
        << LinuxFixed << u"/home/u/.config/autostart/HELP/"_s << LinuxFixed + u"/ClipBoards"_s
        << QStringList{LinuxFixed, LinuxFixed + u"/ClipBoards"_s};
    // The folder exists but refuses writing, so the data moves to the fixed folder. Help is still
    // looked for beside the program.
    QTest::newRow("linux: installed, folder not writable")
        << u"linux"_s << u"/usr/lib/jotbin/jotbin"_s << QStringList{u"/usr/lib/jotbin"_s}
        << QStringList{u"/usr/lib/jotbin"_s} << LinuxFixed << u"/usr/lib/jotbin/HELP/"_s
        << LinuxFixed + u"/ClipBoards"_s << QStringList{LinuxFixed, LinuxFixed + u"/ClipBoards"_s};
    // Differs from the marker /autostart only in its capital, which is enough to keep the data in
    // the program's own folder.
    QTest::newRow("linux: Autostart is not the marker")
        << u"linux"_s << u"/home/u/Autostart/jotbin"_s << QStringList() << QStringList()
        << u"/home/u/Autostart"_s << u"/home/u/Autostart/HELP/"_s
        << u"/home/u/Autostart/ClipBoards"_s << QStringList{u"/home/u/Autostart/ClipBoards"_s};
}

void TestFolders::resolve()
{
    QFETCH(QString, system);
    QFETCH(QString, exe);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, readOnly);

    FakeFolders folders;
    folders.existing = QSet<QString>(existing.begin(), existing.end());
    folders.readOnly = QSet<QString>(readOnly.begin(), readOnly.end());
    // The callbacks in these rules point back into folders, which lives to the end of the test.
    // Any system other than "windows" gets the Linux values.
    const FolderRules rules = system == u"windows"_s
                                  ? folders.rules(u'\\', u"\\Startup"_s, WinFixed)
                                  : folders.rules(u'/', u"/autostart"_s, LinuxFixed);
    TGlobals globals;
    ResolveFolders(globals, exe, rules);
    QTEST(globals.DataDir, "dataDir");
    QTEST(globals.HelpDir, "helpDir");
    QTEST(globals.ClipDir, "clipDir");
    // Compared element by element, so a parent created after its child would fail here.
    QTEST(folders.created, "created");
}

// Both rows expect the same outcome from different steps: the data folder is already recorded when
// the creation fails, and the clipboard folder is not.
void TestFolders::resolveFailures_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<QString>("clipDir");

    QTest::newRow("fixed folder") << WinFixed << WinFixed << u"unchanged"_s;
    // Here the fixed folder is created first, and only the second step, the folder inside it, is
    // refused.
    QTest::newRow("clipboard folder") << WinFixed + u"\\ClipBoards"_s << WinFixed << u"unchanged"_s;
}

void TestFolders::resolveFailures()
{
    QFETCH(QString, failing);

    FakeFolders folders;
    folders.failing << failing;
    TGlobals globals;
    // A value no rule would produce, so the test can tell a field left alone from one that was
    // cleared or set too early.
    globals.ClipDir = u"unchanged"_s;
    try {
        // The path contains \Startup, which forces the fixed folder and with it the creation that
        // is set to fail.
        ResolveFolders(globals, u"C:\\Startup\\Jotbin.exe"_s,
                       folders.rules(u'\\', u"\\Startup"_s, WinFixed));
        QFAIL("no error raised");
    } catch (const FolderError &error) {
        // The text that createFolder put in its error argument must reach the caller unaltered.
        QCOMPARE(error.text(), u"Access is denied"_s);
    }
    QTEST(globals.DataDir, "dataDir");
    QTEST(globals.ClipDir, "clipDir");
}

void TestFolders::ensureHelpDir_data()
{
    QTest::addColumn<QString>("helpDir");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << u"/d/HELP/"_s;
    QTest::newRow("blanks") << u"   "_s << u"/d/HELP/"_s;
    // \x01 is not white space to Qt, so QString::trimmed() would leave it standing. Control
    // characters have to count as blank too for this row to fall back to the data folder.
    QTest::newRow("control characters") << u"\t\r \x01"_s << u"/d/HELP/"_s;
    QTest::newRow("folder") << u"/x/HELP/"_s << u"/x/HELP/"_s;
    // Blanks matter only in deciding whether the value is empty. A value with anything else in it
    // is kept exactly, its outer blanks included.
    QTest::newRow("blanks around a folder") << u"  /x/  "_s << u"  /x/  "_s;
}

void TestFolders::ensureHelpDir()
{
    QFETCH(QString, helpDir);

    TGlobals globals;
    // The fallback is built from this value: /d, the separator, HELP and a closing separator give
    // /d/HELP/.
    globals.DataDir = u"/d"_s;
    globals.HelpDir = helpDir;
    EnsureHelpDir(globals, u'/');
    QTEST(globals.HelpDir, "expected");
}

#ifdef Q_OS_WIN
// Windows: native paths, the user's own fixed folder, the Startup folder
// told by its name whatever its case.
void TestFolders::realFolders()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // QTemporaryDir names its paths with forward slashes, while the results are compared as text
    // with backslashes, so the expected paths are converted first.
    const QString own = QDir::toNativeSeparators(dir.filePath(u"app"_s));
    const QString startup =
        QDir::toNativeSeparators(dir.filePath(u"Start Menu/Programs/StartUp"_s));
    QVERIFY(QDir().mkpath(own));
    QVERIFY(QDir().mkpath(startup));

    // A program in a folder of its own keeps its data there.
    ResolveFolders(*AppGlobals, own + u"\\jotbin.exe"_s);
    QCOMPARE(AppGlobals->DataDir, own);
    QCOMPARE(AppGlobals->HelpDir, own + u"\\HELP\\"_s);
    QCOMPARE(AppGlobals->ClipDir, own + u"\\ClipBoards"_s);
    QVERIFY(QFileInfo(AppGlobals->ClipDir).isDir());
    // Given with forward slashes, as Qt names it, all the same.
    ResolveFolders(*AppGlobals, dir.filePath(u"app/jotbin.exe"_s));
    // own has backslashes, so this holds only if the forward slashes were converted on the way.
    QCOMPARE(AppGlobals->DataDir, own);

    // A copy that an earlier version put in the Startup folder uses the
    // user's fixed folder.
    const QString fixed = Platform::fixedDataDir();
    QVERIFY2(fixed.endsWith(u"\\Jotbin2"_s), qPrintable(fixed));
    ResolveFolders(*AppGlobals, startup + u"\\Jotbin.exe"_s);
    QCOMPARE(AppGlobals->DataDir, fixed);
    // The help folder keeps following the program, even though the data has moved to the fixed
    // folder.
    QCOMPARE(AppGlobals->HelpDir, startup + u"\\HELP\\"_s);
    QCOMPARE(AppGlobals->ClipDir, fixed + u"\\ClipBoards"_s);
    QVERIFY(QFileInfo(AppGlobals->ClipDir).isDir());
}

void TestFolders::realFolderCannotBeCreated()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString notAFolder = QDir::toNativeSeparators(dir.filePath(u"file"_s));
    QFile file(notAFolder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Lies two levels below a plain file, so no folder can be made there whatever the user's
    // rights.
    const QString inside = notAFolder + u"\\Jotbin2\\ClipBoards"_s;
    QString error;
    QVERIFY(!Platform::createFolder(inside, &error));
    QVERIFY2(error.contains(inside), qPrintable(error));
    // The failed attempt must not have replaced the file with a folder.
    QVERIFY(QFileInfo(notAFolder).isFile());
    // Forward slashes and a relative path reach the shell as a full native path.
    const QString relative = QDir(dir.path()).relativeFilePath(dir.filePath(u"made/here"_s));
    // The current folder belongs to the whole process, so it is saved and put back before the
    // result is checked by its full path.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    // Neither made nor here exists yet, so one call has to create both levels. The error argument
    // may be left out.
    QVERIFY(Platform::createFolder(relative));
    QDir::setCurrent(before);
    QVERIFY(QFileInfo(dir.filePath(u"made/here"_s)).isDir());
}

void TestFolders::platformFolders()
{
    // The user's shell folders, moved into a home of the test's own.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Must come before the first question to Platform, so that the answers below refer to the
    // temporary folder.
    useUserFolders(dir.path());
    QCOMPARE(Platform::startupDir(), nativePath(dir.filePath(u"config/autostart"_s)));
    QCOMPARE(Platform::fixedDataDir(), nativePath(dir.filePath(u"share/Jotbin2"_s)));
    QCOMPARE(Platform::pathSeparator(), u'\\');
    QCOMPARE(Platform::nameCase(), Qt::CaseInsensitive);
    QCOMPARE(Platform::executableFileName(), u"Jotbin.exe"_s);
    QCOMPARE(Platform::removerFileName(), u"Unjot.exe"_s);
    QCOMPARE(Platform::startupEntryFileName(), u"Jotbin.lnk"_s);

    // Without a Favorites folder there is none; without a desktop, the
    // user's profile stands in.
    QCOMPARE(Platform::favoritesDir(), QString());
    QVERIFY(!Platform::desktopDir().isEmpty());
    // The same questions are asked again after the folders appear, so the answers must come from a
    // fresh look and not from a remembered one.
    QVERIFY(QDir(dir.path()).mkdir(u"Favorites"_s));
    QVERIFY(QDir(dir.path()).mkdir(u"Desktop"_s));
    QCOMPARE(Platform::favoritesDir(), nativePath(dir.filePath(u"Favorites"_s)));
    QCOMPARE(Platform::desktopDir(), nativePath(dir.filePath(u"Desktop"_s)));
}
#else
void TestFolders::realFolders()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString own = dir.filePath(u"app"_s);
    const QString autostart = dir.filePath(u"config/autostart"_s);
    QVERIFY(QDir().mkpath(own));
    QVERIFY(QDir().mkpath(autostart));
    // Set before any folder is resolved, since it decides where the fixed folder lies. encodeName
    // turns the path into the bytes the file system uses.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(u"data"_s)));

    // A program in a folder of its own keeps its data there.
    ResolveFolders(*AppGlobals, own + u"/jotbin"_s);
    QCOMPARE(AppGlobals->DataDir, own);
    QCOMPARE(AppGlobals->HelpDir, own + u"/HELP/"_s);
    QCOMPARE(AppGlobals->ClipDir, own + u"/ClipBoards"_s);
    QVERIFY(QFileInfo(AppGlobals->ClipDir).isDir());

    // The copy in autostart uses the fixed folder, created with its parents.
    const QString fixed = dir.filePath(u"data/Jotbin2"_s);
    ResolveFolders(*AppGlobals, autostart + u"/jotbin"_s);
    QCOMPARE(AppGlobals->DataDir, fixed);
    QCOMPARE(AppGlobals->HelpDir, autostart + u"/HELP/"_s);
    QCOMPARE(AppGlobals->ClipDir, fixed + u"/ClipBoards"_s);
    QVERIFY(QFileInfo(AppGlobals->ClipDir).isDir());

    // Running again with everything in place changes nothing.
    ResolveFolders(*AppGlobals, autostart + u"/jotbin"_s);
    QCOMPARE(AppGlobals->DataDir, fixed);
    // entryList sorts by name, so the expected list is in alphabetical order. An extra file or
    // folder left at the top level by either run would make it longer.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{u"app"_s, u"config"_s, u"data"_s}));
    // The path it holds disappears with the temporary folder, so it must not reach the tests that
    // follow.
    qunsetenv("XDG_DATA_HOME");
}

void TestFolders::realFolderCannotBeCreated()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString notAFolder = dir.filePath(u"file"_s);
    QFile file(notAFolder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Makes a plain file the parent of the fixed folder, so creating Jotbin2 below it has to fail.
    qputenv("XDG_DATA_HOME", QFile::encodeName(notAFolder));

    try {
        // The autostart folder is never created here; its name in the path is enough to choose the
        // fixed folder.
        ResolveFolders(*AppGlobals, dir.filePath(u"autostart/jotbin"_s));
        QFAIL("no error raised");
    } catch (const FolderError &error) {
        // The system's reason, and the folder it concerns.
        QVERIFY2(error.text().contains(u"Not a directory"_s), qPrintable(error.text()));
        QVERIFY2(error.text().contains(notAFolder + u"/Jotbin2"_s), qPrintable(error.text()));
    }
    // As in resolveFailures, the data folder is recorded before it is created, so it keeps the new
    // value after the error.
    QCOMPARE(AppGlobals->DataDir, notAFolder + u"/Jotbin2"_s);
    QVERIFY(QFileInfo(notAFolder).isFile());
    qunsetenv("XDG_DATA_HOME");
}

void TestFolders::platformFolders()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // HOME is the one variable whose old value is kept, because the rest of the process still
    // needs it afterwards.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(dir.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(u"conf"_s)));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(u"share"_s)));
    // Names a folder that is not created, which keeps the machine's own system-wide settings out
    // of the answers.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath(u"none"_s)));

    QCOMPARE(Platform::startupDir(), dir.filePath(u"conf/autostart"_s));
    QCOMPARE(Platform::fixedDataDir(), dir.filePath(u"share/Jotbin2"_s));
    QCOMPARE(Platform::pathSeparator(), u'/');
    QCOMPARE(Platform::executableFileName(), u"jotbin"_s);
    QCOMPARE(Platform::removerFileName(), u"unjot"_s);

    // Without a Favorites folder there is none; without a desktop, home stands in.
    QCOMPARE(Platform::favoritesDir(), QString());
    QCOMPARE(Platform::desktopDir(), dir.path());
    // Asked again once the folders exist, both functions must notice them, so neither may hold on
    // to its first answer.
    QVERIFY(QDir(dir.path()).mkdir(u"Favorites"_s));
    QVERIFY(QDir(dir.path()).mkdir(u"Desktop"_s));
    QCOMPARE(Platform::favoritesDir(), dir.filePath(u"Favorites"_s));
    QCOMPARE(Platform::desktopDir(), dir.filePath(u"Desktop"_s));

    // A relative or empty folder counts as none, as the XDG rules say: the
    // defaults below home, never the folder the program started in.
    for (const QByteArray &ignored : {QByteArray("relative/share"), QByteArray()}) {
        // The second pass sets the variables to an empty value, which differs from removing them;
        // both passes must give the same defaults below HOME.
        qputenv("XDG_CONFIG_HOME", ignored);
        qputenv("XDG_DATA_HOME", ignored);
        qputenv("XDG_CACHE_HOME", ignored);
        QCOMPARE(Platform::startupDir(), dir.filePath(u".config/autostart"_s));
        QCOMPARE(Platform::fixedDataDir(), dir.filePath(u".local/share/Jotbin2"_s));
        QCOMPARE(Platform::cacheDir(), dir.filePath(u".cache"_s));
    }
    qunsetenv("XDG_CACHE_HOME");

    qputenv("HOME", home);
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_DIRS");
}
#endif

// Builds the main function around a QCoreApplication, so the tests need no display. The moc file
// included after it is required because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestFolders)
#include "tst_folders.moc"
