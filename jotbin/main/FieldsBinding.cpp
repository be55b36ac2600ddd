#include "jotbin/main/FieldsBinding.h"

#include "widgets/Dialogs.h"
#include "widgets/MemoEdit.h"
#include "widgets/PasteLineEdit.h"

#include <QApplication>

FieldsBinding::FieldsBinding(PasteFields &fields, const QList<QLineEdit *> &lines, MemoEdit *memo,
                             QWidget *window)
    : m_fields(fields), m_lines(lines), m_memo(memo), m_window(window)
{
    // What a field holds is bounded as the clipboard files are, so that
    // whatever the fields hold can be saved and opened again.
    for (QLineEdit *line : lines) {
        auto *field = qobject_cast<PasteLineEdit *>(line);
        if (!field)
            continue;
        field->setMostCharacters(MaxLineFieldLength);
        field->setTextRule(PutStandIns);
        connect(field, &PasteLineEdit::textRefused, this, [this] {
            tellTextRefused(
                tr("a single-line field holds at most %1 characters").arg(MaxLineFieldLength));
        });
        connect(field, &PasteLineEdit::textUnread, this,
                [this] { tellTextRefused(textNotHandedOver()); });
    }
    memo->setMostCharacters(MaxMemoLength, MaxClipLineLength);
    memo->setTextRule(PutStandIns);
    connect(memo, &MemoEdit::textRefused, this, [this](MemoEdit::Refusal why) {
        switch (why) {
        case MemoEdit::Refusal::Length:
            tellTextRefused(
                tr("the multi-line field holds at most %1 characters").arg(MaxMemoLength));
            break;
        case MemoEdit::Refusal::LineLength:
            tellTextRefused(tr("a line of the multi-line field holds at most %1 characters")
                                .arg(MaxClipLineLength));
            break;
        case MemoEdit::Refusal::Unread:
            tellTextRefused(textNotHandedOver());
            break;
        }
    });

    // The model hears of every change of a single-line field, and of typing
    // in particular; the memo keeps its text and tells of typing alone (the
    // lines of a long memo arriving are none).
    for (int n = 1; n <= lines.size(); ++n) {
        QLineEdit *line = lines.at(n - 1);
        connect(line, &QLineEdit::textChanged, this,
                [this, n](const QString &text) { m_fields.setLineText(n, text); });
        connect(line, &QLineEdit::textEdited, this,
                [this, n](const QString &text) { m_fields.typeLine(n, text); });
    }
    const auto memoTyped = [this] {
        if (!m_memo->loading())
            m_fields.typeMemo(m_memo->document()->isModified());
    };
    connect(memo->document(), &QTextDocument::contentsChanged, this, memoTyped);
    connect(memo->document(), &QTextDocument::modificationChanged, this, memoTyped);
    m_fields.setMemoHolder(this);
    showLineTexts(false);

    connect(&m_fields, &PasteFields::replaced, this, &FieldsBinding::showLineTexts);
    connect(&m_fields, &PasteFields::editedChanged, this, [this](bool edited) {
        if (!edited)
            m_memo->document()->setModified(false);
    });
}

FieldsBinding::~FieldsBinding()
{
    m_fields.setMemoHolder(nullptr);
}

QString FieldsBinding::memoText() const
{
    return m_memo->wholeText();
}

void FieldsBinding::forEachMemoPiece(const std::function<bool(QStringView)> &take) const
{
    m_memo->forEachPiece(take);
}

qsizetype FieldsBinding::memoPiecesFrom(qsizetype from, qsizetype most,
                                        const std::function<void(QStringView)> &take) const
{
    return m_memo->piecesFrom(from, most, take);
}

void FieldsBinding::replaceMemo(const QString &text)
{
    m_memo->setLines(text);
}

void FieldsBinding::reloadMemo(const QString &text)
{
    m_memo->reloadLines(text);
}

void FieldsBinding::showLineTexts(bool keepPlace)
{
    for (int n = 1; n <= m_lines.size(); ++n) {
        QLineEdit *line = m_lines.at(n - 1);
        const int caret = line->cursorPosition();
        line->setText(m_fields.text(n));
        if (keepPlace)
            line->setCursorPosition(std::min(caret, int(line->text().size())));
    }
}

QString FieldsBinding::textNotHandedOver()
{
    return tr("the program that offers it did not hand it over");
}

void FieldsBinding::tellTextRefused(const QString &why)
{
    Dialogs::showMessage(m_window, QMessageBox::Warning, QApplication::applicationName(),
                         tr("The text was not taken: %1.").arg(why));
}
