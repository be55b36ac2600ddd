#include "jotbin/main/TrayMenu.h"

#include "globals/PasteFields.h"
#include "widgets/TrayIcon.h"

#include <QMenu>

#include <algorithm>

namespace {

// Whether a text shows anything: blanks and control characters alone do not.
bool holdsText(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return !c.isSpace() && c.category() != QChar::Other_Control;
    });
}

// The memo's first line that shows anything.
QStringView firstLineWithText(QStringView text)
{
    while (!text.isEmpty()) {
        const qsizetype end = text.indexOf(u'\n');
        const QStringView line = end < 0 ? text : text.left(end);
        if (holdsText(line))
            return line;
        text = end < 0 ? QStringView() : text.mid(end + 1);
    }
    return {};
}

} // namespace

TrayMenu::TrayMenu(TrayIcon *tray, const PasteFields *fields, QObject *parent)
    : QObject(parent), m_tray(tray), m_fields(fields)
{
    connect(tray->menu(), &QMenu::aboutToShow, this, &TrayMenu::fillMenu);
}

void TrayMenu::fillMenu()
{
    QMenu *menu = m_tray->menu();
    menu->clear();
    connect(menu->addAction(tr("Show Jotbin")), &QAction::triggered, this,
            &TrayMenu::showRequested);
    menu->addSeparator();
    bool anyText = false;
    for (int n = 1; n <= PasteFields::Count; ++n) {
        const QString text = m_fields->text(n);
        const QStringView shown = n == PasteFields::MemoNumber ? firstLineWithText(text) : text;
        if (!holdsText(shown))
            continue;
        anyText = true;
        connect(menu->addAction(TrayMenuLabel(n, shown)), &QAction::triggered, this,
                [this, n] { emit copyRequested(n); });
    }
    if (!anyText)
        menu->addAction(tr("(all fields empty)"))->setEnabled(false);
    menu->addSeparator();
    // Nothing ends the window under one of its dialogs.
    QAction *exit = menu->addAction(tr("Exit"));
    exit->setEnabled(!m_tray->blockingDialog());
    connect(exit, &QAction::triggered, this, [this] {
        if (!m_tray->blockingDialog())
            emit exitRequested();
    });
}
