#include "platform/background.h"

#include <utility>

namespace platform {
namespace {

BackgroundRunner& TheRunner() {
    static BackgroundRunner runner;
    return runner;
}

}  // namespace

void SetBackgroundRunner(BackgroundRunner runner) {
    TheRunner() = std::move(runner);
}

const BackgroundRunner& CurrentBackgroundRunner() {
    return TheRunner();
}

bool RunInBackground(std::function<void()> work, std::function<void()> landed) {
    const BackgroundRunner& runner = TheRunner();
    if (!runner) {
        return false;
    }
    runner(std::move(work), std::move(landed));
    return true;
}

}  // namespace platform
