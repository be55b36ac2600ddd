#include "widgets/FontStyle.h"

#include <QWidget>

void SetBoldOnly(QWidget *widget, bool bold)
{
    QFont font = widget->font();
    font.setBold(bold);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    widget->setFont(font);
}
