#include "widgets/OfficeStylers.h"

#include "widgets/AdvToolBar.h"
#include "widgets/ColorValue.h"
#include "widgets/DockPanel.h"

#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

// The scheme's text colour for the items that can be chosen; the ones that
// cannot (an empty Open Recent) are the same colour faded, so they show as
// such on any background.
void SetMenuTextColor(QPalette &palette, const QColor &text)
{
    QColor faded = text;
    faded.setAlphaF(0.4);
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text}) {
        palette.setColor(QPalette::Active, role, text);
        palette.setColor(QPalette::Inactive, role, text);
        palette.setColor(QPalette::Disabled, role, faded);
    }
    // The base style draws disabled text with a light shadow under it.
    palette.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
}

// Width of the strip behind the pictures of a drop-down menu.
constexpr int IconStripWidth = 26;

// Paints menus and the menu bar with a styler's colours, leaving the rest of
// the drawing (items, pictures, shortcuts) to the desktop's style.
class MenuStylerStyle : public QProxyStyle
{
public:
    explicit MenuStylerStyle(const AdvMenuOfficeStyler *styler) : m_styler(styler) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_PanelMenu && qobject_cast<const QMenu *>(widget)) {
            const QRect all = widget->rect();
            painter->fillRect(all, VerticalGradient(all, m_styler->Background.Color,
                                                    m_styler->Background.ColorTo));
            const QRect strip(all.left(), all.top(), IconStripWidth, all.height());
            painter->fillRect(strip, HorizontalGradient(strip, m_styler->IconBar.Color,
                                                        m_styler->IconBar.ColorTo));
            return;
        }
        if (element == PE_PanelMenuBar && widget) {
            const QRect all = widget->rect();
            painter->fillRect(
                all, VerticalGradient(all, m_styler->RootItem.Color, m_styler->RootItem.ColorTo));
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        switch (element) {
        case CE_MenuBarEmptyArea:
            if (widget) {
                painter->fillRect(option->rect,
                                  VerticalGradient(widget->rect(), m_styler->RootItem.Color,
                                                   m_styler->RootItem.ColorTo));
            }
            return;
        case CE_MenuBarItem:
            if (item && widget) {
                const bool lit = item->state & (State_Selected | State_Sunken);
                if (lit)
                    painter->fillRect(item->rect, item->palette.highlight());
                else
                    painter->fillRect(item->rect,
                                      VerticalGradient(widget->rect(), m_styler->RootItem.Color,
                                                       m_styler->RootItem.ColorTo));
                QPalette palette = item->palette;
                palette.setColor(QPalette::ButtonText, ToQColor(m_styler->RootItem.Font.Color));
                drawItemText(painter, item->rect, Qt::AlignCenter | Qt::TextShowMnemonic, palette,
                             item->state & State_Enabled, item->text,
                             lit ? QPalette::HighlightedText : QPalette::ButtonText);
                return;
            }
            break;
        case CE_MenuEmptyArea:
            return;
        case CE_MenuItem:
            if (item && item->menuItemType == QStyleOptionMenuItem::Separator) {
                const QRect r = item->rect;
                const int y = r.center().y();
                const QRect line(r.left() + IconStripWidth + 4, y, r.width() - IconStripWidth - 8,
                                 1);
                painter->fillRect(line, HorizontalGradient(line, m_styler->Separator.Color,
                                                           m_styler->Separator.ColorTo));
                return;
            }
            if (item) {
                QStyleOptionMenuItem copy = *item;
                SetMenuTextColor(copy.palette, ToQColor(m_styler->Font.Color));
                // The base style fills unselected items with the window colour;
                // a clear brush keeps the gradient and the strip behind them.
                copy.palette.setBrush(QPalette::Window, Qt::transparent);
                copy.palette.setBrush(QPalette::Button, Qt::transparent);
                copy.palette.setBrush(QPalette::Base, Qt::transparent);
                QProxyStyle::drawControl(element, &copy, painter, widget);
                return;
            }
            break;
        default:
            break;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    const AdvMenuOfficeStyler *m_styler;
};

} // namespace

AdvMenuOfficeStyler::AdvMenuOfficeStyler(QObject *parent)
    : QObject(parent), m_style(new MenuStylerStyle(this))
{
    m_style->setParent(this);
}

AdvMenuOfficeStyler::~AdvMenuOfficeStyler() = default;

void AdvMenuOfficeStyler::attach(QMenuBar *menuBar)
{
    m_menuBar = menuBar;
    menuBar->setStyle(m_style);
    for (QMenu *menu : menuBar->findChildren<QMenu *>())
        menu->setStyle(m_style);
    apply();
}

void AdvMenuOfficeStyler::apply()
{
    if (!m_menuBar)
        return;
    m_menuBar->update();
    for (QMenu *menu : m_menuBar->findChildren<QMenu *>()) {
        QPalette p = menu->palette();
        SetMenuTextColor(p, ToQColor(Font.Color));
        menu->setPalette(p);
        menu->update();
    }
}

AdvToolBarOfficeStyler::AdvToolBarOfficeStyler(QObject *parent) : QObject(parent) {}

void AdvToolBarOfficeStyler::attach(AdvToolBar *toolBar, DockPanel *dock)
{
    m_toolBar = toolBar;
    m_dock = dock;
    apply();
}

void AdvToolBarOfficeStyler::apply()
{
    if (m_toolBar)
        m_toolBar->setColors(Color.Color, Color.ColorTo, Font.Color);
    if (m_dock)
        m_dock->setColors(DockColor.Color, DockColor.ColorTo);
}
