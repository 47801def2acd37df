// The settings live in the store between runs: every setter writes at once, and a later run
// (a second object here) must read back exactly what was written, whatever the store holds.
#include "model/settings.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/memory_registry.h"
#include "platform/registry.h"
#include "platform/system_info.h"
#include "platform/temp_files.h"

namespace {

using platform::RegistryValue;

// The bias is in minutes and positive to the west of UTC, so five hours behind is 300.
constexpr long kEasternUs = 300;  // UTC-5:00
constexpr long kUtc = 0;

// GoogleTest builds a new fixture for every test, so each one starts with an empty store. The
// helpers go to the store directly, past CSettings, which lets a test tell what is stored from
// what a settings object holds in memory.
class SettingsStore : public ::testing::Test {
protected:
    std::optional<RegistryValue> Stored(const char* name) {
        return m_store.QueryValue(platform::kProgramKey, name);
    }
    void Store(const char* name, RegistryValue value) {
        m_store.SetValue(platform::kProgramKey, name, value);
    }

    platform::MemoryRegistry m_store;
};

// Biases from 240 to 600 inclusive give units 2; 239 and 601 are just outside and give 4. An
// unknown time zone counts as 2, not as UTC.
TEST(DefaultDisplayUnits, FollowTheTimeZone) {
    const struct {
        std::optional<long> bias;
        int units;
    } cases[] = {
        {300, 2}, {240, 2}, {600, 2}, {480, 2},  {239, 4},
        {601, 4}, {0, 4},   {-60, 4}, {-600, 4}, {std::nullopt, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DefaultDisplayUnitsForBias(c.bias), c.units) << c.bias.value_or(-99999);
    }
}

TEST_F(SettingsStore, EmptyStoreGivesTheDefaults) {
    CSettings settings(m_store, kEasternUs);
    EXPECT_EQ(settings.m_dSawKerf, 0.125);
    EXPECT_EQ(settings.m_dCenteringHole, 1.4375);
    EXPECT_EQ(settings.m_nMiterAngleFlags, 0);
    EXPECT_EQ(settings.m_nBladeTiltFlags, 0);
    EXPECT_EQ(settings.m_nSlopeFlags, 0);
    EXPECT_FALSE(settings.m_bOldWindows);
    EXPECT_EQ(settings.m_nDisplayQuality, 1);
    EXPECT_EQ(settings.m_nDisplayUnits, 2);
    EXPECT_EQ(settings.m_szProgramPath, platform::ProgramFolder());
    EXPECT_EQ(settings.m_szTempPath, platform::ProgramTempParent());
    // The path ends in its separator, so a file name can be appended as it is.
    EXPECT_EQ(settings.m_szTempPath.back(), '/');

    EXPECT_EQ(CSettings(m_store, kUtc).m_nDisplayUnits, 4);
    EXPECT_EQ(CSettings(m_store, std::nullopt).m_nDisplayUnits, 2);
}

// Building the object is enough to create the keys; no setter has to run first.
TEST_F(SettingsStore, ReadingMakesSureBothKeysExist) {
    CSettings settings(m_store, kUtc);
    EXPECT_TRUE(m_store.HasKey(platform::kMakerKey));
    EXPECT_TRUE(m_store.HasKey(platform::kProgramKey));
}

// The values differ from the defaults, so they can only have come from the store: units 3 is
// neither the writer's default 4 nor the reader's 2. 0xFE has its top bit set and would come back
// negative if the flags were widened as a signed byte.
TEST_F(SettingsStore, ASecondObjectReadsWhatTheSettersWrote) {
    CSettings writer(m_store, kUtc);
    writer.SetSawKerf(0.0625);
    writer.SetCenteringHole(2.5);
    writer.SetDisplayUnits(3);
    writer.SetDisplayQuality(2);
    writer.SetAngleFlags(0, 1);
    writer.SetAngleFlags(1, 0xFE);
    writer.SetAngleFlags(2, 1);

    CSettings reader(m_store, kEasternUs);
    EXPECT_EQ(reader.m_dSawKerf, 0.0625);
    EXPECT_EQ(reader.m_dCenteringHole, 2.5);
    EXPECT_EQ(reader.m_nDisplayUnits, 3);
    EXPECT_EQ(reader.m_nDisplayQuality, 2);
    EXPECT_EQ(reader.GetAngleFlags(0), 1);
    EXPECT_EQ(reader.GetAngleFlags(1), 0xFE);
    EXPECT_EQ(reader.GetAngleFlags(2), 1);
}

// Lengths are stored as text with six decimals, the other settings as numbers. Changing a name or
// a type here would cut users off from what earlier runs have stored.
TEST_F(SettingsStore, SettersWriteTheStoredNamesAndTypes) {
    CSettings settings(m_store, kUtc);
    settings.SetSawKerf(0.0625);
    settings.SetCenteringHole(1.4375);
    settings.SetDisplayUnits(1);
    settings.SetDisplayQuality(0);
    settings.SetAngleFlags(0, 1);
    settings.SetAngleFlags(1, 2);
    settings.SetAngleFlags(2, 0x80);

    EXPECT_EQ(Stored("Saw Kerf"), RegistryValue::MakeText("0.062500"));
    EXPECT_EQ(Stored("Centering Hole"), RegistryValue::MakeText("1.437500"));
    EXPECT_EQ(Stored("Display"), RegistryValue::MakeNumber(1));
    EXPECT_EQ(Stored("DisplayQuality"), RegistryValue::MakeNumber(0));
    EXPECT_EQ(Stored("MiterAngleFlags"), RegistryValue::MakeNumber(1));
    EXPECT_EQ(Stored("BladeTiltFlags"), RegistryValue::MakeNumber(2));
    EXPECT_EQ(Stored("SlopeFlags"), RegistryValue::MakeNumber(0x80));
}

TEST_F(SettingsStore, StoredValuesAreTakenAsTheyAre) {
    Store("Saw Kerf", RegistryValue::MakeText("0.0625"));
    Store("Display", RegistryValue::MakeNumber(0));
    // Flags keep the low byte only: 257 is 0x101 and gives 1, and 0xFFFFFF02 gives 2.
    Store("MiterAngleFlags", RegistryValue::MakeNumber(257));
    Store("BladeTiltFlags", RegistryValue::MakeNumber(0xFFFFFF02u));
    Store("DisplayQuality", RegistryValue::MakeNumber(2));
    CSettings settings(m_store, kUtc);
    EXPECT_EQ(settings.m_dSawKerf, 0.0625);
    EXPECT_EQ(settings.m_nDisplayUnits, 0);
    EXPECT_EQ(settings.m_nMiterAngleFlags, 1);
    EXPECT_EQ(settings.m_nBladeTiltFlags, 2);
    EXPECT_EQ(settings.m_nDisplayQuality, 2);
}

// Code elsewhere picks texts and brushes by these numbers: a value the setters never write
// leaves the default instead of reaching it.
TEST_F(SettingsStore, UnitsAndQualityOutOfRangeLeaveTheDefaults) {
    const struct {
        RegistryValue units;
        RegistryValue quality;
    } cases[] = {
        {RegistryValue::MakeNumber(5), RegistryValue::MakeNumber(3)},
        {RegistryValue::MakeNumber(7), RegistryValue::MakeNumber(0xFFFFFFFFu)},
        {RegistryValue::MakeText("-1"), RegistryValue::MakeText("-1")},
        {RegistryValue::MakeText("9"), RegistryValue::MakeText("3")},
    };
    for (const auto& c : cases) {
        Store("Display", c.units);
        Store("DisplayQuality", c.quality);
        CSettings settings(m_store, kUtc);
        EXPECT_EQ(settings.m_nDisplayUnits, 4);
        EXPECT_EQ(settings.m_nDisplayQuality, 1);
        EXPECT_EQ(CSettings(m_store, kEasternUs).m_nDisplayUnits, 2);
    }
    // The ends of the ranges are accepted. The eastern bias makes the default 2, so the 4 must
    // come from the store.
    Store("Display", RegistryValue::MakeNumber(4));
    Store("DisplayQuality", RegistryValue::MakeNumber(0));
    CSettings settings(m_store, kEasternUs);
    EXPECT_EQ(settings.m_nDisplayUnits, 4);
    EXPECT_EQ(settings.m_nDisplayQuality, 0);
}

// A kerf may be 0 but not 1.5, and a centering hole may be 48 but not 49. Text such as nan needs
// care because every comparison with it is false, so testing for too small or too large does not
// catch it.
TEST_F(SettingsStore, StoredLengthsNoSawOrLatheHasLeaveTheDefaults) {
    // A hand-edited kerf of -1/8" or 1e300" would run through every board length.
    for (const char* text : {"-0.125", "1e300", "nan", "inf", "1.5"}) {
        Store("Saw Kerf", RegistryValue::MakeText(text));
        EXPECT_EQ(CSettings(m_store, kUtc).m_dSawKerf, 0.125) << text;
    }
    for (const char* text : {"-1", "1e300", "nan", "49"}) {
        Store("Centering Hole", RegistryValue::MakeText(text));
        EXPECT_EQ(CSettings(m_store, kUtc).m_dCenteringHole, 1.4375) << text;
    }
    Store("Saw Kerf", RegistryValue::MakeText("0"));
    Store("Centering Hole", RegistryValue::MakeText("48"));
    CSettings settings(m_store, kUtc);
    EXPECT_EQ(settings.m_dSawKerf, 0.0);
    EXPECT_EQ(settings.m_dCenteringHole, 48.0);
}

// A number is taken as a length, and a text is read up to where its number ends: " 2.25 inches"
// gives 2.25. The limits still hold after the conversion, so flags given as the text 257 become 1.
TEST_F(SettingsStore, ValuesOfAnotherTypeAreReadByWhatTheyHold) {
    Store("Saw Kerf", RegistryValue::MakeNumber(1));
    Store("Centering Hole", RegistryValue::MakeText(" 2.25 inches"));
    Store("Display", RegistryValue::MakeText("3"));
    Store("SlopeFlags", RegistryValue::MakeText("257"));
    Store("DisplayQuality", RegistryValue::MakeText("2"));
    CSettings settings(m_store, kUtc);
    EXPECT_EQ(settings.m_dSawKerf, 1.0);
    EXPECT_EQ(settings.m_dCenteringHole, 2.25);
    EXPECT_EQ(settings.m_nDisplayUnits, 3);
    EXPECT_EQ(settings.m_nSlopeFlags, 1);
    EXPECT_EQ(settings.m_nDisplayQuality, 2);
}

TEST_F(SettingsStore, UnreadableValuesLeaveTheDefaults) {
    Store("Saw Kerf", RegistryValue::MakeText("abc"));
    // A list of texts is not searched for a number, even when its one entry would read as a valid
    // length.
    Store("Centering Hole", RegistryValue::MakeMultiText({"1.5"}));
    Store("Display", RegistryValue::MakeText(""));
    Store("MiterAngleFlags", RegistryValue::MakeText("on"));
    Store("DisplayQuality", RegistryValue::MakeMultiText({}));
    CSettings settings(m_store, kEasternUs);
    EXPECT_EQ(settings.m_dSawKerf, 0.125);
    EXPECT_EQ(settings.m_dCenteringHole, 1.4375);
    EXPECT_EQ(settings.m_nDisplayUnits, 2);
    EXPECT_EQ(settings.m_nMiterAngleFlags, 0);
    EXPECT_EQ(settings.m_nDisplayQuality, 1);
}

TEST_F(SettingsStore, OtherAngleKindsAreIgnored) {
    CSettings settings(m_store, kUtc);
    settings.SetAngleFlags(0, 1);
    // Removes what the valid call just wrote, so that the loop at the end finds a value only if
    // one of the calls with kind 3 or -1 stored it.
    m_store.DeleteValue(platform::kProgramKey, "MiterAngleFlags");

    settings.SetAngleFlags(3, 1);
    settings.SetAngleFlags(-1, 1);
    EXPECT_EQ(settings.GetAngleFlags(3), 0);
    EXPECT_EQ(settings.GetAngleFlags(-1), 0);
    // Still 1 although the stored value is gone: the getter answers from memory and does not go
    // back to the store.
    EXPECT_EQ(settings.GetAngleFlags(0), 1);
    EXPECT_EQ(settings.GetAngleFlags(1), 0);
    EXPECT_EQ(settings.GetAngleFlags(2), 0);
    for (const char* name : {"MiterAngleFlags", "BladeTiltFlags", "SlopeFlags"}) {
        EXPECT_FALSE(Stored(name)) << name;
    }
}

TEST_F(SettingsStore, OldWindowsForcesDisplayQualityZero) {
    Store("DisplayQuality", RegistryValue::MakeNumber(2));
    CSettings settings(m_store, kUtc);
    ASSERT_EQ(settings.m_nDisplayQuality, 2);

    // The flag is set after construction, so Load has to run again to apply it. It overrides the
    // stored 2 in memory, and a later SetDisplayQuality(2) stores 0, not the number it was given.
    settings.m_bOldWindows = true;
    settings.Load();
    EXPECT_EQ(settings.m_nDisplayQuality, 0);

    settings.SetDisplayQuality(2);
    EXPECT_EQ(settings.m_nDisplayQuality, 0);
    EXPECT_EQ(Stored("DisplayQuality"), RegistryValue::MakeNumber(0));
}

// Reading still works in a store that refuses writes. A setter changes the member whether or not
// the write succeeds, so the new value lasts for this run while the store keeps 0.1 for the next.
TEST_F(SettingsStore, AFailedWriteKeepsTheNewValueInMemory) {
    Store("Saw Kerf", RegistryValue::MakeText("0.1"));
    m_store.SetWritable(false);
    CSettings settings(m_store, kUtc);
    EXPECT_EQ(settings.m_dSawKerf, 0.1);

    settings.SetSawKerf(0.2);
    settings.SetDisplayUnits(0);
    settings.SetAngleFlags(2, 1);
    EXPECT_EQ(settings.m_dSawKerf, 0.2);
    EXPECT_EQ(settings.m_nDisplayUnits, 0);
    EXPECT_EQ(settings.m_nSlopeFlags, 1);
    EXPECT_EQ(Stored("Saw Kerf"), RegistryValue::MakeText("0.1"));
    EXPECT_FALSE(Stored("Display"));
    EXPECT_FALSE(Stored("SlopeFlags"));
}

// Here the keys are missing as well, so neither construction nor the setters can create them. The
// object must still be usable, with defaults first and then whatever is set.
TEST_F(SettingsStore, AStoreThatCannotBeMadeGivesTheDefaults) {
    m_store.SetWritable(false);
    CSettings settings(m_store, kUtc);
    EXPECT_EQ(settings.m_dSawKerf, 0.125);
    EXPECT_EQ(settings.m_nDisplayUnits, 4);
    EXPECT_FALSE(m_store.HasKey(platform::kProgramKey));

    settings.SetCenteringHole(3.0);
    settings.SetDisplayQuality(2);
    EXPECT_EQ(settings.m_dCenteringHole, 3.0);
    EXPECT_EQ(settings.m_nDisplayQuality, 2);
    EXPECT_FALSE(m_store.HasKey(platform::kProgramKey));
}

// The program's own object is ready before main() runs.
TEST(GlobalSettings, IsBuiltDuringStartUp) {
    EXPECT_EQ(g_settings.m_szProgramPath, platform::ProgramFolder());
    EXPECT_EQ(g_settings.m_szTempPath, platform::ProgramTempParent());
}

}  // namespace
