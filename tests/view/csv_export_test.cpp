// The cutting summary as comma-separated values. A species name must keep its hyphens and its
// double quotes (doubled, as CSV wants them), the numbers must be plain decimals whatever units
// the screen shows, and the user's display units must be back afterwards even when formatting
// fails half-way.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/ring_types.h"
#include "model/settings.h"
#include "platform/gdi/recording_dc.h"
#include "platform/ui.h"
#include "resources/string_ids.h"
#include "tests/platform/scratch_folder.h"
#include "tests/support/ring_defaults.h"
#include "view/csv_export.h"
#include "view/cutting_summary.h"

namespace {

using Values = testsupport::RowValues;

// The type's own defaults, as a new row of that type gets them.
using testsupport::Defaults;

// Keeps the settings the summary reads as the test found them.
class SettingsGuard {
public:
    SettingsGuard()
        : m_units(g_settings.m_nDisplayUnits),
          m_quality(g_settings.m_nDisplayQuality),
          m_kerf(g_settings.m_dSawKerf),
          m_flags{g_settings.m_nMiterAngleFlags, g_settings.m_nBladeTiltFlags,
                  g_settings.m_nSlopeFlags} {
        g_settings.m_dSawKerf = 0.125;
        g_settings.m_nMiterAngleFlags = g_settings.m_nBladeTiltFlags = g_settings.m_nSlopeFlags = 0;
    }
    ~SettingsGuard() {
        g_settings.m_nDisplayUnits = m_units;
        g_settings.m_nDisplayQuality = m_quality;
        g_settings.m_dSawKerf = m_kerf;
        g_settings.m_nMiterAngleFlags = m_flags[0];
        g_settings.m_nBladeTiltFlags = m_flags[1];
        g_settings.m_nSlopeFlags = m_flags[2];
    }

private:
    int m_units;
    int m_quality;
    double m_kerf;
    std::array<std::uint8_t, 3> m_flags;
};

// Hands out a path once, or cancels.
class ScriptedPrompt : public ExportPrompt {
public:
    explicit ScriptedPrompt(std::optional<std::string> answer) : m_answer(std::move(answer)) {}
    std::optional<std::string> AskSaveFileName(const std::string& initialName) override {
        m_asked.push_back(initialName);
        return m_answer;
    }
    std::vector<std::string> m_asked;

private:
    std::optional<std::string> m_answer;
};

std::string CsvOf(COstrandDoc& doc) {
    return CuttingSummaryCsv(doc);
}

const std::string kHeader =
    "\"Row\",\"Type \",\"Segs\",\"Board Thickness\",\"Diameter\",\"Diameter\",\"Seg Edge "
    "Length\",\"Vertical Spacer Width\",\"Board  Width \",\"Economy Board  Length\",\"Miter "
    "Angle\",\"Blade Tilt Angle\",\"Slope\"\r\n";

// One row of every ring type, each with its type's defaults, from the bottom up.
class CsvOfEveryRingType : public testing::Test {
protected:
    CsvOfEveryRingType() {
        m_doc.AddPlan("Walls");
        Add(res::IDS_RING_DISK, "Ash");
        Add(res::IDS_RING_FLAT, "Chakte-kok");
        Add(res::IDS_RING_OPEN_SEGMENT, "Say \"Oak\"");
        Add(res::IDS_RING_STAVE, "Maple");
        Add(res::IDS_RING_COMPOUND, "");
        Add(res::IDS_RING_VENEER, "Walnut");
        Add(res::IDS_RING_BLANK_SPACE, nullptr);
        Add(res::IDS_RING_WHEEL, "Padauk");
        // A diameter that no fraction mode shows as a decimal.
        m_doc.GetFirstRow()->m_dValues[1] = 1.4375;
    }

    void Add(std::uint16_t type, const char* species) {
        ASSERT_NE(m_doc.AppendRow(0, type, Defaults(type), "a note", species, false), nullptr);
    }

    SettingsGuard m_settings;
    COstrandDoc m_doc;
};

TEST_F(CsvOfEveryRingType, DecimalInchesGiveTheTableTopRowFirst) {
    g_settings.m_nDisplayUnits = 0;
    // Spot checks: a 12-part flat ring's miter is 15 and its outside edge 4.5 tan 15 = 1.21; a
    // 40-degree compound ring of 12 is cut at a miter of 11.6 with the blade tilted 9.58; a
    // three-part veneer's edge is 4.5 tan 60 = 7.79; a straight stave wall needs no miter.
    const std::string expected =
        kHeader +
        "8,\"Wheel Padauk\",12,0.75,4.5,2.75,0.69,0.5,0.92,7.04,15,,\r\n"
        "7,\"Blank Space\",,0.25,,,,,,,,,\r\n"
        "6,\"Veneer Ring Walnut\",3,0.12,4.5,3.5,7.79,,1.38,18.99,60,,\r\n"
        "5,\"Compound\",12,0.5,6.5,4.62,1.74,0,1.82,19.64,11.6,9.58,40\r\n"
        "4,\"Stave Maple\",12,0.75,4.62,4.62,1.24,0,1.5,19.38,0,15,0\r\n"
        "3,\"Open Segment Say \"\"Oak\"\"\",12,0.75,4.5,2.75,0.94,0.25,0.9,10.72,11.82,,\r\n"
        "2,\"Flat Chakte-kok\",12,0.75,4.5,2.75,1.21,0,0.92,13.25,15,,\r\n"
        "1,\"Disk Ash\",,0.5,1.44,,,,,,,,\r\n";
    EXPECT_EQ(CsvOf(m_doc), expected);
    EXPECT_EQ(g_settings.m_nDisplayUnits, 0);
}

TEST_F(CsvOfEveryRingType, FractionModesWriteTheSameDecimalInches) {
    g_settings.m_nDisplayUnits = 0;
    const std::string decimal = CsvOf(m_doc);
    for (const int units : {1, 2, 3, 7}) {
        g_settings.m_nDisplayUnits = units;
        EXPECT_EQ(CsvOf(m_doc), decimal) << "units " << units;
        EXPECT_EQ(g_settings.m_nDisplayUnits, units);
    }
}

TEST_F(CsvOfEveryRingType, MillimetreModeWritesMillimetres) {
    g_settings.m_nDisplayUnits = 4;
    // Lengths in millimetres with one decimal; angles keep degrees with two decimals, as in
    // inches.
    const std::string expected =
        kHeader +
        "8,\"Wheel Padauk\",12,19,114.3,69.8,17.5,12.7,23.4,178.8,15,,\r\n"
        "7,\"Blank Space\",,6.3,,,,,,,,,\r\n"
        "6,\"Veneer Ring Walnut\",3,3.2,114.3,88.9,198,,34.9,482.5,60,,\r\n"
        "5,\"Compound\",12,12.7,165.1,117.5,44.2,0,46.2,498.8,11.6,9.58,40\r\n"
        "4,\"Stave Maple\",12,19,117.5,117.5,31.5,0,38.1,492.1,0,15,0\r\n"
        "3,\"Open Segment Say \"\"Oak\"\"\",12,19,114.3,69.8,23.9,6.3,23,272.3,11.82,,\r\n"
        "2,\"Flat Chakte-kok\",12,19,114.3,69.8,30.6,0,23.4,336.6,15,,\r\n"
        "1,\"Disk Ash\",,12.7,36.5,,,,,,,,\r\n";
    EXPECT_EQ(CsvOf(m_doc), expected);
    EXPECT_EQ(g_settings.m_nDisplayUnits, 4);
}

// A Compound at a slope of 90 degrees, or of two segments, used to write board widths and
// economy board lengths of some 15310536893620660 inches (tan 90 degrees is finite in floating
// point). They have no finite length: the cells stay empty, and an ordinary Compound is as
// before. Two segments are no count a ring can have: its count, its 0" edge and its angles of 90
// degrees are left empty as well.
class CsvOfImpossibleCompounds : public testing::Test {
protected:
    CsvOfImpossibleCompounds() {
        m_doc.AddPlan("Walls");
        Add(Defaults(res::IDS_RING_COMPOUND));
        Values upright = Defaults(res::IDS_RING_COMPOUND);
        upright[1] = 90.0;
        Add(upright);
        Values halves = Defaults(res::IDS_RING_COMPOUND);
        halves[0] = 2.0;
        Add(halves);
    }

    void Add(const Values& values) {
        ASSERT_NE(m_doc.AppendRow(0, res::IDS_RING_COMPOUND, values, nullptr, "", false), nullptr);
    }

    // Every unquoted cell of every line after the header, read as a number.
    static std::vector<double> Numbers(const std::string& csv) {
        std::vector<double> numbers;
        std::size_t at = csv.find("\r\n") + 2;
        while (at < csv.size()) {
            const std::size_t end = csv.find_first_of(",\r", at);
            const std::string cell = csv.substr(at, end - at);
            if (!cell.empty() && cell[0] != '"') {
                numbers.push_back(std::stod(cell));
            }
            at = end + (csv[end] == ',' ? 1 : 2);
        }
        return numbers;
    }

    SettingsGuard m_settings;
    COstrandDoc m_doc;
};

TEST_F(CsvOfImpossibleCompounds, WriteNoLengthTheRingCannotHave) {
    const struct {
        int units;
        double largest;  // 1000 inches in the units written
        std::string lines;
    } cases[] = {
        {0, 1000.0,
         "3,\"Compound\",,0.5,6.5,4.62,,0,1.82,,,,40\r\n"
         "2,\"Compound\",12,0.5,6.5,4.62,1.74,0,,,0,15,90\r\n"
         "1,\"Compound\",12,0.5,6.5,4.62,1.74,0,1.82,19.64,11.6,9.58,40\r\n"},
        {4, 25400.0,
         "3,\"Compound\",,12.7,165.1,117.5,,0,46.2,,,,40\r\n"
         "2,\"Compound\",12,12.7,165.1,117.5,44.2,0,,,0,15,90\r\n"
         "1,\"Compound\",12,12.7,165.1,117.5,44.2,0,46.2,498.8,11.6,9.58,40\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        g_settings.m_nDisplayUnits = c.units;
        const std::string csv = CsvOf(m_doc);
        EXPECT_EQ(csv, kHeader + c.lines);
        for (const double number : Numbers(csv)) {
            EXPECT_LE(std::fabs(number), c.largest);
        }
    }
}

TEST(CsvOfANewDocument, IsTheHeaderAndTheDiskLine) {
    SettingsGuard settings;
    g_settings.m_nDisplayUnits = 2;
    COstrandDoc doc;
    doc.OnNewDocument();
    EXPECT_EQ(CsvOf(doc), kHeader + "1,\"Disk Ash\",,0.5,4,,,,,,,,\r\n");
    EXPECT_EQ(g_settings.m_nDisplayUnits, 2);
}

TEST(CsvOfAnEmptyPlan, IsTheHeaderOnly) {
    SettingsGuard settings;
    COstrandDoc doc;
    doc.AddPlan("Empty");
    EXPECT_EQ(CsvOf(doc), kHeader);
}

TEST(CsvCell, QuotedCellsKeepHyphensAndDoubleTheirQuotes) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"Chakte-kok", "\"Chakte-kok\""},
        {"Board\nThick-\nness", "\"Board Thickness\""},
        {"Thick-\r\nness", "\"Thickness\""},
        {"\n     Type     ", "\"Type \""},
        {" Board \n Width ", "\"Board  Width \""},
        {"Say \"Oak\"", "\"Say \"\"Oak\"\"\""},
        {"\"", "\"\"\"\""},
        {"a\r\nb", "\"a b\""},
        {"-5 - 3-", "\"-5 - 3-\""},
        {"", "\"\""},
    };
    for (const Case& c : cases) {
        std::string out;
        WriteCsvCell(&out, c.text, false, true);
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(CsvCell, UnquotedCellsKeepOnlyTheNumber) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"36.5mm", "36.5"}, {"1.44\"", "1.44"}, {"15\xC2\xB0", "15"}, {"-0", "-0"},
        {" -2.5", "-2.5"},  {"2-3/4\"", "234"}, {"--1", "-1"},        {"", ""},
    };
    for (const Case& c : cases) {
        std::string out;
        WriteCsvCell(&out, c.text, true, false);
        EXPECT_EQ(out, std::string(",") + c.expected) << c.text;
    }
    WriteCsvCell(nullptr, "12", true, false);  // no output: nothing happens
}

TEST(CsvNumber, IsDecimalInchesInEveryFractionMode) {
    SettingsGuard settings;
    for (const int units : {0, 1, 2, 3, 9}) {
        g_settings.m_nDisplayUnits = units;
        std::string out;
        WriteCsvNumber(&out, CDimension(1.4375), false, res::IDS_OUTSIDE_DIAMETER);
        WriteCsvNumber(&out, CDimension(7.5), true, res::IDS_MITER_ANGLE);
        EXPECT_EQ(out, "1.44,7.5") << "units " << units;
        EXPECT_EQ(g_settings.m_nDisplayUnits, units);
    }
    g_settings.m_nDisplayUnits = 4;
    std::string out;
    WriteCsvNumber(&out, CDimension(1.4375), false, res::IDS_OUTSIDE_DIAMETER);
    EXPECT_EQ(out, "36.5");
}

TEST(ScopedDisplayUnits, PutsTheUsersUnitsBackWhenFormattingThrows) {
    SettingsGuard settings;
    g_settings.m_nDisplayUnits = 3;
    try {
        ScopedDisplayUnits decimal(0);
        EXPECT_EQ(g_settings.m_nDisplayUnits, 0);
        throw std::runtime_error("out of memory");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(g_settings.m_nDisplayUnits, 3);
}

// ---- The export command

class CsvExport : public testing::Test {
protected:
    CsvExport() : m_scopedUi(m_ui) {
        m_doc.OnNewDocument();
        m_doc.GetCurrentPlan()->m_strName = "Bowl/3";
        g_settings.m_nDisplayUnits = 1;
        // No species samples: a missing texture library would have its say in the messages.
        g_settings.m_nDisplayQuality = 0;
    }

    SettingsGuard m_settings;
    platform::ScriptedUi m_ui;
    platform::ScopedUi m_scopedUi;
    COstrandDoc m_doc;
    ScratchFolder m_folder;
};

// The export takes no drawing surface: the text comes from the summary's row texts alone.
TEST_F(CsvExport, WritesTheSummaryToTheChosenFileWithoutDrawing) {
    const std::string path = m_folder / "bowl.csv";
    WriteWholeFile(path, "an older export that is much longer than the new one\r\n");
    ScriptedPrompt prompt(path);
    ASSERT_TRUE(ExportCuttingSummaryCsv(&m_doc, prompt));
    EXPECT_EQ(ReadWholeFile(path), kHeader + "1,\"Disk Ash\",,0.5,4,,,,,,,,\r\n");
    EXPECT_EQ(prompt.m_asked, std::vector<std::string>{"Bowl_3"});
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_EQ(g_settings.m_nDisplayUnits, 1);
    EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"bowl.csv"});
}

TEST_F(CsvExport, CancelWritesNothing) {
    ScriptedPrompt prompt(std::nullopt);
    EXPECT_FALSE(ExportCuttingSummaryCsv(&m_doc, prompt));
    EXPECT_TRUE(FolderEntries(m_folder.Path()).empty());
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(CsvExport, AFileThatCannotBeMadeIsReported) {
    ScriptedPrompt prompt(m_folder / "missing/bowl.csv");
    EXPECT_FALSE(ExportCuttingSummaryCsv(&m_doc, prompt));
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(m_ui.Messages()[0].text.rfind("Cannot save " + (m_folder / "missing/bowl.csv"), 0),
              0u);
}

TEST(CsvExportWithoutDocument, DoesNothing) {
    ScriptedPrompt prompt(std::string("/nonexistent/x.csv"));
    EXPECT_FALSE(ExportCuttingSummaryCsv(nullptr, prompt));
    EXPECT_TRUE(prompt.m_asked.empty());
}

}  // namespace
