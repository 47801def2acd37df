/*
 * Asks the project commands' questions with real dialogs, building a new one for each question and
 * giving back an empty result on Cancel. The file prompt passes the program's bar-separated filter
 * through FileDialogFilter before Qt sees it. Names come back unchecked, and IsBlank lets the
 * caller judge them.
 */
#include "app/commands/project_prompts.h"

#include <QFileDialog>
#include <QStringList>
#include <vector>

#include "app/dialogs/name_dialog.h"
#include "platform/ui.h"
#include "view/file_dialog.h"

std::optional<std::string> DialogNamePrompt::AskName(const std::string& label,
                                                     const std::string& name) {
    CDlgName dialog(m_parent);
    dialog.m_strLabel = label;
    dialog.m_strName = name;
    if (dialog.DoModal() != platform::IDOK) {
        return std::nullopt;
    }
    return dialog.m_strName;
}

std::optional<std::string> FileDialogOpenPrompt::AskOpenFileName(
    std::string_view filter, std::string_view defaultExtension) {
    QFileDialog dialog(m_parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromStdString(FileDialogFilter(filter)));
    // Qt adds this suffix to a typed name that has none: with "jpg", "oak" becomes "oak.jpg".
    if (!defaultExtension.empty()) {
        dialog.setDefaultSuffix(QString::fromUtf8(defaultExtension.data(),
                                                  static_cast<qsizetype>(defaultExtension.size())));
    }
    return RunFileDialog(dialog);
}

bool IsBlank(std::string_view name) {
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).trimmed().isEmpty();
}

std::string FileDialogFilter(std::string_view filter) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Equality is allowed so that the text after a final bar counts as an empty part: "A
    // (*.a)|*.a||" splits into "A (*.a)", "*.a" and two empty parts.
    while (start <= filter.size()) {
        const std::size_t bar = filter.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? filter.size() : bar;
        parts.push_back(filter.substr(start, end - start));
        if (bar == std::string_view::npos) {
            break;
        }
        start = bar + 1;
    }
    std::string out;
    // Takes parts two at a time; a last description without patterns is dropped.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string_view description = parts[i];
        std::string patterns(parts[i + 1]);
        if (description.empty() || patterns.empty()) {
            break;  // the empty pair that ends the list
        }
        // The description's own "(...)" is replaced by the patterns the dialog reads.
        if (const std::size_t open = description.rfind('(');
            open != std::string_view::npos && description.back() == ')') {
            description = description.substr(0, open);
        }
        // Cutting "BITMAP (*.bmp)" at the bracket leaves "BITMAP " with a blank, which would
        // double the one added below.
        while (!description.empty() && description.back() == ' ') {
            description.remove_suffix(1);
        }
        // Qt separates the patterns of one filter by blanks, and whole filters by ";;".
        for (char& c : patterns) {
            if (c == ';') {
                c = ' ';
            }
        }
        if (!out.empty()) {
            out += ";;";
        }
        out += std::string(description) + " (" + patterns + ")";
    }
    return out;
}
