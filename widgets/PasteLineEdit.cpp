#include "widgets/PasteLineEdit.h"

#include "widgets/OfferedText.h"

#include "platform/Platform.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QValidator>

#include <limits>

namespace {

// QLineEdit lets its validator rewrite the text of every change, which is the
// one place that sees typing, pasting, dropping and setText alike. A change
// found Invalid is undone, and nothing of it shows.
class OneLineValidator : public QValidator
{
public:
    explicit OneLineValidator(PasteLineEdit *field) : QValidator(field), m_field(field) {}

    State validate(QString &input, int &) const override
    {
        if (input.contains(u'\n') || input.contains(u'\r'))
            input = PasteLineEdit::withoutLineBreaks(input);
        if (m_field->textRule())
            m_field->textRule()(input);
        if (input.size() <= m_field->mostCharacters())
            return Acceptable;
        // Told after the field has put its text back.
        QMetaObject::invokeMethod(m_field, &PasteLineEdit::textRefused, Qt::QueuedConnection);
        return Invalid;
    }

private:
    PasteLineEdit *m_field;
};

} // namespace

PasteLineEdit::PasteLineEdit(QWidget *parent)
    : QLineEdit(parent), m_most(std::numeric_limits<int>::max())
{
    // QLineEdit cuts text silently at 32,767 characters by default; the
    // validator refuses a longer change instead.
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new OneLineValidator(this));
}

void PasteLineEdit::setMostCharacters(qsizetype most)
{
    m_most = most;
}

QString PasteLineEdit::withoutLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

bool PasteLineEdit::takes(const QString &text, bool overSelection)
{
    // The validator would refuse the same, but only after QLineEdit has put
    // the text in a character at a time, each with its own undo step: for a
    // paste of a hundred million characters, most of a minute and gigabytes.
    const qsizetype kept = this->text().size() - (overSelection ? selectedText().size() : 0);
    qsizetype size = text.size();
    // A CR LF becomes one blank.
    if (kept + size > m_most)
        size -= text.count(QStringLiteral("\r\n"));
    if (kept + size <= m_most)
        return true;
    QMetaObject::invokeMethod(this, &PasteLineEdit::textRefused, Qt::QueuedConnection);
    return false;
}

void PasteLineEdit::pasteFrom(QClipboard::Mode mode, bool overSelection)
{
    if (isReadOnly())
        return;
    bool taken = true;
    {
        // Asked for once, into a text of our own: each question goes to the
        // program that offers the text, which may have changed or ended
        // meanwhile.
        const OfferedText offered = readOfferedText(QGuiApplication::clipboard()->mimeData(mode));
        if (offered.unread) {
            QMetaObject::invokeMethod(this, &PasteLineEdit::textUnread, Qt::QueuedConnection);
            return;
        }
        const QString &text = offered.text;
        // Nothing to put in (a picture, no clipboard at all): the selection
        // stays, as the memo keeps it.
        if (text.isEmpty())
            return;
        taken = takes(text, overSelection);
        if (taken)
            putText(text);
    }
    if (!taken)
        Platform::releaseFreedMemory();
}

void PasteLineEdit::putText(const QString &text)
{
    // A paste is a step of its own to undo, apart from the typing before
    // and after it, as QLineEdit::paste() makes it: QLineEdit starts a new
    // step wherever the cursor moves.
    const auto newStep = [this] {
        if (hasSelectedText() || this->text().isEmpty())
            return;
        const int at = cursorPosition();
        setCursorPosition(at > 0 ? at - 1 : at + 1);
        setCursorPosition(at);
    };
    newStep();
    insert(text);
    newStep();
}

void PasteLineEdit::pasteText()
{
    pasteFrom(QClipboard::Clipboard, true);
}

void PasteLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // The menu's Paste goes through the same check as every other paste. Qt
    // 6.4 names none of the menu's actions: it is found by its text, as
    // QLineEdit words it.
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction *action : menu->actions()) {
        if (action->objectName() != QLatin1String("edit-paste") &&
            !action->text().startsWith(pasteText))
            continue;
        disconnect(action, &QAction::triggered, this, nullptr);
        connect(action, &QAction::triggered, this, &PasteLineEdit::pasteText);
        break;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void PasteLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Shift+Insert, and Ctrl+V where no menu takes it first.
    if (event == QKeySequence::Paste && !isReadOnly()) {
        pasteText();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void PasteLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // A middle click puts the selection of the desktop in at the cursor, as
    // QLineEdit does.
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        pasteFrom(QClipboard::Selection, false);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void PasteLineEdit::dropEvent(QDropEvent *event)
{
    const OfferedText offered = readOfferedText(event->mimeData());
    const QString &dropped = offered.text;
    const auto refuse = [event] {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    };
    if (offered.unread && !isReadOnly()) {
        QDragLeaveEvent leave;
        QLineEdit::dragLeaveEvent(&leave);
        refuse();
        QMetaObject::invokeMethod(this, &PasteLineEdit::textUnread, Qt::QueuedConnection);
        return;
    }
    const QString before = text();
    if (dropped.isEmpty() || isReadOnly() || event->source() == this) {
        // A move within the field keeps its length; the validator sees it.
        QLineEdit::dropEvent(event);
    } else {
        // Text from elsewhere goes where it was dropped, as QLineEdit puts
        // it, but as read once here and checked before the field takes it.
        // The drop's mark in the field goes, as when the drag leaves.
        QDragLeaveEvent leave;
        QLineEdit::dragLeaveEvent(&leave);
        if (!takes(dropped, false)) {
            refuse();
            return;
        }
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        putText(dropped);
        event->acceptProposedAction();
    }
    // The validator undoes a change it refuses: text that came and left the
    // field as it was was not taken.
    if (!dropped.isEmpty() && text() == before)
        refuse();
}
