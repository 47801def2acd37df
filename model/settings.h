#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/registry.h"

// Program-wide settings that belong to no project. Each setter stores its value and writes it
// to the store at once, so there is no save step. The fields are read directly by their users.
// Beyond these a saw kerf or a centering hole is a slip of the keyboard (or a hand edit), not a
// length: no blade cuts an inch wide and no lathe turns more than 48 inches.
inline constexpr double kLargestSawKerf = 1.0;
inline constexpr double kLargestCenteringHole = 48.0;

class CSettings {
public:
    // Reads the program's own store, in the machine's time zone.
    CSettings();
    // Reads and writes the given store; standardBiasMinutes is the standard time-zone bias
    // (minutes west of UTC), nothing when the time zone is unknown.
    CSettings(platform::Registry& store, std::optional<long> standardBiasMinutes);

    CSettings(const CSettings&) = delete;
    CSettings& operator=(const CSettings&) = delete;

    // Reads the program folder and every stored value; a value that is missing or cannot be
    // read leaves its field as it was.
    void Load();

    void SetSawKerf(double inches);
    void SetCenteringHole(double inches);
    void SetDisplayUnits(int code);
    void SetDisplayQuality(int level);
    // The folder a file was last chosen in, where the next file dialog starts.
    void SetLastFolder(const std::string& folder);

    // Kind 0 Miter Angle, 1 Blade Tilt Angle, 2 Slope; bit 0 shows the angle as 90 minus it.
    std::uint8_t GetAngleFlags(int kind) const;
    void SetAngleFlags(int kind, std::uint8_t flags);

    double m_dSawKerf = 0.125;
    double m_dCenteringHole = 1.4375;
    std::uint8_t m_nMiterAngleFlags = 0;
    std::uint8_t m_nBladeTiltFlags = 0;
    std::uint8_t m_nSlopeFlags = 0;
    std::string m_szTempPath;     // with its trailing separator
    std::string m_szProgramPath;  // without a trailing separator
    // No system this program runs on is that old; the flag still forces display quality 0.
    bool m_bOldWindows = false;
    int m_nDisplayQuality = 1;  // 0 solid colours, 1 pattern brushes, 2 texture bitmaps
    int m_nDisplayUnits = 2;    // 0 decimal inches, 1 1/64, 2 1/32, 3 1/16, 4 millimetres
    std::string m_strLastFolder;  // empty until a file dialog has chosen a file

private:
    // Makes sure the maker's and the program's keys exist; false when the program's cannot be.
    bool OpenProgramKey(bool withMakerKey);
    void WriteNumber(const char* name, std::uint32_t value, bool withMakerKey);
    void WriteText(const char* name, double value);
    void WriteText(const char* name, const std::string& value);

    platform::Registry& m_store;
};

// Users in the Americas' time zones (UTC-4:00 to UTC-10:00) get 1/32 inch, everyone else
// millimetres; an unknown time zone gets 1/32 inch.
int DefaultDisplayUnitsForBias(std::optional<long> standardBiasMinutes);

extern CSettings g_settings;
