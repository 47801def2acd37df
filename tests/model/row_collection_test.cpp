// Rows: a new row, the ring-type change that carries shared values, species and selection to
// the new ring object, and chain edits and teardown.
#include "model/row_collection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/segment_types.h"
#include "resources/string_ids.h"

namespace {

// These tests cover a row's life: its empty start, its change from one ring type to another, and
// its place in an owning chain. SetType takes a new type and a reset flag; it replaces the ring
// object and rewrites the leading values, carrying shared ones over unless reset is set. Species
// and selection live on the ring object, so they have to be copied to the new one. The Row helper
// makes a typed row with chosen values for the tests to change and inspect. The chain tests then
// follow ownership through InsertAfter, UnlinkNext and destruction.
constexpr std::uint16_t kDisk = res::IDS_RING_DISK;
constexpr std::uint16_t kFlat = res::IDS_RING_FLAT;
constexpr std::uint16_t kOpen = res::IDS_RING_OPEN_SEGMENT;
constexpr std::uint16_t kStave = res::IDS_RING_STAVE;
constexpr std::uint16_t kCompound = res::IDS_RING_COMPOUND;
constexpr std::uint16_t kVeneer = res::IDS_RING_VENEER;
constexpr std::uint16_t kBlank = res::IDS_RING_BLANK_SPACE;
constexpr std::uint16_t kWheel = res::IDS_RING_WHEEL;

const std::vector<std::uint16_t> kAllTypes = {kDisk,     kFlat,   kOpen,  kStave,
                                              kCompound, kVeneer, kBlank, kWheel};

// The type is set first, because SetType fills in defaults that would overwrite the given values.
// Values left out keep the type's default. A row holds seven values and the loop does not check
// the length, so pass no more than seven.
std::unique_ptr<CRowCollection> Row(std::uint16_t type, std::vector<double> values = {}) {
    auto row = std::make_unique<CRowCollection>();
    row->SetType(type, true);
    for (std::size_t i = 0; i < values.size(); ++i) {
        row->m_dValues[i] = values[i];
    }
    return row;
}

TEST(Row, NewRowHasNoTypeNoValuesNoNotesAndNoRing) {
    const CRowCollection row;
    EXPECT_EQ(row.m_nType, 0);
    for (const double value : row.m_dValues) {
        EXPECT_EQ(value, 0.0);
    }
    EXPECT_EQ(row.GetNotes(), nullptr);
    EXPECT_EQ(row.GetNext(), nullptr);
    EXPECT_EQ(row.m_pSegment, nullptr);
}

TEST(Row, TypingANewRowGivesExactlyTheTypesDefaults) {
    CRowCollection row;
    // With reset off there is still nothing to carry from a row of type 0, so the defaults arrive
    // as they are. The two values behind the Flat ring's five stay 0.
    row.SetType(kFlat, false);
    EXPECT_EQ(row.m_nType, kFlat);
    ASSERT_NE(row.m_pSegment, nullptr);
    EXPECT_EQ(row.m_pSegment->GetTypeNameId(), kFlat);
    const std::vector<double> expected = {12, 0.75, 4.5, 2.75, 0, 0, 0};
    EXPECT_EQ(std::vector<double>(row.m_dValues.begin(), row.m_dValues.end()), expected);
}

// One type change with its values before and after. An empty before list starts from the defaults
// of the old type; after may be shorter than the row, and the values beyond it are not compared.
struct TypeChange {
    const char* name;
    std::uint16_t from;
    std::vector<double> before;  // written over the from-type's defaults
    std::uint16_t to;
    std::vector<double> after;  // leading values expected afterwards
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// failure messages; without it the struct would appear as raw bytes.
void PrintTo(const TypeChange& c, std::ostream* os) {
    *os << c.name;
}

class RingTypeChange : public testing::TestWithParam<TypeChange> {};

TEST_P(RingTypeChange, CarriesTheValuesTheTwoTypesShare) {
    const TypeChange& c = GetParam();
    const auto row = Row(c.from, c.before);
    row->SetType(c.to, false);
    EXPECT_EQ(row->m_nType, c.to);
    EXPECT_EQ(row->m_pSegment->GetTypeNameId(), c.to);
    for (std::size_t i = 0; i < c.after.size(); ++i) {
        EXPECT_DOUBLE_EQ(row->m_dValues[i], c.after[i]) << "value " << i;
    }
}

// Values move by meaning, not by position. StaveToFlat turns {12, 2, 0.75, 5, 4} into {12, 2, 5,
// 4, 0}: the 2 becomes the thickness, the board thickness 0.75 is dropped and both diameters move
// down one place. CompoundToFlat drops the slope 30 in the same way. Some pairs share less:
// FlatToStave keeps just the diameters 6 and 4, and StaveToCompound keeps nothing, so the Compound
// defaults appear.
INSTANTIATE_TEST_SUITE_P(
    Row, RingTypeChange,
    testing::Values(
        TypeChange{"FlatToCompound", kFlat, {}, kCompound, {12, 40, 0.75, 4.5, 2.75, 0}},
        TypeChange{"FlatToDisk", kFlat, {}, kDisk, {0.75, 4.5}},
        TypeChange{"DiskToFlat", kDisk, {0.75, 4.5}, kFlat, {12, 0.75, 4.5, 2.75, 0}},
        TypeChange{"OpenToFlatKeepsOnlyDiameters", kOpen, {8, 1, 6, 4}, kFlat, {12, 0.75, 6, 4, 0}},
        TypeChange{"OpenToWheel", kOpen, {8, 1, 6, 4}, kWheel, {8, 1, 6, 4, 0.5}},
        TypeChange{"WheelToOpen", kWheel, {8, 1, 6, 4}, kOpen, {8, 1, 6, 4, 0.25}},
        TypeChange{"StaveToBlank", kStave, {12, 2, 0.75, 5, 4}, kBlank, {2}},
        TypeChange{"StaveToFlat", kStave, {12, 2, 0.75, 5, 4}, kFlat, {12, 2, 5, 4, 0}},
        TypeChange{"StaveToDisk", kStave, {12, 2, 0.75, 5, 4}, kDisk, {2, 5}},
        TypeChange{"StaveToCompound",
                   kStave,
                   {10, 2, 0.75, 5, 4},
                   kCompound,
                   {12, 40, 0.5, 6.5, 4.625, 0}},
        TypeChange{"FlatToStave", kFlat, {10, 1, 6, 4}, kStave, {12, 1.5, 0.75, 6, 4, 0}},
        TypeChange{"CompoundToStave",
                   kCompound,
                   {10, 30, 0.6, 7, 5, 0.1},
                   kStave,
                   {10, 1.5, 0.6, 7, 5, 0}},
        TypeChange{"CompoundToFlat", kCompound, {10, 30, 0.6, 7, 5}, kFlat, {10, 0.6, 7, 5, 0}},
        TypeChange{"CompoundToDisk", kCompound, {10, 30, 0.6, 7, 5}, kDisk, {0.6, 7}},
        TypeChange{"CompoundToBlank", kCompound, {10, 30, 0.6, 7, 5}, kBlank, {0.6}},
        TypeChange{"DiskToCompound", kDisk, {0.6, 5}, kCompound, {12, 40, 0.6, 5, 5, 0}},
        // The disk's diameter becomes the stave's diameters, never its board thickness.
        TypeChange{"DiskToStave", kDisk, {0.6, 5}, kStave, {12, 0.6, 0.75, 5, 5, 0}},
        TypeChange{"DiskToBlank", kDisk, {0.6, 5}, kBlank, {0.6}},
        TypeChange{"BlankToDisk", kBlank, {0.3}, kDisk, {0.3, 4}},
        TypeChange{"BlankToFlat", kBlank, {0.3}, kFlat, {12, 0.3, 4.5, 2.75, 0}},
        TypeChange{"BlankToStave", kBlank, {0.3}, kStave, {12, 0.3, 0.75, 4.625, 4.625, 0}},
        TypeChange{"BlankToCompound", kBlank, {0.3}, kCompound, {12, 40, 0.5, 6.5, 4.625, 0}},
        TypeChange{"VeneerToBlank", kVeneer, {5, 0.2, 6, 5}, kBlank, {0.2}},
        TypeChange{"VeneerToCompound", kVeneer, {5, 0.2, 6, 5}, kCompound, {5, 40, 0.2, 6, 5, 0}},
        TypeChange{
            "FlatToVeneerEndsAtFourSegments", kFlat, {10, 1, 6, 4}, kVeneer, {4, 0.0625, 6, 4}}),
    [](const testing::TestParamInfo<TypeChange>& info) { return std::string(info.param.name); });

TEST(Row, EveryChangeToVeneerRingEndsWithFourThinSegments) {
    for (const std::uint16_t from : kAllTypes) {
        if (from == kVeneer) {
            continue;
        }
        // Four segments and 0.0625 hold with and without reset, so carried counts and thicknesses
        // must not win over them. The diameters are not part of this rule:
        // FlatToVeneerEndsAtFourSegments carries 6 and 4.
        for (const bool reset : {false, true}) {
            const auto row = Row(from);
            row->SetType(kVeneer, reset);
            EXPECT_DOUBLE_EQ(row->m_dValues[0], 4.0) << from;
            EXPECT_DOUBLE_EQ(row->m_dValues[1], 0.0625) << from;
        }
    }
}

// A Disk writes just the first two values. The five behind them keep the Compound's numbers, so a
// nonzero value in a row does not prove that the current type uses it.
TEST(Row, ValuesTheNewTypeDoesNotWriteKeepWhatTheRowHeld) {
    const auto row = Row(kCompound, {10, 30, 0.6, 7, 5, 0.1, 9});
    row->SetType(kDisk, false);
    EXPECT_DOUBLE_EQ(row->m_dValues[2], 0.6);
    EXPECT_DOUBLE_EQ(row->m_dValues[3], 7.0);
    EXPECT_DOUBLE_EQ(row->m_dValues[4], 5.0);
    EXPECT_DOUBLE_EQ(row->m_dValues[5], 0.1);
    EXPECT_DOUBLE_EQ(row->m_dValues[6], 9.0);
}

// Asking for the current type is a no-op that comes before the reset flag is looked at: the ring
// object stays the same one and the edited 8 and 6 are not put back to 12 and 4.5.
TEST(Row, SettingTheCurrentTypeChangesNothingEvenWithReset) {
    const auto row = Row(kFlat, {8, 1, 6, 4});
    const CSegment* ring = row->m_pSegment.get();
    row->SetType(kFlat, true);
    row->SetType(kFlat, false);
    EXPECT_EQ(row->m_pSegment.get(), ring);
    EXPECT_DOUBLE_EQ(row->m_dValues[0], 8.0);
    EXPECT_DOUBLE_EQ(row->m_dValues[2], 6.0);
}

TEST(Row, ResetCarriesNoValues) {
    const auto row = Row(kCompound, {10, 30, 0.6, 7, 5});
    row->SetType(kFlat, true);
    const std::vector<double> expected = {12, 0.75, 4.5, 2.75, 0};
    EXPECT_EQ(std::vector<double>(row->m_dValues.begin(), row->m_dValues.begin() + 5), expected);
}

// An unknown id leaves type and ring object as they were, whether or not reset is set, so a caller
// cannot clear a row by passing 0.
TEST(Row, AnIdThatIsNoRingTypeIsIgnored) {
    const auto row = Row(kFlat);
    const CSegment* ring = row->m_pSegment.get();
    row->SetType(0, false);
    row->SetType(24919, false);
    row->SetType(24928, true);
    EXPECT_EQ(row->m_nType, kFlat);
    EXPECT_EQ(row->m_pSegment.get(), ring);
}

// Reset applies to the values alone: species and selection cross over even with it set. The spacer
// species is not copied, so the new ring shows its own default, Walnut, in place of Maple.
TEST(Row, TypeChangeCarriesRingSpeciesAndSelectionButNotTheSpacerSpecies) {
    const auto row = Row(kFlat);
    row->m_pSegment->SetSpecies("Padauk");
    row->m_pSegment->SetVertSpecies("Maple");
    row->m_pSegment->m_bSelected = true;
    row->SetType(kStave, true);
    EXPECT_STREQ(row->m_pSegment->GetSpecies(), "Padauk");
    EXPECT_TRUE(row->m_pSegment->m_bSelected);
    EXPECT_STREQ(row->m_pSegment->GetVertSpecies(), "Walnut");
}

// The copy turns a null species into an empty string, so null and empty can no longer be told
// apart after a type change.
TEST(Row, AnAbsentRingSpeciesArrivesAsAnEmptyText) {
    const auto row = Row(kFlat);
    row->m_pSegment->SetSpecies(nullptr);
    row->SetType(kDisk, false);
    ASSERT_NE(row->m_pSegment->GetSpecies(), nullptr);
    EXPECT_STREQ(row->m_pSegment->GetSpecies(), "");
}

// A different name for each segment number makes a copy that is shifted by one show up.
std::string Painted(int n) {
    return "Species " + std::to_string(n);
}

// Segment numbers start at 1, so the loop includes 12 to catch a copy that stops one short. The
// previous species must stay empty: the copy must not look like a repaint that replaced an earlier
// species.
TEST(Row, PerSegmentSpeciesCarryBetweenCountedTypesUpToTheLastSegment) {
    const auto row = Row(kFlat);
    for (int n = 1; n <= 12; ++n) {
        row->m_pSegment->SetSegmentSpecies(n, Painted(n).c_str());
    }
    row->SetType(kCompound, false);
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(row->m_pSegment->GetSegmentSpecies(n), Painted(n)) << n;
        EXPECT_EQ(row->m_pSegment->GetIndividualSegment(n)->m_strPrevSpecies, "") << n;
    }
}

// The Veneer ring ends with four segments, so species 5 to 12 have nowhere to go. They must not
// create records beyond the new count.
TEST(Row, PerSegmentSpeciesCarryOnlyAsFarAsTheSmallerCount) {
    const auto row = Row(kOpen);
    for (int n = 1; n <= 12; ++n) {
        row->m_pSegment->SetSegmentSpecies(n, Painted(n).c_str());
    }
    row->SetType(kVeneer, false);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(row->m_pSegment->GetSegmentSpecies(n), Painted(n)) << n;
    }
    EXPECT_EQ(row->m_pSegment->GetIndividualSegment(5), nullptr);
    EXPECT_EQ(row->m_pSegment->GetIndividualSegments().size(), 4u);
}

// Setting a null species clears segment 2's paint. After the change it shows the ring's species,
// like segment 3, which was never painted.
TEST(Row, UnpaintedSegmentsOfTheNewRingShowItsRingSpecies) {
    const auto row = Row(kFlat);
    row->m_pSegment->SetSegmentSpecies(2, "Maple");
    row->m_pSegment->SetSegmentSpecies(2, nullptr);
    row->SetType(kWheel, false);
    EXPECT_STREQ(row->m_pSegment->GetSegmentSpecies(2), "Ash");
    EXPECT_STREQ(row->m_pSegment->GetSegmentSpecies(3), "Ash");
}

// Records are made for painted segments, not for the whole count: two painted out of 10^9 give two
// records on the new ring. A copy that walked all numbers up to the count would take far too long
// and could exhaust memory.
TEST(Row, HugeCountsCarrySpeciesWithoutARecordPerSegment) {
    const auto row = Row(kFlat, {1e9});
    row->m_pSegment->SetSegmentSpecies(3, "Maple");
    row->m_pSegment->SetSegmentSpecies(999999999, "Wenge");
    row->SetType(kCompound, false);
    EXPECT_STREQ(row->m_pSegment->GetSegmentSpecies(3), "Maple");
    EXPECT_STREQ(row->m_pSegment->GetSegmentSpecies(999999999), "Wenge");
    EXPECT_EQ(row->m_pSegment->GetIndividualSegments().size(), 2u);
}

// Destroy leaves m_nType as it was, so a type other than 0 does not guarantee a ring object; check
// m_pSegment before using it.
TEST(Row, DestroyDropsNotesAndRing) {
    const auto row = Row(kFlat);
    row->SetNotes("glue up first");
    EXPECT_STREQ(row->GetNotes(), "glue up first");
    row->Destroy();
    EXPECT_EQ(row->GetNotes(), nullptr);
    EXPECT_EQ(row->m_pSegment, nullptr);
    EXPECT_EQ(row->m_nType, kFlat);
}

// InsertAfter takes ownership and returns a plain pointer to the inserted row, which stays valid
// because rows do not move when links change. Inserting Flat after Stave at the same place gives
// Disk, Flat, Stave. UnlinkNext hands one row back to the caller with its own link cleared and
// joins its neighbours; at the end of the chain it returns null. Inserting null changes nothing.
TEST(Row, InsertAfterAndUnlinkNextKeepTheChainClosed) {
    auto first = Row(kDisk);
    CRowCollection* third = first->InsertAfter(Row(kStave));
    CRowCollection* second = first->InsertAfter(Row(kFlat));
    ASSERT_EQ(first->GetNext(), second);
    ASSERT_EQ(second->GetNext(), third);
    EXPECT_EQ(third->GetNext(), nullptr);

    std::unique_ptr<CRowCollection> taken = first->UnlinkNext();
    EXPECT_EQ(taken.get(), second);
    EXPECT_EQ(taken->GetNext(), nullptr);
    EXPECT_EQ(first->GetNext(), third);
    EXPECT_EQ(third->UnlinkNext(), nullptr);
    EXPECT_EQ(first->InsertAfter(nullptr), nullptr);
    EXPECT_EQ(first->GetNext(), third);
}

// The inserted row may already own others. The old rest must hang behind the last of them; linking
// it to the first would destroy Open or lose Blank.
TEST(Row, InsertingAChainLinksItsLastRowToTheRest) {
    auto first = Row(kDisk);
    CRowCollection* last = first->InsertAfter(Row(kBlank));
    auto chain = Row(kFlat);
    CRowCollection* chainSecond = chain->InsertAfter(Row(kOpen));
    CRowCollection* chainFirst = first->InsertAfter(std::move(chain));
    EXPECT_EQ(first->GetNext(), chainFirst);
    EXPECT_EQ(chainFirst->GetNext(), chainSecond);
    EXPECT_EQ(chainSecond->GetNext(), last);
}

// Each row owns the next, so plain member destruction would nest a million calls and overflow the
// stack. A failure shows as a crash, so reaching the end is the whole check.
TEST(Row, ALongChainIsFreedWithoutDeepRecursion) {
    auto first = std::make_unique<CRowCollection>();
    CRowCollection* last = first.get();
    for (int i = 0; i < 1'000'000; ++i) {
        last = last->InsertAfter(std::make_unique<CRowCollection>());
    }
    first.reset();
    SUCCEED();
}

}  // namespace
