/*
 * Runs the help viewer window: it loads help pages into a browser, offers a topic search and keeps
 * the window's place in the settings. ShowHelpViewer makes or reuses the viewer, and showing a new
 * one leads through showEvent to FormShow, which navigates, sets the title and places the window.
 * Navigations go through navigate(), apart from back and forward, which the browser handles
 * itself. The browser reports each completed address into LastUrl, and FormActivate compares that
 * with the settings' HelpPage to decide whether to load the page again. Closing writes the
 * geometry back and clears HelpOpen, so the next request builds a fresh viewer.
 */
#include "jotbin/help/ChildWin9.h"

#include "jotbin/main/Favorites.h"

#include "ui_ChildWin9.h"

#include "globals/Globals.h"
#include "globals/Settings.h"
#include "platform/Platform.h"
#include "widgets/Dialogs.h"
#include "widgets/DragPanel.h"
#include "widgets/FramePosition.h"
#include "widgets/WindowRole.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>

QString LastUrl;

namespace {

// ASCII letters only: every other character compares as it is.
QString asciiLower(QStringView text)
{
    // Changes no lengths ('A', 65, becomes 'a', 97), so CMBINDEXChange can cut a caption to the
    // size of the lowered text.
    QString lower = text.toString();
    for (QChar &c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return lower;
}

} // namespace

TMDIChild9 *ShowHelpViewer(std::unique_ptr<TMDIChild9> &viewer, Settings &settings)
{
    // closeEvent clears HelpOpen, so a closed viewer is replaced here even though its holder still
    // owns it.
    if (!viewer || !settings.record().HelpOpen || !viewer->isVisible())
        viewer = std::make_unique<TMDIChild9>(settings);
    // On a viewer already visible this sends no show event, so FormShow does not run again; a
    // changed HelpPage is then picked up by FormActivate when the window becomes active.
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer.get();
}

// Keeps references to the settings and their record, so both must outlive the viewer.
TMDIChild9::TMDIChild9(Settings &settings, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_ui(new Ui::TMDIChild9),
      m_settings(settings), m_globals(settings.record())
{
    m_ui->setupUi(this);
    ExposeAsWindow(this);
    setWindowIcon(QApplication::windowIcon());
    // The toolbar and the panel lie over the browser.
    m_ui->ToolBar1->raise();
    m_ui->Panel1->raise();
    m_ui->TBackBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    m_ui->TfrwdBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    m_ui->THomeBtn->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    m_ui->TFindBtn->setIcon(QIcon(QStringLiteral(":/help/search16_h.bmp")));

    connect(m_ui->TBackBtn, &QAbstractButton::clicked, this, &TMDIChild9::TBackBtnClick);
    connect(m_ui->TfrwdBtn, &QAbstractButton::clicked, this, &TMDIChild9::TfrwdBtnClick);
    connect(m_ui->THomeBtn, &QAbstractButton::clicked, this, &TMDIChild9::THomeBtnClick);
    connect(m_ui->TFindBtn, &QAbstractButton::clicked, this, &TMDIChild9::TFindBtnClick);
    connect(m_ui->ListBox1, &QListWidget::itemDoubleClicked, this, &TMDIChild9::ListBox1DblClick);
    connect(m_ui->CMBINDEX, &QComboBox::editTextChanged, this, &TMDIChild9::CMBINDEXChange);
    // The combo box holds the focus and hands keys to its line edit directly,
    // past any filter on the line edit: the keys are watched on the box.
    m_ui->CMBINDEX->installEventFilter(this);
    connect(m_ui->WebBrowser1, &HelpBrowser::navigateComplete, this,
            &TMDIChild9::WebBrowser1NavigateComplete2);
    connect(m_ui->WebBrowser1, &HelpBrowser::dragOver, this,
            [this](QObject *source, bool &accept) { accept = WebBrowser1DragOver(source); });
    connect(m_ui->WebBrowser1, &HelpBrowser::dragDrop, this, &TMDIChild9::WebBrowser1DragDrop);
    connect(m_ui->WebBrowser1, &HelpBrowser::addressClicked, this,
            [this](const QUrl &url) { OpenAddress(this, url); });
}

// Defined here, where ui_ChildWin9.h makes Ui::TMDIChild9 complete; QScopedPointer cannot delete
// it from the header's forward declaration.
TMDIChild9::~TMDIChild9() = default;

void TMDIChild9::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window; running FormShow for them would reload the page and move the window.
    if (!event->spontaneous())
        FormShow();
}

void TMDIChild9::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The event comes on losing activation as well as on gaining it, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TMDIChild9::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TMDIChild9::closeEvent(QCloseEvent *event)
{
    // The geometry lasts for the run; the next opening makes a new viewer.
    m_settings.change([this](TGlobals &g) {
        g.HelpLeft = x();
        g.HelpTop = y();
        g.HelpHeight = height();
        g.HelpWidth = width();
        g.HelpOpen = false;
    });
    event->accept();
}

bool TMDIChild9::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->CMBINDEX && event->type() == QEvent::KeyPress)
        CMBINDEXKeyDown(static_cast<QKeyEvent *>(event)->key());
    // The key is only observed: the base filter returns false, so the combo box still handles it.
    return QWidget::eventFilter(watched, event);
}

void TMDIChild9::navigate(const QString &path)
{
    m_ui->WebBrowser1->setHelpFolder(m_globals.HelpDir);
    try {
        m_ui->WebBrowser1->Navigate(path);
    } catch (const NavigationError &error) {
        Dialogs::ReportError(QString::fromStdString(error.what()));
    }
}

void TMDIChild9::NewPage()
{
    navigate(m_globals.HelpPage);
}

void TMDIChild9::InitTopicPages()
{
    // Indexed by the row in ListBox1, so the order must match the list's topics; several topics
    // share a page.
    static const char *const pages[TopicTable::Count] = {
        "about_jotbin.htm", "setting_colors_and_options.htm", "using_jotbin.htm",
        "using_jotbin.htm", "setting_colors_and_options.htm", "setting_colors_and_options.htm",
    };
    for (int row = 0; row < TopicTable::Count; ++row)
        TopicPages.setPage(row, QString::fromLatin1(pages[row]));
}

void TMDIChild9::FormShow()
{
    const TGlobals &g = m_globals;
    // The help folder doubled: never equal to a page, so the activation that
    // follows the show navigates again unless the page has reported in.
    LastUrl = g.HelpDir + g.HelpPage;
    // Must follow the assignment to LastUrl, which would otherwise overwrite an address reported
    // during the navigation.
    NewPage();
    // Cuts a four-character ending: "using_jotbin.htm" gives "using_jotbin". A name of four
    // characters or fewer adds nothing to the title.
    setWindowTitle(QStringLiteral("Help with ") +
                   (g.HelpPage.size() > 4 ? g.HelpPage.left(g.HelpPage.size() - 4) : QString()));
    // Read out by the page's name alone, whatever folder the page names.
    setAccessibleName(QStringLiteral("Help with ") + QFileInfo(g.HelpPage).completeBaseName());
    m_settings.change([](TGlobals &place) {
        // Each value is checked by itself before the window is placed: a left of 1000 stays, 1001
        // becomes 100.
        if (place.HelpLeft > 1000)
            place.HelpLeft = 100;
        if (place.HelpTop > 1000)
            place.HelpTop = 100;
        if (place.HelpHeight > 2000)
            place.HelpHeight = 250;
        if (place.HelpWidth > 2000)
            place.HelpWidth = 250;
        place.HelpOpen = true;
    });
    // The frame's position, as closeEvent reads it back.
    PlaceWindow(this, QPoint(g.HelpLeft, g.HelpTop), QSize(g.HelpWidth, g.HelpHeight));
    SearchShown = false;
    InitTopicPages();
}

void TMDIChild9::FormActivate()
{
    // Following a link or a topic changes LastUrl but not HelpPage, so the next activation goes
    // back to HelpPage.
    if (m_globals.HelpPage != LastUrl)
        NewPage();
}

void TMDIChild9::FormResize()
{
    // Keeps the toolbar 10 pixels from the right edge: a window 600 wide and a toolbar 120 wide
    // put it at 470.
    m_ui->ToolBar1->move(width() - m_ui->ToolBar1->width() - 10, 0);
    m_ui->WebBrowser1->setGeometry(rect());
}

void TMDIChild9::TBackBtnClick()
{
    m_ui->WebBrowser1->GoBack();
}

void TMDIChild9::TfrwdBtnClick()
{
    m_ui->WebBrowser1->GoForward();
}

void TMDIChild9::THomeBtnClick()
{
    // The name is appended directly, so HelpDir has to end with a separator.
    navigate(m_globals.HelpDir + QStringLiteral("Index.htm"));
    activateWindow();
    setFocus();
}

void TMDIChild9::loadFindGlyph(const QString &name)
{
    // The picture beside the data; the program's own copy where the data
    // folder has none (the fixed folder of an installed program never has).
    const QString file = m_globals.DataDir + Platform::pathSeparator() + QStringLiteral("Bmps") +
                         Platform::pathSeparator() + name;
    const QIcon icon(QFileInfo(file).isFile() ? file : QStringLiteral(":/help/") + name);
    // A QIcon made from an unreadable file is not itself null, so a pixmap is requested; if that
    // fails, the button keeps its previous picture.
    if (!icon.pixmap(16, 16).isNull())
        m_ui->TFindBtn->setIcon(icon);
}

void TMDIChild9::TFindBtnClick()
{
    if (SearchShown) {
        m_ui->Panel1->hide();
        SearchShown = false;
        loadFindGlyph(QStringLiteral("search16_h.bmp"));
    } else {
        m_ui->Panel1->show();
        m_ui->CMBINDEX->setFocus();
        SearchShown = true;
        loadFindGlyph(QStringLiteral("Undo.bmp"));
    }
}

void TMDIChild9::ListBox1DblClick()
{
    const int row = m_ui->ListBox1->currentRow();
    // The current row is -1 when no topic is selected.
    if (row < 0)
        return;
    navigate(m_globals.HelpDir + TopicPages[row][0]);
    activateWindow();
    setFocus();
}

void TMDIChild9::CMBINDEXChange(const QString &text)
{
    const int rows = m_ui->ListBox1->count();
    if (rows == 0)
        return;
    // Selects the first caption that starts with the typed text, ignoring ASCII case: "us" finds
    // "Using". Empty text matches the first row, and text without a match leaves the selection
    // alone.
    const QString wanted = asciiLower(text);
    for (int i = 0; i < rows; ++i) {
        const QString caption = m_ui->ListBox1->item(i)->text();
        if (asciiLower(QStringView(caption).left(wanted.size())) == wanted) {
            m_ui->ListBox1->setCurrentRow(i);
            return;
        }
    }
}

void TMDIChild9::CMBINDEXKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Kept as typed, empty or repeated.
        QSignalBlocker quiet(m_ui->CMBINDEX);
        // Read before addItem, which can make the new item current and change the edit text. With
        // signals on, that would reach CMBINDEXChange and move the topic selection.
        const QString text = m_ui->CMBINDEX->currentText();
        m_ui->CMBINDEX->addItem(text);
        m_ui->CMBINDEX->setEditText(text);
    }
}

void TMDIChild9::WebBrowser1NavigateComplete2(const QString &url)
{
    LastUrl = url;
}

bool TMDIChild9::WebBrowser1DragOver(QObject *source) const
{
    // Accepts only the search panel, so nothing else can be dropped on the browser.
    return source == m_ui->Panel1;
}

void TMDIChild9::WebBrowser1DragDrop(QObject *source, const QPoint &position)
{
    if (source == m_ui->Panel1)
        m_ui->Panel1->move(position);
}
