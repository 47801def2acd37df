#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

class QMenu;
class QWidget;

// Asking for help on one thing: F1 on a highlighted menu item asks about its command, and in
// context-help mode the next click asks about whatever it lands on (a menu item or toolbar
// button: its command; a control of a panel: the control; anything else: the main window).
// Escape or a right click leaves the mode without asking.
class ContextHelp : public QObject {
    Q_OBJECT
public:
    using Request = std::function<void(std::uint32_t helpId)>;

    // frameHelpId is what the main window itself answers to.
    ContextHelp(QWidget& frame, std::uint32_t frameHelpId, Request request);
    ~ContextHelp() override;

    void WatchMenu(QMenu* menu);
    void Enter();
    void Leave();
    bool IsActive() const { return m_bActive; }

    // The help id of a point of a widget.
    std::uint32_t HelpIdAt(QWidget* widget, const QPoint& pos) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool InFrame(QWidget* widget) const;
    static void CloseMenus();

    QWidget& m_frame;
    std::uint32_t m_nFrameHelpId;
    Request m_request;
    bool m_bActive = false;
};
