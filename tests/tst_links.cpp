// What a write does with a link (or anything but a plain file) at the name of
// a file it replaces. The program's own files follow only the user's own
// links to the user's own files; the start-at-login entry follows none; a
// clipboard file the user named goes wherever its links lead. "Another
// account" is played by links and files given to nobody (65534), which only
// root can do: those rows are skipped otherwise.
#include "document/ClipFile.h"
#include "document/RecentFiles.h"
#include "document/RecoveryFile.h"
#include "globals/FolderRules.h"
#include "globals/Globals.h"
#include "globals/SettingsText.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "tests/TestFiles.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr uid_t Nobody = 65534;

enum class Written { OwnFile, ClipFile, Entry };

// Each file the programs write, by how it is written.
struct Target
{
    const char *name;
    Written kind;
    QString fileName;
};

const Target Targets[] = {
    {"Options.ini", Written::OwnFile, OptionsFileName},
    {"Colors.Ini", Written::OwnFile, ColorsFileName},
    {"recovery", Written::OwnFile, RecoveryFileName},
    {"recent list", Written::OwnFile, RecentFilesFileName},
    {"start-at-login entry", Written::Entry, Platform::startupEntryFileName()},
    {"clipboard file", Written::ClipFile, u"mine.cpb"_s},
};

enum class Place { OwnLink, ForeignLink, LinkToForeignFile, Dangling, Folder, ChainWithForeignHop };

bool write(const Target &target, const QString &folder)
{
    const QString path = folder + u'/' + target.fileName;
    AppGlobals->DataDir = folder;
    if (target.fileName == OptionsFileName) {
        SaveOptions(*AppGlobals, 1, 2, 3, 4);
        return readFile(path).startsWith("1\r\n2\r\n");
    }
    if (target.fileName == ColorsFileName) {
        SaveColors(*AppGlobals);
        return readFile(path).endsWith("\r\n");
    }
    if (target.fileName == RecentFilesFileName)
        return WriteRecentFiles(path, {u"/a.cpb"_s});
    if (target.kind == Written::Entry)
        return Platform::addToStartup(QCoreApplication::applicationFilePath(), folder, nullptr);
    if (target.kind == Written::ClipFile) {
        ClipFileContent content;
        content.memoText = u"memo\n"_s;
        return WriteClipFile(path, content);
    }
    RecoveryContent content;
    content.memoText = u"typed\n"_s;
    return WriteRecoveryFile(path, content);
}

} // namespace

class TestLinks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppGlobals = new TGlobals; }
    void links_data();
    void links();
    void toldOncePerFile();
};

void TestLinks::links_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("placeNumber");
    QTest::addColumn<bool>("through");

    const std::pair<const char *, Place> places[] = {
        {"own link", Place::OwnLink},
        {"link of another account", Place::ForeignLink},
        {"own link to a file of another account", Place::LinkToForeignFile},
        {"dangling link", Place::Dangling},
        {"folder", Place::Folder},
        {"own link through a link of another account", Place::ChainWithForeignHop},
    };
    for (int t = 0; t < int(std::size(Targets)); ++t) {
        const Target &target = Targets[t];
        for (const auto &[placeName, place] : places) {
            // The user's own file goes where its links lead; the program's
            // own only through the user's own links to the user's own file;
            // the entry never.
            bool through = false;
            if (target.kind == Written::ClipFile)
                through = place != Place::Folder;
            else if (target.kind == Written::OwnFile)
                through = place == Place::OwnLink;
            QTest::addRow("%s, %s", target.name, placeName) << t << int(place) << through;
        }
    }
}

void TestLinks::links()
{
    QFETCH(int, target);
    QFETCH(int, placeNumber);
    const auto place = Place(placeNumber);
    QFETCH(bool, through);
    const Target &written = Targets[target];
    const bool foreign = place == Place::ForeignLink || place == Place::LinkToForeignFile ||
                         place == Place::ChainWithForeignHop;
    if (foreign && ::geteuid() != 0)
        QSKIP("only root can give a file to another account");

    QTemporaryDir dir;
    const QString folder = dir.filePath(u"data"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u'/' + written.fileName;
    const QString elsewhere = dir.filePath(u"elsewhere"_s);
    const QByteArray old("kept as it was\n");
    const QByteArray native = QFile::encodeName(path);
    if (place == Place::Folder) {
        QVERIFY(QDir().mkdir(path));
    } else {
        if (place != Place::Dangling)
            writeFile(elsewhere, old);
        QString linkTarget = elsewhere;
        if (place == Place::ChainWithForeignHop) {
            linkTarget = dir.filePath(u"hop"_s);
            QVERIFY(QFile::link(elsewhere, linkTarget));
            QCOMPARE(::lchown(QFile::encodeName(linkTarget).constData(), Nobody, Nobody), 0);
        }
        QVERIFY(QFile::link(linkTarget, path));
        if (place == Place::ForeignLink)
            QCOMPARE(::lchown(native.constData(), Nobody, Nobody), 0);
        if (place == Place::LinkToForeignFile)
            QCOMPARE(::chown(QFile::encodeName(elsewhere).constData(), Nobody, Nobody), 0);
    }

    HeardRefusals heard;
    const bool done = write(written, folder);
    const QString told = heard.told.join(u'\n');

    QCOMPARE(done, through);
    if (place == Place::Folder) {
        QVERIFY(QFileInfo(path).isDir());
    } else {
        // The link itself is never replaced by a file of ours.
        QVERIFY(QFileInfo(path).isSymLink());
        if (through)
            QVERIFY(readFile(elsewhere) != old);
        else if (place == Place::Dangling)
            QVERIFY(!QFileInfo::exists(elsewhere));
        else
            QCOMPARE(readFile(elsewhere), old);
    }
    // Nothing of ours is left beside it.
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System |
                                                    QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(left, QStringList{written.fileName});
    // A file of the program's own that is refused for a link is told of.
    if (written.kind == Written::OwnFile && !through && place != Place::Folder)
        QVERIFY2(told.contains(path), qPrintable(told));
}

void TestLinks::toldOncePerFile()
{
    // Options.ini is written at every trip to the tray: one word of it.
    QTemporaryDir dir;
    AppGlobals->DataDir = dir.path();
    QVERIFY(QFile::link(dir.filePath(u"nowhere"_s), dir.filePath(OptionsFileName)));
    QVERIFY(QFile::link(dir.filePath(u"nowhere"_s), dir.filePath(ColorsFileName)));
    const HeardRefusals heard;
    for (int trip = 0; trip < 3; ++trip) {
        SaveOptions(*AppGlobals, 1, 2, 3, 4);
        SaveColors(*AppGlobals);
    }
    QCOMPARE(heard.told.size(), 2);
    QVERIFY(!QFileInfo::exists(dir.filePath(u"nowhere"_s)));
}

QTEST_GUILESS_MAIN(TestLinks)
#include "tst_links.moc"
