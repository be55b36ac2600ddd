#include "globals/SettingsFiles.h"

#include "globals/FolderRules.h"
#include "globals/SettingsText.h"
#include "platform/Files.h"
#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>

namespace {

// System colours are the system colour index with the top byte set.
constexpr TColor systemColor(quint8 index)
{
    return TColor(0xFF000000u | index);
}
constexpr TColor clWindow = systemColor(0x05);
constexpr TColor clWindowText = systemColor(0x08);
constexpr TColor clBtnFace = systemColor(0x0F);
constexpr TColor clBtnShadow = systemColor(0x10);
constexpr TColor clBtnText = systemColor(0x12);
constexpr TColor cl3DLight = systemColor(0x16);
constexpr TColor clGray = 0x808080;

QString dataFile(const TGlobals &globals, const QString &name)
{
    return globals.DataDir + Platform::pathSeparator() + name;
}

// Only a plain file is read: a device or a pipe put in a settings file's place
// could block the read or never end it.
bool openForReading(QFile &file)
{
    return QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly);
}

// Past the size of a settings file, the reader stops with an error.
bool limitSettingsReader(QIODevice *device, SettingsReader &reader)
{
    if (!device->isSequential() && device->size() > MaxSettingsFileSize)
        return false;
    reader.setLimits(MaxSettingsFileSize, MaxSettingsFileSize);
    return true;
}

} // namespace

bool StorableOnOneLine(const QString &text)
{
    return text.size() <= MaxSettingsTextLength && !text.contains(u'\n') &&
           !text.contains(QChar(0x1a));
}

bool ReadOptions(QIODevice *device, TGlobals &globals, WindowGeometry &geometry)
{
    SettingsReader reader(device);
    if (!limitSettingsReader(device, reader))
        return false;
    for (qint32 *value : {&geometry.left, &geometry.top, &geometry.height, &geometry.width}) {
        if (!reader.readNumberLine(*value) || reader.hasError())
            return false;
    }
    for (QString *text :
         {&globals.ClipFileName, &globals.StartupDir, &globals.ClipDir, &globals.HelpDir}) {
        *text = reader.readTextLine();
        if (reader.hasError())
            return false;
    }
    // Letter case aside, and only the word itself: blanks around it do not count.
    globals.UseStartup =
        reader.readTextLine().compare(QLatin1StringView("TRUE"), Qt::CaseInsensitive) == 0;
    return !reader.hasError();
}

QStringList OptionsLines(const TGlobals &globals, const WindowGeometry &geometry)
{
    return {
        QString::number(geometry.left),
        QString::number(geometry.top),
        QString::number(geometry.height),
        QString::number(geometry.width),
        globals.ClipFileName,
        globals.StartupDir,
        globals.ClipDir,
        globals.HelpDir,
        globals.UseStartup ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
    };
}

bool ReadColors(QIODevice *device, TGlobals &globals)
{
    SettingsReader reader(device);
    if (!limitSettingsReader(device, reader))
        return false;
    for (TColor TGlobals::*slot : ColorFileSlots) {
        // A line that does not convert ends the read; its slot keeps its colour.
        if (!reader.readNumberLine(globals.*slot) || reader.hasError())
            return false;
    }
    return true;
}

QStringList ColorsLines(const TGlobals &globals)
{
    QStringList lines;
    for (TColor TGlobals::*slot : ColorFileSlots)
        lines << QString::number(globals.*slot);
    return lines;
}

void SetDefaultColors(TGlobals &globals)
{
    globals.MainColor = clWindow;
    globals.MainColorTo = clGray;
    globals.MainTextColor = clWindowText;
    globals.ToolbarColor = cl3DLight;
    globals.ToolbarColorTo = clGray;
    globals.ToolbarTextColor = clWindowText;
    globals.ListColor = cl3DLight;
    globals.ListTextColor = clWindowText;
    globals.ButtonColor = clBtnFace;
    globals.ButtonColorTo = clBtnShadow;
    globals.ButtonTextColor = clBtnText;
}

bool LoadOptions(TGlobals &globals, qint32 &left, qint32 &top, qint32 &height, qint32 &width)
{
    QFile file(dataFile(globals, OptionsFileName));
    if (!openForReading(file))
        return false;
    WindowGeometry geometry{left, top, height, width};
    const bool ok = ReadOptions(&file, globals, geometry);
    left = geometry.left;
    top = geometry.top;
    height = geometry.height;
    width = geometry.width;
    return ok;
}

void SaveOptions(const TGlobals &globals, qint32 left, qint32 top, qint32 height, qint32 width)
{
    QStringList lines = OptionsLines(globals, {left, top, height, width});
    // A text that would spill over into the next lines (a folder whose name
    // holds a line break) is left out, so that every other line stays where
    // it belongs; the user hears of it once.
    for (QString &line : lines) {
        if (StorableOnOneLine(line))
            continue;
        RefusedWrites::notices().tellOnce(
            QStringLiteral("text:") + line,
            QStringLiteral("\"%1\" cannot be kept on one line of \"%2\": it holds a line "
                           "break or is too long. It is left out of that file.")
                .arg(line.left(200), dataFile(globals, OptionsFileName)));
        line.clear();
    }
    // The user's folders and files: nobody else's to read.
    WriteSettingsLines(dataFile(globals, OptionsFileName), lines, Platform::FileAccess::Private);
}

std::optional<bool> StartAtLoginOnDisk(const TGlobals &globals)
{
    QFile file(dataFile(globals, OptionsFileName));
    TGlobals read;
    WindowGeometry geometry{};
    if (!openForReading(file) || !ReadOptions(&file, read, geometry))
        return std::nullopt;
    return read.UseStartup;
}

bool LoadColors(TGlobals &globals)
{
    QFile file(dataFile(globals, ColorsFileName));
    if (openForReading(file))
        return ReadColors(&file, globals);
    return !SettingsFilePresent(file.fileName());
}

bool SettingsFilePresent(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

std::optional<QString> KeepDamagedFile(const QString &path)
{
    if (!SettingsFilePresent(path))
        return std::nullopt;
    // Never over an earlier one: each damaged file may hold the only copy of
    // someone's settings. QFile::rename does not replace an existing file.
    for (int n = 1; n < 1000; ++n) {
        const QString kept =
            path + QStringLiteral(".damaged") + (n > 1 ? QStringLiteral(".%1").arg(n) : QString());
        if (SettingsFilePresent(kept))
            continue;
        if (QFile::rename(path, kept))
            return kept;
        if (!SettingsFilePresent(kept))
            return std::nullopt;
    }
    return std::nullopt;
}

void SaveColors(const TGlobals &globals)
{
    WriteSettingsLines(dataFile(globals, ColorsFileName), ColorsLines(globals),
                       Platform::FileAccess::Private);
}
