#include "Dialogs.h"

#include <QApplication>
#include <QFileDialog>

namespace Dialogs {

static FileAnswer fileAnswer;
static MessageSink messageSink;

std::optional<QString> askForFile(QWidget *parent, const FileRequest &request)
{
    if (fileAnswer)
        return fileAnswer(request);
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Saving over a file replaces it without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    if (messageSink) {
        messageSink(icon, title, text);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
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

void setMessageSinkForTesting(MessageSink sink)
{
    messageSink = std::move(sink);
}

} // namespace Dialogs
