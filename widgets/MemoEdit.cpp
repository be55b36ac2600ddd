#include "widgets/MemoEdit.h"

#include <QTextCursor>
#include <QTimer>

namespace {

QString shownText(QStringList::const_iterator begin, QStringList::const_iterator end)
{
    QString text;
    for (auto line = begin; line != end; ++line)
        text += *line + u'\n';
    return text;
}

} // namespace

MemoEdit::MemoEdit(QWidget *parent) : QPlainTextEdit(parent), m_feeder(new QTimer(this))
{
    connect(m_feeder, &QTimer::timeout, this, [this] { feed(Step); });
}

void MemoEdit::setLines(const QStringList &lines)
{
    stopLoading();
    const qsizetype first = qMin(lines.size(), Step);
    setPlainText(shownText(lines.cbegin(), lines.cbegin() + first));
    if (first == lines.size())
        return;
    m_pendingLines = lines;
    m_pendingFrom = first;
    setLoading(true);
    m_feeder->start(0);
}

void MemoEdit::finishLoading()
{
    feed(m_pendingLines.size());
}

void MemoEdit::stopLoading()
{
    if (!loading())
        return;
    m_pendingLines.clear();
    setLoading(false);
}

void MemoEdit::feed(qsizetype count)
{
    if (m_pendingLines.isEmpty())
        return;
    const qsizetype end = qMin(m_pendingFrom + count, m_pendingLines.size());
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(
        shownText(m_pendingLines.cbegin() + m_pendingFrom, m_pendingLines.cbegin() + end));
    m_pendingFrom = end;
    document()->setModified(false);
    if (end == m_pendingLines.size()) {
        m_pendingLines.clear();
        setLoading(false);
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
