// Options.ini and Colors.Ini: what a file of any shape reads as, and what is written.
#include "globals/Globals.h"
#include "globals/Settings.h"
#include "globals/SettingsFiles.h"
#include "globals/SettingsText.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "tests/TestFiles.h"

using namespace Qt::StringLiterals;

namespace {

const QString OldClip = u"old clip"_s;
const QString OldStartup = u"old startup"_s;
const QString OldClipDir = u"old clip dir"_s;
const QString OldHelpDir = u"old help dir/"_s;

// The nine lines of a good file, with line 9 and the separators to choose.
QByteArray optionsFile(const QByteArray &flag = "FALSE", const QByteArray &end = "\r\n")
{
    return QByteArray("10") + end + "20" + end + "340" + end + "483" + end + "/c/last.cpb" + end +
           "/s" + end + "/c" + end + "/h/" + end + flag + end;
}

using Colors = QList<TColor>;

Colors slotsOf(const TGlobals &globals)
{
    Colors colors;
    for (TColor TGlobals::*slot : ColorFileSlots)
        colors << globals.*slot;
    return colors;
}

const Colors Defaults{-16777211, 8421504,   -16777208, -16777194, 8421504,  -16777208,
                      -16777201, -16777200, -16777198, -16777194, -16777208};

} // namespace

class TestSettingsFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void changesAreTold_data();
    void changesAreTold();
    void loadOptions_data();
    void loadOptions();
    void loadOptionsFlag_data();
    void loadOptionsFlag();
    void loadOptionsWithoutFile();
    void saveOptionsExample();
    void optionsRoundTrip();
    void unstorableTextsAreLeftOut_data();
    void unstorableTextsAreLeftOut();
    void loadColors_data();
    void loadColors();
    void loadColorsWithoutFile();
    void saveDefaultColors();
    void colorsRoundTrip();

private:
    void resetGlobals();
    QTemporaryDir m_dir;
    QString optionsPath() const { return m_dir.filePath(u"Options.ini"_s); }
    QString colorsPath() const { return m_dir.filePath(u"Colors.Ini"_s); }
};

void TestSettingsFiles::init()
{
    QVERIFY(m_dir.isValid());
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
    resetGlobals();
}

void TestSettingsFiles::resetGlobals()
{
    *AppGlobals = TGlobals();
    AppGlobals->DataDir = nativePath(m_dir.path());
    AppGlobals->ClipFileName = OldClip;
    AppGlobals->StartupDir = OldStartup;
    AppGlobals->ClipDir = OldClipDir;
    AppGlobals->HelpDir = OldHelpDir;
    AppGlobals->UseStartup = true;
}

void TestSettingsFiles::loadOptions_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<qint32>>("geometry"); // as far as it was read
    QTest::addColumn<QStringList>("texts");      // clip file, startup, clip dir, help dir
    QTest::addColumn<bool>("useStartup");

    const QStringList good{u"/c/last.cpb"_s, u"/s"_s, u"/c"_s, u"/h/"_s};
    const QStringList untouched{OldClip, OldStartup, OldClipDir, OldHelpDir};
    const QList<qint32> goodGeometry{10, 20, 340, 483};

    QTest::newRow("as written") << optionsFile() << true << goodGeometry << good << false;
    QTest::newRow("LF line ends") << optionsFile("TRUE", "\n") << true << goodGeometry << good
                                  << true;
    QTest::newRow("zero bytes") << QByteArray() << true << QList<qint32>{0, 0, 0, 0}
                                << QStringList(4) << false;
    QTest::newRow("ends after two numbers")
        << QByteArray("1\r\n2\r\n") << true << QList<qint32>{1, 2, 0, 0} << QStringList(4) << false;
    QTest::newRow("ends after the clip file")
        << QByteArray("1\r\n2\r\n3\r\n4\r\n/x.cpb") << true << QList<qint32>{1, 2, 3, 4}
        << QStringList{u"/x.cpb"_s, {}, {}, {}} << false;
    QTest::newRow("end mark") << QByteArray("1\r\n2\r\n3\r\n4\r\n/x.cpb\r\n/s\x1a/c\r\n") << true
                              << QList<qint32>{1, 2, 3, 4}
                              << QStringList{u"/x.cpb"_s, u"/s"_s, {}, {}} << false;
    QTest::newRow("unit after number") << optionsFile().replace("10\r\n", "120 px\r\n") << true
                                       << QList<qint32>{120, 20, 340, 483} << good << false;
    QTest::newRow("blanks before number") << optionsFile().replace("10\r\n", "  -40\r\n") << true
                                          << QList<qint32>{-40, 20, 340, 483} << good << false;
    QTest::newRow("hex number") << optionsFile().replace("10\r\n", "$78\r\n") << true
                                << QList<qint32>{120, 20, 340, 483} << good << false;
    QTest::newRow("blank line before line 1")
        << "\r\n" + optionsFile() << true << goodGeometry << good << false;
    // Every text takes the line meant for the field before it, and the flag
    // the help folder's line.
    QTest::newRow("blank line after line 4")
        << optionsFile("TRUE").replace("483\r\n", "483\r\n\r\n") << true << goodGeometry
        << QStringList{QString(), u"/c/last.cpb"_s, u"/s"_s, u"/c"_s} << false;
    QTest::newRow("letters in line 1") << optionsFile().replace("10\r\n", "abc\r\n") << false
                                       << QList<qint32>{} << untouched << true;
    QTest::newRow("too big in line 3") << optionsFile().replace("340\r\n", "99999999999\r\n")
                                       << false << QList<qint32>{10, 20} << untouched << true;
    QTest::newRow("texts in Windows-1252")
        << optionsFile().replace("/c/last.cpb", "C:\\Jos\xE9\\last.cpb") << true << goodGeometry
        << QStringList{u"C:\\José\\last.cpb"_s, u"/s"_s, u"/c"_s, u"/h/"_s} << false;
    QTest::newRow("blanks kept in texts")
        << optionsFile().replace("/h/", "  /h/  ") << true << goodGeometry
        << QStringList{u"/c/last.cpb"_s, u"/s"_s, u"/c"_s, u"  /h/  "_s} << false;
}

void TestSettingsFiles::loadOptions()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, ok);
    QFETCH(QList<qint32>, geometry);
    QFETCH(QStringList, texts);
    QFETCH(bool, useStartup);

    writeFile(optionsPath(), file);
    qint32 left = -1, top = -1, height = -1, width = -1;
    QCOMPARE(LoadOptions(*AppGlobals, left, top, height, width), ok);
    const QList<qint32> read{left, top, height, width};
    QCOMPARE(read.mid(0, geometry.size()), geometry);
    QCOMPARE((QStringList{AppGlobals->ClipFileName, AppGlobals->StartupDir, AppGlobals->ClipDir,
                          AppGlobals->HelpDir}),
             texts);
    QCOMPARE(AppGlobals->UseStartup, useStartup);
    QCOMPARE(AppGlobals->DataDir, nativePath(m_dir.path()));
}

void TestSettingsFiles::loadOptionsFlag_data()
{
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<bool>("useStartup");

    QTest::newRow("TRUE") << QByteArray("TRUE") << true;
    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("tRuE") << QByteArray("tRuE") << true;
    QTest::newRow("blank before") << QByteArray(" TRUE") << false;
    QTest::newRow("blank after") << QByteArray("TRUE ") << false;
    QTest::newRow("1") << QByteArray("1") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("FALSE") << QByteArray("FALSE") << false;
}

void TestSettingsFiles::loadOptionsFlag()
{
    QFETCH(QByteArray, flag);
    QFETCH(bool, useStartup);

    writeFile(optionsPath(), optionsFile(flag));
    AppGlobals->UseStartup = !useStartup;
    qint32 left, top, height, width;
    QVERIFY(LoadOptions(*AppGlobals, left, top, height, width));
    QCOMPARE(AppGlobals->UseStartup, useStartup);
}

void TestSettingsFiles::loadOptionsWithoutFile()
{
    qint32 left = 1, top = 2, height = 3, width = 4;
    QVERIFY(!LoadOptions(*AppGlobals, left, top, height, width));
    QCOMPARE(AppGlobals->ClipFileName, OldClip);
    QVERIFY(AppGlobals->UseStartup);

    // A folder in the file's place cannot be read as one.
    QVERIFY(QDir(m_dir.path()).mkdir(u"Options.ini"_s));
    QVERIFY(!LoadOptions(*AppGlobals, left, top, height, width));
    QCOMPARE(AppGlobals->HelpDir, OldHelpDir);
}

void TestSettingsFiles::saveOptionsExample()
{
    AppGlobals->ClipFileName.clear();
    AppGlobals->StartupDir.clear();
    AppGlobals->ClipDir = u"/d/ClipBoards"_s;
    AppGlobals->HelpDir = u"/d/HELP/"_s;
    AppGlobals->UseStartup = false;
    SaveOptions(*AppGlobals, 100, 100, 340, 483);
    QCOMPARE(
        readFile(optionsPath()),
        QByteArray("100\r\n100\r\n340\r\n483\r\n\r\n\r\n/d/ClipBoards\r\n/d/HELP/\r\nFALSE\r\n"));

    AppGlobals->UseStartup = true;
    SaveOptions(*AppGlobals, -8, 0, 1, 2);
    QVERIFY(readFile(optionsPath()).startsWith("-8\r\n0\r\n1\r\n2\r\n"));
    QVERIFY(readFile(optionsPath()).endsWith("\r\nTRUE\r\n"));
}

void TestSettingsFiles::unstorableTextsAreLeftOut_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("line break") << u"/home/u/a\nb/HELP/"_s;
    QTest::newRow("CR LF") << u"/home/u/a\r\nb/HELP/"_s;
    QTest::newRow("end-of-file mark") << u"/home/u/a\x1a"_s;
    QTest::newRow("longer than a path") << QString(MaxSettingsTextLength + 1, u'a');
}

void TestSettingsFiles::unstorableTextsAreLeftOut()
{
    // A program folder named with a line break once shifted every later line:
    // start at login read as off, the help folder as the next line.
    QFETCH(QString, text);
    AppGlobals->ClipDir = u"/d/ClipBoards"_s;
    AppGlobals->HelpDir = text;
    AppGlobals->UseStartup = true;
    const HeardRefusals heard;
    for (int trip = 0; trip < 3; ++trip)
        SaveOptions(*AppGlobals, 100, 100, 340, 483);
    QCOMPARE(readFile(optionsPath()),
             QByteArray("100\r\n100\r\n340\r\n483\r\nold clip\r\nold startup\r\n/d/ClipBoards\r\n"
                        "\r\nTRUE\r\n"));
    QCOMPARE(heard.told.size(), 1);
    QVERIFY2(heard.told[0].contains(nativePath(optionsPath())), qPrintable(heard.told[0]));

    resetGlobals();
    qint32 left = 0, top = 0, height = 0, width = 0;
    QVERIFY(LoadOptions(*AppGlobals, left, top, height, width));
    QVERIFY(AppGlobals->UseStartup);
    QCOMPARE(AppGlobals->ClipDir, u"/d/ClipBoards"_s);
}

void TestSettingsFiles::optionsRoundTrip()
{
    AppGlobals->ClipFileName = u"/home/ü/Clips/Jos\u00e9 \u20ac \U0001F600.cpb"_s;
    AppGlobals->StartupDir = u"/home/u/.config/autostart"_s;
    AppGlobals->ClipDir = u" /with blanks "_s;
    AppGlobals->HelpDir = u"/usr/lib/jotbin/HELP/"_s;
    AppGlobals->UseStartup = true;
    const TGlobals saved = *AppGlobals;
    SaveOptions(*AppGlobals, -2147483647 - 1, 2147483647, 340, 0);

    resetGlobals();
    qint32 left, top, height, width;
    QVERIFY(LoadOptions(*AppGlobals, left, top, height, width));
    QCOMPARE((QList<qint32>{left, top, height, width}),
             (QList<qint32>{-2147483647 - 1, 2147483647, 340, 0}));
    QCOMPARE(AppGlobals->ClipFileName, saved.ClipFileName);
    QCOMPARE(AppGlobals->StartupDir, saved.StartupDir);
    QCOMPARE(AppGlobals->ClipDir, saved.ClipDir);
    QCOMPARE(AppGlobals->HelpDir, saved.HelpDir);
    QVERIFY(AppGlobals->UseStartup);
}

void TestSettingsFiles::loadColors_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Colors>("colors");

    QTest::newRow("zero bytes") << QByteArray() << Colors(11, 0);
    QTest::newRow("three lines") << QByteArray("1\r\n2\r\n3\r\n")
                                 << Colors{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("system colour and red")
        << QByteArray("-16777211\r\n255\r\n") << Colors{-16777211, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("all eleven, LF") << QByteArray("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n")
                                    << Colors{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Before the bad line the file's colours, from it on the defaults.
    QTest::newRow("bad line 4") << QByteArray("1\r\n2\r\n3\r\nred\r\n5\r\n")
                                << Colors{1, 2, 3} + Defaults.mid(3);
    QTest::newRow("bad first line") << QByteArray("#ff0000\r\n") << Defaults;
    QTest::newRow("blank lines skipped")
        << QByteArray("\r\n\r\n$FF\r\n") << Colors{255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("end mark") << QByteArray("1\r\n2\x1a\r\n3\r\n")
                              << Colors{1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

void TestSettingsFiles::loadColors()
{
    QFETCH(QByteArray, file);
    QFETCH(Colors, colors);

    writeFile(colorsPath(), file);
    SetDefaultColors(*AppGlobals);
    QCOMPARE(slotsOf(*AppGlobals), Defaults);
    LoadColors(*AppGlobals);
    QCOMPARE(slotsOf(*AppGlobals), colors);
    // Nothing but the colour slots is touched.
    QCOMPARE(AppGlobals->ClipFileName, OldClip);
    QVERIFY(AppGlobals->UseStartup);
}

void TestSettingsFiles::loadColorsWithoutFile()
{
    SetDefaultColors(*AppGlobals);
    LoadColors(*AppGlobals);
    QCOMPARE(slotsOf(*AppGlobals), Defaults);
}

void TestSettingsFiles::saveDefaultColors()
{
    SetDefaultColors(*AppGlobals);
    SaveColors(*AppGlobals);
    QCOMPARE(readFile(colorsPath()),
             QByteArray("-16777211\r\n8421504\r\n-16777208\r\n-16777194\r\n8421504\r\n-16777208\r\n"
                        "-16777201\r\n-16777200\r\n-16777198\r\n-16777194\r\n-16777208\r\n"));
}

void TestSettingsFiles::colorsRoundTrip()
{
    const Colors scheme{0, 255,       16777215, -16777211, -16777194, 0x00336699,
                        1, -16777201, 42,       8421504,   -16777208};
    for (int i = 0; i < 11; ++i)
        AppGlobals->*ColorFileSlots[i] = scheme[i];
    SaveColors(*AppGlobals);
    SetDefaultColors(*AppGlobals);
    LoadColors(*AppGlobals);
    QCOMPARE(slotsOf(*AppGlobals), scheme);
}

QTEST_GUILESS_MAIN(TestSettingsFiles)
void TestSettingsFiles::changesAreTold_data()
{
    QTest::addColumn<int>("what");
    QTest::addColumn<bool>("colorsTold");
    QTest::newRow("a colour") << 0 << true;
    QTest::newRow("the last colour slot") << 1 << true;
    QTest::newRow("bold type") << 2 << true;
    QTest::newRow("the help viewer's place") << 3 << false;
    QTest::newRow("the clipboard folder") << 4 << false;
    QTest::newRow("nothing") << 5 << false;
}

void TestSettingsFiles::changesAreTold()
{
    // The windows that show the colours follow them only as they are told.
    QFETCH(int, what);
    QFETCH(bool, colorsTold);
    TGlobals record;
    SetDefaultColors(record);
    Settings settings(record);
    QSignalSpy told(&settings, &Settings::colorsChanged);
    const bool said = settings.change([what](TGlobals &g) {
        switch (what) {
        case 0:
            g.MainColor = 1;
            break;
        case 1:
            g.ListTextColor = 1;
            break;
        case 2:
            g.BoldText = true;
            break;
        case 3:
            g.HelpLeft = 7;
            break;
        case 4:
            g.ClipDir = u"/elsewhere"_s;
            break;
        }
    });
    QCOMPARE(said, colorsTold);
    QCOMPARE(told.size(), colorsTold ? 1 : 0);
    // The change is in the record either way.
    QCOMPARE(record.MainColor == 1 || record.ListTextColor == 1 || record.BoldText ||
                 record.HelpLeft == 7 || record.ClipDir == u"/elsewhere"_s,
             what != 5);
}

#include "tst_settingsfiles.moc"
