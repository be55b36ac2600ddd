#include "widgets/MemoEdit.h"

#include "globals/ClipFile.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

MemoEdit::MemoEdit(QWidget *parent) : QPlainTextEdit(parent), m_feeder(new QTimer(this))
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

void MemoEdit::writeText(MemoFileWriter &writer) const
{
    if (loading()) {
        writer.add(m_text);
        return;
    }
    // Block by block: the text of a big memo is not copied whole.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin())
            writer.add(u"\n");
        writer.add(block.text());
    }
}

QMimeData *MemoEdit::createMimeDataFromSelection() const
{
    // The text as selected: a document fragment would turn no-break spaces
    // into plain ones, and takes seconds to build from a big memo.
    auto *data = new QMimeData;
    data->setText(plainText(textCursor().selectedText()));
    return data;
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
