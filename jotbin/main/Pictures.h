#pragma once

#include <QIcon>

namespace Ui {
class TJotbin1;
}

// The pictures of the toolbar and the menus, by their index in the window's
// image list: the desktop's icon theme where it has the picture, our own
// otherwise.
QIcon ImageList1(int index);
// The program's own picture of that index, whatever the theme has.
QIcon OwnPicture(int index);
// The desktop's icon theme's picture of that index; none when the theme has
// no such picture.
QIcon ThemePicture(int index);
// The program's own picture, for the window and the tray.
QIcon ProgramIcon();

// Gives the main window's buttons and menu items the pictures that picture
// has (a picture it lacks leaves the one shown); the mode switch gets
// togglePicture's.
void SetWindowPictures(Ui::TJotbin1 &ui, QIcon (*picture)(int), int togglePicture);
