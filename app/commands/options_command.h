#pragma once

#include <string>
#include <string_view>

class CSettings;

// The values the Options dialog shows and returns: the data moved between it and the
// program settings.
struct OptionsChoice {
    int nDisplayUnits = 2;
    std::string strSawKerf;
    std::string strCenteringHole;
    int nMiterAngle = 0;  // bit 0 of the angle flags: shown as 90 minus the angle
    int nBladeTilt = 0;
    int nSlope = 0;
    int nDisplayQuality = 1;
};

// What the dialog opens with. Display units other than 0, 1, 3 and 4 show as 2.
OptionsChoice OptionsFromSettings(const CSettings& settings);

// Stores what the dialog returned with OK. Lengths are read in the display units in force when
// the dialog opened (unitsBefore), or in the unit typed with them. A kerf or centering-hole
// text that cannot be read as a length (no number, negative, a kerf above 1 inch, a hole above
// 48 inches) keeps the stored value and the user is told, since such a kerf would quietly spoil
// every cut. Given what the dialog showed (shown), a length whose text the user left as it was
// keeps its stored value: the text is rounded (a kerf of 1/8 shows as 0.12 in decimal inches),
// and OK alone must not change a cut.
void StoreOptions(CSettings& settings, const OptionsChoice& chosen, int unitsBefore,
                  const OptionsChoice* shown = nullptr);
