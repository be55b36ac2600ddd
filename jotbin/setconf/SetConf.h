#pragma once

#include <QDialog>

// The settings dialog: colours, folders, bold type and start-at-login.
class TSetConf1 : public QDialog
{
    Q_OBJECT

public:
    explicit TSetConf1(QWidget *parent = nullptr);
};

// The one settings dialog, created at start and shown modally on request.
extern TSetConf1 *SetConf1;
