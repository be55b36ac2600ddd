#include "widgets/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>

namespace Dialogs {

static FileAnswer fileAnswer;
static MessageSink messageSink;
static ColorAnswer colorAnswer;
static QuestionAnswer questionAnswer;

// Modal to the window it belongs to, not to the whole program: the tray icon
// (a window of its own) keeps its menu, which brings the dialog forward.
static void makeModal(QDialog &dialog, QWidget *parent)
{
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
}

std::optional<QString> askForFile(QWidget *parent, const FileRequest &request)
{
    if (fileAnswer)
        return fileAnswer(request);
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.directory ? QFileDialog::Directory : QFileDialog::AnyFile);
    if (request.directory)
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Saving over a file replaces it without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    makeModal(dialog, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QColor> askForColor(QWidget *parent, const QColor &current)
{
    if (colorAnswer)
        return colorAnswer(current);
    QColorDialog dialog(current, parent);
    makeModal(dialog, parent);
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
        return std::nullopt;
    return dialog.selectedColor();
}

void showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    if (messageSink) {
        messageSink(icon, title, text);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    makeModal(box, parent);
    box.exec();
}

bool askQuestion(QWidget *parent, const QString &title, const QString &text)
{
    if (questionAnswer)
        return questionAnswer(title, text);
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    makeModal(box, parent);
    return box.exec() == QMessageBox::Yes;
}

void ReportError(const QString &text)
{
    showMessage(QApplication::activeWindow(), QMessageBox::Critical,
                QApplication::applicationDisplayName(), text);
}

void setFileAnswerForTesting(FileAnswer answer)
{
    fileAnswer = std::move(answer);
}

void setColorAnswerForTesting(ColorAnswer answer)
{
    colorAnswer = std::move(answer);
}

void setMessageSinkForTesting(MessageSink sink)
{
    messageSink = std::move(sink);
}

void setQuestionAnswerForTesting(QuestionAnswer answer)
{
    questionAnswer = std::move(answer);
}

} // namespace Dialogs
