#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The program keeps its settings as typed values under one key per program, the layout that
// stored settings already have.
inline constexpr std::string_view kMakerKey = "Software\\Tornivo, LLC";
inline constexpr std::string_view kProgramKey = "Software\\Tornivo, LLC\\Tornivo";
// The recent-file list, kept as the framework keeps it: values "File1" … "File6" of this subkey.
inline constexpr std::string_view kRecentFileListKey =
    "Software\\Tornivo, LLC\\Tornivo\\Recent File List";
inline constexpr std::string_view kRecentFileValuePrefix = "File";
inline constexpr int kRecentFileListSize = 6;

enum class RegistryType : std::uint8_t { Text, Number, MultiText };

struct RegistryValue {
    RegistryType type = RegistryType::Text;
    std::string text;                // Text
    std::uint32_t number = 0;        // Number (32 bits, as stored)
    std::vector<std::string> texts;  // MultiText

    static RegistryValue MakeText(std::string value);
    static RegistryValue MakeNumber(std::uint32_t value);
    static RegistryValue MakeMultiText(std::vector<std::string> values);

    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

// A store of typed values under keys such as kProgramKey. Keys are backslash-separated paths.
// Every call fails quietly: a store that cannot be read answers nothing, one that cannot be
// written says false, and the caller carries on with what it has in memory.
class Registry {
public:
    virtual ~Registry() = default;

    // Makes sure the key exists. False when it cannot be made.
    virtual bool CreateKey(std::string_view key) = 0;
    virtual std::optional<RegistryValue> QueryValue(std::string_view key,
                                                    std::string_view name) = 0;
    virtual bool SetValue(std::string_view key, std::string_view name,
                          const RegistryValue& value) = 0;
    virtual bool DeleteValue(std::string_view key, std::string_view name) = 0;
};

// The store the program uses. It is ready from the first call, even during static
// initialisation, since the settings read it before main() runs. The program links the
// store in the user's config folder; the model's tests link an in-memory one.
Registry& ProgramRegistry();

}  // namespace platform
