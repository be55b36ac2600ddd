#pragma once

class QWidget;

// Has a top-level widget that is neither a main window nor a dialog (the
// About window, the help viewer, Unjot's window) shown to screen readers as
// the window it is, named by its title, rather than as a plain panel.
void ExposeAsWindow(QWidget *window);

// Ties a top-level dialog that no widget owns to the window it belongs to,
// as its transient parent: the window manager keeps it over that window, and
// a window-modal dialog blocks that window alone.
void TieToWindow(QWidget *dialog, QWidget *window);
