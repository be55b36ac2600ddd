#include "Globals.h"

// The record is built before main() runs, so every window finds it filled with
// zeros, empty texts and false flags; the pointer to it never changes.
static TGlobals appGlobalsInstance;
TGlobals *AppGlobals = &appGlobalsInstance;
