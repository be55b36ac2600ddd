#include "widgets/PasteLineEdit.h"

#include <QDropEvent>
#include <QMimeData>
#include <QValidator>

#include <limits>

namespace {

// QLineEdit lets its validator rewrite the text of every change, which is the
// one place that sees typing, pasting, dropping and setText alike. A change
// found Invalid is undone, and nothing of it shows.
class OneLineValidator : public QValidator
{
public:
    explicit OneLineValidator(PasteLineEdit *field) : QValidator(field), m_field(field) {}

    State validate(QString &input, int &) const override
    {
        if (input.contains(u'\n') || input.contains(u'\r'))
            input = PasteLineEdit::withoutLineBreaks(input);
        if (input.size() <= m_field->mostCharacters())
            return Acceptable;
        // Told after the field has put its text back.
        QMetaObject::invokeMethod(m_field, &PasteLineEdit::textRefused, Qt::QueuedConnection);
        return Invalid;
    }

private:
    PasteLineEdit *m_field;
};

} // namespace

PasteLineEdit::PasteLineEdit(QWidget *parent)
    : QLineEdit(parent), m_most(std::numeric_limits<int>::max())
{
    // QLineEdit cuts text silently at 32,767 characters by default; the
    // validator refuses a longer change instead.
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new OneLineValidator(this));
}

void PasteLineEdit::setMostCharacters(qsizetype most)
{
    m_most = most;
}

QString PasteLineEdit::withoutLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

void PasteLineEdit::dropEvent(QDropEvent *event)
{
    const QString before = text();
    QLineEdit::dropEvent(event);
    // The validator undoes a change it refuses: text that came and left the
    // field as it was was not taken.
    const QMimeData *data = event->mimeData();
    if (data && data->hasText() && !data->text().isEmpty() && text() == before) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}
