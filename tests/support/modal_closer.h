#pragma once

// Closes modal dialogs that a test does not answer itself. A modal dialog runs its own event
// loop, so one that nobody closes would hold the test program until ctest kills it; this closes
// it from a timer instead (Cancel, as a person pressing Escape would) and remembers its name.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class ModalCloser {
public:
    // Closes a modal dialog once it has been open for patienceMs; onClosed hears its object name.
    explicit ModalCloser(int patienceMs, std::function<void(const std::string&)> onClosed = {})
        : m_patienceMs(patienceMs), m_onClosed(std::move(onClosed)) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Check(); });
        m_timer.start();
    }

    const std::vector<std::string>& Closed() const { return m_closed; }

private:
    void Check() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != m_seen) {
            m_seen = modal;
            m_open.start();
            return;
        }
        if (modal == nullptr || m_open.elapsed() < m_patienceMs) {
            return;
        }
        const std::string name = modal->objectName().toStdString();
        m_closed.push_back(name);
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
        m_seen = nullptr;
        if (m_onClosed) {
            m_onClosed(name);
        }
    }

    int m_patienceMs;
    std::function<void(const std::string&)> m_onClosed;
    QTimer m_timer;
    QPointer<QWidget> m_seen;
    QElapsedTimer m_open;
    std::vector<std::string> m_closed;
};

}  // namespace testsupport
