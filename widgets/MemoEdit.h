#pragma once

#include <QPlainTextEdit>
#include <QString>

class QTimer;

// The multi-line paste field. A memo of many lines is shown at once with its
// first lines; the rest follow in steps while the window stays responsive (a
// text document takes some microseconds a line, seconds for a million), and
// the memo takes no typing until it is whole. Meanwhile its whole text is
// at hand for copying and saving. Showing lines is no edit: the document is
// left unmodified.
class MemoEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit MemoEdit(QWidget *parent = nullptr);

    // The text as lines each followed by a line break.
    void setLines(const QString &text);
    bool loading() const { return m_from < m_text.size(); }
    // Puts the lines still to come in place at once.
    void finishLoading();
    // Drops the lines still to come, as a new text replaces them.
    void stopLoading();
    // The memo's whole text, also while its lines are still arriving.
    QString wholeText() const { return loading() ? m_text : toPlainText(); }

    static constexpr qsizetype Step = 20000;

private:
    // Where the text past count more lines from m_from begins.
    qsizetype linesEnd(qsizetype count) const;
    void feed(qsizetype count);
    void setLoading(bool loading);

    QTimer *m_feeder;
    QString m_text;
    qsizetype m_from = 0;
};
