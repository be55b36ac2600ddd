#pragma once

class QWidget;

// The Edit menu's Cut, Copy and Paste on one paste field (a single-line
// field or the memo). With nothing selected, or blanks alone, Cut and Copy
// take the whole field. Any other widget is left alone.
void CopyFromField(QWidget *field);
void CutFromField(QWidget *field);
void PasteIntoField(QWidget *field);
