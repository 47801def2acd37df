#pragma once

#include <optional>
#include <string>
#include <string_view>

class QWidget;

// Where the project commands ask the user for a name.
class NamePrompt {
public:
    virtual ~NamePrompt() = default;
    // Shows label (also the caption) and name for editing; the text on OK, nothing on Cancel.
    virtual std::optional<std::string> AskName(const std::string& label,
                                               const std::string& name) = 0;
};

// Where the project commands ask the user for an existing file to attach.
class OpenFilePrompt {
public:
    virtual ~OpenFilePrompt() = default;
    // filter in the program's own form, "Text File (*.txt)|*.txt|...||"; defaultExtension
    // without a dot, empty for none. The chosen path, or nothing on Cancel.
    virtual std::optional<std::string> AskOpenFileName(std::string_view filter,
                                                       std::string_view defaultExtension) = 0;
};

// The name prompt CDlgName.
class DialogNamePrompt : public NamePrompt {
public:
    explicit DialogNamePrompt(QWidget* parent) : m_parent(parent) {}
    std::optional<std::string> AskName(const std::string& label, const std::string& name) override;

private:
    QWidget* m_parent;
};

// The file-open dialog: the file must exist.
class FileDialogOpenPrompt : public OpenFilePrompt {
public:
    explicit FileDialogOpenPrompt(QWidget* parent) : m_parent(parent) {}
    std::optional<std::string> AskOpenFileName(std::string_view filter,
                                               std::string_view defaultExtension) override;

private:
    QWidget* m_parent;
};

// Whether a name typed for a project item is empty or only blanks.
bool IsBlank(std::string_view name);

// The file dialog's filter for a filter of the program's form: "JPEG IMAGE (*.jpg;*.jpeg)|
// *.jpg;*.jpeg|BITMAP (*.bmp)|*.bmp||" gives "JPEG IMAGE (*.jpg *.jpeg);;BITMAP (*.bmp)".
std::string FileDialogFilter(std::string_view filter);
