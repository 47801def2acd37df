#pragma once

#include <string>

class SiblingHost;

// Opening a project while the program already runs: a second start hands the file to the
// running program over the sibling socket (HandOffToRunningProgram) and ends, and the running
// program opens it in its own window, as Open would.

// The running program's side: raises the frame, and once no modal window is open, asks to save
// the changes and opens path. False, and nothing done, for a path that is not absolute.
bool ReceiveOpenRequest(SiblingHost& frame, const std::string& path);
