#include "widgets/MemoEdit.h"

#include "platform/Platform.h"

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
    setPlainText(m_text.left(first));
    m_from = first;
    setLoading(true);
    m_feeder->start(0);
}

qsizetype MemoEdit::linesEnd(qsizetype count) const
{
    qsizetype end = m_from;
    while (count-- > 0 && end < m_text.size()) {
        const qsizetype lineBreak = m_text.indexOf(u'\n', end);
        end = lineBreak < 0 ? m_text.size() : lineBreak + 1;
    }
    return end;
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
    cursor.insertText(QStringView(m_text).sliced(m_from, end - m_from).toString());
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
