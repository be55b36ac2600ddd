#pragma once

class QWidget;

// Creates and shows the help viewer at AppGlobals->HelpPage. The viewer frees
// itself when closed. Null while the program has no viewer to show.
QWidget *CreateHelpViewer();
