#pragma once

#include <QPlainTextEdit>
#include <QStringList>

class QTimer;

// The multi-line paste field. A memo of many lines is shown at once with its
// first lines; the rest follow in steps while the window stays responsive (a
// text document takes some microseconds a line, seconds for a million), and
// the memo takes no typing until it is whole. Showing lines is no edit: the
// document is left unmodified.
class MemoEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit MemoEdit(QWidget *parent = nullptr);

    // Each line is shown followed by a line break, so that a last empty line
    // shows too.
    void setLines(const QStringList &lines);
    bool loading() const { return !m_pendingLines.isEmpty(); }
    // Puts the lines still to come in place at once.
    void finishLoading();
    // Drops the lines still to come, as a new text replaces them.
    void stopLoading();

    static constexpr qsizetype Step = 20000;

private:
    void feed(qsizetype count);
    void setLoading(bool loading);

    QTimer *m_feeder;
    QStringList m_pendingLines;
    qsizetype m_pendingFrom = 0;
};
