#pragma once

#include "document/PasteFields.h"
#include "globals/Globals.h"
#include "globals/Settings.h"
#include "jotbin/help/ChildWin9.h"
#include "jotbin/main/Jotbin.h"

#include <memory>

// What the program hands its main window, made before it and gone after it
// as in the program: the settings (the record AppGlobals names) and the
// paste fields; and the help viewer it asks for, held as the program holds it.
struct MainWindowSurroundings
{
    Settings testSettings{*AppGlobals};
    PasteFields testFields;
    std::unique_ptr<TMDIChild9> testHelpViewer;
};

class MainWindowUnderTest : private MainWindowSurroundings, public TJotbin1
{
public:
    MainWindowUnderTest() : TJotbin1(testSettings, testFields)
    {
        connect(this, &TJotbin1::helpViewerRequested, this,
                [this] { ShowHelpViewer(testHelpViewer, testSettings); });
    }

    Settings &settings() { return testSettings; }
    PasteFields &fields() { return testFields; }
};
