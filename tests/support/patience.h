#pragma once

namespace testsupport {

// How long a test waits for what it expects before it counts as a failure. Waits end as soon as
// the awaited state holds, so a quiet machine never takes long; a sanitizer build with three test
// programs per busy core may take many seconds for a window to come up.
inline constexpr int kPatienceMs = 60000;

}  // namespace testsupport
