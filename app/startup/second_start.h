#pragma once

#include <string>

#include "app/startup/command_line.h"

// Opening a project while the program already runs: the new process hands the file to the
// running program over the sibling socket and ends (the running program's side is
// ReceiveOpenRequest).

// How long a second start waits for the running program to take the file before it starts on
// its own.
inline constexpr int kShellOpenTimeoutMs = 10000;

// For a command line that opens a project, hands the file's absolute path to the program
// listening at serverName. True when that program took it; false when none listens there or it
// refused, and always for a command line that does not open a project (a print runs in the
// process that was asked).
bool HandOffToRunningProgram(const CCommandLineInfo& info, const std::string& serverName,
                             int timeoutMs = kShellOpenTimeoutMs);
