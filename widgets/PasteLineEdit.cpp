#include "widgets/PasteLineEdit.h"

#include <QValidator>

#include <limits>

namespace {

// QLineEdit lets its validator rewrite the text of every change, which is the
// one place that sees typing, pasting and setText alike.
class OneLineValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        if (input.contains(u'\n') || input.contains(u'\r'))
            input = PasteLineEdit::withoutLineBreaks(input);
        return Acceptable;
    }
};

} // namespace

PasteLineEdit::PasteLineEdit(QWidget *parent) : QLineEdit(parent)
{
    // QLineEdit cuts text silently at 32,767 characters by default.
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new OneLineValidator(this));
}

QString PasteLineEdit::withoutLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}
