#pragma once

#include "platform/background.h"

namespace platform {

// Makes RunInBackground run work on a thread pool of its own (never Qt's global one, on which Qt
// paints large areas in pieces) and landed through the event loop of the application's thread.
// Call it on that thread, with the application made. The application's end waits for the work
// still running; what has not landed by then never lands.
void InstallQtBackgroundRunner();

}  // namespace platform
