#pragma once

#include "globals/ClipFile.h"

#include <QIcon>
#include <QMainWindow>
#include <QScopedPointer>

#include <functional>
#include <optional>

class AdvMenuOfficeStyler;
class AdvToolBarOfficeStyler;
class DockPanel;
class TAbout1;
class TSetConf1;
class EllipsLabel;
class QLineEdit;
class TrayIcon;
class QPlainTextEdit;
class QTimer;
struct StartFields;

namespace Ui {
class TJotbin1;
}

// The main window: five paste fields, the clipboard commands, clipboard files
// and life in the system tray.
class TJotbin1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TJotbin1(QWidget *parent = nullptr);
    ~TJotbin1() override;

    // The window's geometry as last saved or read.
    qint32 FormLeft = 0;
    qint32 FormTop = 0;
    qint32 FormHeight = 0;
    qint32 FormWidth = 0;
    bool FavoritesMode = false;

    void ApplyColors();
    void ShowHelpPage(const QString &page);
    // Makes the settings dialog and the About window (SetConf1, About1) when
    // they are first asked for, rather than at start, where nobody sees them.
    void setWindowMakers(std::function<void()> settings, std::function<void()> about)
    {
        m_makeSettings = std::move(settings);
        m_makeAbout = std::move(about);
    }
    // The settings dialog's and the About window's requests reach this window.
    void listenTo(TSetConf1 *settings);
    void listenTo(TAbout1 *about);
    void LoadClipFile(const QString &fileName);
    // False when the file could not be written; the user has been told why.
    bool SaveClipFile(const QString &fileName);
    // Saves what a logout saves (the options and any unsaved typing) before
    // the program is ended from outside.
    void EndSession();

    TrayIcon *trayIcon() const { return m_tray; }
    AdvMenuOfficeStyler *AdvMenuOfficeStyler1;
    AdvToolBarOfficeStyler *AdvToolBarOfficeStyler1;
    // True while the lines of a long memo are still being put in place.
    bool memoLoading() const;
    // The single-line paste fields in their order; then with the memo; the
    // labels in front of them.
    const QList<QLineEdit *> &lineFields() const { return m_lineFields; }
    QList<QWidget *> pasteFields() const;
    const QList<EllipsLabel *> &fieldLabels() const { return m_fieldLabels; }
    // Paste field number (1 to 5, the memo last) as a whole, its lines joined
    // by line feeds; empty for any other number.
    QString fieldText(int number) const;
    // Puts paste field number whole on the clipboard, leaving the window and
    // the focus as they are. An empty field leaves the clipboard as it was.
    enum class Copied { Yes, Empty, Refused };
    Copied copyField(int number);
    // Asked from outside (another start of the program, the tray's menu):
    // show the window, or toggle it between shown and hidden to the tray.
    // While a dialog of the window is open, both only bring that dialog
    // forward: nothing hides the window under it.
    void showFromOutside();
    void toggleFromOutside();
    // The program file the data folders are worked out from; a test may
    // put it elsewhere.
    void setExecutablePath(const QString &path) { m_executablePath = path; }

    // Handlers, named after the control and the event that raise them.
    void FormShow();
    void FormHide();
    void FormResize();
    void SetUpFavoritesFolder();
    void FormClose();
    void LMDTrayIcon1Click();
    void Exit1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void TOpenBtnClick();
    void TSaveBtnClick();
    void mnuToggle1Click();
    void TUpBtnClick();
    void SetColors1Click();
    void SetOptions1Click();
    void AboutJotbin1Click();
    void THelpBtnClick();
    void HelpwithJotbin1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *focusedField() const;
    // Brings forward the dialog that keeps input from the window: false when
    // none is open.
    bool bringDialogForward();
    void fillTrayMenu();
    void fillRecentMenu();
    void openRecentFile(const QString &fileName);
    QString recentFilesPath() const;
    void rememberRecentFile(const QString &fileName);
    void forgetRecentFile(const QString &fileName);
    // The recent list as change makes it with the file, written when it differs.
    void changeRecentFiles(QStringList (*change)(const QStringList &, const QString &),
                           const QString &fileName);
    // The memo and the toolbar must never be squeezed out of sight.
    void updateMinimumSize();
    // Reads a clipboard file whole, telling the user why one is refused; a
    // file that cannot be read is told of only when asked (an Open, not the
    // quiet reopening of the file opened last).
    std::optional<ClipFileContent> readClipFile(const QString &fileName, bool tellUnreadable);
    void tellRefused(const QString &fileName, ClipFileError error, bool tellUnreadable);
    void showContent(const ClipFileContent &content);
    // Shows the file's content as read when the file had the stamp given.
    void applyClipFile(const QString &fileName, const ClipFileContent &content,
                       const QByteArray &stamp);
    // Open, keeping unsaved typing in a file of its own first.
    void openClipFile(const QString &fileName);
    bool keepUnsavedTyping();
    std::array<QString, ClipLineFieldCount> lineFieldTexts() const;
    void writeMemo(MemoFileWriter &writer) const;
    ClipFileContent currentContent() const;
    // Writes the fields to a clipboard file, the memo from its own text.
    // A paste, a drop or typing passed the limit told of; nothing changed.
    void tellTextRefused(const QString &limit);
    bool writeClipFile(const QString &path, QString *errorString,
                       Platform::LinkRule links = Platform::LinkRule::Follow) const;
    QString recoveryPath() const;
    // Keeps the typing not yet saved in the recovery file; false, with the
    // reason, when it could not be written.
    bool saveRecovery(QString *errorString = nullptr);
    void keepDamagedRecovery();
    // A warning shown once what is being done now is done.
    void warnLater(const QString &text);
    void dropRecovery();
    void restoreRecovery(const StartFields &start);
    void showCaption();
    void saveOptions();
    void keepDamagedSettings(const QString &fileName);
    void leaveStartup();
    void showSettings();
    // Copies the memo's selection, or the whole memo when none: true then.
    bool copyMemo();
    // The eighteen controls whose type follows the bold setting.
    QList<QWidget *> boldTargets() const;
    bool fieldsModified() const;
    void markFieldsSaved();
    void storeGeometry();
    void setPictures(QIcon (*picture)(int));
    void startRemover();
    void applyFieldColors();
    void keepOnScreen();
    void noteNormalGeometry();
    void layoutDockPanel();
    // The heading label and the field labels.
    QList<EllipsLabel *> allLabels() const;

    QScopedPointer<Ui::TJotbin1> m_ui;
    TrayIcon *m_tray;
    DockPanel *m_dockPanel;
    QString m_executablePath;
    std::function<void()> m_makeSettings;
    std::function<void()> m_makeAbout;
    QList<QLineEdit *> m_lineFields;
    QList<EllipsLabel *> m_fieldLabels;
    // Unsaved typing goes to the recovery file once the typing pauses.
    QTimer *m_recoveryTimer;
    bool m_recoveryChecked = false;
    bool m_recoveryFailureTold = false;
    // The fields came back from the recovery file and were not saved since.
    bool m_recovered = false;
    QString m_caption;
    // Options.ini was not read this time (the data folder failed): it may
    // hold the user's settings, so nothing writes over it.
    bool m_optionsUnread = false;
    // A file too big to open is told of once, not at every trip to the tray.
    QString m_refusedFile;
    // The file the fields show as read, unedited since, and its stamp then:
    // while the file keeps that stamp, reading it again gives the same fields.
    QString m_shownFile;
    QByteArray m_shownStamp;
    bool m_shownBefore = false;
    bool m_picturesFromTheme = false;
    // The picture the mode switch shows: 10, or 11 once it showed the list.
    int m_togglePicture = 10;
    qint64 m_desktopPalette = 0;
    bool m_closing = false;
    // The frame's corner and the client area's size the last times the window
    // was neither maximised nor full screen, the latest last: what is saved
    // while it is.
    QList<QRect> m_normalGeometries;
    // A floating toolbar hidden with the window, shown again with it.
    bool m_toolBarHidden = false;
};

// The 1-based position of the last c in text, or -1 when there is none.
int LastCharPos(const QString &text, QChar c);

// The one main window of the program.
extern TJotbin1 *Jotbin1;
