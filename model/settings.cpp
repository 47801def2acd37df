/*
 * Holds the program-wide settings in memory and mirrors them in a registry-like store.
 * Construction first picks the display units from the time zone, then Load lays the acceptable
 * stored values over the defaults, and last the folder for temporary files is chosen. Each setter
 * changes its field before it writes, and a failed write is not reported, so the new value still
 * holds for the session. Ranges are checked when values are read, not when they are set.
 */
#include "model/settings.h"

#include <cmath>
#include <optional>

#include "model/number_text.h"
#include "platform/system_info.h"
#include "platform/temp_files.h"

namespace {

constexpr const char* kSawKerfValue = "Saw Kerf";
constexpr const char* kCenteringHoleValue = "Centering Hole";
constexpr const char* kDisplayValue = "Display";
constexpr const char* kMiterAngleFlagsValue = "MiterAngleFlags";
constexpr const char* kBladeTiltFlagsValue = "BladeTiltFlags";
constexpr const char* kSlopeFlagsValue = "SlopeFlags";
constexpr const char* kDisplayQualityValue = "DisplayQuality";
constexpr const char* kLastFolderValue = "Last Folder";

constexpr std::uint32_t kLargestDisplayUnits = 4;    // millimetres
constexpr std::uint32_t kLargestDisplayQuality = 2;  // texture bitmaps

// Indexed by the angle kind, 0 to 2. The order must match flagFields in Load and the cases in
// GetAngleFlags and SetAngleFlags, or one angle's flags would be stored under another's name.
constexpr const char* kAngleFlagValues[] = {kMiterAngleFlagsValue, kBladeTiltFlagsValue,
                                            kSlopeFlagsValue};

// Values are read by what they hold, whatever type a hand edit or another version gave them.
std::optional<double> ReadDouble(platform::Registry& store, const char* name) {
    std::optional<platform::RegistryValue> value = store.QueryValue(platform::kProgramKey, name);
    if (!value) {
        return std::nullopt;
    }
    switch (value->type) {
        case platform::RegistryType::Text:
            return numtext::TryParseLeadingDouble(value->text);
        case platform::RegistryType::Number:
            return static_cast<double>(value->number);
        case platform::RegistryType::MultiText:
            break;
    }
    return std::nullopt;
}

// Text is cut to its low 32 bits, so "-1" becomes 4294967295, which the callers' range checks turn
// away, and "4294967298" becomes 2. A list of strings counts as no value.
std::optional<std::uint32_t> ReadNumber(platform::Registry& store, const char* name) {
    std::optional<platform::RegistryValue> value = store.QueryValue(platform::kProgramKey, name);
    if (!value) {
        return std::nullopt;
    }
    switch (value->type) {
        case platform::RegistryType::Number:
            return value->number;
        case platform::RegistryType::Text:
            if (std::optional<std::int64_t> number = numtext::TryParseLeadingInt64(value->text)) {
                // Kept to 32 bits, as the number would have been stored.
                return static_cast<std::uint32_t>(*number);
            }
            break;
        case platform::RegistryType::MultiText:
            break;
    }
    return std::nullopt;
}

// Both ends are allowed: a kerf of 0 or of exactly 1.0 passes, 1.01 does not. Infinity and NaN are
// refused.
bool IsLengthUpTo(double inches, double largest) {
    return std::isfinite(inches) && inches >= 0.0 && inches <= largest;
}

}  // namespace

// A bias of 300 (UTC-5) gives 60 and so code 2; 660 gives 420 and so code 4; -60 (UTC+1) wraps to
// a huge number and also gets 4.
int DefaultDisplayUnitsForBias(std::optional<long> standardBiasMinutes) {
    if (!standardBiasMinutes) {
        return 2;
    }
    // One unsigned comparison covers 240 ... 600; anything east of that wraps far above 360.
    const unsigned long offset = static_cast<unsigned long>(*standardBiasMinutes) - 240UL;
    return offset <= 360UL ? 2 : 4;
}

CSettings::CSettings() : CSettings(platform::ProgramRegistry(), platform::StandardTimeZoneBias()) {}

CSettings::CSettings(platform::Registry& store, std::optional<long> standardBiasMinutes)
    : m_nDisplayUnits(DefaultDisplayUnitsForBias(standardBiasMinutes)), m_store(store) {
    // Runs after the units have their time-zone default, so that a stored choice replaces it.
    // m_store is only a reference: the store must outlive this object.
    Load();
    // Attached files live there for the whole session: out of reach of the cleaners of /tmp.
    m_szTempPath = platform::ProgramTempParent();
    if (m_szTempPath.empty()) {
        m_szTempPath = platform::TempFolder();
    }
    if (m_szTempPath.empty()) {
        m_szTempPath = m_szProgramPath;
    }
    if (m_bOldWindows) {
        m_nDisplayQuality = 0;
    }
}

void CSettings::Load() {
    m_szProgramPath = platform::ProgramFolder();

    // Reading goes on even when the key cannot be made: a store that refuses writes may still
    // hold the user's values, and a missing key simply answers nothing.
    OpenProgramKey(true);

    // A stored length that no saw or lathe has would run through every cut: keep the default.
    if (std::optional<double> kerf = ReadDouble(m_store, kSawKerfValue);
        kerf && IsLengthUpTo(*kerf, kLargestSawKerf)) {
        m_dSawKerf = *kerf;
    }
    if (std::optional<double> hole = ReadDouble(m_store, kCenteringHoleValue);
        hole && IsLengthUpTo(*hole, kLargestCenteringHole)) {
        m_dCenteringHole = *hole;
    }
    // Only the codes the setters write are taken; anything else (a hand edit, another version)
    // leaves the default rather than reaching code that indexes by it.
    if (std::optional<std::uint32_t> units = ReadNumber(m_store, kDisplayValue);
        units && *units <= kLargestDisplayUnits) {
        m_nDisplayUnits = static_cast<int>(*units);
    }
    // Unlike the units and the quality, flags are not range-checked but cut to their low byte: a
    // stored 257 is read as 1.
    std::uint8_t* const flagFields[] = {&m_nMiterAngleFlags, &m_nBladeTiltFlags, &m_nSlopeFlags};
    for (int kind = 0; kind < 3; ++kind) {
        if (std::optional<std::uint32_t> flags = ReadNumber(m_store, kAngleFlagValues[kind])) {
            *flagFields[kind] = static_cast<std::uint8_t>(*flags & 0xFFu);
        }
    }
    if (std::optional<std::uint32_t> quality = ReadNumber(m_store, kDisplayQualityValue);
        quality && *quality <= kLargestDisplayQuality) {
        m_nDisplayQuality = static_cast<int>(*quality);
    }
    // Comes after the stored quality is read, which would otherwise override the forced 0.
    if (m_bOldWindows) {
        m_nDisplayQuality = 0;
    }
    if (std::optional<platform::RegistryValue> folder =
            m_store.QueryValue(platform::kProgramKey, kLastFolderValue);
        folder && folder->type == platform::RegistryType::Text) {
        // Taken as it stands, without a check that the folder still exists.
        m_strLastFolder = folder->text;
    }
}

// Only the program key decides the result; a failure to create the maker's key is passed over.
// Callers that pass false rely on Load having asked for that key already.
bool CSettings::OpenProgramKey(bool withMakerKey) {
    if (withMakerKey) {
        m_store.CreateKey(platform::kMakerKey);
    }
    return m_store.CreateKey(platform::kProgramKey);
}

void CSettings::WriteNumber(const char* name, std::uint32_t value, bool withMakerKey) {
    if (!OpenProgramKey(withMakerKey)) {
        return;
    }
    m_store.SetValue(platform::kProgramKey, name, platform::RegistryValue::MakeNumber(value));
}

// Six decimals are stored, 0.125 as "0.125000". The field keeps its full precision for the
// session, but finer digits are gone once the value is loaded again.
void CSettings::WriteText(const char* name, double value) {
    WriteText(name, numtext::FormatFixed(value, 6));
}

void CSettings::WriteText(const char* name, const std::string& value) {
    if (!OpenProgramKey(true)) {
        return;
    }
    m_store.SetValue(platform::kProgramKey, name, platform::RegistryValue::MakeText(value));
}

void CSettings::SetSawKerf(double inches) {
    m_dSawKerf = inches;
    WriteText(kSawKerfValue, inches);
}

void CSettings::SetCenteringHole(double inches) {
    m_dCenteringHole = inches;
    WriteText(kCenteringHoleValue, inches);
}

// The code must be 0 to 4: Load ignores a larger stored one and falls back to the default.
void CSettings::SetDisplayUnits(int code) {
    m_nDisplayUnits = code;
    WriteNumber(kDisplayValue, static_cast<std::uint32_t>(code), false);
}

void CSettings::SetDisplayQuality(int level) {
    m_nDisplayQuality = m_bOldWindows ? 0 : level;
    // Writes the field rather than the argument, so a forced 0 is also what gets stored.
    WriteNumber(kDisplayQualityValue, static_cast<std::uint32_t>(m_nDisplayQuality), false);
}

void CSettings::SetLastFolder(const std::string& folder) {
    if (folder == m_strLastFolder) {
        return;
    }
    m_strLastFolder = folder;
    WriteText(kLastFolderValue, folder);
}

std::uint8_t CSettings::GetAngleFlags(int kind) const {
    switch (kind) {
        case 0:
            return m_nMiterAngleFlags;
        case 1:
            return m_nBladeTiltFlags;
        case 2:
            return m_nSlopeFlags;
        default:
            return 0;
    }
}

// An unknown kind returns before anything changes, which also keeps the index into
// kAngleFlagValues below within its three names.
void CSettings::SetAngleFlags(int kind, std::uint8_t flags) {
    std::uint8_t* field = nullptr;
    switch (kind) {
        case 0:
            field = &m_nMiterAngleFlags;
            break;
        case 1:
            field = &m_nBladeTiltFlags;
            break;
        case 2:
            field = &m_nSlopeFlags;
            break;
        default:
            return;
    }
    *field = flags;
    WriteNumber(kAngleFlagValues[kind], flags, true);
}
