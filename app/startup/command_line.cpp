/*
 * Collects the file, printer and print flag in one left-to-right pass, and chooses the command
 * only after the last argument, so switches and file may come in either order.
 */
#include "app/startup/command_line.h"

CCommandLineInfo ParseCommandLine(const std::vector<std::string>& args) {
    CCommandLineInfo info;
    bool print = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "/p" || arg == "-p" || arg == "--print") {
            print = true;
        } else if (arg == "/pt") {
            print = true;
            // The printer, its driver and its port follow the file.
            if (info.m_strFileName.empty() && i + 1 < args.size()) {
                info.m_strFileName = args[++i];
            }
            if (i + 1 < args.size()) {
                info.m_strPrinterName = args[i + 1];
            }
            // Steps over printer, driver and port: with "/pt", file, printer, driver, port, i is 1
            // after the file, becomes 4 here, and the loop's own increment ends it at 5.
            i += 3;
        } else if (arg.size() > 1 && arg[0] == '-') {
            continue;
        } else if (info.m_strFileName.empty()) {
            info.m_strFileName = arg;
        }
    }
    if (print) {
        info.m_nShellCommand = CCommandLineInfo::FilePrint;
    } else if (!info.m_strFileName.empty()) {
        info.m_nShellCommand = CCommandLineInfo::FileOpen;
    }
    return info;
}
