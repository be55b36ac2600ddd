#include "RemoveStartUp.h"

#include "ui_UnjotUp1.h"

#include "Dialogs.h"
#include "Globals.h"
#include "Platform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QShowEvent>
#include <QStyle>

QString StartupCopyPath;

TUnjotUp1::TUnjotUp1(QWidget *parent)
    : QWidget(parent), m_ui(new Ui::TUnjotUp1),
      m_executablePath(QCoreApplication::applicationFilePath())
{
    m_ui->setupUi(this);
    move(0, 0);
    // The gradient shows around the texts.
    m_ui->Label1->setTransparent(true);
    m_ui->Label2->setTransparent(true);
    m_ui->OKBtn->setFocusPolicy(Qt::StrongFocus);
    m_ui->OKBtn->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    Appearance appearance = m_ui->OKBtn->appearance();
    appearance.Color = 15653832;
    appearance.ColorTo = 16178633;
    appearance.ColorHot = 15465983;
    appearance.ColorHotTo = 11332863;
    appearance.ColorDown = 7778289;
    appearance.ColorDownTo = 4296947;
    m_ui->OKBtn->setAppearance(appearance);
    connect(m_ui->OKBtn, &QAbstractButton::clicked, this, &TUnjotUp1::OKBtnClick);
}

TUnjotUp1::~TUnjotUp1() = default;

void TUnjotUp1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Once a run, and before the window appears: the folder is asked first.
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TUnjotUp1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_ui->Frame1->setGeometry(rect());
    FormResize();
}

void TUnjotUp1::FormResize()
{
    m_ui->Label2->resize(width() - 80, m_ui->Label2->height());
}

bool TUnjotUp1::insideStartupFolder(const QString &folder) const
{
    const QString startup = QFileInfo(Platform::startupDir()).canonicalFilePath();
    const QString chosen = QFileInfo(folder).canonicalFilePath();
    if (startup.isEmpty() || chosen.isEmpty())
        return false;
    return chosen == startup || chosen.startsWith(startup + QLatin1Char('/'));
}

void TUnjotUp1::FormShow()
{
    TGlobals &g = *AppGlobals;
    g.DataDir = Platform::fixedDataDir();
    if (!Platform::folderExists(g.DataDir))
        g.DataDir = QFileInfo(m_executablePath).absolutePath();
    const QString options = g.DataDir + Platform::pathSeparator() + QStringLiteral("Options.ini");
    const bool existed = QFileInfo::exists(options);
    m_keepOptions = !LoadOptions(FormLeft, FormTop, FormHeight, FormWidth) && existed;

    Dialogs::FileRequest request;
    request.directory = true;
    request.title = QStringLiteral("Click on StartUp Folder");
    request.folder = Platform::startupDir();
    // Only the start-at-login folder or one below it: a folder chosen
    // elsewhere must never make the remover delete a file of that name there.
    for (;;) {
        const std::optional<QString> folder = Dialogs::askForFile(this, request);
        if (!folder)
            break;
        if (insideStartupFolder(*folder)) {
            StartupCopyPath = QDir::cleanPath(*folder) + Platform::pathSeparator() +
                              Platform::executableFileName();
            break;
        }
    }
    m_ui->Label2->setText(StartupCopyPath);
    m_ui->Label2->resize(m_ui->Label2->width(), 85);
    m_ui->OKBtn->setFocus();
}

void TUnjotUp1::OKBtnClick()
{
    const QFileInfo copy(StartupCopyPath);
    const bool ourself =
        copy.exists() && copy.canonicalFilePath() ==
                             QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    if (!StartupCopyPath.isEmpty() && copy.exists() && !ourself) {
        QFile file(StartupCopyPath);
        if (!file.remove()) {
            // Still starting at login: say so, and keep the setting as it is.
            Dialogs::showMessage(this, QMessageBox::Warning, QApplication::applicationName(),
                                 tr("The copy of Jotbin that starts at login could not be "
                                    "removed from \"%1\": %2")
                                     .arg(StartupCopyPath, file.errorString()));
            close();
            return;
        }
        // The entry that starts the copy goes with it.
        const QString entry =
            copy.absolutePath() + Platform::pathSeparator() + Platform::startupEntryFileName();
        if (!Platform::startupEntryFileName().isEmpty() && QFileInfo::exists(entry)) {
            QFile entryFile(entry);
            if (!entryFile.remove()) {
                Dialogs::showMessage(this, QMessageBox::Warning, QApplication::applicationName(),
                                     tr("The entry that starts Jotbin at login could not be "
                                        "removed from \"%1\": %2")
                                         .arg(entry, entryFile.errorString()));
            }
        }
        AppGlobals->UseStartup = false;
        // A file that stopped at a damaged line is left alone: written from
        // what was read, it would lose the user's folders. Jotbin reads it as
        // off all the same.
        if (!m_keepOptions)
            SaveOptions(FormLeft, FormTop, FormHeight, FormWidth);
    }
    close();
}
