#pragma once

#include <QClipboard>
#include <QLineEdit>

#include <functional>

// A single-line field that never holds a line break: text with line breaks,
// typed, pasted or set, has each break turned into a blank, so one field is
// always one line of a clipboard file. Text that would make it longer than
// its most is not taken at all, and told of.
class PasteLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit PasteLineEdit(QWidget *parent = nullptr);

    static QString withoutLineBreaks(QString text);

    // The most characters the field holds; no limit until set.
    void setMostCharacters(qsizetype most);
    qsizetype mostCharacters() const { return m_most; }
    // What any text that comes in is made into first, beside the line
    // breaks: characters the field must not hold put as others.
    using TextRule = std::function<void(QString &)>;
    void setTextRule(TextRule rule) { m_rule = std::move(rule); }
    const TextRule &textRule() const { return m_rule; }

    // QLineEdit::paste(), with a text too long refused before the field
    // sees it.
    void pasteText();
    // The text put in at the cursor, over the selection, as a step of its
    // own to undo.
    void putText(const QString &text);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    // A drop whose text is not taken tells its source so: a move must not
    // take the text away from where it came.
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

signals:
    // A change (a paste, a drop, typing) was not taken for its length; sent
    // once the change is over.
    void textRefused();
    // A paste or a drop brought no text: the program that offered it did
    // not hand it over. Sent once the paste or the drop is over.
    void textUnread();

private:
    // Whether text put in place of the selection (or beside it) keeps the
    // field within its most; told of when not.
    bool takes(const QString &text, bool overSelection);
    void pasteFrom(QClipboard::Mode mode, bool overSelection);

    qsizetype m_most;
    TextRule m_rule;
};
