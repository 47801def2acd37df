#include "platform/qt/background_qt.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <utility>

namespace platform {

namespace {

// The threads the work runs on, and the object its landings are delivered to. The work has a
// pool of its own: Qt paints large areas in pieces on its global pool and waits for them, so a
// long decode there would hold up the very paint it was moved away from.
class BackgroundWorkers : public QObject {
public:
    BackgroundWorkers() { m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1)); }
    // Work still running lands here: it is stopped and waited for while this object is whole,
    // and its landing goes, unrun, with the object. Nobody waits for it any more, so the program
    // ends as soon as the work notices.
    ~BackgroundWorkers() override {
        m_pool.clear();
        StopBackgroundWork();
        m_pool.waitForDone();
    }

    void Start(std::function<void()> work, std::function<void()> landed) {
        m_pool.start([this, work = std::move(work), landed = std::move(landed)]() mutable {
            work();
            QMetaObject::invokeMethod(this, std::move(landed), Qt::QueuedConnection);
        });
    }

private:
    QThreadPool m_pool;
};

QPointer<BackgroundWorkers>& Workers() {
    static QPointer<BackgroundWorkers> workers;
    return workers;
}

// Run as the application ends, before it takes its own threads down: the work still running is
// waited for and nothing more is handed over.
void EndBackgroundWorkers() {
    SetBackgroundRunner(nullptr);
    delete Workers().data();
}

}  // namespace

void InstallQtBackgroundRunner() {
    QPointer<BackgroundWorkers>& workers = Workers();
    if (workers.isNull() && QCoreApplication::instance() != nullptr) {
        workers = new BackgroundWorkers;
        qAddPostRoutine(EndBackgroundWorkers);
    }
    BackgroundWorkers* const target = workers.data();
    if (target == nullptr) {
        SetBackgroundRunner(nullptr);
        return;
    }
    // The tasks are known to RunInBackground, which stops them when told to.
    SetBackgroundRunner([target](std::shared_ptr<BackgroundTask> /*task*/,
                                 std::function<void()> work, std::function<void()> landed) {
        target->Start(std::move(work), std::move(landed));
    });
}

}  // namespace platform
