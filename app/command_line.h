#pragma once

#include <string>
#include <vector>

// What the command line asks for: a new project, a project to open, or a project to print.
struct CCommandLineInfo {
    enum Shell { FileNew, FileOpen, FilePrint };

    Shell m_nShellCommand = FileNew;
    std::string m_strFileName;
};

// Reads the arguments after the program's name: the first one that is no option is the file;
// "/p", "-p" or "--print" asks to print it ("/pt" with a printer as well, its printer, driver
// and port arguments skipped). Other options are ignored. A path that starts with '/' is a path,
// unless it is exactly one of the print switches.
CCommandLineInfo ParseCommandLine(const std::vector<std::string>& args);
