#include "About.h"

TAbout1 *About1 = nullptr;

TAbout1::TAbout1(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("About1"));
    setWindowTitle(QStringLiteral("About Jotbin"));
}
