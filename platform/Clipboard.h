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

} // namespace Platform
