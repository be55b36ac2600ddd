#pragma once

#include <QTreeView>

// A report view of a folder of the file system, as a file manager shows it.
class ShellList : public QTreeView
{
    Q_OBJECT

public:
    explicit ShellList(QWidget *parent = nullptr);
};
