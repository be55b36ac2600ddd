#pragma once

class QWidget;

// Gives the widget's type bold alone when bold is set, and no style at all
// otherwise: italic, underline and strike-out go either way.
void SetBoldOnly(QWidget *widget, bool bold);
