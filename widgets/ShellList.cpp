#include "ShellList.h"

ShellList::ShellList(QWidget *parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
}
