/*
 * Sends the project file named on the command line to a listening program and reduces its reply to
 * a yes or no.
 */
#include "app/startup/second_start.h"

#include <QFileInfo>

#include "app/sibling/sibling_link.h"

bool HandOffToRunningProgram(const CCommandLineInfo& info, const std::string& serverName,
                             int timeoutMs) {
    if (info.m_nShellCommand != CCommandLineInfo::FileOpen || info.m_strFileName.empty()) {
        return false;
    }
    // The running program has a working folder of its own.
    const std::string path =
        QFileInfo(QString::fromStdString(info.m_strFileName)).absoluteFilePath().toStdString();
    const std::optional<std::int32_t> answer = sibling::SendCopyData(
        serverName, sibling::kOpenFileCode, sibling::JoinStrings({path}), timeoutMs);
    // No answer and an answer of 0 both give false, so InitInstance carries on and opens the
    // project itself.
    return answer.has_value() && *answer != 0;
}
