#pragma once

#include "globals/Globals.h"
#include "document/PasteFields.h"
#include "globals/Settings.h"
#include "jotbin/main/Jotbin.h"

// What the program hands its main window, made before it and gone after it
// as in the program: the settings (the record AppGlobals names) and the
// paste fields.
struct MainWindowSurroundings
{
    Settings testSettings{*AppGlobals};
    PasteFields testFields;
};

class FixtureMainWindow : private MainWindowSurroundings, public TJotbin1
{
public:
    FixtureMainWindow() : TJotbin1(testSettings, testFields) {}

    Settings &settings() { return testSettings; }
    PasteFields &fields() { return testFields; }
};
