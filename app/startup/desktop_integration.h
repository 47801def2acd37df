#pragma once

#include <string>
#include <vector>

// The desktop's knowledge of the program: the "*.tvo" file type (shared-mime-info), the
// launcher that opens such files and the icon. `cmake --install` puts them in the system
// folders; a program run from its build folder registers them for the user instead.
namespace desktop {

// The launcher for a program at exePath: the installed entry with that program in Exec; with
// no path, resources/tornivo.desktop as the program carries it.
std::string DesktopEntryFor(const std::string& exePath);

// Writes, under the data folder dataHome (~/.local/share), each of mime/packages/tornivo.xml,
// applications/tornivo.desktop and icons/hicolor/scalable/apps/tornivo.svg that is missing.
// Returns the files written; an existing file is never touched.
std::vector<std::string> WriteMissingFiles(const std::string& dataHome, const std::string& exePath);

// At start-up: registers the program for the user when the files are missing, then lets
// update-mime-database and update-desktop-database refresh the caches in the background when
// they exist. Never waits, never reports; does nothing when TORNIVO_NO_DESKTOP_REGISTRATION is
// set.
void RegisterForUser();

}  // namespace desktop
