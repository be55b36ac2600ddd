// Reading the web address out of a favourite file.
#include "document/InternetShortcut.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestShortcut : public QObject
{
    Q_OBJECT

private slots:
    void address_data();
    void address();
    void kindOfName_data();
    void kindOfName();
};

void TestShortcut::address_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("isLink");

    QTest::newRow("url, CR LF") << QByteArray("[InternetShortcut]\r\nURL=https://a.org/\r\n")
                                << false << u"https://a.org/"_s << true;
    QTest::newRow("url, LF and a mark")
        << QByteArray("\xEF\xBB\xBF[InternetShortcut]\nURL=https://a.org/\n") << false
        << u"https://a.org/"_s << true;
    QTest::newRow("url, blanks around =")
        << QByteArray("[InternetShortcut]\n  URL  =  https://a.org/x  \n") << false
        << u"https://a.org/x"_s << true;
    QTest::newRow("url, commas and semicolons kept")
        << QByteArray("[InternetShortcut]\nURL=https://a.org/p?a=1,2;b=3\n") << false
        << u"https://a.org/p?a=1,2;b=3"_s << true;
    QTest::newRow("url, other sections and keys")
        << QByteArray("[DEFAULT]\nBASEURL=https://wrong/\n[InternetShortcut]\nIconIndex=1\n"
                      "url=https://right/\n[Other]\nURL=https://wrong2/\n")
        << false << u"https://right/"_s << true;
    QTest::newRow("url, a CR alone ends a line")
        << QByteArray("[InternetShortcut]\rURL=https://a.org/\rIconIndex=1") << false
        << u"https://a.org/"_s << true;
    QTest::newRow("url, no URL line")
        << QByteArray("[InternetShortcut]\nIconIndex=1\n") << false << QString() << true;
    QTest::newRow("url, empty file") << QByteArray() << false << QString() << true;
    QTest::newRow("url, Windows-1252 address")
        << QByteArray("[InternetShortcut]\nURL=https://a.org/caf\xE9\n") << false
        << u"https://a.org/café"_s << true;
    QTest::newRow("desktop link")
        << QByteArray("[Desktop Entry]\nType=Link\nName=A\nURL=https://a.org/a\\sb\n") << true
        << u"https://a.org/a b"_s << true;
    QTest::newRow("desktop link, URL before Type")
        << QByteArray("[Desktop Entry]\nURL=https://a.org/\nType=Link\n") << true
        << u"https://a.org/"_s << true;
    QTest::newRow("desktop application") << QByteArray("[Desktop Entry]\nType=Application\n"
                                                       "Exec=x\nURL=https://a.org/\n")
                                         << true << QString() << false;
    QTest::newRow("desktop, localised URL only")
        << QByteArray("[Desktop Entry]\nType=Link\nURL[de]=https://a.de/\n") << true << QString()
        << true;
    QTest::newRow("desktop, keys are case-sensitive")
        << QByteArray("[Desktop Entry]\ntype=Link\nurl=https://a.org/\n") << true << QString()
        << false;
}

void TestShortcut::address()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, desktop);
    bool isLink = !desktop;
    const QString url = ShortcutAddress(
        content, desktop ? ShortcutKind::DesktopLink : ShortcutKind::InternetShortcut, &isLink);
    QTEST(url, "url");
    QTEST(isLink, "isLink");
}

void TestShortcut::kindOfName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shortcut");
    QTest::newRow(".url") << u"a.url"_s << true;
    QTest::newRow(".URL") << u"A.URL"_s << true;
    QTest::newRow(".desktop") << u"a.desktop"_s << true;
    QTest::newRow(".txt") << u"a.txt"_s << false;
    QTest::newRow("url in the name") << u"url.txt"_s << false;
}

void TestShortcut::kindOfName()
{
    QFETCH(QString, name);
    ShortcutKind kind;
    QTEST(ShortcutKindOf(name, kind), "shortcut");
}

QTEST_GUILESS_MAIN(TestShortcut)
#include "tst_shortcut.moc"
