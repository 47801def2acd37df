#pragma once

#include <QLabel>
#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

// The window that shows the help pages, with Back, Forward and Contents. Links between pages
// stay in it; web links (http and https only) go to the browser; every other link is ignored.
// One window serves every request.
class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the window (made at first use, owned by owner when given) at the page.
    static CHelpWindow* Open(QWidget* owner, const QString& page);
    // The open help window; nullptr when there is none.
    static CHelpWindow* Current();

    QTextBrowser* Browser() const { return m_pBrowser; }
    QUrl Contents() const { return m_contents; }
    // Follows a link of the page shown, as a click on it does.
    void OnAnchorClicked(const QUrl& link);

private:
    explicit CHelpWindow(QWidget* owner);
    void ShowPage(const QUrl& page);
    // Whether the page is one of the help pages: beside the contents page or below it.
    bool IsHelpPage(const QUrl& page) const;

    QTextBrowser* m_pBrowser = nullptr;
    QToolButton* m_pBack = nullptr;
    QToolButton* m_pForward = nullptr;
    QUrl m_contents;
};

// A context-help popup: a short text in a small box at a point, until the next click or key.
// A new popup replaces the one showing.
class CHelpPopup : public QLabel {
    Q_OBJECT
public:
    static CHelpPopup* Show(QWidget* owner, const QString& text, const QPoint& at,
                            const QColor& foreground, const QColor& background);
    static CHelpPopup* Current();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CHelpPopup(QWidget* owner, const QString& text, const QColor& foreground,
               const QColor& background);
};

// The page address of a path: ":/..." for the pages built into the program, else a local file.
QUrl HelpPageUrl(const QString& path);
