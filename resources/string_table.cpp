/*
 * Turns numeric string ids into the program's texts from one constant table that is never changed
 * at run time. LoadString asks Find for a single entry and turns a miss into an empty text, while
 * StringTable exposes the same array whole. Find searches by halving, so a new entry must be
 * inserted at its id's place: one put out of order still compiles, but lookups may then miss it or
 * its neighbours. Texts repeat, such as "Species" under both 24838 and 24872, so a text does not
 * lead back to a single id.
 */
#include "resources/string_table.h"

#include <algorithm>
#include <array>

namespace res {
namespace {

// Sorted by id; the texts are the program's own, spelled exactly as it shows or writes them.
constexpr std::array kStrings = {
    StringEntry{24832, "Segments"},
    StringEntry{24833, "Desired Compound Slope"},
    StringEntry{24834, "Board Thickness"},
    StringEntry{24835, "Lower Outside Diameter"},
    StringEntry{24836, "Upper Outside Diameter"},
    StringEntry{24837, "Vertical Spacers"},
    StringEntry{24838, "Species"},
    StringEntry{24839, "Outside Diameter"},
    StringEntry{24840, "Inside Diameter"},
    StringEntry{24841, "Height of Stave"},
    StringEntry{24842, "Ring Thickness"},
    StringEntry{24843, "Height of space"},
    StringEntry{24844, "Segment Edge Length"},
    StringEntry{24845, "Board Width"},
    StringEntry{24846, "Economy Board Length"},
    StringEntry{24847, "Miter Angle"},
    StringEntry{24849, "Segment Length"},
    StringEntry{24850, "Blade Tilt Angle"},
    StringEntry{24851, "Board Rip Saw Angle"},
    StringEntry{24852, "Veneer Length"},
    StringEntry{24853, "Veneer Width"},
    StringEntry{24854, "Slope"},
    StringEntry{24855, "Chamfer Angle"},
    StringEntry{24856, "Wide Edge Length"},
    StringEntry{24857, "Narrow Edge Length"},
    StringEntry{24858, "Taper Angle"},
    StringEntry{24859, "Ring Height"},
    StringEntry{24860, "Lower Inside Diameter"},
    StringEntry{24861, "Upper Inside Diameter"},
    StringEntry{24862, "Upper Wall Width"},
    StringEntry{24863, "Lower Wall Width"},
    StringEntry{24864, "Outside Open Space"},
    StringEntry{24865, "Grain Match Board Length"},
    StringEntry{24866, "Segments"},
    StringEntry{24867, "Slope"},
    StringEntry{24868, "Thickness"},
    StringEntry{24869, "LowerOutsideDiameter"},
    StringEntry{24870, "UpperOutsideDiameter"},
    StringEntry{24871, "VerticalSpacers"},
    StringEntry{24872, "Species"},
    StringEntry{24873, "OutsideDiameter"},
    StringEntry{24874, "InsideDiameter"},
    StringEntry{24875, "Length"},
    StringEntry{24876, "Thickness"},
    StringEntry{24877, "Height"},
    StringEntry{24878, "Disk"},
    StringEntry{24879, "Flat"},
    StringEntry{24880, "Stave"},
    StringEntry{24881, "Compound"},
    StringEntry{24882, "VeneerRing"},
    StringEntry{24883, "BlankSpace"},
    StringEntry{24884, "OpenSpace"},
    StringEntry{24885, "OpenSegment"},
    StringEntry{24886, "Copyright"},
    StringEntry{24887, "Author"},
    StringEntry{24888, "ProjectProperties"},
    StringEntry{24889, "Sponsor"},
    StringEntry{24890, "Url"},
    StringEntry{24891, "Name"},
    StringEntry{24892, "Picture"},
    StringEntry{24893, "Comment"},
    StringEntry{24896, "AutoCalcOpenSeg"},
    StringEntry{24897, "Segment"},
    StringEntry{24898, "CustomSpecies"},
    StringEntry{24899, "Plans"},
    StringEntry{24900, "Supporting Files"},
    StringEntry{24901, "Photos"},
    StringEntry{24902, "Credits"},
    StringEntry{24903, "Sponsor"},
    StringEntry{24904, "Author"},
    StringEntry{24909,
                "od = Outside Diameter, id = Inside Diameter, uod = Upper Outside Diameter, lod = "
                "Lower Outside Diameter"},
    StringEntry{24910,
                "Do you want to reset all of the segments on this row to the default row species?"},
    StringEntry{
        24911, "Do you want to reset all of the segments in this bowl to the default row species?"},
    StringEntry{24916, "Cutting Summary"},
    StringEntry{24920, "Disk"},
    StringEntry{24921, "Flat"},
    StringEntry{24922, "Open Segment"},
    StringEntry{24923, "Stave"},
    StringEntry{24924, "Compound"},
    StringEntry{24925, "Veneer Ring"},
    StringEntry{24926, "Blank Space"},
    StringEntry{24927, "Wheel"},
    StringEntry{24930, "Notes:"},
    StringEntry{24931, "Are you sure that you wish to delete the current row?"},
    StringEntry{24960,
                "No individual segments are currently selected.\nClick or Shift-Click to select "
                "segments."},
    StringEntry{24961, "Please enter a name for the detail species."},
    StringEntry{24962, "That name has already been taken."},
    StringEntry{24963,
                "That name has already been taken.\nWould you like to replace the existing species "
                "with this one?"},
    StringEntry{24964,
                "Would you like to add the instructions provided by Strativa on how to build this "
                "segment?"},
    StringEntry{24990, "Wheel"},
    StringEntry{24991, "Spoke Width"},
    StringEntry{24992, "AutoRepeat"},
    StringEntry{24993, "VertSpecies"},
};

// Returns a pointer into the constant table, or null when no entry has this id. The entry has
// static storage, so the pointer stays valid for the whole run and the caller owns nothing.
const StringEntry* Find(unsigned id) {
    // The comparison takes an entry on the left and a bare id on the right, the order lower_bound
    // requires, so no dummy entry has to be built for the search.
    auto it = std::lower_bound(kStrings.begin(), kStrings.end(), id,
                               [](const StringEntry& e, unsigned key) { return e.id < key; });
    // lower_bound gives the first entry whose id is not below the one asked for, which need not be
    // a match. The ids have gaps: 24848 lands on the entry 24849 and must be rejected. An id above
    // 24993 lands on end(), which must be ruled out before it is dereferenced.
    return (it != kStrings.end() && it->id == id) ? &*it : nullptr;
}

}  // namespace

// The view refers to a string literal, so callers may keep it without copying.
std::string_view LoadString(unsigned id) {
    const StringEntry* e = Find(id);
    // A miss is not reported in any other way than by the empty view. Its data() is a null
    // pointer, so code that wants a C string must not pass data() on unchecked.
    return e != nullptr ? e->text : std::string_view();
}

// The span covers the array in place, with its length taken from the array's type, so it follows
// every added entry and copies nothing.
std::span<const StringEntry> StringTable() {
    return kStrings;
}

}  // namespace res
