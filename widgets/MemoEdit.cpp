#include "widgets/MemoEdit.h"

#include "widgets/OfferedText.h"

#include "platform/Platform.h"

#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// What ends a line of the memo: a paragraph of the document, a line of a
// group, or what a text put in becomes one of them.
bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

MemoEdit::MemoEdit(QWidget *parent)
    : QPlainTextEdit(parent), m_feeder(new QTimer(this)),
      m_most(std::numeric_limits<qsizetype>::max()),
      m_mostInLine(std::numeric_limits<qsizetype>::max())
{
    connect(m_feeder, &QTimer::timeout, this, [this] { feed(Step); });
}

void MemoEdit::setLines(const QString &text)
{
    stopLoading();
    m_text = text;
    m_from = 0;
    const qsizetype first = linesEnd(Step);
    if (first == m_text.size()) {
        setPlainText(m_text);
        m_text.clear();
        return;
    }
    setPlainText(groupedLines(first));
    m_from = first;
    setLoading(true);
    m_feeder->start(0);
}

void MemoEdit::reloadLines(const QString &text)
{
    const int caret = textCursor().position();
    const int scrolled = verticalScrollBar()->value();
    stopLoading();
    m_text = text;
    m_from = 0;
    if (linesEnd(Step) == m_text.size()) {
        m_text.clear();
        // The memo the same in the new version: nothing to take back.
        if (toPlainText() == text)
            return;
        QTextCursor all(document());
        all.beginEditBlock();
        all.select(QTextCursor::Document);
        all.insertText(text);
        all.endEditBlock();
        document()->setModified(false);
    } else {
        m_text.clear();
        setLines(text);
    }
    QTextCursor at(document());
    at.setPosition(std::min(caret, document()->characterCount() - 1));
    setTextCursor(at);
    verticalScrollBar()->setValue(scrolled);
}

qsizetype MemoEdit::linesEnd(qsizetype count) const
{
    qsizetype end = m_from;
    while (count-- > 0 && end < m_text.size() && end - m_from < StepChars) {
        const qsizetype lineBreak = m_text.indexOf(u'\n', end);
        end = lineBreak < 0 ? m_text.size() : lineBreak + 1;
    }
    return end;
}

QString MemoEdit::groupedLines(qsizetype end) const
{
    QString lines = m_text.sliced(m_from, end - m_from);
    QChar *const text = lines.data();
    const qsizetype size = lines.size();
    qsizetype groupStart = 0;
    int count = 0;
    // The last line break stays one: the next lines start a block of their own.
    for (qsizetype i = 0; i + 1 < size; ++i) {
        if (text[i] != u'\n')
            continue;
        if (++count < GroupLines && i - groupStart < GroupChars) {
            text[i] = QChar::LineSeparator;
        } else {
            count = 0;
            groupStart = i + 1;
        }
    }
    return lines;
}

QString MemoEdit::plainText(QString text)
{
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

QString MemoEdit::wholeText() const
{
    return loading() ? m_text : plainText(document()->toRawText());
}

void MemoEdit::forEachPiece(const std::function<bool(QStringView)> &take) const
{
    if (loading()) {
        take(m_text);
        return;
    }
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin() && !take(u"\n"))
            return;
        if (!take(block.text()))
            return;
    }
}

qsizetype MemoEdit::piecesFrom(qsizetype from, qsizetype most,
                               const std::function<void(QStringView)> &take) const
{
    if (loading()) {
        if (from == 0)
            take(m_text);
        return -1;
    }
    qsizetype given = 0;
    for (QTextBlock block = document()->findBlockByNumber(int(from)); block.isValid();
         block = block.next()) {
        if (given >= most)
            return block.blockNumber();
        if (block.blockNumber() > 0)
            take(u"\n");
        const QString text = block.text();
        take(text);
        given += text.size() + 1;
    }
    return -1;
}

QMimeData *MemoEdit::createMimeDataFromSelection() const
{
    // The text as selected: a document fragment would turn no-break spaces
    // into plain ones, and takes seconds to build from a big memo.
    auto *data = new QMimeData;
    data->setText(plainText(textCursor().selectedText()));
    return data;
}

void MemoEdit::setMostCharacters(qsizetype most, qsizetype mostInLine)
{
    m_most = most;
    m_mostInLine = mostInLine;
}

int MemoEdit::lineStart(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    const QString text = block.text();
    int i = position - block.position();
    while (i > 0 && !isLineBreak(text[i - 1]))
        --i;
    return block.position() + i;
}

int MemoEdit::lineEnd(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    const QString text = block.text();
    int i = position - block.position();
    while (i < text.size() && !isLineBreak(text[i]))
        ++i;
    return block.position() + i;
}

bool MemoEdit::refuse(Refusal why)
{
    // Told once the key, the paste or the drop is over.
    QMetaObject::invokeMethod(
        this, [this, why] { emit textRefused(why); }, Qt::QueuedConnection);
    return false;
}

bool MemoEdit::takes(QStringView text, int start, int end)
{
    // Checked before anything is put in place: laying out a text too long
    // is what would stall or end the program.
    const qsizetype length = document()->characterCount() - 1;
    if (length - (end - start) + text.size() > m_most && text.size() > end - start)
        return refuse(Refusal::Length);
    return takesInLine(text, start - lineStart(start), lineEnd(end) - end,
                       lineEnd(start) - lineStart(start));
}

bool MemoEdit::takesInLine(QStringView text, qsizetype before, qsizetype after, qsizetype lineNow)
{
    qsizetype first = -1, last = -1, longest = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i]))
            continue;
        if (first < 0)
            first = i;
        else
            longest = std::max(longest, i - last - 1);
        last = i;
    }
    const qsizetype line =
        first < 0 ? before + text.size() + after
                  : std::max({before + first, text.size() - last - 1 + after, longest});
    if (line > m_mostInLine && line > lineNow)
        return refuse(Refusal::LineLength);
    return true;
}

void MemoEdit::insertFromMimeData(const QMimeData *source)
{
    // A paste, a drop or a middle click: put where the cursor is, over its
    // selection. The text is asked for once: each question goes to the
    // program that holds the clipboard, which may have changed it meanwhile.
    if (isReadOnly() || !source)
        return;
    bool taken = true;
    {
        OfferedText offered = readOfferedText(source);
        if (offered.unread) {
            refuse(Refusal::Unread);
            return;
        }
        QString &text = offered.text;
        if (text.isEmpty())
            return;
        if (m_rule)
            m_rule(text);
        const QTextCursor cursor = textCursor();
        taken = takes(text, cursor.selectionStart(), cursor.selectionEnd());
        if (taken) {
            // Plain text alone, as checked: no rich or Markdown form of it.
            QMimeData plain;
            plain.setText(text);
            QPlainTextEdit::insertFromMimeData(&plain);
        }
    }
    // A refused paste of many mebibytes leaves as much freed heap behind.
    if (!taken)
        Platform::releaseFreedMemory();
}

void MemoEdit::dropEvent(QDropEvent *event)
{
    const OfferedText offered = readOfferedText(event->mimeData());
    const QString &text = offered.text;
    if (offered.unread && !isReadOnly()) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        QDragLeaveEvent leave;
        QPlainTextEdit::dragLeaveEvent(&leave);
        refuse(Refusal::Unread);
        return;
    }
    if (isReadOnly() || text.isEmpty()) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    const int at = cursorForPosition(event->position().toPoint()).position();
    const QTextCursor selection = textCursor();
    const bool within = event->dropAction() == Qt::MoveAction && selection.hasSelection() &&
                        (event->source() == this || event->source() == viewport());
    bool fits;
    if (!within) {
        fits = takes(text, at, at);
    } else {
        // The selection is taken out first, joining the line it starts in
        // with the one it ends in; a drop point inside it falls to where
        // it started. The memo's length stays as it is.
        const int start = selection.selectionStart();
        const int end = selection.selectionEnd();
        const int joinedStart = lineStart(start);
        const int joinedEnd = lineEnd(end);
        qsizetype before, after;
        if (at < joinedStart || at > joinedEnd) {
            before = at - lineStart(at);
            after = lineEnd(at) - at;
        } else if (at <= start) {
            before = at - joinedStart;
            after = (start - at) + (joinedEnd - end);
        } else if (at >= end) {
            before = (start - joinedStart) + (at - end);
            after = joinedEnd - at;
        } else {
            before = start - joinedStart;
            after = joinedEnd - end;
        }
        fits = takesInLine(text, before, after, lineEnd(at) - lineStart(at));
    }
    if (fits) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
    // The drop's mark in the text goes, as when the drag leaves.
    QDragLeaveEvent leave;
    QPlainTextEdit::dragLeaveEvent(&leave);
}

void MemoEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // What an input method commits is typing too.
    QString commit = event->commitString();
    if (m_rule)
        m_rule(commit);
    if (commit == event->commitString()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent changed(event->preeditString(), event->attributes());
    changed.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&changed);
}

void MemoEdit::keyPressEvent(QKeyEvent *event)
{
    const QTextCursor cursor = textCursor();
    int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    const int length = document()->characterCount() - 1;
    QString text = event->text();
    const bool erase = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (erase) {
        // Erasing a line break joins two lines into one.
        text.clear();
        if (start == end && event->key() == Qt::Key_Backspace && start > 0 &&
            start == lineStart(start))
            --start;
        else if (start == end && event->key() == Qt::Key_Delete && end < length &&
                 end == lineEnd(end))
            ++end;
    }
    // What a key puts in: printable text or a tab (a line break only ends
    // the line; a control character is not put in at all).
    const bool typing = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c == u'\t' || c.isPrint();
    });
    if (!isReadOnly() && (typing || erase) && !takes(text, start, end))
        return;
    QPlainTextEdit::keyPressEvent(event);
}

void MemoEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    m_doubleClickTime = event->timestamp();
}

void MemoEdit::mousePressEvent(QMouseEvent *event)
{
    const bool tripleClick = event->button() == Qt::LeftButton && m_doubleClickTime != 0 &&
                             event->timestamp() - m_doubleClickTime <
                                 quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    m_doubleClickTime = 0;
    // Where the press is before the selection scrolls the view.
    QTextCursor line = cursorForPosition(event->position().toPoint());
    QPlainTextEdit::mousePressEvent(event);
    // A triple click selects a block; in a group of lines, the line clicked.
    if (!tripleClick || !line.block().text().contains(QChar::LineSeparator))
        return;
    line.movePosition(QTextCursor::StartOfLine);
    line.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    line.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    setTextCursor(line);
}

void MemoEdit::finishLoading()
{
    feed(m_text.size());
}

void MemoEdit::stopLoading()
{
    if (!loading())
        return;
    m_text.clear();
    m_from = 0;
    setLoading(false);
}

void MemoEdit::feed(qsizetype count)
{
    if (!loading())
        return;
    const qsizetype end = linesEnd(count);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(groupedLines(end));
    m_from = end;
    document()->setModified(false);
    if (!loading()) {
        m_text.clear();
        m_from = 0;
        setLoading(false);
        // A big memo leaves much freed heap behind; give it back.
        Platform::releaseFreedMemory();
    }
}

void MemoEdit::setLoading(bool loading)
{
    // Nothing to type into, and nothing to undo, until the memo is whole.
    if (!loading)
        m_feeder->stop();
    setReadOnly(loading);
    document()->setUndoRedoEnabled(!loading);
}
