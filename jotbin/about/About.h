#pragma once

#include <QWidget>

// The About window: the product line, a calendar and the maker's web page.
class TAbout1 : public QWidget
{
    Q_OBJECT

public:
    explicit TAbout1(QWidget *parent = nullptr);
};

// The one About window, created at start and shown on request.
extern TAbout1 *About1;
