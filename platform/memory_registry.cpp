/*
 * Answers registry calls from a map of keys, each holding its own map of values. A key is folded
 * before it touches the map, so "Soft\App" and "SOFT\app" reach one entry.
 */
#include "platform/memory_registry.h"

#include <cctype>

namespace platform {

// Registry keys are case-insensitive; value names are kept as given.
std::string MemoryRegistry::Fold(std::string_view key) {
    std::string folded(key);
    for (char& c : folded) {
        // Without the unsigned char cast, a negative char would be undefined behaviour in tolower.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folded;
}

bool MemoryRegistry::CreateKey(std::string_view key) {
    if (!m_writable) {
        // While read-only, a key that already exists still counts as success.
        return HasKey(key);
    }
    // An existing key keeps its values.
    m_keys.try_emplace(Fold(key));
    return true;
}

bool MemoryRegistry::HasKey(std::string_view key) const {
    return m_keys.count(Fold(key)) != 0;
}

std::optional<RegistryValue> MemoryRegistry::QueryValue(std::string_view key,
                                                        std::string_view name) {
    auto k = m_keys.find(Fold(key));
    if (k == m_keys.end()) {
        return std::nullopt;
    }
    auto v = k->second.find(std::string(name));
    if (v == k->second.end()) {
        return std::nullopt;
    }
    return v->second;
}

bool MemoryRegistry::SetValue(std::string_view key, std::string_view name,
                              const RegistryValue& value) {
    if (!m_writable) {
        return false;
    }
    // Creates a missing key, so CreateKey need not come first; an existing value is replaced.
    m_keys[Fold(key)][std::string(name)] = value;
    return true;
}

bool MemoryRegistry::DeleteValue(std::string_view key, std::string_view name) {
    if (!m_writable) {
        return false;
    }
    auto k = m_keys.find(Fold(key));
    // False when key or value is absent. A key emptied here remains, so HasKey still finds it.
    return k != m_keys.end() && k->second.erase(std::string(name)) != 0;
}

}  // namespace platform
