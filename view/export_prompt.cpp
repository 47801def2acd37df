/*
 * Configures a Qt save dialog from the export's file type and leaves running it to RunFileDialog.
 */
#include "view/export_prompt.h"

#include <QFileDialog>

#include "view/file_dialog.h"

std::optional<std::string> FileDialogExportPrompt::AskSaveFileName(const std::string& initialName) {
    QFileDialog dialog(m_parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile also accepts a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString::fromLatin1(m_type.extension));
    dialog.setNameFilter(QString::fromLatin1(m_type.filter));
    return RunFileDialog(dialog, initialName);
}
