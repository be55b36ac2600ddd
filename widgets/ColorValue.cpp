#include "widgets/ColorValue.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// The system colour indexes the old scheme files use, and the palette role
// that plays the same part here.
QPalette::ColorRole roleOf(int index)
{
    switch (index) {
    case 0: // scroll bar
        return QPalette::Mid;
    case 1:  // desktop
    case 4:  // menu
    case 12: // application workspace
    case 30: // menu bar
        return QPalette::Window;
    case 2:  // active caption
    case 13: // highlight
    case 27: // active caption gradient
    case 29: // menu highlight
        return QPalette::Highlight;
    case 5: // window
        return QPalette::Base;
    case 3:  // inactive caption
    case 28: // inactive caption gradient
        return QPalette::AlternateBase;
    case 6:  // window frame
    case 10: // active border
    case 11: // inactive border
        return QPalette::Mid;
    case 7: // menu text
        return QPalette::WindowText;
    case 8: // window text
        return QPalette::Text;
    case 9:  // caption text
    case 14: // highlighted text
        return QPalette::HighlightedText;
    case 15: // button face
        return QPalette::Button;
    case 16: // button shadow
        return QPalette::Dark;
    case 17: // grey text
    case 19: // inactive caption text
        return QPalette::PlaceholderText;
    case 18: // button text
        return QPalette::ButtonText;
    case 20: // button highlight
        return QPalette::Light;
    case 21: // 3D dark shadow
        return QPalette::Shadow;
    case 22: // 3D light
        return QPalette::Midlight;
    case 23: // tooltip text
        return QPalette::ToolTipText;
    case 24: // tooltip background
        return QPalette::ToolTipBase;
    case 26: // hot-tracked item
        return QPalette::Link;
    default:
        return QPalette::Window;
    }
}

} // namespace

QColor ToQColor(TColor value)
{
    const auto bits = quint32(value);
    if ((bits >> 24) == 0xFF)
        return QGuiApplication::palette().color(QPalette::Active, roleOf(int(bits & 0xFF)));
    // Any other top byte names no colour of ours: the low three bytes are drawn.
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

TColor FromQColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return TColor(rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16));
}

QLinearGradient VerticalGradient(const QRectF &rect, TColor from, TColor to)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, ToQColor(from));
    gradient.setColorAt(1, ToQColor(to));
    return gradient;
}

QLinearGradient HorizontalGradient(const QRectF &rect, TColor from, TColor to)
{
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    gradient.setColorAt(0, ToQColor(from));
    gradient.setColorAt(1, ToQColor(to));
    return gradient;
}
