#include "widgets/Dialogs.h"

#include "platform/Platform.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace Dialogs {

static FileAnswer fileAnswer;
static MessageSink messageSink;
static ColorAnswer colorAnswer;
static QuestionAnswer questionAnswer;
static ChoiceAnswer choiceAnswer;
// The dialogs waiting for an answer, the one in front last; endAll closes
// them all.
static QList<QPointer<QDialog>> waiting;
static bool endedForGood = false;

// Modal to the window it belongs to, not to the whole program: the tray icon
// (a window of its own) keeps its menu, which brings the dialog forward.
static void makeModal(QDialog &dialog, QWidget *parent)
{
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
}

int run(QDialog &dialog)
{
    if (endedForGood)
        return QDialog::Rejected;
    waiting << QPointer<QDialog>(&dialog);
    const int result = dialog.exec();
    waiting.removeAll(QPointer<QDialog>(&dialog));
    // Also removes the entries of dialogs deleted while they waited.
    waiting.removeAll(QPointer<QDialog>());
    return result;
}

void endAll()
{
    endedForGood = true;
    // The one in front first: its loop runs inside those of the others.
    const QList<QPointer<QDialog>> open = waiting;
    for (auto dialog = open.crbegin(); dialog != open.crend(); ++dialog) {
        if (*dialog)
            (*dialog)->reject();
    }
}

bool ended()
{
    return endedForGood;
}

// The names of the files whole, never cut in the middle: a sync engine's
// conflict copy differs from the file in its middle. The list gives way to
// the details, whose name column takes the longest name, and the dialog
// widens for it as far as the screen allows. A desktop's own dialog shows
// its names as the desktop does.
static void showNamesWhole(QFileDialog &dialog)
{
    dialog.setViewMode(QFileDialog::Detail);
    for (QAbstractItemView *view : dialog.findChildren<QAbstractItemView *>())
        view->setTextElideMode(Qt::ElideNone);
    auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!details)
        return;
    details->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // As the folder is read, the dialog grows as wide as its names ask.
    QObject::connect(details->header(), &QHeaderView::sectionResized, &dialog,
                     [&dialog, details] {
                         const int wanted = details->header()->length() +
                                            dialog.width() - details->viewport()->width();
                         const QScreen *screen = dialog.screen();
                         const int most = screen ? screen->availableGeometry().width() * 9 / 10
                                                 : wanted;
                         if (wanted > dialog.width())
                             dialog.resize(std::min(wanted, most), dialog.height());
                     });
}

std::optional<QString> askForFile(QWidget *parent, const FileRequest &request)
{
    if (endedForGood)
        return std::nullopt;
    if (fileAnswer)
        return fileAnswer(request);
    Platform::protectToolkitSettings();
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.directory ? QFileDialog::Directory : QFileDialog::AnyFile);
    if (request.directory)
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Saving over a file replaces it without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    showNamesWhole(dialog);
    makeModal(dialog, parent);
    if (run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // As the system writes paths, wherever it is shown next.
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

std::optional<QColor> askForColor(QWidget *parent, const QColor &current)
{
    if (endedForGood)
        return std::nullopt;
    if (colorAnswer)
        return colorAnswer(current);
    Platform::protectToolkitSettings();
    QColorDialog dialog(current, parent);
    makeModal(dialog, parent);
    if (run(dialog) != QDialog::Accepted || !dialog.selectedColor().isValid())
        return std::nullopt;
    return dialog.selectedColor();
}

void showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    if (endedForGood)
        return;
    if (messageSink) {
        messageSink(icon, title, text);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    makeModal(box, parent);
    run(box);
}

void showMessageLater(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                      const QString &text)
{
    QMetaObject::invokeMethod(
        parent, [parent, icon, title, text] { showMessage(parent, icon, title, text); },
        Qt::QueuedConnection);
}

// Where a notice's frame goes beside window, as the point to move it to.
static QPoint noticePlace(QMessageBox *box, QWidget *window)
{
    // A message box works out its size as it is shown: shown once where no
    // one sees it, to know it.
    box->setAttribute(Qt::WA_DontShowOnScreen, true);
    box->show();
    box->hide();
    box->setAttribute(Qt::WA_DontShowOnScreen, false);
    // Its frame is taken to be the window's, which the same desktop draws;
    // a window not yet shown is moved by the corner of its inside.
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    const QPoint frameToInside = inside.topLeft() - frame.topLeft();
    const QSize size = box->size() + (frame.size() - inside.size());
    const QRect area = window->screen()->availableGeometry();
    const auto within = [](int value, int low, int high) {
        return std::max(low, std::min(value, high));
    };
    const int alongY = within(frame.top(), area.top(), area.bottom() + 1 - size.height());
    const int alongX = within(frame.left(), area.left(), area.right() + 1 - size.width());
    constexpr int Gap = 8;
    const QPoint places[] = {
        {frame.right() + 1 + Gap, alongY},
        {frame.left() - Gap - size.width(), alongY},
        {alongX, frame.bottom() + 1 + Gap},
        {alongX, frame.top() - Gap - size.height()},
    };
    for (const QPoint &place : places) {
        const QRect notice(place, size);
        if (area.contains(notice) && !notice.intersects(frame))
            return place + frameToInside;
    }
    QPoint best = area.topLeft();
    qint64 least = -1;
    for (const QPoint &corner :
         {area.topLeft(), QPoint(area.right() + 1 - size.width(), area.top()),
          QPoint(area.left(), area.bottom() + 1 - size.height()),
          QPoint(area.right() + 1 - size.width(), area.bottom() + 1 - size.height())}) {
        const QRect covered = QRect(corner, size) & frame;
        const qint64 overlap = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
        if (least < 0 || overlap < least) {
            least = overlap;
            best = corner;
        }
    }
    return best + frameToInside;
}

void showNotice(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    if (endedForGood)
        return;
    if (messageSink) {
        messageSink(icon, title, text);
        return;
    }
    auto *box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    // Beside the window, not over the fields the user is typing in: to its
    // right, else to its left, below or above it, where the screen has room;
    // else in the corner of the screen that covers least of it.
    if (parent && parent->window()->isVisible())
        box->move(noticePlace(box, parent->window()));
    box->show();
}

bool askQuestion(QWidget *parent, const QString &title, const QString &text)
{
    if (endedForGood)
        return false;
    if (questionAnswer)
        return questionAnswer(title, text);
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    makeModal(box, parent);
    return run(box) == QMessageBox::Yes;
}

int askChoice(QWidget *parent, const QString &title, const QString &text,
              const QStringList &answers, int preferred)
{
    if (endedForGood)
        return -1;
    if (choiceAnswer)
        return choiceAnswer(title, text, answers);
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton *> buttons;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const QMessageBox::ButtonRole role = i + 1 == answers.size() ? QMessageBox::RejectRole
                                             : i == 0               ? QMessageBox::AcceptRole
                                                                    : QMessageBox::ActionRole;
        buttons << box.addButton(answers.at(i), role);
    }
    if (!buttons.isEmpty()) {
        box.setDefaultButton(
            qobject_cast<QPushButton *>(buttons.value(preferred, buttons.constFirst())));
        box.setEscapeButton(buttons.constLast());
    }
    makeModal(box, parent);
    run(box);
    if (endedForGood)
        return -1;
    return int(buttons.indexOf(box.clickedButton()));
}

QString withHiddenCharactersShown(const QString &text)
{
    // What reorders the characters after it (bidirectional overrides,
    // embeddings, isolates and marks) or shows as nothing (zero-width
    // spaces and joiners, the word joiner, a byte-order mark), so that
    // "invoice\u202Efdp.sh" cannot pass for "invoicehs.pdf".
    const auto hidden = [](char16_t c) {
        return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
               (c >= 0x2060 && c <= 0x2069) || c == 0x061C || c == 0xFEFF;
    };
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (hidden(c.unicode()))
            shown += QStringLiteral("<U+%1>").arg(
                QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
        else
            shown += c;
    }
    return shown;
}

bool askToOpen(QWidget *parent, const QString &title, const QString &question,
               const QString &address)
{
    if (endedForGood)
        return false;
    const QString shown = withHiddenCharactersShown(address);
    if (questionAnswer)
        return questionAnswer(title, question + QStringLiteral("\n\n") + shown);
    // What matters to the decision, short enough to read at a glance: an
    // address can hide where it leads behind thousands of characters.
    const auto shortened = [](const QString &text, bool keepEnd) {
        constexpr qsizetype Most = 60;
        if (text.size() <= Most)
            return text;
        return keepEnd ? QStringLiteral("…") + text.right(Most) : text.left(Most) + u'…';
    };
    const QUrl url(address);
    QStringList summary;
    if (url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1) {
        summary << QApplication::translate("Dialogs", "Kind: %1").arg(url.scheme());
        if (!url.host().isEmpty())
            summary << QApplication::translate("Dialogs", "Host: %1")
                           .arg(shortened(withHiddenCharactersShown(url.host()), false));
        else if (url.isLocalFile())
            summary << QApplication::translate("Dialogs", "Host: this computer");
    }
    summary << QApplication::translate("Dialogs", "Ends with: %1").arg(shortened(shown, true));

    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(question + QStringLiteral("\n\n") + summary.join(u'\n'), &dialog);
    label->setObjectName(QStringLiteral("Question"));
    // Names and addresses are shown as they are, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *box = new QPlainTextEdit(shown, &dialog);
    box->setObjectName(QStringLiteral("Address"));
    box->setReadOnly(true);
    box->setWordWrapMode(QTextOption::WrapAnywhere);
    box->setFixedHeight(box->fontMetrics().lineSpacing() * 5 + 2 * box->frameWidth() +
                        2 * int(box->document()->documentMargin()));
    layout->addWidget(box);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, &dialog);
    QPushButton *no = buttons->button(QDialogButtonBox::No);
    no->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // As wide as a message, never wider than the screen.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int width = std::min(480, screen ? screen->availableGeometry().width() - 40 : 480);
    dialog.setFixedWidth(width);
    no->setFocus();
    makeModal(dialog, parent);
    return run(dialog) == QDialog::Accepted;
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

void setChoiceAnswerForTesting(ChoiceAnswer answer)
{
    choiceAnswer = std::move(answer);
}

} // namespace Dialogs
