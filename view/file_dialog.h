#pragma once

#include <optional>
#include <string>

class QFileDialog;

// Runs a file dialog modally: the file chosen (UTF-8), or nothing when it was cancelled or
// closed without a name.
std::optional<std::string> RunFileDialog(QFileDialog& dialog);
