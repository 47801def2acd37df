// The program's settings store: the INI file in the user's config folder. Kept in a file of its
// own so that test programs linking their own store never pull this one in.
#include "platform/qt/settings_registry.h"

namespace platform {

namespace {

SettingsRegistry& TheProgramStore() {
    static SettingsRegistry registry(
        SettingsRegistry::DefaultFilePath(),
        SettingsRegistry::KeptList{kRecentFileListKey, kRecentFileValuePrefix,
                                   kRecentFileListSize});
    return registry;
}

}  // namespace

Registry& ProgramRegistry() {
    return TheProgramStore();
}

std::string TakeProgramStoreNotice() {
    return TheProgramStore().TakeNotice();
}

}  // namespace platform
