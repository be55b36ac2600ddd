#include "jotbin/main/FieldCommands.h"

#include "globals/Globals.h"
#include "widgets/MemoEdit.h"
#include "widgets/PasteLineEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTextCursor>

namespace {

// Copies the memo's selection, or the whole memo when none: true then.
bool copyMemo(MemoEdit *memo)
{
    // The selection as it is (line breaks in it are paragraph separators): a
    // document fragment built from a whole big memo takes seconds.
    const QTextCursor cursor = memo->textCursor();
    const bool whole =
        !cursor.hasSelection() || IsBlankText(MemoEdit::plainText(cursor.selectedText()));
    if (whole)
        memo->selectAll();
    if (whole && memo->loading()) {
        // All of it from the text in memory: the lines still to come need
        // not be laid out first.
        QGuiApplication::clipboard()->setText(memo->wholeText());
        return true;
    }
    memo->copy();
    return whole;
}

} // namespace

void CopyFromField(QWidget *field)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        if (IsBlankText(edit->selectedText()))
            edit->selectAll();
        edit->copy();
    } else if (auto *memo = qobject_cast<MemoEdit *>(field)) {
        copyMemo(memo);
    }
}

void CutFromField(QWidget *field)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        CopyFromField(edit);
        if (edit->hasSelectedText())
            edit->del();
    } else if (auto *memo = qobject_cast<MemoEdit *>(field)) {
        const bool whole = copyMemo(memo);
        // The whole memo cut while it arrives: the rest never comes; a part
        // of it waits for the memo to be whole, as typing does.
        if (whole)
            memo->stopLoading();
        else
            memo->finishLoading();
        memo->textCursor().removeSelectedText();
    }
}

void PasteIntoField(QWidget *field)
{
    if (auto *line = qobject_cast<PasteLineEdit *>(field)) {
        line->pasteText();
    } else if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        edit->paste();
    } else if (auto *memo = qobject_cast<MemoEdit *>(field)) {
        memo->finishLoading();
        memo->paste();
    }
}
