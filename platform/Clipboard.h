#pragma once

#include <QString>

// What the windows ask of the window system's clipboard. Each system has its
// own source file.
namespace Platform {

// Puts the text on the clipboard and makes sure this program holds it, also
// when the request came from outside the window system (the command line)
// and another program took the clipboard a moment before. False when the
// clipboard could not be taken.
bool setClipboardText(const QString &text);

// Starts to watch the clipboard as the window system announces it to this
// program, where a copy must be seen to be taken (Wayland). Once the
// application object is made, before a window shows: mutter announces the
// clipboard only to what a program had when its window got the keyboard.
void watchClipboard();

} // namespace Platform
