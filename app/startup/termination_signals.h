#pragma once

#include <QObject>
#include <csignal>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT (a logout, `kill`, Ctrl+C in a terminal) handed to the event loop:
// the handler only writes the signal's number into a pipe, and received() is emitted on the UI
// thread when the loop reads it, so the program can end the way closing its window ends it.
//
// One object for the whole program, made after the QApplication; it puts the previous handlers
// back when it goes.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe could not be made: the signals then keep their default action.
    bool IsInstalled() const { return m_pNotifier != nullptr; }

signals:
    void received(int signalNumber);

private:
    void OnReadable();

    QSocketNotifier* m_pNotifier = nullptr;
    struct sigaction m_previous[3]{};
};
