#pragma once

#include <map>
#include <string>

#include "platform/registry.h"

namespace platform {

// A registry held in memory, for tests. SetWritable(false) makes every write fail, as a
// store on a read-only disk would.
class MemoryRegistry : public Registry {
public:
    bool CreateKey(std::string_view key) override;
    std::optional<RegistryValue> QueryValue(std::string_view key, std::string_view name) override;
    bool SetValue(std::string_view key, std::string_view name, const RegistryValue& value) override;
    bool DeleteValue(std::string_view key, std::string_view name) override;

    void SetWritable(bool writable) { m_writable = writable; }
    void Clear() { m_keys.clear(); }
    bool HasKey(std::string_view key) const;

private:
    static std::string Fold(std::string_view key);

    bool m_writable = true;
    std::map<std::string, std::map<std::string, RegistryValue>> m_keys;
};

}  // namespace platform
