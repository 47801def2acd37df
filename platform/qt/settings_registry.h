#pragma once

#include <memory>
#include <string>

#include "platform/registry.h"

class QSettings;

namespace platform {

// The program's registry key kept as an INI file through QSettings. The file stands for
// kProgramKey: its values are the key's values and its groups the key's subkeys. The maker's
// key above it always exists; any other key is not ours and cannot be made.
//
// A file that cannot be parsed is moved aside (".damaged") so the settings work again.
//
// Each value is stored with its type, so that a number stays a number and a multi-string keeps
// its items: "Display=dword, 2", "Saw%20Kerf=sz, 0.125000", "CustomSpecies=multi_sz, a, b".
class SettingsRegistry : public Registry {
public:
    explicit SettingsRegistry(const std::string& filePath);
    ~SettingsRegistry() override;

    bool CreateKey(std::string_view key) override;
    std::optional<RegistryValue> QueryValue(std::string_view key, std::string_view name) override;
    bool SetValue(std::string_view key, std::string_view name, const RegistryValue& value) override;
    bool DeleteValue(std::string_view key, std::string_view name) override;

    // $XDG_CONFIG_HOME/Tornivo, LLC/Tornivo.conf (else ~/.config/...).
    static std::string DefaultFilePath();

private:
    std::unique_ptr<QSettings> m_settings;
};

}  // namespace platform
