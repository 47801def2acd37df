// What the Options command stores from the dialog's values.
#include <gtest/gtest.h>

#include "app/commands/options_command.h"
#include "model/dimension.h"
#include "model/settings.h"
#include "platform/memory_registry.h"
#include "platform/ui.h"
#include "resources/string_ids.h"

namespace {

// Each test gets an empty store and new settings, which start with a kerf of 0.125 and a centering
// hole of 1.4375 inches; several tests expect exactly these back after a refusal. The display
// units in g_settings are shared by the whole test process and therefore restored after each test.
class OptionsCommand : public ::testing::Test {
protected:
    void SetUp() override { m_savedUnits = g_settings.m_nDisplayUnits; }
    void TearDown() override { g_settings.m_nDisplayUnits = m_savedUnits; }

    platform::MemoryRegistry m_store;
    // Built from m_store, so it must be declared after it: members are constructed in the order of
    // declaration. The same holds for m_scoped and m_ui below.
    CSettings m_settings{m_store, std::nullopt};
    platform::ScriptedUi m_ui;
    platform::ScopedUi m_scoped{m_ui};
    int m_savedUnits = 2;
};

}  // namespace

TEST_F(OptionsCommand, ShowsTheSettings) {
    // 7 is no known display mode; the dialog is expected to start at mode 2 instead.
    m_settings.SetDisplayUnits(7);
    // The first argument picks the angle, the second its flag: index 1 is the blade tilt, so the
    // miter angle must stay at 0.
    m_settings.SetAngleFlags(1, 1);
    g_settings.m_nDisplayUnits = 0;
    const OptionsChoice choice = OptionsFromSettings(m_settings);
    EXPECT_EQ(choice.nDisplayUnits, 2);
    EXPECT_EQ(choice.strSawKerf, CDimension(0.125).Format(res::IDS_OUTSIDE_DIAMETER));
    EXPECT_EQ(choice.nMiterAngle, 0);
    EXPECT_EQ(choice.nBladeTilt, 1);
}

TEST_F(OptionsCommand, ReadsLengthsInTheUnitsInForceBeforeTheDialog) {
    OptionsChoice choice = OptionsFromSettings(m_settings);
    choice.strSawKerf = "3.2";
    choice.strCenteringHole = "1 1/2";
    choice.nDisplayUnits = 0;
    choice.nSlope = 1;
    // The last argument is the mode the texts were typed in, here 4 for millimetres, while the
    // choice itself switches to mode 0. Read in the new mode, "3.2" would be 3.2 inches instead of
    // about 0.126.
    StoreOptions(m_settings, choice, 4);
    EXPECT_DOUBLE_EQ(m_settings.m_dSawKerf, 3.2 / 25.4);
    EXPECT_DOUBLE_EQ(m_settings.m_dCenteringHole, 1.5 / 25.4);
    EXPECT_EQ(m_settings.m_nDisplayUnits, 0);
    EXPECT_EQ(m_settings.GetAngleFlags(2), 1);
    EXPECT_TRUE(m_ui.Messages().empty());
}

// Fault guarded: "3,2" stored a kerf of 3 millimetres without a word.
TEST_F(OptionsCommand, ReadsADecimalComma) {
    // The middle row shows that three digits after a comma can still be decimals when a 0 stands
    // before it, whereas "1,000" is refused in a later test. In the last row the typed units
    // override mode 2.
    const struct {
        const char* kerf;
        const char* hole;
        int units;
        double kerfInches;
        double holeInches;
    } cases[] = {{"3,2", "36,5", 4, 3.2 / 25.4, 36.5 / 25.4},
                 {"0,125", "1,5", 0, 0.125, 1.5},
                 {"3,2mm", "1,25\"", 2, 3.2 / 25.4, 1.25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kerf);
        OptionsChoice choice = OptionsFromSettings(m_settings);
        choice.strSawKerf = c.kerf;
        choice.strCenteringHole = c.hole;
        StoreOptions(m_settings, choice, c.units);
        EXPECT_DOUBLE_EQ(m_settings.m_dSawKerf, c.kerfInches);
        EXPECT_DOUBLE_EQ(m_settings.m_dCenteringHole, c.holeInches);
    }
    EXPECT_TRUE(m_ui.Messages().empty());
}

// A typo must not become a kerf of 0 that spoils every cut.
TEST_F(OptionsCommand, KeepsTheOldValueOfAnUnreadableLengthAndSaysSo) {
    g_settings.m_nDisplayUnits = 0;
    OptionsChoice choice = OptionsFromSettings(m_settings);
    // The first character is the letter l, not the digit 1; the centering hole below has a zero
    // denominator.
    choice.strSawKerf = "l/8";
    choice.strCenteringHole = "1/0";
    StoreOptions(m_settings, choice, 0);
    EXPECT_DOUBLE_EQ(m_settings.m_dSawKerf, 0.125);
    EXPECT_DOUBLE_EQ(m_settings.m_dCenteringHole, 1.4375);
    // One message for each refused field, the kerf's first.
    ASSERT_EQ(m_ui.Messages().size(), 2u);
    EXPECT_NE(m_ui.Messages()[0].text.find("\"l/8\""), std::string::npos);
    EXPECT_NE(m_ui.Messages()[0].text.find("saw kerf"), std::string::npos);
    EXPECT_NE(m_ui.Messages()[1].text.find("centering hole"), std::string::npos);

    // A real zero is a value like any other.
    choice.strSawKerf = "0";
    // The choice still holds "1/0" for the hole, which would raise another message and upset the
    // count below.
    choice.strCenteringHole = "1";
    StoreOptions(m_settings, choice, 0);
    EXPECT_DOUBLE_EQ(m_settings.m_dSawKerf, 0.0);
    // The messages were not cleared, so still having two means the second store raised none.
    EXPECT_EQ(m_ui.Messages().size(), 2u);
}

// Checks only whether a text can be read, not the value it gives. A unit without a number and an
// empty text count as unreadable, so neither can pass for 0.
TEST(ReadableDimension, TellsNumbersFromText) {
    for (const char* text : {"0", "3.2", ".5", "1 1/2", "1-1/2", "3/4", "12.5mm", " 2"}) {
        EXPECT_TRUE(CDimension::Read(text, res::IDS_OUTSIDE_DIAMETER, 0).has_value()) << text;
    }
    for (const char* text : {"", "abc", "l/8", "1/0", "3/", "/4", "mm"}) {
        EXPECT_FALSE(CDimension::Read(text, res::IDS_OUTSIDE_DIAMETER, 0).has_value()) << text;
    }
}

// The texts are rounded for show: 1/8 reads 0.12 in decimal inches. OK on texts the user left
// alone must not turn the kerf into 0.12.
TEST_F(OptionsCommand, LengthsLeftAsShownKeepTheirExactValues) {
    g_settings.m_nDisplayUnits = 0;
    m_settings.SetDisplayUnits(0);
    const OptionsChoice shown = OptionsFromSettings(m_settings);
    ASSERT_EQ(shown.strSawKerf, "0.12\"");
    OptionsChoice chosen = shown;
    chosen.strCenteringHole = "1.5";
    // With the shown texts passed along, a field whose text equals the shown one is left alone.
    // The kerf still reads 0.12" and keeps 0.125, while the hole's text differs and is read as
    // 1.5.
    StoreOptions(m_settings, chosen, 0, &shown);
    EXPECT_DOUBLE_EQ(m_settings.m_dSawKerf, 0.125);
    EXPECT_DOUBLE_EQ(m_settings.m_dCenteringHole, 1.5);
}

// Fault guarded: negative, non-finite and absurd lengths were stored as they came.
TEST_F(OptionsCommand, RefusesLengthsNoSawOrLatheHasAndKeepsTheOldValue) {
    g_settings.m_nDisplayUnits = 0;
    // The limits are 1 inch for the kerf and 48 for the hole, and the rows in millimetres lie just
    // beyond them: 26 mm is about 1.02 inches and 1220 mm about 48.03.
    const struct {
        const char* kerf;
        const char* hole;
    } cases[] = {
        {"-0.125", "-1"}, {"-1/8", "-1 1/2"}, {"1.01", "48.5"}, {"26mm", "1220mm"}, {"2\"", "49"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kerf);
        // Clearing in each round makes the count and the indexes below refer to this row's
        // messages alone.
        m_ui.Clear();
        OptionsChoice choice = OptionsFromSettings(m_settings);
        choice.strSawKerf = c.kerf;
        choice.strCenteringHole = c.hole;
        StoreOptions(m_settings, choice, 0);
        EXPECT_DOUBLE_EQ(m_settings.m_dSawKerf, 0.125);
        EXPECT_DOUBLE_EQ(m_settings.m_dCenteringHole, 1.4375);
        ASSERT_EQ(m_ui.Messages().size(), 2u);
        // The range taken is said, so a kerf of 2" is not refused as if it were no length.
        EXPECT_EQ(m_ui.Messages()[0].text,
                  std::string("The saw kerf \"") + c.kerf +
                      "\" is not a length from 0\" to 1\". It stays 0.12\".");
        // The typed text is quoted unchanged, but the kept value is given as displayed: 1.4375
        // appears as 1.44.
        EXPECT_EQ(m_ui.Messages()[1].text,
                  std::string("The centering hole \"") + c.hole +
                      "\" is not a length from 0\" to 48\". It stays 1.44\".");
    }
    // The largest sizes themselves are lengths.
    OptionsChoice choice = OptionsFromSettings(m_settings);
    // Both limits are inclusive.
    choice.strSawKerf = "1";
    choice.strCenteringHole = "48";
    m_ui.Clear();
    StoreOptions(m_settings, choice, 0);
    EXPECT_DOUBLE_EQ(m_settings.m_dSawKerf, 1.0);
    EXPECT_DOUBLE_EQ(m_settings.m_dCenteringHole, 48.0);
    EXPECT_TRUE(m_ui.Messages().empty());
}

// Text the reader cannot read is refused for the reader's own reason, as in every other field,
// not as if it were a length out of range.
TEST_F(OptionsCommand, TextThatIsNoLengthIsRefusedForTheReadersReason) {
    g_settings.m_nDisplayUnits = 0;
    // Exponents are not understood, so "1e300" fails over its unit and not its size. "1,000" could
    // mean one or one thousand and is refused rather than guessed. The bytes C3 B8 are the letter
    // ø in UTF-8.
    const struct {
        const char* typed;
        const char* reason;
    } cases[] = {
        {"1e300", "unknown unit"},        {"nan", "unknown unit"},
        {"\xC3\xB8 120", "not a number"}, {"1,000", "thousands group?"},
        {"100000000000", "too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_ui.Clear();
        OptionsChoice choice = OptionsFromSettings(m_settings);
        choice.strSawKerf = c.typed;
        // The same text goes into both fields, so both messages must give the same reason.
        choice.strCenteringHole = c.typed;
        StoreOptions(m_settings, choice, 0);
        EXPECT_DOUBLE_EQ(m_settings.m_dSawKerf, 0.125);
        EXPECT_DOUBLE_EQ(m_settings.m_dCenteringHole, 1.4375);
        ASSERT_EQ(m_ui.Messages().size(), 2u);
        EXPECT_EQ(m_ui.Messages()[0].text, std::string("The saw kerf \"") + c.typed +
                                               "\": " + c.reason + "; it stays 0.12\".");
        EXPECT_EQ(m_ui.Messages()[1].text, std::string("The centering hole \"") + c.typed +
                                               "\": " + c.reason + "; it stays 1.44\".");
    }
}

// Fault guarded: in inch mode "3mm" became a kerf of 3 inches.
TEST_F(OptionsCommand, ReadsALengthInTheUnitTypedWithItInEveryDisplayMode) {
    const struct {
        const char* text;
        double inches;
    } cases[] = {{"3mm", 3 / 25.4}, {"3.2 mm", 3.2 / 25.4}, {"1/8\"", 0.125}, {"0.125in", 0.125}};
    // Runs through all five display modes, since a typed unit must win in each.
    for (int units = 0; units <= 4; ++units) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " in mode " + std::to_string(units));
            // 0.1 is none of the expected results, so every round has to store a new value.
            // Without this, the two 0.125 rows in succession could pass on what was left from
            // before.
            m_settings.SetSawKerf(0.1);
            OptionsChoice choice = OptionsFromSettings(m_settings);
            choice.nDisplayUnits = units;
            choice.strSawKerf = c.text;
            StoreOptions(m_settings, choice, units);
            EXPECT_DOUBLE_EQ(m_settings.m_dSawKerf, c.inches);
        }
    }
    // The hole's text goes back as it was shown in every round, so an empty list also means that
    // it was accepted each time.
    EXPECT_TRUE(m_ui.Messages().empty());
}
