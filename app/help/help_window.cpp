/*
 * Shows help in two forms: a window for browsing pages and a short-lived text popup. Each form has
 * one current instance, held in a file-level pointer and replaced through its static function.
 * Open turns a path into a URL and makes it the contents page, whose folder then limits which
 * links the window follows. The popup watches the whole application's events to know when to
 * close.
 */
#include "app/help/help_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/shared/toolbar_icons.h"
#include "platform/qt/qpainter_dc.h"
#include "platform/shell.h"

namespace {

// Both windows delete themselves when closed; a QPointer turns null at that moment, where a plain
// pointer would dangle.
QPointer<CHelpWindow> s_window;
QPointer<CHelpPopup> s_popup;

constexpr int kPopupMaxWidth = 320;

// The result keeps its last slash: "/help/index.html" gives "/help/", so a prefix test with it
// does not match "/help2/a.html". A path without a slash gives an empty string.
QString Folder(const QUrl& page) {
    const QString path = page.path();
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

QUrl HelpPageUrl(const QString& path) {
    // Qt's resource paths need the qrc scheme in a URL: ":/help/index.html" becomes
    // "qrc:/help/index.html".
    if (path.startsWith(QLatin1Char(':'))) {
        QUrl url;
        url.setScheme(QStringLiteral("qrc"));
        url.setPath(path.mid(1));
        return url;
    }
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

// ---- The help window

CHelpWindow::CHelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Tornivo Help"));
    setWindowIcon(ProgramIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    // Help left open must not keep the program running once its main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_pBack = new QToolButton(this);
    m_pBack->setObjectName(QStringLiteral("HelpBack"));
    m_pBack->setText(QStringLiteral("Back"));
    m_pBack->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    m_pBack->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_pForward = new QToolButton(this);
    m_pForward->setObjectName(QStringLiteral("HelpForward"));
    m_pForward->setText(QStringLiteral("Forward"));
    m_pForward->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    m_pForward->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* home = new QToolButton(this);
    home->setObjectName(QStringLiteral("HelpContents"));
    home->setText(QStringLiteral("Contents"));
    home->setToolButtonStyle(Qt::ToolButtonTextOnly);

    m_pBrowser = new QTextBrowser(this);
    m_pBrowser->setObjectName(QStringLiteral("HelpBrowser"));
    // Every link goes through OnAnchorClicked, which decides where it may lead.
    m_pBrowser->setOpenLinks(false);
    m_pBrowser->setOpenExternalLinks(false);

    connect(m_pBrowser, &QTextBrowser::anchorClicked, this, &CHelpWindow::OnAnchorClicked);
    connect(m_pBrowser, &QTextBrowser::backwardAvailable, m_pBack, &QWidget::setEnabled);
    connect(m_pBrowser, &QTextBrowser::forwardAvailable, m_pForward, &QWidget::setEnabled);
    connect(m_pBack, &QToolButton::clicked, m_pBrowser, &QTextBrowser::backward);
    connect(m_pForward, &QToolButton::clicked, m_pBrowser, &QTextBrowser::forward);
    // m_contents is read at the click, not here, so the button follows a later Open with another
    // page.
    connect(home, &QToolButton::clicked, this, [this] { ShowPage(m_contents); });
    // Links, Back, Forward and Contents all change the source, so this one handler keeps the title
    // right for each of them.
    connect(m_pBrowser, &QTextBrowser::sourceChanged, this, [this] {
        setWindowTitle(m_pBrowser->documentTitle() + QStringLiteral(" - Tornivo Help"));
    });
    // There is no history yet; from here on the browser's signals switch both buttons.
    m_pBack->setEnabled(false);
    m_pForward->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pBack);
    buttons->addWidget(m_pForward);
    buttons->addWidget(home);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_pBrowser, 1);
    resize(640, 560);
}

CHelpWindow* CHelpWindow::Open(QWidget* owner, const QString& page) {
    if (s_window && s_window->parentWidget() != owner) {
        s_window->close();
        // Closing only schedules the deletion, so the pointer is cleared by hand; otherwise the
        // next test would find the old window and reuse it.
        s_window = nullptr;
    }
    if (!s_window) {
        s_window = new CHelpWindow(owner);
    }
    // Set on each call, since both the Contents button and the link check depend on it.
    s_window->m_contents = HelpPageUrl(page);
    s_window->ShowPage(s_window->m_contents);
    s_window->show();
    s_window->raise();
    s_window->activateWindow();
    return s_window;
}

CHelpWindow* CHelpWindow::Current() {
    return s_window;
}

// Loads the page without checking it. A link's target must pass IsHelpPage first, as
// OnAnchorClicked sees to.
void CHelpWindow::ShowPage(const QUrl& page) {
    m_pBrowser->setSource(page);
}

bool CHelpWindow::IsHelpPage(const QUrl& page) const {
    if (page.scheme() != m_contents.scheme() || page.host() != m_contents.host()) {
        return false;
    }
    // Normalised, so "../" cannot climb out of the pages' folder.
    const QString path = QUrl(page).adjusted(QUrl::NormalizePathSegments).path();
    // With contents at "/help/index.html", "/help/a/../b.html" becomes "/help/b.html" and is
    // accepted, while "/help/../x.html" becomes "/x.html" and is refused.
    return path.startsWith(Folder(m_contents)) && !path.contains(QStringLiteral("/../"));
}

void CHelpWindow::OnAnchorClicked(const QUrl& link) {
    // Links are relative to the page shown, not to the contents page: "c.html" on
    // "qrc:/help/a/b.html" means "qrc:/help/a/c.html". A bare "#part" resolves to the same page
    // and so stays in the window.
    const QUrl target = m_pBrowser->source().resolved(link);
    const QString scheme = target.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        platform::OpenWebAddress(target.toString(QUrl::FullyEncoded).toStdString());
        return;
    }
    if (IsHelpPage(target)) {
        ShowPage(target);
    }
}

// ---- The context-help popup

CHelpPopup::CHelpPopup(QWidget* owner, const QString& text, const QColor& foreground,
                       const QColor& background)
    : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("HelpPopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    // Plain text, so that a "<" in a topic is shown as it is and not read as markup.
    setTextFormat(Qt::PlainText);
    setText(text);
    setWordWrap(true);
    setMargin(6);
    QFont font(platform::FontFamilyFor("Arial"));
    font.setPointSize(8);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    colours.setColor(QPalette::WindowText, foreground);
    setPalette(colours);
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    setMaximumWidth(kPopupMaxWidth);
    // Show needs the final width and height to place the popup before it is first shown.
    adjustSize();
    // Like a tool tip, it goes at the next click or key anywhere in the program.
    qApp->installEventFilter(this);
}

CHelpPopup* CHelpPopup::Show(QWidget* owner, const QString& text, const QPoint& at,
                             const QColor& foreground, const QColor& background) {
    if (s_popup) {
        s_popup->close();
    }
    s_popup = new CHelpPopup(owner, text, foreground, background);
    QPoint place = at;
    // Kept on the screen the point is on.
    if (const QScreen* screen = QGuiApplication::screenAt(at)) {
        const QRect area = screen->availableGeometry();
        // On an area from 0 to 1919, a popup 200 wide asked for at 1900 moves to 1719. The inner
        // max keeps the upper bound from falling below the lower one, which std::clamp requires; a
        // popup wider than the area starts at its left edge.
        place.setX(std::clamp(place.x(), area.left(),
                              std::max(area.left(), area.right() - s_popup->width())));
        place.setY(std::clamp(place.y(), area.top(),
                              std::max(area.top(), area.bottom() - s_popup->height())));
    }
    s_popup->move(place);
    s_popup->show();
    return s_popup;
}

CHelpPopup* CHelpPopup::Current() {
    return s_popup;
}

// The event is only observed and then passed on, so the click or key that closes the popup still
// does its usual work.
bool CHelpPopup::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::ApplicationDeactivate:
            close();
            break;
        default:
            break;
    }
    return QLabel::eventFilter(watched, event);
}
