#pragma once

#include <QLineEdit>

// A single-line field that holds any length of text and never a line break:
// text with line breaks, typed, pasted or set, has each break turned into a
// blank, so one field is always one line of a clipboard file.
class PasteLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit PasteLineEdit(QWidget *parent = nullptr);

    static QString withoutLineBreaks(QString text);
};
