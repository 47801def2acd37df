#pragma once

#include <optional>
#include <string>

// The running program's file version as "major.minor.patch.build"; nothing when the build did
// not stamp one into the program.
std::optional<std::string> GetFileVersionString();

// The running program's version, "major.minor.patch.build".
std::string ProgramVersionText();
