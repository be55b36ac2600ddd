#include "globals/Globals.h"

#include <algorithm>

// The record is built before main() runs, so every window finds it filled with
// zeros, empty texts and false flags; the pointer to it never changes.
static TGlobals appGlobalsInstance;
TGlobals *AppGlobals = &appGlobalsInstance;

bool IsBlankText(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 32; });
}
