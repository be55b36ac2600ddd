#include "jotbin/main/TrayMenu.h"

#include "document/PasteFields.h"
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

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The memo's first line that shows anything, read a piece at a time until
// it is found: a memo of many mebibytes is not copied for one line.
QString firstMemoLineWithText(const PasteFields &fields)
{
    QString line;
    QString found;
    fields.forEachMemoPiece([&](QStringView piece) {
        while (!piece.isEmpty()) {
            const auto end = std::find_if(piece.begin(), piece.end(), isLineBreak);
            line += piece.first(end - piece.begin());
            if (end == piece.end())
                return true;
            if (holdsText(line)) {
                found = line;
                return false;
            }
            line.clear();
            piece = piece.sliced(end - piece.begin() + 1);
        }
        return true;
    });
    return found.isEmpty() && holdsText(line) ? line : found;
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
        const QString shown =
            n == PasteFields::MemoNumber ? firstMemoLineWithText(*m_fields) : m_fields->text(n);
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
