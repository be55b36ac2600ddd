#include "SetConf.h"

TSetConf1 *SetConf1 = nullptr;

TSetConf1::TSetConf1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SetConf1"));
    setWindowTitle(QStringLiteral("Set Stock Quote Options"));
    setModal(true);
}
