#pragma once

#include <QLineEdit>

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

protected:
    // A drop whose text is not taken tells its source so: a move must not
    // take the text away from where it came.
    void dropEvent(QDropEvent *event) override;

signals:
    // A change (a paste, a drop, typing) was not taken for its length; sent
    // once the change is over.
    void textRefused();

private:
    qsizetype m_most;
};
