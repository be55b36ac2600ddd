#pragma once

#include <QScopedPointer>
#include <QString>
#include <QWidget>

#include <memory>

class Settings;
class TGlobals;

namespace Ui {
class TMDIChild9;
}

// The help viewer: a stay-on-top window with a browser on the program's help
// pages, four buttons (back, forward, home, search) and a search panel with
// the help topics. Its holder owns it (ShowHelpViewer below); at most one is
// open.
class TMDIChild9 : public QWidget
{
    Q_OBJECT

public:
    // The help folder, the page and the viewer's place come from settings,
    // which the viewer's place goes back to as it closes.
    explicit TMDIChild9(Settings &settings, QWidget *parent = nullptr);
    ~TMDIChild9() override;

    bool SearchShown = false;
    // Row r, cell 0: the page of topic r. The other cells stay empty.
    // Row r, cell 0: the page of topic r; every other cell, and every row
    // past the topics, reads as empty. Only the topics are held.
    class TopicTable
    {
    public:
        struct Row
        {
            QString page;
            QString operator[](int cell) const { return cell == 0 ? page : QString(); }
        };
        const Row &operator[](int row) const
        {
            static const Row empty;
            return row >= 0 && row < Count ? m_rows[row] : empty;
        }
        void setPage(int row, const QString &page) { m_rows[row].page = page; }

        static constexpr int Count = 6;

    private:
        Row m_rows[Count];
    };
    TopicTable TopicPages;

    void NewPage();
    void InitTopicPages();

    void FormShow();
    void FormActivate();
    void FormResize();
    void TBackBtnClick();
    void TfrwdBtnClick();
    void THomeBtnClick();
    void TFindBtnClick();
    void ListBox1DblClick();
    void CMBINDEXChange(const QString &text);
    void CMBINDEXKeyDown(int key);
    void WebBrowser1NavigateComplete2(const QString &url);
    bool WebBrowser1DragOver(QObject *source) const;
    void WebBrowser1DragDrop(QObject *source, const QPoint &position);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Navigates, sending a refusal to the program's error reporter.
    void navigate(const QString &path);
    void loadFindGlyph(const QString &name);

    QScopedPointer<Ui::TMDIChild9> m_ui;
    Settings &m_settings;
    const TGlobals &m_globals;
};

// The address of the navigation the browser last reported complete; one for
// the program, seen by the next viewer too.
extern QString LastUrl;

// Shows the help viewer that viewer holds at the settings' HelpPage: brought
// forward while it is open; when it was closed, or none was made yet, a new
// one takes its place, as a viewer starts afresh at every opening.
TMDIChild9 *ShowHelpViewer(std::unique_ptr<TMDIChild9> &viewer, Settings &settings);
