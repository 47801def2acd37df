#include "app/commands/options_command.h"

#include <cmath>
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

// The length in the text, in inches; nothing when the text holds no length up to largest.
std::optional<double> ReadLength(const std::string& text, int unitsBefore, double largest) {
    const std::optional<double> value =
        CDimension::Read(text, res::IDS_OUTSIDE_DIAMETER, unitsBefore);
    if (!value || !std::isfinite(*value) || *value < 0.0 || *value > largest) {
        return std::nullopt;
    }
    return value;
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
    const std::optional<double> kerf =
        kerfTyped ? ReadLength(chosen.strSawKerf, unitsBefore, kLargestSawKerf)
                  : settings.m_dSawKerf;
    if (kerf && *kerf != settings.m_dSawKerf) {
        settings.SetSawKerf(*kerf);
    }
    const bool holeTyped = shown == nullptr || chosen.strCenteringHole != shown->strCenteringHole;
    const std::optional<double> hole =
        holeTyped ? ReadLength(chosen.strCenteringHole, unitsBefore, kLargestCenteringHole)
                  : settings.m_dCenteringHole;
    if (hole && *hole != settings.m_dCenteringHole) {
        settings.SetCenteringHole(*hole);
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
    // The range is said, so that a value refused for its size is not taken for a typing error.
    if (!kerf) {
        platform::CurrentUi().MessageBox(
            platform::FormatMessage(
                "The saw kerf \"%s\" is not a length from %s to %s. It stays %s.",
                {chosen.strSawKerf, FormatLength(0.0), FormatLength(kLargestSawKerf),
                 FormatLength(settings.m_dSawKerf)}),
            platform::MB_OK | platform::MB_ICONWARNING);
    }
    if (!hole) {
        platform::CurrentUi().MessageBox(
            platform::FormatMessage(
                "The centering hole \"%s\" is not a length from %s to %s. It stays %s.",
                {chosen.strCenteringHole, FormatLength(0.0), FormatLength(kLargestCenteringHole),
                 FormatLength(settings.m_dCenteringHole)}),
            platform::MB_OK | platform::MB_ICONWARNING);
    }
}
