// Favorites mode: the switch between the two modes, the list on the user's
// favourites folder, going up, and opening what the list holds.
#include "Dialogs.h"
#include "Globals.h"
#include "Jotbin.h"
#include "Pictures.h"
#include "ShellList.h"
#include "TrayIcon.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include "TestFiles.h"
#include "UrlCatcher.h"
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

class TestFavorites : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void toggleStates();
    void upFromSubfolder();
    void keysEnterAndBackspace();
    void followsChangesInFolder();
    void opening_data();
    void opening();
    void reshowInFavoritesMode();
    void withoutFavoritesFolder();

private:
    QString favorites() const { return m_home.filePath(u"Favorites"_s); }
    ShellList *list() const { return m_window->findChild<ShellList *>(u"PTShellList1"_s); }
    void showWindow();
    void waitForFolder(const QString &path);
    QVariantMap state() const;

    QTemporaryDir m_home;
    QByteArray m_oldHome;
    std::unique_ptr<TJotbin1> m_window;
    UrlCatcher m_catcher;
    QStringList m_messages;
};

void TestFavorites::initTestCase()
{
    QApplication::setApplicationName(u"Jotbin"_s);
    QApplication::setQuitOnLastWindowClosed(false);
    Dialogs::setMessageSinkForTesting(
        [this](QMessageBox::Icon, const QString &, const QString &text) { m_messages << text; });
    for (const char *scheme : {"https", "http", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_catcher, "open");
    m_oldHome = qgetenv("HOME");
}

void TestFavorites::cleanupTestCase()
{
    for (const char *scheme : {"https", "http", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    qputenv("HOME", m_oldHome);
}

void TestFavorites::init()
{
    QVERIFY(m_home.isValid());
    QDir(m_home.path()).removeRecursively();
    QVERIFY(QDir().mkpath(favorites() + u"/News/Deep"_s));
    QVERIFY(QDir().mkpath(m_home.filePath(u"app"_s)));
    writeFile(favorites() + u"/Example.url"_s,
              "[InternetShortcut]\r\nURL=https://example.org/a,b;c\r\n");
    writeFile(favorites() + u"/Link.desktop"_s,
              "[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.net/\n");
    writeFile(favorites() + u"/Empty.url"_s, "[InternetShortcut]\r\n");
    writeFile(favorites() + u"/App.desktop"_s, "[Desktop Entry]\nType=Application\nExec=true\n");
    writeFile(favorites() + u"/notes.txt"_s, "notes");
    writeFile(favorites() + u"/News/Paper.url"_s, "[InternetShortcut]\nURL=https://paper.test/\n");
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(u"share"_s)));
    *AppGlobals = TGlobals();
    TrayIcon::setAvailableForTesting(true);
    m_catcher.opened.clear();
    m_messages.clear();
    m_window = std::make_unique<TJotbin1>();
    m_window->setExecutablePath(m_home.filePath(u"app/jotbin"_s));
}

void TestFavorites::cleanup()
{
    m_window.reset();
    TrayIcon::setAvailableForTesting(std::nullopt);
}

void TestFavorites::showWindow()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestFavorites::waitForFolder(const QString &path)
{
    QTRY_COMPARE(list()->Folder(), QDir::cleanPath(path));
    QFileSystemModel *model = list()->fileSystemModel();
    QTRY_VERIFY(model->rowCount(model->index(list()->Folder())) > 0 ||
                QDir(list()->Folder()).isEmpty());
}

QVariantMap TestFavorites::state() const
{
    const auto visible = [this](const char *name) {
        return m_window->findChild<QWidget *>(QString::fromLatin1(name))->isVisible();
    };
    const QImage down = ImageList1(10).pixmap(16).toImage();
    const QImage shown =
        m_window->findChild<QAbstractButton *>(u"TTpggleBtn"_s)->icon().pixmap(16).toImage();
    const QImage menuShown =
        m_window->findChild<QAction *>(u"mnuToggle1"_s)->icon().pixmap(16).toImage();
    return {
        {u"labels"_s, visible("Label1") && visible("Label2") && visible("Label6")},
        {u"anyLabel"_s, visible("Label1") || visible("Label2") || visible("Label3") ||
                            visible("Label4") || visible("Label5") || visible("Label6")},
        {u"fields"_s, visible("Edit1") && visible("Edit4") && visible("Memo1")},
        {u"list"_s, visible("PTShellList1")},
        {u"up"_s, m_window->findChild<QAbstractButton *>(u"TUpBtn"_s)->isEnabled()},
        {u"picture"_s, shown == down ? 10 : 11},
        {u"menuPicture"_s, menuShown == down ? 10 : 11},
        {u"favoritesMode"_s, m_window->FavoritesMode},
    };
}

void TestFavorites::toggleStates()
{
    showWindow();
    m_window->findChild<QLineEdit *>(u"Edit2"_s)->setText(u"kept"_s);
    const QVariantMap paste{{u"labels"_s, true},    {u"anyLabel"_s, true},      {u"fields"_s, true},
                            {u"list"_s, false},     {u"up"_s, false},           {u"picture"_s, 10},
                            {u"menuPicture"_s, 10}, {u"favoritesMode"_s, false}};
    const QVariantMap favoritesState{{u"labels"_s, false},   {u"anyLabel"_s, false},
                                     {u"fields"_s, false},   {u"list"_s, true},
                                     {u"up"_s, true},        {u"picture"_s, 11},
                                     {u"menuPicture"_s, 11}, {u"favoritesMode"_s, true}};

    QCOMPARE(state(), paste);
    m_window->findChild<QAbstractButton *>(u"TTpggleBtn"_s)->click();
    QCOMPARE(state(), favoritesState);
    QCOMPARE(list()->Folder(), favorites());
    m_window->findChild<QAction *>(u"mnuToggle1"_s)->trigger();
    QCOMPARE(state(), paste);
    QCOMPARE(m_window->findChild<QLineEdit *>(u"Edit2"_s)->text(), u"kept"_s);
}

void TestFavorites::upFromSubfolder()
{
    showWindow();
    m_window->mnuToggle1Click();
    list()->openItem(favorites() + u"/News"_s);
    QCOMPARE(list()->Folder(), favorites() + u"/News"_s);

    // Paste mode and back: the list stays where it was.
    m_window->mnuToggle1Click();
    m_window->mnuToggle1Click();
    QCOMPARE(list()->Folder(), favorites() + u"/News"_s);

    auto *up = m_window->findChild<QAbstractButton *>(u"TUpBtn"_s);
    up->click();
    QCOMPARE(list()->Folder(), favorites());
    up->click();
    QCOMPARE(list()->Folder(), m_home.path());

    // At the root, up does nothing.
    list()->setFolder(u"/"_s);
    up->click();
    QCOMPARE(list()->Folder(), u"/"_s);

    // Hidden, the list is not moved.
    list()->setFolder(favorites());
    m_window->mnuToggle1Click();
    m_window->TUpBtnClick();
    QCOMPARE(list()->Folder(), favorites());
}

void TestFavorites::keysEnterAndBackspace()
{
    showWindow();
    m_window->mnuToggle1Click();
    waitForFolder(favorites());
    QFileSystemModel *model = list()->fileSystemModel();
    list()->setFocus();
    list()->setCurrentIndex(model->index(favorites() + u"/News"_s));
    QTest::keyClick(list(), Qt::Key_Return);
    QCOMPARE(list()->Folder(), favorites() + u"/News"_s);
    QTest::keyClick(list(), Qt::Key_Backspace);
    QCOMPARE(list()->Folder(), favorites());
}

void TestFavorites::followsChangesInFolder()
{
    showWindow();
    m_window->mnuToggle1Click();
    waitForFolder(favorites());
    QFileSystemModel *model = list()->fileSystemModel();
    const QModelIndex root = model->index(favorites());
    const int before = model->rowCount(root);
    writeFile(favorites() + u"/New.url"_s, "[InternetShortcut]\nURL=https://new.test/\n");
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(root), before + 1, 10000);
}

void TestFavorites::opening_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("opened"); // empty: nothing opened
    QTest::addColumn<bool>("message");

    QTest::newRow(".url") << u"Example.url"_s << u"https://example.org/a,b;c"_s << false;
    QTest::newRow(".desktop link") << u"Link.desktop"_s << u"https://example.net/"_s << false;
    QTest::newRow(".url without address") << u"Empty.url"_s << QString() << true;
    QTest::newRow("other .desktop") << u"App.desktop"_s << u"file:App.desktop"_s << false;
    QTest::newRow("ordinary file") << u"notes.txt"_s << u"file:notes.txt"_s << false;
}

void TestFavorites::opening()
{
    QFETCH(QString, item);
    QFETCH(QString, opened);
    QFETCH(bool, message);

    list()->setFolder(favorites());
    list()->openItem(favorites() + u"/"_s + item);
    if (opened.isEmpty()) {
        QVERIFY(m_catcher.opened.isEmpty());
    } else {
        QCOMPARE(m_catcher.opened.size(), 1);
        const QString expected =
            opened.startsWith(u"file:"_s)
                ? QUrl::fromLocalFile(favorites() + u"/"_s + opened.mid(5)).toString()
                : opened;
        QCOMPARE(m_catcher.opened[0].toString(), expected);
    }
    QCOMPARE(m_messages.size(), message ? 1 : 0);
    if (message)
        QVERIFY2(m_messages[0].contains(item), qPrintable(m_messages[0]));
}

void TestFavorites::reshowInFavoritesMode()
{
    showWindow();
    m_window->mnuToggle1Click();
    list()->openItem(favorites() + u"/News"_s);
    m_window->hide();
    m_window->LMDTrayIcon1Click();

    // Still the list, back on the favourites folder, but the flag is cleared.
    QVariantMap s = state();
    QCOMPARE(s[u"list"_s].toBool(), true);
    QCOMPARE(s[u"anyLabel"_s].toBool(), false);
    QCOMPARE(s[u"up"_s].toBool(), true);
    QCOMPARE(s[u"picture"_s].toInt(), 11);
    QCOMPARE(s[u"favoritesMode"_s].toBool(), false);
    QCOMPARE(list()->Folder(), favorites());

    // The first switch changes nothing that shows; the second goes to paste mode.
    m_window->mnuToggle1Click();
    s[u"favoritesMode"_s] = true;
    QCOMPARE(state(), s);
    m_window->mnuToggle1Click();
    QCOMPARE(state()[u"fields"_s].toBool(), true);
    QCOMPARE(state()[u"list"_s].toBool(), false);
}

void TestFavorites::withoutFavoritesFolder()
{
    QDir(favorites()).removeRecursively();
    showWindow();
    QCOMPARE(list()->Folder(), m_home.path()); // no desktop folder either: home
    QVERIFY(QDir(m_home.path()).mkdir(u"Desktop"_s));
    m_window->hide();
    m_window->show();
    QCOMPARE(list()->Folder(), m_home.filePath(u"Desktop"_s));
}

QTEST_MAIN(TestFavorites)
#include "tst_favorites.moc"
