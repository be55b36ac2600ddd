#pragma once

class QWidget;

// Has a top-level widget that is neither a main window nor a dialog (the
// About window, the help viewer, Unjot's window) shown to screen readers as
// the window it is, named by its title, rather than as a plain panel.
void ExposeAsWindow(QWidget *window);
