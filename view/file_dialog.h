#pragma once

#include <optional>
#include <string>

class COstrandDoc;
class QFileDialog;

// Runs a file dialog modally: the file chosen (UTF-8), or nothing when it was cancelled or
// closed without a name. Every file dialog starts in the folder a file was last chosen in (kept
// in the settings for the next start), the first time in the user's home folder, and the
// folder of the file chosen becomes the next one's. suggested is a name to propose there, or a
// path whose folder the dialog starts in instead.
std::optional<std::string> RunFileDialog(QFileDialog& dialog, const std::string& suggested = {});

// The file name a save dialog proposes for the current plan: its name with path separators
// replaced, so a plan name never chooses a folder.
std::string PlanFileName(const COstrandDoc& doc);
