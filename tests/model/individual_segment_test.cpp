// Per-segment records: the species a segment has of its own, and the one-step undo that
// toggles between the last two species.
#include "model/individual_segment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts one record through SetSpecies and UndoSpecies and checks GetSpecies and m_strPrevSpecies
// after the steps. A set moves the outgoing text into m_strPrevSpecies, and an undo swaps the two,
// so the order of calls decides the expected values. A missing species reads as null from
// GetSpecies but as an empty string in m_strPrevSpecies.
TEST(IndividualSegment, NewRecordHasNoSpeciesNoFlagsAndZeroQuads) {
    const CIndividualSegment record;
    EXPECT_EQ(record.GetSpecies(), nullptr);
    EXPECT_EQ(record.m_strPrevSpecies, "");
    EXPECT_EQ(record.m_nNumber, 0);
    EXPECT_FALSE(record.m_bSelected);
    EXPECT_FALSE(record.m_bWoodDrawn);
    EXPECT_FALSE(record.m_bDrawn);
    EXPECT_FALSE(record.m_bSpacerDrawn);
    EXPECT_EQ(record.m_quad, CQuad());
    EXPECT_EQ(record.m_woodQuad, CQuad());
    EXPECT_EQ(record.m_spacerQuad, CQuad());
}

TEST(IndividualSegment, UndoTogglesBetweenTheLastTwoSpecies) {
    CIndividualSegment record;
    record.SetSpecies("Maple");
    EXPECT_STREQ(record.GetSpecies(), "Maple");
    EXPECT_EQ(record.m_strPrevSpecies, "");

    EXPECT_TRUE(record.UndoSpecies());
    // The empty previous text became the current species, and GetSpecies reports empty as null,
    // not as "".
    EXPECT_EQ(record.GetSpecies(), nullptr);
    EXPECT_EQ(record.m_strPrevSpecies, "Maple");

    EXPECT_TRUE(record.UndoSpecies());
    EXPECT_STREQ(record.GetSpecies(), "Maple");
    EXPECT_EQ(record.m_strPrevSpecies, "");
}

TEST(IndividualSegment, EachChangeRemembersTheSpeciesItReplaced) {
    CIndividualSegment record;
    record.SetSpecies("Maple");
    record.SetSpecies(std::string("Cherry"));
    EXPECT_STREQ(record.GetSpecies(), "Cherry");
    EXPECT_EQ(record.m_strPrevSpecies, "Maple");
    record.UndoSpecies();
    EXPECT_STREQ(record.GetSpecies(), "Maple");
    EXPECT_EQ(record.m_strPrevSpecies, "Cherry");
}

TEST(IndividualSegment, EmptyTextOrNullClearsTheSpeciesSoTheRingsApplies) {
    CIndividualSegment record;
    record.SetSpecies("Maple");
    record.SetSpecies(std::string());
    EXPECT_EQ(record.GetSpecies(), nullptr);
    EXPECT_EQ(record.m_strPrevSpecies, "Maple");

    record.SetSpecies("Walnut");
    // This is the same null that GetSpecies returns for a record without a species.
    record.SetSpecies(static_cast<const char*>(nullptr));
    EXPECT_EQ(record.GetSpecies(), nullptr);
    EXPECT_EQ(record.m_strPrevSpecies, "Walnut");
}

TEST(IndividualSegment, SettingItsOwnSpeciesAgainKeepsTheText) {
    // The species pointer handed in points into the record itself.
    CIndividualSegment record;
    record.SetSpecies("Padauk");
    // The text must be read before the storage it points into is overwritten. Setting an equal
    // species still counts as a change, so the previous one becomes "Padauk" too.
    record.SetSpecies(record.GetSpecies());
    EXPECT_STREQ(record.GetSpecies(), "Padauk");
    EXPECT_EQ(record.m_strPrevSpecies, "Padauk");
    // Now the argument is the very member that this call replaces with the outgoing species.
    record.SetSpecies(record.m_strPrevSpecies);
    EXPECT_STREQ(record.GetSpecies(), "Padauk");
}

}  // namespace
