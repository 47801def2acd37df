#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Work handed to the background that somebody waits for. Once nobody does any more, it is told
// to stop: long work looks at Stopped() (or hands StopFlag() to what it calls) and gives up.
class BackgroundTask {
public:
    BackgroundTask() = default;
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;
    virtual ~BackgroundTask() = default;

    bool Stopped() const { return m_stop.load(std::memory_order_acquire); }
    // Also a decode waiting for its share of memory gives up at once.
    void Stop();
    const std::atomic<bool>& StopFlag() const { return m_stop; }

private:
    friend class LandingWaiter;
    std::atomic<bool> m_stop{false};
    int m_nWaiters = 0;  // main thread only
};

// Who a paint on screen draws for (a view): work the paint started in the background tells it
// when it lands, so that it paints again, and work that no other waiter holds is stopped when it
// goes. Main thread only.
class LandingWaiter {
public:
    explicit LandingWaiter(std::function<void()> landed);
    ~LandingWaiter();
    LandingWaiter(const LandingWaiter&) = delete;
    LandingWaiter& operator=(const LandingWaiter&) = delete;

    // Waits for task too, until it lands; once is enough.
    void Hold(const std::shared_ptr<BackgroundTask>& task);
    // task has landed: lets go of it and tells the owner.
    void Landed(const BackgroundTask& task);
    // Tasks held and not landed yet.
    std::size_t Holding() const { return m_held.size(); }

private:
    std::function<void()> m_landed;
    std::vector<std::shared_ptr<BackgroundTask>> m_held;
};

// Runs work on another thread, then landed on the main thread from its event loop. landed runs
// after work has ended, and not at all when the program ends first; a runner that ends stops
// the tasks it still runs.
using BackgroundRunner =
    std::function<void(std::shared_ptr<BackgroundTask> task, std::function<void()> work,
                       std::function<void()> landed)>;

// The runner in use; none until the application (or a test) installs one. Main thread only.
void SetBackgroundRunner(BackgroundRunner runner);
const BackgroundRunner& CurrentBackgroundRunner();

// Hands work and landed to the runner; false, with nothing run, when there is none, so that the
// caller does the work itself.
bool RunInBackground(std::shared_ptr<BackgroundTask> task, std::function<void()> work,
                     std::function<void()> landed);

// Tells every task handed over that has not ended to stop: the program is ending and nothing will
// wait for them. Main thread only.
void StopBackgroundWork();

}  // namespace platform
