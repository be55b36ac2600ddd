#pragma once

#include <QPlainTextEdit>
#include <QString>

#include <functional>

class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;
class QTimer;

// The multi-line paste field. A memo of many lines is shown at once with its
// first lines; the rest follow in steps while the window stays responsive (a
// text document takes some microseconds a line, seconds for a million), and
// the memo takes no typing until it is whole. Meanwhile its whole text is
// at hand for copying and saving. Showing lines is no edit: the document is
// left unmodified.
//
// The lines of such a memo go into the document in groups, one text block a
// group, joined by line separators: they show, copy and save as line breaks,
// and a block costs microseconds to make, a million of them seconds.
class MemoEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit MemoEdit(QWidget *parent = nullptr);

    // The text as lines each followed by a line break.
    void setLines(const QString &text);
    // The same for a new version of the text shown: the caret and the view
    // stay where they were, as far as the new text goes, and a text short
    // enough to go in at once goes in as one step that Ctrl+Z takes back.
    void reloadLines(const QString &text);
    bool loading() const { return m_from < m_text.size(); }
    // Puts the lines still to come in place at once.
    void finishLoading();
    // Drops the lines still to come, as a new text replaces them.
    void stopLoading();
    // The memo's whole text, also while its lines are still arriving, its
    // lines ended by line feeds; unlike toPlainText(), no-break spaces stay.
    QString wholeText() const;
    // Gives the whole text to take a piece at a time, its lines joined by
    // line feeds or line separators, until take returns false: the text of a
    // big memo is never copied whole.
    void forEachPiece(const std::function<bool(QStringView)> &take) const;
    // The same from the block numbered from on, until about most characters
    // went: the block to go on from, or -1 once the end went. While the
    // lines still arrive, all at once.
    qsizetype piecesFrom(qsizetype from, qsizetype most,
                         const std::function<void(QStringView)> &take) const;
    // Text of the document or a selection with its line and paragraph
    // separators as line feeds.
    static QString plainText(QString text);

    // Lines a step puts in place, at most; and characters, at most, unless
    // one line holds more.
    static constexpr qsizetype Step = 20000;
    static constexpr qsizetype StepChars = 1 << 20;
    // Lines joined in one block while a long memo arrives; and characters,
    // at most, unless one line holds more.
    static constexpr int GroupLines = 32;
    static constexpr qsizetype GroupChars = 8192;

    // The most characters the memo holds, and a line of it; no limit until
    // set. A paste, a drop or typing that would pass either is not taken
    // at all, and told of.
    void setMostCharacters(qsizetype most, qsizetype mostInLine);
    // Unread: the program that offered the text did not hand it over.
    enum class Refusal { Length, LineLength, Unread };
    // What any text that comes in is made into first: characters the memo
    // must not hold put as others, in the same number.
    using TextRule = std::function<void(QString &)>;
    void setTextRule(TextRule rule) { m_rule = std::move(rule); }

signals:
    void textRefused(MemoEdit::Refusal why);

protected:
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;
    // A drop the memo does not take leaves it, and the drag's source, as
    // they were: a move within the memo would take the text out first.
    void dropEvent(QDropEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Where the text past count more lines from m_from begins, or past as
    // many whole lines as fill StepChars.
    qsizetype linesEnd(qsizetype count) const;
    // The lines from m_from to end, grouped.
    QString groupedLines(qsizetype end) const;
    void feed(qsizetype count);
    void setLoading(bool loading);
    // Where the line holding the position begins and ends, in a block of
    // grouped lines too.
    int lineStart(int position) const;
    int lineEnd(int position) const;
    // Whether text put in place of the document's text from start to end
    // keeps the memo within its limits; tells of it when not.
    bool takes(QStringView text, int start, int end);
    // Whether text put in a line between before and after characters of
    // it keeps the line within its most, or at most as long as lineNow.
    bool takesInLine(QStringView text, qsizetype before, qsizetype after, qsizetype lineNow);
    bool refuse(Refusal why);

    QTimer *m_feeder;
    qsizetype m_most;
    qsizetype m_mostInLine;
    TextRule m_rule;
    QString m_text;
    qsizetype m_from = 0;
    // When the last double click came: a press soon after is a triple click.
    quint64 m_doubleClickTime = 0;
};
