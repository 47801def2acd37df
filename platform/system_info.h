#pragma once

#include <optional>
#include <string>

namespace platform {

// Folder of the running executable, without a trailing separator.
std::string ProgramFolder();

// The system's temporary folder ($TMPDIR, else /tmp), with a trailing separator.
std::string TempFolder();

// Minutes to add to local standard time to get UTC (west of UTC is positive), ignoring
// daylight saving. Nothing when the time zone cannot be read.
std::optional<long> StandardTimeZoneBias();

// The user's login name, or an empty text when it cannot be found.
std::string UserName();

}  // namespace platform
