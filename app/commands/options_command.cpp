#include "app/commands/options_command.h"

#include <cstdint>
#include <optional>

#include "model/dimension.h"
#include "model/settings.h"
#include "platform/ui.h"
#include "resources/string_ids.h"

namespace {

std::string FormatLength(double inches) {
    return CDimension(inches).Format(res::IDS_OUTSIDE_DIAMETER);
}

// A length typed into the dialog: read in the units in force when it opened, or refused for
// the reader's own fault, or read but outside 0 to largest.
struct TypedLength {
    std::optional<double> inches;       // nothing when refused
    ReadFault fault = ReadFault::None;  // why the reader refused it; None for out of range
};

TypedLength ReadLength(const std::string& text, int unitsBefore, double largest) {
    TypedLength length;
    const std::optional<double> value =
        CDimension::Read(text, res::IDS_OUTSIDE_DIAMETER, unitsBefore, &length.fault);
    if (value && *value >= 0.0 && *value <= largest) {
        length.inches = value;
    }
    return length;
}

// Why a typed length was not taken: the reader's reason for text it could not read, the range
// for a length read fine but too large or below 0.
std::string RefusalOf(const char* what, const std::string& typed, const TypedLength& length,
                      double largest, double kept) {
    if (length.fault != ReadFault::None) {
        return platform::FormatMessage(
            "The %s \"%s\": %s; it stays %s.",
            {what, typed, std::string(ReadFaultReason(length.fault)), FormatLength(kept)});
    }
    // The range is said, so that a value refused for its size is not taken for a typing error.
    return platform::FormatMessage(
        "The %s \"%s\" is not a length from %s to %s. It stays %s.",
        {what, typed, FormatLength(0.0), FormatLength(largest), FormatLength(kept)});
}

}  // namespace

OptionsChoice OptionsFromSettings(const CSettings& settings) {
    OptionsChoice choice;
    const int units = settings.m_nDisplayUnits;
    choice.nDisplayUnits = (units == 0 || units == 1 || units == 3 || units == 4) ? units : 2;
    choice.strSawKerf = FormatLength(settings.m_dSawKerf);
    choice.strCenteringHole = FormatLength(settings.m_dCenteringHole);
    choice.nMiterAngle = settings.GetAngleFlags(0) & 1;
    choice.nBladeTilt = settings.GetAngleFlags(1) & 1;
    choice.nSlope = settings.GetAngleFlags(2) & 1;
    choice.nDisplayQuality = settings.m_nDisplayQuality;
    return choice;
}

void StoreOptions(CSettings& settings, const OptionsChoice& chosen, int unitsBefore,
                  const OptionsChoice* shown) {
    settings.SetDisplayQuality(chosen.nDisplayQuality);

    const bool kerfTyped = shown == nullptr || chosen.strSawKerf != shown->strSawKerf;
    const TypedLength kerf = kerfTyped ? ReadLength(chosen.strSawKerf, unitsBefore, kLargestSawKerf)
                                       : TypedLength{settings.m_dSawKerf};
    if (kerf.inches && *kerf.inches != settings.m_dSawKerf) {
        settings.SetSawKerf(*kerf.inches);
    }
    const bool holeTyped = shown == nullptr || chosen.strCenteringHole != shown->strCenteringHole;
    const TypedLength hole =
        holeTyped ? ReadLength(chosen.strCenteringHole, unitsBefore, kLargestCenteringHole)
                  : TypedLength{settings.m_dCenteringHole};
    if (hole.inches && *hole.inches != settings.m_dCenteringHole) {
        settings.SetCenteringHole(*hole.inches);
    }
    if (chosen.nDisplayUnits != settings.m_nDisplayUnits) {
        settings.SetDisplayUnits(chosen.nDisplayUnits);
    }
    const int angles[3] = {chosen.nMiterAngle, chosen.nBladeTilt, chosen.nSlope};
    for (int kind = 0; kind < 3; ++kind) {
        const auto flags = static_cast<std::uint8_t>(angles[kind]);
        if (settings.GetAngleFlags(kind) != flags) {
            settings.SetAngleFlags(kind, flags);
        }
    }

    // Told after the units are stored, so the kept value reads in the units now in force.
    if (!kerf.inches) {
        platform::CurrentUi().MessageBox(
            RefusalOf("saw kerf", chosen.strSawKerf, kerf, kLargestSawKerf, settings.m_dSawKerf),
            platform::MB_OK | platform::MB_ICONWARNING);
    }
    if (!hole.inches) {
        platform::CurrentUi().MessageBox(
            RefusalOf("centering hole", chosen.strCenteringHole, hole, kLargestCenteringHole,
                      settings.m_dCenteringHole),
            platform::MB_OK | platform::MB_ICONWARNING);
    }
}
