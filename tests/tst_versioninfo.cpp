// What Explorer, Task Manager and Apps & features read from the programs'
// version resources: their name, version, description and file name.
#include <QTest>

#include <windows.h>

using namespace Qt::StringLiterals;

// Reads the version resources of the two built programs through the Windows version API and
// compares their strings with the expected ones. Each data row gives a program's path and file
// name; versionString() looks up one string at a time and returns a null string on failure, which
// no check here accepts.
class TestVersionInfo : public QObject
{
    Q_OBJECT

private slots:
    void programsSayWhatTheyAre_data();
    void programsSayWhatTheyAre();
};

namespace {

// The program's string named, in the resource's first language, or null.
QString versionString(const QString &program, const QString &name)
{
    const auto path = reinterpret_cast<const wchar_t *>(program.utf16());
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0)
        return {};
    QByteArray info(int(size), Qt::Uninitialized);
    if (!GetFileVersionInfoW(path, 0, size, info.data()))
        return {};
    // VerQueryValueW hands out pointers into info, so nothing is freed here and info must outlive
    // their use.
    struct Translation
    {
        WORD language;
        WORD codePage;
    } *translations = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.constData(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void **>(&translations), &length) ||
        length < sizeof(Translation))
        return {};
    // The key takes both numbers as four hex digits: language 0x409 and code page 0x4b0 give
    // \StringFileInfo\040904b0\ProductName.
    const QString key =
        u"\\StringFileInfo\\%1%2\\%3"_s.arg(translations->language, 4, 16, QChar(u'0'))
            .arg(translations->codePage, 4, 16, QChar(u'0'))
            .arg(name);
    wchar_t *value = nullptr;
    if (!VerQueryValueW(info.constData(), reinterpret_cast<const wchar_t *>(key.utf16()),
                        reinterpret_cast<void **>(&value), &length) ||
        length == 0)
        return {};
    // Copies up to the terminating null, so the result stays valid when info is gone.
    return QString::fromWCharArray(value);
}

} // namespace

void TestVersionInfo::programsSayWhatTheyAre_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("file");
    QTest::newRow("jotbin") << QStringLiteral(JOTBIN_PROGRAM) << u"jotbin.exe"_s;
    QTest::newRow("unjot") << QStringLiteral(UNJOT_PROGRAM) << u"unjot.exe"_s;
}

void TestVersionInfo::programsSayWhatTheyAre()
{
    QFETCH(QString, program);
    QFETCH(QString, file);
    QCOMPARE(versionString(program, u"ProductName"_s), u"Jotbin"_s);
    QCOMPARE(versionString(program, u"ProductVersion"_s), QStringLiteral(JOTBIN_VERSION));
    QCOMPARE(versionString(program, u"FileVersion"_s), QStringLiteral(JOTBIN_VERSION));
    QCOMPARE(versionString(program, u"OriginalFilename"_s), file);
    QVERIFY(!versionString(program, u"FileDescription"_s).isEmpty());
    QVERIFY(versionString(program, u"LegalCopyright"_s).contains(u"Jotbin developers"_s));
}

QTEST_GUILESS_MAIN(TestVersionInfo)
#include "tst_versioninfo.moc"
