#pragma once

#include <QColor>
#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The program's file and message dialogs go through here, so that a test can
// answer them without a modal loop waiting for a person.
namespace Dialogs {

struct FileRequest
{
    bool save = false;
    bool directory = false; // a folder is chosen, not a file
    QString title;
    QString folder;
    QString filter;        // Qt's form: "Clipboard Files (*.cpb)"
    QString defaultSuffix; // added to a name typed without one
};

// The chosen file, with the system's separators, or nullopt when the user
// cancelled.
std::optional<QString> askForFile(QWidget *parent, const FileRequest &request);

// The chosen colour, starting from current, or nullopt when cancelled.
std::optional<QColor> askForColor(QWidget *parent, const QColor &current);

void showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                 const QString &text);
// The same without waiting for it: the box shows beside the window without
// taking the keyboard from it, so that typing goes on where it was.
void showNotice(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text);
// A message shown once what is being done now is done (a start-up, a trip to
// the tray); not at all when parent is gone by then.
void showMessageLater(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                      const QString &text);

// A question answered Yes or No; No is the default, so Enter opens nothing.
bool askQuestion(QWidget *parent, const QString &title, const QString &text);
// A question with the answers given, in that order, the one numbered
// preferred the default and the last the one Escape gives: the number of the
// answer (0, 1, ...), or -1 when the program ended meanwhile.
int askChoice(QWidget *parent, const QString &title, const QString &text,
              const QStringList &answers, int preferred);
// The same about an address or a path, however long: the window fits the
// screen, names the scheme, the host and the end of the address, and holds
// the whole of it in a box that scrolls and can be selected. A test's answer
// is asked with the question and the address below it.
bool askToOpen(QWidget *parent, const QString &title, const QString &question,
               const QString &address);
// The text with each character that reorders or hides what follows it shown
// as its code, "<U+202E>", as the address question shows an address.
QString withHiddenCharactersShown(const QString &text);

// The one reporter of errors that no handler deals with: a message box with
// the error's text, captioned with the application's title.
void ReportError(const QString &text);

// Runs a dialog of the program's own (the settings) until it is answered, as
// the dialogs above are run: its result, or Rejected once the program ends.
int run(QDialog &dialog);

// For the program's end from outside (a logout), which a dialog's own loop
// would hold up: every dialog and message open through here is closed as
// Cancel or No would close it, and none opens after, answering the same at
// once (no file, no colour, No, a message not shown).
void endAll();
// Whether endAll was called: an answer given since is no one's, and the
// caller does nothing more on it.
bool ended();

// Tests put their answers here; an empty function restores the real dialogs.
using FileAnswer = std::function<std::optional<QString>(const FileRequest &)>;
using MessageSink = std::function<void(QMessageBox::Icon, const QString &, const QString &)>;
using ColorAnswer = std::function<std::optional<QColor>(const QColor &)>;
using QuestionAnswer = std::function<bool(const QString &title, const QString &text)>;
using ChoiceAnswer =
    std::function<int(const QString &title, const QString &text, const QStringList &answers)>;
void setFileAnswerForTesting(FileAnswer answer);
void setColorAnswerForTesting(ColorAnswer answer);
void setMessageSinkForTesting(MessageSink sink);
void setQuestionAnswerForTesting(QuestionAnswer answer);
void setChoiceAnswerForTesting(ChoiceAnswer answer);

} // namespace Dialogs
