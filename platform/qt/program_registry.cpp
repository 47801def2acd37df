// The program's settings store: the INI file in the user's config folder. Kept in a file of its
// own so that test programs linking their own store never pull this one in.
#include "platform/qt/settings_registry.h"

namespace platform {

Registry& ProgramRegistry() {
    static SettingsRegistry registry(SettingsRegistry::DefaultFilePath());
    return registry;
}

}  // namespace platform
