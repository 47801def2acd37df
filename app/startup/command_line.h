#pragma once

#include <string>
#include <vector>

// What the command line asks for: a new project, a project to open, or a project to print.
struct CCommandLineInfo {
    enum Shell { FileNew, FileOpen, FilePrint };

    Shell m_nShellCommand = FileNew;
    std::string m_strFileName;
    // The printer "/pt" names; empty for the default printer.
    std::string m_strPrinterName;
};

// Reads the arguments after the program's name: the first one that is no option is the file;
// "/p", "-p" or "--print" asks to print it ("/pt" on the printer that follows the file; the
// driver and port arguments after it are skipped). Other options are ignored. A path that starts
// with '/' is a path, unless it is exactly one of the print switches.
CCommandLineInfo ParseCommandLine(const std::vector<std::string>& args);
