/*
 * Hands work to one installed runner and stops it once nobody wants the result. RunInBackground
 * passes a task on and keeps a weak pointer to it, through which StopBackgroundWork can reach it
 * later. A LandingWaiter counts itself on each task it holds. The runner, the list and the counts
 * have no lock and belong to the main thread; the stop flag is atomic, for work to read elsewhere.
 */
#include "platform/background.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/decode_budget.h"

namespace platform {
namespace {

BackgroundRunner& TheRunner() {
    static BackgroundRunner runner;
    return runner;
}

// What has been handed to the runner and may still run.
std::vector<std::weak_ptr<BackgroundTask>>& HandedTasks() {
    static std::vector<std::weak_ptr<BackgroundTask>> tasks;
    return tasks;
}

}  // namespace

void BackgroundTask::Stop() {
    m_stop.store(true, std::memory_order_release);
    // Comes after the store: a waiting decode that woke before the flag was set would go back to
    // sleep.
    DecodeBudget::Shared().Wake();
}

LandingWaiter::LandingWaiter(std::function<void()> landed) : m_landed(std::move(landed)) {}

LandingWaiter::~LandingWaiter() {
    for (const std::shared_ptr<BackgroundTask>& task : m_held) {
        // With two waiters, the first to go takes the count from 2 to 1 and the work runs on; the
        // second reaches 0 and stops it.
        if (--task->m_nWaiters == 0) {
            task->Stop();
        }
    }
}

void LandingWaiter::Hold(const std::shared_ptr<BackgroundTask>& task) {
    if (!task || std::find(m_held.begin(), m_held.end(), task) != m_held.end()) {
        return;
    }
    m_held.push_back(task);
    ++task->m_nWaiters;
}

void LandingWaiter::Landed(const BackgroundTask& task) {
    const auto found = std::find_if(m_held.begin(), m_held.end(),
                                    [&task](const auto& held) { return held.get() == &task; });
    if (found == m_held.end()) {
        return;
    }
    --(*found)->m_nWaiters;
    // Erased before the callback, which may then call Hold or Holding and find the task gone.
    m_held.erase(found);
    if (m_landed) {
        m_landed();
    }
}

void SetBackgroundRunner(BackgroundRunner runner) {
    TheRunner() = std::move(runner);
}

const BackgroundRunner& CurrentBackgroundRunner() {
    return TheRunner();
}

bool RunInBackground(std::shared_ptr<BackgroundTask> task, std::function<void()> work,
                     std::function<void()> landed) {
    const BackgroundRunner& runner = TheRunner();
    if (!runner) {
        return false;
    }
    std::vector<std::weak_ptr<BackgroundTask>>& handed = HandedTasks();
    std::erase_if(handed, [](const std::weak_ptr<BackgroundTask>& held) { return held.expired(); });
    if (task) {
        // Copied before task is moved into the runner below; a null task still runs, but
        // StopBackgroundWork cannot reach it.
        handed.push_back(task);
    }
    runner(std::move(task), std::move(work), std::move(landed));
    return true;
}

void StopBackgroundWork() {
    for (const std::weak_ptr<BackgroundTask>& held : HandedTasks()) {
        if (const std::shared_ptr<BackgroundTask> task = held.lock()) {
            task->Stop();
        }
    }
}

}  // namespace platform
