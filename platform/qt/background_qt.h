#pragma once

#include "platform/background.h"

namespace platform {

// Makes RunInBackground run work on a thread pool of its own (never Qt's global one, on which Qt
// paints large areas in pieces) and landed through the event loop of the application's thread.
// Call it on that thread, with the application made. As the application ends, the tasks still
// running are stopped and waited for, work not started is dropped, and nothing more lands.
void InstallQtBackgroundRunner();

}  // namespace platform
