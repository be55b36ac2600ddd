#pragma once

#include "document/PasteFields.h"
#include "jotbin/main/SettingsStore.h"
#include "widgets/FramePosition.h"

#include <QMainWindow>
#include <QPointer>
#include <QScopedPointer>

#include <functional>
#include <memory>

class AdvMenuOfficeStyler;
class AdvToolBarOfficeStyler;
class ClipFileCommands;
class FieldsBinding;
class DockPanel;
class EllipsLabel;
class QLineEdit;
class Settings;
class TGlobals;
class TrayIcon;
class TrayMenu;

namespace Ui {
class TJotbin1;
}

// The main window, a view of the paste fields: five fields, the clipboard
// commands, clipboard files, the favourites list and life in the system tray.
class TJotbin1 : public QMainWindow
{
    Q_OBJECT

public:
    // The settings and the fields outlive the window.
    TJotbin1(Settings &settings, PasteFields &fields, QWidget *parent = nullptr);
    ~TJotbin1() override;

    // The window's geometry as last saved or read.
    qint32 FormLeft = 0;
    qint32 FormTop = 0;
    qint32 FormHeight = 0;
    qint32 FormWidth = 0;
    bool FavoritesMode = false;

    void ApplyColors();
    // Every help request: the page is stored in the settings, and the help
    // viewer asked for.
    void ShowHelpPage(const QString &page);
    // Opens the file as Open does.
    void LoadClipFile(const QString &fileName);
    // False when the file could not be written; the user has been told why.
    bool SaveClipFile(const QString &fileName);
    // Saves what a logout saves (the options and any unsaved typing) before
    // the program is ended from outside; nothing once the window closes for
    // good.
    void EndSession();

    TrayIcon *trayIcon() const { return m_tray; }
    AdvMenuOfficeStyler *AdvMenuOfficeStyler1;
    AdvToolBarOfficeStyler *AdvToolBarOfficeStyler1;
    // True while the lines of a long memo are still being put in place.
    bool memoLoading() const;
    // The single-line paste fields in their order; then with the memo.
    const QList<QLineEdit *> &lineFields() const { return m_lineFields; }
    QList<QWidget *> pasteFields() const;
    // Puts paste field number whole on the clipboard, leaving the window and
    // the focus as they are. An empty field leaves the clipboard as it was.
    PasteFields::Copied copyField(int number);
    // The same for the user's own request (a copy key, the tray's menu): a
    // copy the clipboard did not take is told.
    void copyFieldTold(int number);
    // Asked from outside (another start of the program, the tray's menu):
    // show the window, or toggle it between shown and hidden to the tray.
    // While a dialog of the window is open, both only bring that dialog
    // forward: nothing hides the window under it.
    void showFromOutside();
    void toggleFromOutside();
    // The same for a later start of the program, with the leave to come
    // forward that the desktop gave it (may be empty); done is told whether
    // the window, or the dialog in front of it, came forward (also true when
    // toggled away), as soon as that is known.
    void answerOutside(bool toggle, const QByteArray &activationToken,
                       std::function<void(bool)> done);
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

signals:
    // The settings dialog and the About window, which the program makes.
    void settingsRequested();
    void aboutRequested();
    // The help viewer at the settings' HelpPage, which the program keeps.
    void helpViewerRequested();
    // The window closes for good, and the program with it.
    void ending();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void hideFloatingToolBar();
    void showHiddenToolBar();
    // What a logout keeps: the geometry, the options and unsaved typing; and
    // start-at-login left when it was switched off.
    void keepForLogout();
    void connectCommands();
    void connectTray();
    void connectFields();
    QWidget *focusedField() const;
    // Brings forward the dialog that keeps input from the window: false when
    // none is open.
    bool bringDialogForward();
    // The memo and the toolbar must never be squeezed out of sight.
    void updateMinimumSize();
    void showCaption();
    void tellRecoveryFailed(const QString &path, const QString &error);
    // The eighteen controls whose type follows the bold setting.
    QList<QWidget *> boldTargets() const;
    void storeGeometry();
    // The geometry stored, then written with the options.
    void saveWindowOptions();
    void applyFieldColors();
    void layoutDockPanel();
    // The heading label and the field labels.
    QList<EllipsLabel *> allLabels() const;

    QScopedPointer<Ui::TJotbin1> m_ui;
    Settings &m_settings;
    const TGlobals &m_globals;
    PasteFields &m_fields;
    ClipFileCommands *m_files;
    std::unique_ptr<FieldsBinding> m_binding;
    TrayIcon *m_tray;
    TrayMenu *m_trayMenu;
    DockPanel *m_dockPanel;
    QString m_executablePath;
    QList<QLineEdit *> m_lineFields;
    QList<EllipsLabel *> m_fieldLabels;
    QString m_caption;
    bool m_shownBefore = false;
    // The size the desktop gave the window as it came up (a tiling one's):
    // one the window system set within a moment of the window's first
    // exposure after a show (the m_showings'th); empty when it gave none.
    // Saved only once the user made it another.
    static constexpr int SizeSettles = 500;
    QSize m_askedSize;
    QSize m_desktopSize;
    bool m_sizeUnsettled = false;
    int m_showings = 0;
    bool m_picturesPending = false;
    bool m_picturesFromTheme = false;
    // The picture the mode switch shows: 10, or 11 once it showed the list.
    int m_togglePicture = 10;
    // The field that had the keys before the switch to favorites mode.
    QPointer<QWidget> m_fieldBeforeFavorites;
    qint64 m_desktopPalette = 0;
    bool m_closing = false;
    NormalPlace m_normalPlace{this};
    SettingsStore m_settingsStore{this, m_settings};
    // A floating toolbar hidden with the window, shown again with it.
    bool m_toolBarHidden = false;
};
