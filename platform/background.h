#pragma once

#include <functional>

namespace platform {

// Runs work on another thread, then landed on the main thread from its event loop. landed runs
// after work has ended, and not at all when the program ends first.
using BackgroundRunner =
    std::function<void(std::function<void()> work, std::function<void()> landed)>;

// The runner in use; none until the application (or a test) installs one. Main thread only.
void SetBackgroundRunner(BackgroundRunner runner);
const BackgroundRunner& CurrentBackgroundRunner();

// Hands work and landed to the runner; false, with nothing run, when there is none, so that the
// caller does the work itself.
bool RunInBackground(std::function<void()> work, std::function<void()> landed);

}  // namespace platform
