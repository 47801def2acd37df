#include "platform/qt/background_qt.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <utility>

namespace platform {

void InstallQtBackgroundRunner() {
    // Landings are delivered to an object of the application's: it outlives the wait for the
    // pool at the application's end, and calls still queued for it go with it, unrun.
    static QPointer<QObject> receiver;
    if (receiver.isNull() && QCoreApplication::instance() != nullptr) {
        receiver = new QObject(QCoreApplication::instance());
    }
    QObject* const target = receiver.data();
    if (target == nullptr) {
        SetBackgroundRunner(nullptr);
        return;
    }
    SetBackgroundRunner([target](std::function<void()> work, std::function<void()> landed) {
        QThreadPool::globalInstance()->start(
            [target, work = std::move(work), landed = std::move(landed)]() mutable {
                work();
                QMetaObject::invokeMethod(target, std::move(landed), Qt::QueuedConnection);
            });
    });
}

}  // namespace platform
