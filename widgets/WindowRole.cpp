#include "widgets/WindowRole.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>
#include <QWindow>

namespace {

constexpr char ExposedAsWindow[] = "jotbinExposedAsWindow";

QAccessibleInterface *windowRole(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !widget->isWindow() || !widget->property(ExposedAsWindow).toBool())
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void ExposeAsWindow(QWidget *window)
{
    static const bool installed = [] {
        QAccessible::installFactory(windowRole);
        return true;
    }();
    Q_UNUSED(installed)
    window->setProperty(ExposedAsWindow, true);
}

void TieToWindow(QWidget *dialog, QWidget *window)
{
    // Both need their window-system windows for the tie.
    window->winId();
    dialog->winId();
    dialog->windowHandle()->setTransientParent(window->windowHandle());
}
