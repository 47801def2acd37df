#pragma once

#include <optional>
#include <string>

class QWidget;

// Where an export asks the user for the file to write.
class ExportPrompt {
public:
    virtual ~ExportPrompt() = default;
    // The path to write, or nothing when the user cancels. initialName is the suggested file
    // name; the answer gets the export's extension when it has none, and an existing file is
    // only chosen once the user agreed to replace it.
    virtual std::optional<std::string> AskSaveFileName(const std::string& initialName) = 0;
};

// What an export's save dialog offers: its one filter and the extension a name without one
// gets.
struct ExportFileType {
    const char* filter;
    const char* extension;
};

inline constexpr ExportFileType kCsvFileType{"CSV (Comma delimited)(*.csv)", "csv"};
inline constexpr ExportFileType kVoluteformFileType{"Voluteform Files (*.vlf)", "vlf"};

// The save dialog every export shows, for its file type; asks before overwriting.
class FileDialogExportPrompt : public ExportPrompt {
public:
    FileDialogExportPrompt(QWidget* parent, ExportFileType type) : m_parent(parent), m_type(type) {}
    std::optional<std::string> AskSaveFileName(const std::string& initialName) override;

private:
    QWidget* m_parent;
    ExportFileType m_type;
};
