#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/registry.h"

class QSettings;

namespace platform {

// The program's registry key kept as an INI file through QSettings. The file stands for
// kProgramKey: its values are the key's values and its groups the key's subkeys. The maker's
// key above it always exists; any other key is not ours and cannot be made.
//
// The file is read only when it is a regular file (a link to one will do) and what would be
// kept of it stays within kMaxFileBytes: a named pipe, a folder or a device in its place, a
// file far larger than anything the program writes, and a file that cannot be parsed, are moved
// aside (".damaged") so the settings work again, and the user is told once (TakeNotice).
//
// Each value is stored with its type, so that a number stays a number and a multi-string keeps
// its items: "Display=dword, 2", "Saw%20Kerf=sz, 0.125000", "CustomSpecies=multi_sz, a, b".
class SettingsRegistry : public Registry {
public:
    // The program writes well under 64 KB of settings; an older version could leave a species
    // name of up to 1 MB in them, which is dropped as the file is read. A file beyond this is
    // not the program's own.
    static constexpr std::size_t kMaxFileBytes = 2 * 1024 * 1024;

    // A numbered list the program keeps under a subkey: values prefix1 … prefixN. Whatever
    // else that subkey holds is dropped from the file before the file is parsed, so a list that
    // grew without bound costs neither the start nor any later write.
    struct KeptList {
        std::string_view key;
        std::string_view prefix;
        int count = 0;
    };

    explicit SettingsRegistry(const std::string& filePath,
                              std::optional<KeptList> kept = std::nullopt);
    ~SettingsRegistry() override;

    // What had to be done with a file that could not be read, in a sentence for the user; given
    // once, then empty. Empty too when the file was read.
    std::string TakeNotice() { return std::exchange(m_notice, {}); }

    bool CreateKey(std::string_view key) override;
    std::optional<RegistryValue> QueryValue(std::string_view key, std::string_view name) override;
    bool SetValue(std::string_view key, std::string_view name, const RegistryValue& value) override;
    bool DeleteValue(std::string_view key, std::string_view name) override;

    // $XDG_CONFIG_HOME/Tornivo, LLC/Tornivo.conf (else ~/.config/...).
    static std::string DefaultFilePath();

private:
    // Moves the file that cannot be read out of the way and notes why for the user; false when
    // it could not be moved, and the store then keeps nothing.
    bool SetAside(const std::string& reason);

    std::string m_path;
    std::unique_ptr<QSettings> m_settings;  // none when the file could not be set aside
    std::string m_notice;
};

// TakeNotice of the program's own store.
std::string TakeProgramStoreNotice();

}  // namespace platform
