/*
 * Runs file dialogs around one folder remembered in g_settings: StartFolder reads it before the
 * dialog opens, RunFileDialog updates it after a choice.
 */
#include "view/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "document/ostrand_doc.h"
#include "model/settings.h"

namespace {

// Not the folder the program was started from: that is wherever a launcher or a shell stood.
QString StartFolder() {
    const QString last = QString::fromStdString(g_settings.m_strLastFolder);
    // A remembered folder that has since gone fails isDir, so the home folder is used.
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

}  // namespace

std::optional<std::string> RunFileDialog(QFileDialog& dialog, const std::string& suggested) {
    dialog.setDirectory(StartFolder());
    if (!suggested.empty()) {
        // Must follow setDirectory, so that a path in suggested overrides the start folder.
        dialog.selectFile(QString::fromStdString(suggested));
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty()) {
        return std::nullopt;
    }
    // Reached only with a chosen file, so cancelling keeps the remembered folder.
    g_settings.SetLastFolder(QFileInfo(files.front()).absolutePath().toStdString());
    return files.front().toStdString();
}

std::string PlanFileName(const COstrandDoc& doc) {
    std::string name = doc.GetCurrentPlan() != nullptr ? doc.GetCurrentPlan()->m_strName : "";
    for (char& c : name) {
        // Both separators are replaced on every platform: "a/b\c" becomes "a_b_c".
        if (c == '/' || c == '\\') {
            c = '_';
        }
    }
    return name;
}
