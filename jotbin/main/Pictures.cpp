#include "jotbin/main/Pictures.h"

#include "ui_Jotbin1.h"

#include <QGuiApplication>

#include <array>

namespace {

struct Picture
{
    const char *themeName;
    const char *resource;
};

// 0 scissors, 1 copy, 2 paste, 3 about, 4 help, 5 palette, 6 tools,
// 7 open folder, 8 diskette, 9 cross, 10 green button down, 11 green button up.
constexpr std::array<Picture, 12> pictures{{
    {"edit-cut", ":/icons/00-cut" JOTBIN_PICTURE_TYPE},
    {"edit-copy", ":/icons/01-copy" JOTBIN_PICTURE_TYPE},
    {"edit-paste", ":/icons/02-paste" JOTBIN_PICTURE_TYPE},
    {"help-about", ":/icons/03-about" JOTBIN_PICTURE_TYPE},
    {"help-contents", ":/icons/04-help" JOTBIN_PICTURE_TYPE},
    {"preferences-desktop-color", ":/icons/05-palette" JOTBIN_PICTURE_TYPE},
    {"preferences-system", ":/icons/06-tools" JOTBIN_PICTURE_TYPE},
    {"document-open", ":/icons/07-open" JOTBIN_PICTURE_TYPE},
    {"document-save", ":/icons/08-save" JOTBIN_PICTURE_TYPE},
    {"application-exit", ":/icons/09-exit" JOTBIN_PICTURE_TYPE},
    {nullptr, ":/icons/10-down" JOTBIN_PICTURE_TYPE},
    {nullptr, ":/icons/11-up" JOTBIN_PICTURE_TYPE},
}};

} // namespace

QIcon OwnPicture(int index)
{
    if (index < 0 || index >= int(pictures.size()))
        return {};
    return QIcon(QString::fromLatin1(pictures[size_t(index)].resource));
}

QIcon ThemePicture(int index)
{
    if (index < 0 || index >= int(pictures.size()))
        return {};
    const char *name = pictures[size_t(index)].themeName;
    // The two green buttons are this program's own look; no theme has them.
    // Without a desktop's theme Qt falls back on hicolor, which holds the
    // programs' own icons only: searching it would find nothing, slowly.
    const QString theme = QIcon::themeName();
    if (!name || theme.isEmpty() || theme == u"hicolor" ||
        !QIcon::hasThemeIcon(QString::fromLatin1(name)))
        return {};
    return QIcon::fromTheme(QString::fromLatin1(name));
}

QIcon ImageList1(int index)
{
    const QIcon theme = ThemePicture(index);
    return theme.isNull() ? OwnPicture(index) : theme;
}

QIcon ProgramIcon()
{
    // Once it is the application's, the window and the tray share it, and
    // with it every size of it already drawn: X wants four for a window.
    const QIcon shared = QGuiApplication::windowIcon();
    return shared.isNull() ? QIcon(QStringLiteral(":/icons/jotbin" JOTBIN_PICTURE_TYPE)) : shared;
}

void SetWindowPictures(Ui::TJotbin1 &ui, QIcon (*picture)(int), int togglePicture)
{
    const std::pair<QAbstractButton *, int> buttons[] = {
        {ui.TUpBtn, 11},  {ui.TOpenBtn, 7},  {ui.TSaveBtn, 8}, {ui.TCutBtn, 0},
        {ui.TCopyBtn, 1}, {ui.TPasteBtn, 2}, {ui.THelpBtn, 4},
    };
    // A picture the theme lacks stays as it is.
    for (const auto &[button, index] : buttons) {
        if (const QIcon icon = picture(index); !icon.isNull())
            button->setIcon(icon);
    }
    const std::pair<QAction *, int> actions[] = {
        {ui.OpenClipBoardFile1, 7},
        {ui.SaveClipboardFile1, 8},
        {ui.Exit1, 9},
        {ui.Cut1, 0},
        {ui.Copy1, 1},
        {ui.Paste1, 2},
        {ui.SetColors1, 5},
        {ui.SetOptions1, 6},
        {ui.HelpwithJotbin1, 4},
        {ui.AboutJotbin1, 3},
    };
    for (const auto &[action, index] : actions) {
        if (const QIcon icon = picture(index); !icon.isNull())
            action->setIcon(icon);
    }
    if (const QIcon toggle = picture(togglePicture); !toggle.isNull()) {
        ui.TTpggleBtn->setIcon(toggle);
        ui.mnuToggle1->setIcon(toggle);
    }
}
