#include "ChildWin9.h"

QWidget *CreateHelpViewer()
{
    return nullptr;
}
