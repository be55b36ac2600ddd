#include "widgets/AdvToolBar.h"

#include "widgets/ColorValue.h"
#include "widgets/GlowButton.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionToolBar>

ToolBarSeparator::ToolBarSeparator(QWidget *parent) : QWidget(parent)
{
    setFixedWidth(10);
}

void ToolBarSeparator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(ToQColor(TColor(0xFF000010))); // button shadow
    const int x = width() / 2;
    painter.drawLine(x, 3, x, height() - 4);
}

AdvToolBar::AdvToolBar(QWidget *parent) : QToolBar(parent)
{
    setFloatable(true);
    setMovable(true);
    setIconSize(QSize(16, 16));
    // The menu is ours; the main window must not offer its own.
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

QMenu *AdvToolBar::createOptionMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    QMenu *buttons = menu->addMenu(tr("Add or Remove Buttons"));
    buttons->setObjectName(QStringLiteral("AddRemoveButtons"));
    for (QAction *action : actions()) {
        auto *button = qobject_cast<GlowButton *>(widgetForAction(action));
        if (!button)
            continue;
        const QString text = button->text().isEmpty() ? button->toolTip() : button->text();
        QAction *toggle =
            buttons->addAction(button->icon(), text.isEmpty() ? button->objectName() : text);
        toggle->setObjectName(button->objectName());
        toggle->setCheckable(true);
        toggle->setChecked(action->isVisible());
        connect(toggle, &QAction::toggled, action, &QAction::setVisible);
    }
    QAction *options = menu->addAction(tr("Options"));
    options->setObjectName(QStringLiteral("ToolBarOptions"));
    connect(options, &QAction::triggered, this, &AdvToolBar::optionsRequested);
    return menu;
}

void AdvToolBar::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createOptionMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void AdvToolBar::setColors(TColor color, TColor colorTo, TColor textColor)
{
    m_color = color;
    m_colorTo = colorTo;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ToQColor(textColor));
    p.setColor(QPalette::ButtonText, ToQColor(textColor));
    setPalette(p);
    update();
}

void AdvToolBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), VerticalGradient(rect(), m_color, m_colorTo));
    if (isMovable() && !isFloating()) {
        QStyleOptionToolBar option;
        initStyleOption(&option);
        option.rect = style()->subElementRect(QStyle::SE_ToolBarHandle, &option, this);
        if (option.rect.isValid())
            style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter, this);
    }
}
