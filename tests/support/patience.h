#pragma once

#include <chrono>
#include <thread>

namespace testsupport {

// How long a test waits for what it expects before it counts as a failure. Waits end as soon as
// the awaited state holds, so a quiet machine never takes long; a sanitizer build with three test
// programs per busy core may take many seconds for a window to come up.
inline constexpr int kPatienceMs = 60000;

// Until condition holds, or the tests' patience runs out; for threads of the test's own, with no
// event loop to turn.
template <typename Condition>
bool Eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

}  // namespace testsupport
