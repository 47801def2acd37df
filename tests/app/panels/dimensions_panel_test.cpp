// The Dimensions panel: what it shows for each ring type, how a typed value is read back, the
// keys of its dimension edits, and that every edit through it marks the document modified, so
// that closing never loses an edit without a prompt.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <filesystem>

#include "model/texture_bitmap.h"
#include "platform/texture_library.h"

#include "model/segment_types.h"
#include "model/species.h"
#include "resources/string_table.h"
#include "tests/app/panel_fixture.h"

using namespace res;

namespace {

// Copies the string table's text into a std::string, so that it compares directly with a widget's
// toStdString() and can name a trace.
std::string Caption(unsigned id) {
    return std::string(LoadString(id));
}

// Adds nothing to the shared fixture; a class of its own only gives these tests their own suite
// name, apart from the Calculations tests on the same fixture.
class DimensionsPanel : public PanelFixture {};

// ---- Filling

TEST_F(DimensionsPanel, ShowsEachRingTypesCaptionsAndHidesTheSlotsItDoesNotUse) {
    // The ring type ids run consecutively from kFirstRingTypeId in the order of the box, so t
    // serves both as the offset of the id and as the expected index in the box.
    for (int t = 0; t < kRingTypeCount; ++t) {
        const auto type = static_cast<std::uint16_t>(kFirstRingTypeId + t);
        SCOPED_TRACE(Caption(type));
        Show(Add(type));
        EXPECT_EQ(m_bar.RingTypeCombo()->currentIndex(), t);

        const RINGTYPE& entry = RingTypeEntry(type);
        bool hasSpecies = false;
        int edits = 0;
        // A label id of 0 ends the table. Here k is the table index and the edit index at once,
        // which holds only while the species entry comes after the lengths: the visibility checks
        // below expect the used edits to be 0 to edits - 1 without a gap.
        for (int k = 0; entry.pDims[k].nLabelId != 0; ++k) {
            if (entry.pDims[k].nLabelId == IDS_SPECIES) {
                hasSpecies = true;
                continue;
            }
            EXPECT_EQ(m_bar.DimensionLabel(k)->text().toStdString(),
                      Caption(entry.pDims[k].nLabelId));
            ++edits;
        }
        for (int k = 0; k < CosDialogBar::kDimensionEdits; ++k) {
            EXPECT_EQ(!Edit(k)->isHidden(), k < edits) << "edit " << k;
            EXPECT_EQ(!m_bar.DimensionLabel(k)->isHidden(), k < edits) << "caption " << k;
        }
        EXPECT_EQ(!m_bar.SpeciesCombo()->isHidden(), hasSpecies);
        // Index 6 is the seventh caption, the one of the species box. It has no edit beside it, so
        // it is checked with the box and not in the loop above.
        EXPECT_EQ(!m_bar.DimensionLabel(6)->isHidden(), hasSpecies);

        // Declared outside the loop because its final value, the number of captions before the
        // closing 0, tells how many places must be visible.
        int outputs = 0;
        for (; entry.pOutputs[outputs] != 0; ++outputs) {
            EXPECT_EQ(m_bar.CalculationLabel(outputs)->text().toStdString(),
                      Caption(entry.pOutputs[outputs]));
        }
        for (int j = 0; j < CosDialogBar::kCalculations; ++j) {
            EXPECT_EQ(!m_bar.CalculationEdit(j)->isHidden(), j < outputs) << "place " << j;
        }
    }
}

TEST_F(DimensionsPanel, ShowsTheRowsValuesSpeciesAndNotes) {
    CRowCollection* row = Add(IDS_RING_FLAT);
    row->m_pSegment->SetSpecies("Walnut");
    Show(row);
    // The first value is a count and carries no inch mark; the lengths after it do, in the
    // decimal-inch mode set by the fixture.
    EXPECT_EQ(Text(0), "12");
    EXPECT_EQ(Text(1), "0.75\"");
    EXPECT_EQ(Text(2), "4.5\"");
    EXPECT_EQ(Text(3), "2.75\"");
    EXPECT_EQ(Text(4), "0\"");
    EXPECT_EQ(m_bar.SpeciesCombo()->currentText().toStdString(), "Walnut");
    // A row without notes shows this prompt. It is text of the box only and must not be taken for
    // a stored note.
    EXPECT_EQ(m_bar.NotesEdit()->toPlainText().toStdString(), "Notes:");

    row->SetNotes("glue late");
    Show(row);
    EXPECT_EQ(m_bar.NotesEdit()->toPlainText().toStdString(), "glue late");
}

TEST_F(DimensionsPanel, RefillMakesTheCurrentRowTheOnlySelectedAndActiveRow) {
    CRowCollection* first = Add(IDS_RING_FLAT);
    CRowCollection* second = Add(IDS_RING_FLAT);
    CRowCollection* third = Add(IDS_RING_FLAT);
    // One row before and one after the current row are selected, so the refill has to clear the
    // selection on both sides of it.
    Select(first);
    Select(third);
    Show(second);

    // The box counts rows from 1, so the second row reads 2 and the spin's upper limit equals the
    // number of rows, 3.
    EXPECT_EQ(m_bar.RowNumberEdit()->text().toStdString(), "2");
    EXPECT_EQ(m_doc.m_pActiveRow, second);
    EXPECT_FALSE(first->m_pSegment->m_bSelected);
    EXPECT_TRUE(second->m_pSegment->m_bSelected);
    EXPECT_FALSE(third->m_pSegment->m_bSelected);
    EXPECT_EQ(m_bar.CalculationEdit(0)->text().toStdString(),
              Formatted(second->m_pSegment->GetUpperEdgeLength(), IDS_SEGMENT_EDGE_LENGTH));
    EXPECT_EQ(m_bar.RowSpin()->Upper(), 3);
    // With three rows in the plan one can be deleted; with a single row the button is disabled.
    EXPECT_TRUE(m_bar.DeleteRowButton()->isEnabled());
    EXPECT_FALSE(m_doc.IsModified());
}

// Writing the row number while filling ran the box's change handler, which filled the whole
// panel again inside the fill.
TEST_F(DimensionsPanel, ARefillFillsThePanelOnce) {
    Add(IDS_RING_FLAT);
    CRowCollection* second = Add(IDS_RING_STAVE);
    // The first row is shown before the spies exist, so they count only the signals of the second
    // fill.
    Show(m_doc.GetFirstRow());
    const QSignalSpy notesWritten(m_bar.NotesEdit(), &QPlainTextEdit::textChanged);
    const QSignalSpy rowNumberChanged(m_bar.RowNumberEdit(), &QLineEdit::textChanged);
    // The first Show was recorded by the host too. Without this reset the hints would hold two
    // types and the redraw count would include both fills.
    m_host.m_hints.clear();
    m_host.m_nFrameRedraws = 0;

    Show(second);
    EXPECT_EQ(notesWritten.count(), 1);
    // The box goes from the first row's number to 2 during this fill, so a count of 0 means that
    // the number was written with its signal held back. If the signal got out, its handler would
    // start a second fill.
    EXPECT_EQ(rowNumberChanged.count(), 0);
    EXPECT_EQ(m_host.m_hints, (std::vector<unsigned>{IDS_RING_STAVE}));
    EXPECT_EQ(m_host.m_nFrameRedraws, 1);
    EXPECT_EQ(m_bar.RowNumberEdit()->text().toStdString(), "2");
    EXPECT_EQ(m_doc.m_pActiveRow, second);
}

TEST_F(DimensionsPanel, TheRowSpinChoosesTheRowShown) {
    Add(IDS_RING_DISK);
    CRowCollection* second = Add(IDS_RING_STAVE);
    Show(m_doc.GetFirstRow());

    // No Show is called here: the step alone has to move the document's current and active row and
    // refill the boxes for the new type.
    m_bar.RowSpin()->Step(+1);
    EXPECT_EQ(m_doc.GetCurrentRow(), second);
    EXPECT_EQ(m_doc.m_pActiveRow, second);
    EXPECT_EQ(m_bar.RingTypeCombo()->currentIndex(), IDS_RING_STAVE - kFirstRingTypeId);

    m_bar.RowSpin()->Step(+1);  // already the last row
    EXPECT_EQ(m_bar.RowNumberEdit()->text().toStdString(), "2");
}

TEST_F(DimensionsPanel, AutomaticOpenSpaceIsReadOnlyAndFollowsTheSegmentCount) {
    m_doc.m_bAutoCalcOpenSeg = true;
    m_doc.m_nOpenSegPercent = 20;
    CRowCollection* row = Add(IDS_RING_OPEN_SEGMENT);
    Show(row);
    // The figure agrees with a ring of 12 segments, 4.5 across: each segment spans 30 degrees, 20
    // percent of that is 6 degrees, and 4.5 tan 3 = 0.2358.
    EXPECT_NEAR(row->m_dValues[4], 0.2358, 5e-5);
    EXPECT_EQ(Text(4), Formatted(row->m_dValues[4], IDS_OUTSIDE_OPEN_SPACE));
    // The gap is computed from the other values, so its edit alone is locked; the values it
    // depends on stay open to typing.
    for (int k = 0; k < CosDialogBar::kDimensionEdits; ++k) {
        EXPECT_EQ(Edit(k)->isReadOnly(), k == 4) << "edit " << k;
    }

    // The recomputed gap is shown at once, not only at the next refill.
    TypeAndEnter(0, "24");
    // Twice the segments halve the angle of each gap: at a diameter of 4.5 the gap falls to 4.5
    // tan 1.5 = 0.1178, well under the limit tested.
    EXPECT_LT(row->m_dValues[4], 0.2);
    EXPECT_EQ(Text(4), Formatted(row->m_dValues[4], IDS_OUTSIDE_OPEN_SPACE));

    // Automatic open space is still switched on at this point. The lock has to go because the type
    // changed, or the same edit of a Flat row could not be typed into.
    Show(Add(IDS_RING_FLAT));
    EXPECT_FALSE(Edit(4)->isReadOnly());
}

// ---- Committing a typed value

TEST_F(DimensionsPanel, EnterAppliesAValueOnceAndLeavingAfterwardsAppliesNothing) {
    CRowCollection* row = Add(IDS_RING_FLAT);
    Show(row);
    TypeAndEnter(2, "5");
    EXPECT_DOUBLE_EQ(row->m_dValues[2], 5.0);
    EXPECT_EQ(Text(2), "5\"");
    EXPECT_EQ(m_host.m_nViewUpdates, 1);
    EXPECT_TRUE(m_doc.IsModified());

    // Enter leaves the focus in the edit, so leaving is a second occasion to apply the same text.
    // The update count must stay at 1, which shows that the edit no longer counted as changed.
    Leave();
    EXPECT_EQ(m_host.m_nViewUpdates, 1);
}

TEST_F(DimensionsPanel, TabbingThroughAnEditWithoutTypingAppliesNothing) {
    CRowCollection* row = Add(IDS_RING_FLAT);
    Show(row);
    Focus(Edit(2));
    // Show cleared the modified flag, so only the focus passing through could have set it by now.
    Leave();
    EXPECT_EQ(m_host.m_nViewUpdates, 0);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(DimensionsPanel, LeavingAChangedEditAppliesIt) {
    CRowCollection* row = Add(IDS_RING_FLAT);
    Show(row);
    Focus(Edit(3));
    Edit(3)->selectAll();
    // No Enter follows: the loss of focus is the only thing that can commit this text.
    QTest::keyClicks(Edit(3), "3");
    Leave();
    EXPECT_DOUBLE_EQ(row->m_dValues[3], 3.0);
    EXPECT_TRUE(m_doc.IsModified());
}

// One text typed into a Flat row. The units are the display mode both for reading the text and for
// showing it again, the index selects the edit and the row value alike, and the value is what the
// row must hold, in inches.
struct TypedCase {
    int units;
    int index;  // edit of a Flat row
    const char* typed;
    double value;
    const char* shown;
};

TEST_F(DimensionsPanel, ReadsFractionsAndMillimetresAndShowsThemBack) {
    // Rows hold inches whatever the mode. A bare 25 in mode 4 is taken as millimetres, stored as
    // 25 / 25.4 = 0.9843 and shown as 25mm again, while 3 1/2 in is stored as 3.5 and shown as 3.5
    // x 25.4 = 88.9mm.
    const TypedCase cases[] = {
        {2, 2, "3 1/2", 3.5, "3-1/2\""},   {2, 2, "3 1/2 in", 3.5, "3-1/2\""},
        {4, 2, "3 1/2 in", 3.5, "88.9mm"},  // read in inches
        {2, 3, "1-3/4", 1.75, "1-3/4\""},  {2, 1, "1/8", 0.125, "1/8\""},
        {0, 2, "-2", 2.0, "2\""},  // the magnitude is taken
        {4, 2, "25", 25.0 / 25.4, "25mm"}, {4, 2, "114.3mm", 4.5, "114.3mm"},
        {4, 0, "16", 16.0, "16"},  // a count is no length
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // The mode is set before the row is shown, so that the text in the edit and the reading of
        // the typed text use the same units.
        g_settings.m_nDisplayUnits = c.units;
        CRowCollection* row = Add(IDS_RING_FLAT);
        Show(row);
        TypeAndEnter(c.index, QString::fromUtf8(c.typed));
        EXPECT_NEAR(row->m_dValues[static_cast<std::size_t>(c.index)], c.value, 1e-12);
        EXPECT_EQ(Text(c.index), c.shown);
    }
}

// A length typed with its unit is read in it, whatever the display units; without one, in the
// display units. Fault guarded: the c and s of "inches" turned the row into a Compound or a Stave
// ring as they were typed, and a decimal comma ended the number: "0,625" stored a board thickness
// of 0, "114,3" in millimetres 114, without a word.
TEST_F(DimensionsPanel, ReadsUnitWordsAndDecimalCommasInEveryDisplayMode) {
    constexpr bool kInches = true;  // typed with its unit: the number is in inches
    // The number is in inches when the unit was typed, otherwise in the units of the mode being
    // tested. So only the entries without a unit have an expectation that changes: 114,3 means
    // 114.3 inches in modes 0 to 3, but 114.3 / 25.4 = 4.5 inches in mode 4.
    const struct {
        int index;
        const char* typed;
        double number;
        bool inches;
    } cases[] = {
        {2, "3mm", 3 / 25.4, kInches},     {2, "12 mm", 12 / 25.4, kInches},
        {2, "1/8\"", 0.125, kInches},      {2, "0.125in", 0.125, kInches},
        {2, "8 inches", 8.0, kInches},     {2, "8 INCHES", 8.0, kInches},
        {2, "8 inch", 8.0, kInches},       {2, "8 in", 8.0, kInches},
        {2, "8\"", 8.0, kInches},          {2, "1 1/2 inches", 1.5, kInches},
        {2, "3/16 inch", 0.1875, kInches}, {2, "5,5 inches", 5.5, kInches},
        {2, "203,2 mm", 8.0, kInches},     {2, "114,3mm", 4.5, kInches},
        {1, "0,75\"", 0.75, kInches},      {1, "0,625", 0.625, !kInches},
        {2, "114,3", 114.3, !kInches},     {3, "3,25", 3.25, !kInches},
    };
    for (int units = 0; units <= 4; ++units) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + " in mode " + std::to_string(units));
            g_settings.m_nDisplayUnits = units;
            CRowCollection* row = Add(IDS_RING_FLAT);
            Show(row);
            TypeAndEnter(c.index, QString::fromUtf8(c.typed));
            const double inches = units == 4 && !c.inches ? c.number / 25.4 : c.number;
            // The format depends on the label, so the expected text is made with the label of the
            // edit typed into, a thickness or a diameter.
            const unsigned label = RingTypeEntry(IDS_RING_FLAT).pDims[c.index].nLabelId;
            EXPECT_NEAR(row->m_dValues[static_cast<std::size_t>(c.index)], inches, 1e-12);
            EXPECT_EQ(Text(c.index), Formatted(inches, label));
            EXPECT_EQ(row->m_nType, IDS_RING_FLAT);
            EXPECT_EQ(m_bar.RingTypeCombo()->currentIndex(), IDS_RING_FLAT - kFirstRingTypeId);
        }
    }
}

// The display text is rounded (3.125 shows as 3.12 or 3.13); the row keeps what was typed.
TEST_F(DimensionsPanel, StoresTheValueTypedNotItsRoundedText) {
    const struct {
        int units;
        const char* typed;
        double value;
    } cases[] = {{0, "3.125", 3.125}, {0, "0.0625", 0.0625}, {4, "3.14", 3.14 / 25.4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        g_settings.m_nDisplayUnits = c.units;
        CRowCollection* row = Add(IDS_RING_FLAT);
        Show(row);
        TypeAndEnter(3, QString::fromUtf8(c.typed));
        // Compared exactly, not within a tolerance: the row must hold the very number typed.
        // Reading the rounded display text back would give about 3.13 for 3.125.
        EXPECT_EQ(row->m_dValues[3], c.value);
        EXPECT_EQ(Text(3), Formatted(c.value, IDS_INSIDE_DIAMETER));
        // The edit now holds the rounded text. Leaving it must not read that text as a new value,
        // or the digits lost in rounding would be lost in the row as well.
        Leave();
        EXPECT_EQ(row->m_dValues[3], c.value);
    }
}

// Fault guarded: text with no number in it stored 0, and an outside diameter of 0 gave a
// negative board width without a word.
TEST_F(DimensionsPanel, TextThatCannotBeReadLeavesTheValueAndShowsItAgain) {
    // The list covers text without digits, a unit without a number, a fraction without a numerator
    // and a division by zero. None of its letters is a ring type key (B, C, D, F, O, S, V), which
    // at the start of the text would change the row's type instead of being typed.
    for (const char* typed : {"xyz", "qj", "", "   ", "m", "mm", "/8", "5/0"}) {
        SCOPED_TRACE(std::string("\"") + typed + "\"");
        CRowCollection* row = Add(IDS_RING_FLAT);
        Show(row);
        // The host's counter runs on across the cases, so each case compares with the count it
        // started from.
        const int updates = m_host.m_nViewUpdates;
        Focus(Edit(2));
        Edit(2)->selectAll();
        QTest::keyClick(Edit(2), Qt::Key_Delete);
        QTest::keyClicks(Edit(2), QString::fromUtf8(typed));
        QTest::keyClick(Edit(2), Qt::Key_Return);
        EXPECT_DOUBLE_EQ(row->m_dValues[2], 4.5);
        EXPECT_EQ(Text(2), "4.5\"");
        // The refused text was replaced by the stored value's text at Enter, so leaving afterwards
        // must find nothing to apply.
        Leave();
        EXPECT_DOUBLE_EQ(row->m_dValues[2], 4.5);
        EXPECT_EQ(m_host.m_nViewUpdates, updates);
        EXPECT_FALSE(m_doc.IsModified());
    }
}

TEST_F(DimensionsPanel, EscapePutsBackTheStoredValuesText) {
    CRowCollection* row = Add(IDS_RING_FLAT);
    Show(row);
    Focus(Edit(2));
    Edit(2)->selectAll();
    QTest::keyClicks(Edit(2), "7");
    QTest::keyClick(Edit(2), Qt::Key_Escape);
    EXPECT_EQ(Text(2), "4.5\"");
    EXPECT_TRUE(Edit(2)->hasFocus());
    // Escape keeps the focus in the edit, so the text is dropped for good only if this later loss
    // of focus does not apply the 7.
    Leave();
    EXPECT_DOUBLE_EQ(row->m_dValues[2], 4.5);
    EXPECT_EQ(m_host.m_nViewUpdates, 0);
    EXPECT_FALSE(m_doc.IsModified());
}

// ---- Keys

TEST_F(DimensionsPanel, RingTypeLettersInADimensionEditChangeTheSelectedRows) {
    const struct {
        Qt::Key key;
        unsigned type;
    } letters[] = {{Qt::Key_B, IDS_RING_BLANK_SPACE},  {Qt::Key_C, IDS_RING_COMPOUND},
                   {Qt::Key_D, IDS_RING_DISK},         {Qt::Key_F, IDS_RING_FLAT},
                   {Qt::Key_O, IDS_RING_OPEN_SEGMENT}, {Qt::Key_S, IDS_RING_STAVE},
                   {Qt::Key_V, IDS_RING_VENEER}};
    // No letter in the table stands for Wheel, so starting both rows as Wheel makes every letter a
    // real change of type.
    CRowCollection* row = Add(IDS_RING_WHEEL);
    CRowCollection* other = Add(IDS_RING_WHEEL);
    for (const auto& letter : letters) {
        SCOPED_TRACE(Caption(letter.type));
        Show(row);
        // The second row is selected after Show, because the refill leaves only the current row
        // selected. In the other order the letter would reach one row.
        Select(other);
        Focus(Edit(0));
        const QString before = Edit(0)->text();
        QTest::keyClick(Edit(0), letter.key, Qt::ShiftModifier);
        EXPECT_EQ(row->m_nType, letter.type);
        EXPECT_EQ(other->m_nType, letter.type);
        EXPECT_EQ(m_bar.RingTypeCombo()->currentIndex(),
                  static_cast<int>(letter.type - kFirstRingTypeId));
        EXPECT_TRUE(m_doc.IsModified());
        // Back to Wheel for the next letter, set on the rows themselves and not through the panel,
        // so the host's count of automatic gaps is not touched by the panel's handlers.
        row->SetType(IDS_RING_WHEEL, true);
        other->SetType(IDS_RING_WHEEL, true);
    }
    EXPECT_EQ(m_host.m_nAutoOpenSegments, 1);  // only Open Segment applies the automatic gap
}

// The letter keeps the focus in the edit. Fault guarded: the refill for the new type dropped
// what was typed after the cursor.
TEST_F(DimensionsPanel, ARingTypeLetterCommitsWhatWasTypedInTheEdit) {
    // F names the type the row already has and O a different one: the typed 6 has to be stored
    // whether or not the type changes.
    for (const Qt::Key letter : {Qt::Key_F, Qt::Key_O}) {
        CRowCollection* row = Add(IDS_RING_FLAT);
        Show(row);
        Focus(Edit(2));
        Edit(2)->selectAll();
        QTest::keyClicks(Edit(2), "6");
        // The letter acts as a ring type only in front of the typed number. At the end of it the
        // key would just add a letter to the text.
        QTest::keyClick(Edit(2), Qt::Key_Home);
        QTest::keyClick(Edit(2), letter);
        EXPECT_DOUBLE_EQ(row->m_dValues[2], 6.0);
        EXPECT_EQ(Text(2), "6\"");
        EXPECT_EQ(row->m_nType, letter == Qt::Key_F ? IDS_RING_FLAT : IDS_RING_OPEN_SEGMENT);
    }
}

// A letter after a number the user types is text; before it, over a selection that starts
// the text, or in the value the panel shows, it is the ring type.
TEST_F(DimensionsPanel, ARingTypeLetterAfterATypedNumberIsText) {
    // No cursor position is negative, so -1 cannot be mistaken for one.
    constexpr int kWhole = -1;  // the whole text selected
    // The expected type also tells how the letter was taken: a row that is still Flat means it
    // became text, and only then is the expected text compared.
    const struct {
        const char* what;
        const char* typed;  // nullptr: the shown value
        int cursor;         // where the letter goes
        unsigned type;
        const char* text;  // the edit's text when the letter is text
    } cases[] = {{"after a typed number", "6", 1, IDS_RING_FLAT, "6s"},
                 {"after a typed number and a blank", "6 ", 2, IDS_RING_FLAT, "6 s"},
                 {"inside a typed number", "65", 1, IDS_RING_FLAT, "6s5"},
                 {"before a typed number", "6", 0, IDS_RING_STAVE, ""},
                 {"over a typed number", "6", kWhole, IDS_RING_STAVE, ""},
                 {"after the shown value", nullptr, 4, IDS_RING_STAVE, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRowCollection* row = Add(IDS_RING_FLAT);
        Show(row);
        Focus(Edit(2));
        if (c.typed != nullptr) {
            Edit(2)->selectAll();
            QTest::keyClicks(Edit(2), c.typed);
        }
        if (c.cursor == kWhole) {
            Edit(2)->selectAll();
        } else {
            Edit(2)->setCursorPosition(c.cursor);
        }
        QTest::keyClick(Edit(2), Qt::Key_S);
        EXPECT_EQ(row->m_nType, c.type);
        if (c.type == IDS_RING_FLAT) {
            EXPECT_EQ(Text(2), c.text);
            // Puts the stored value's text back, so that the half-typed text is not still pending
            // in the edit when the next case shows another row.
            QTest::keyClick(Edit(2), Qt::Key_Escape);
        }
    }
}

TEST_F(DimensionsPanel, OtherLettersAndCommandKeysStayWithTheEdit) {
    CRowCollection* row = Add(IDS_RING_FLAT);
    Show(row);
    Focus(Edit(2));
    Edit(2)->clear();
    QTest::keyClicks(Edit(2), "4m");
    // Selecting everything creates the situation in which a plain C would turn the row into a
    // Compound: a selection that starts the text. The Control key alone makes the next key a copy.
    QTest::keyClick(Edit(2), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Edit(2), Qt::Key_C, Qt::ControlModifier);  // copy, not Compound
    EXPECT_EQ(Edit(2)->text().toStdString(), "4m");
    EXPECT_EQ(row->m_nType, IDS_RING_FLAT);
}

TEST_F(DimensionsPanel, ArrowAndInsertKeysGoToTheView) {
    CRowCollection* row = Add(IDS_RING_FLAT);
    Show(row);
    Focus(Edit(2));
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Insert}) {
        // The keys are sent with Control held, and the stub records only the key code, so the list
        // below compares plain keys in the order sent.
        QTest::keyClick(Edit(2), key, Qt::ControlModifier);
    }
    EXPECT_EQ(m_host.m_forwardedKeys, (std::vector<int>{Qt::Key_Left, Qt::Key_Up, Qt::Key_Right,
                                                        Qt::Key_Down, Qt::Key_Insert}));

    // Without a view the caret moves as usual.
    m_host.m_bHasView = false;
    // Without a view the stub's ForwardKeyToView returns false, and the key then has to reach the
    // edit. The list is emptied so that it can show that nothing was recorded this time.
    m_host.m_forwardedKeys.clear();
    Edit(2)->setCursorPosition(2);
    QTest::keyClick(Edit(2), Qt::Key_Left);
    EXPECT_TRUE(m_host.m_forwardedKeys.empty());
    EXPECT_EQ(Edit(2)->cursorPosition(), 1);
}

// ---- The boxes, the notes and the buttons

TEST_F(DimensionsPanel, ChoosingOpenSegmentInTheBoxAlsoAppliesTheAutomaticGap) {
    CRowCollection* row = Add(IDS_RING_FLAT);
    Show(row);
    Focus(m_bar.RingTypeCombo());
    // Down on the closed box moves to the next entry, and Open Segment follows Flat in the list.
    QTest::keyClick(m_bar.RingTypeCombo(), Qt::Key_Down);
    EXPECT_EQ(row->m_nType, IDS_RING_OPEN_SEGMENT);
    EXPECT_EQ(m_host.m_nAutoOpenSegments, 1);
    EXPECT_TRUE(m_doc.IsModified());
    // The Calculations group follows the new type at once.
    EXPECT_EQ(m_bar.CalculationEdit(0)->text().toStdString(),
              Formatted(row->m_pSegment->GetUpperEdgeLength(), IDS_SEGMENT_EDGE_LENGTH));
}

TEST_F(DimensionsPanel, FillingTheBoxesFromTheDocumentChangesNoRow) {
    CRowCollection* disk = Add(IDS_RING_DISK);
    CRowCollection* flat = Add(IDS_RING_FLAT);
    flat->m_pSegment->SetSpecies("Cherry");
    // Showing the disk selects it and the next line adds the flat row, so both are selected while
    // the boxes change from the disk's type and species to the flat row's. A handler that took
    // this change for the user's choice would write it to the disk as well.
    Show(disk);
    Select(flat);
    Show(flat);
    // Called once more by itself after Show has cleared the modified flag, so the last check tells
    // whether filling the list marks the document.
    m_controller.FillSpeciesCombo();
    EXPECT_EQ(disk->m_nType, IDS_RING_DISK);
    EXPECT_STREQ(disk->m_pSegment->GetSpecies(), "Ash");
    EXPECT_EQ(m_bar.SpeciesCombo()->currentText().toStdString(), "Cherry");
    EXPECT_FALSE(m_doc.IsModified());
}

// A refill with the catalogue unchanged keeps the list; a species the catalogue gained or lost
// is in the list or gone after the refill.
TEST_F(DimensionsPanel, TheSpeciesBoxFollowsTheCatalogue) {
    Show(Add(IDS_RING_FLAT));
    // Takes the whole list in order, so that comparing two results finds an entry moved as well as
    // one added or lost.
    const auto names = [this] {
        QStringList all;
        for (int i = 0; i < m_bar.SpeciesCombo()->count(); ++i) {
            all << m_bar.SpeciesCombo()->itemText(i);
        }
        return all;
    };
    const QStringList before = names();
    m_controller.FillSpeciesCombo();
    EXPECT_EQ(names(), before);
    EXPECT_EQ(m_bar.SpeciesCombo()->currentText().toStdString(), "Ash");

    cSpecies::CSPECIESNODE added;
    // The entry goes to the end of the catalogue, but its name sorts to the front: finding it
    // first shows that the box orders the names itself.
    added.strName = "Aaa Panel Test Species";
    g_species.m_species.push_back(added);
    m_controller.FillSpeciesCombo();
    EXPECT_EQ(names().first(), QStringLiteral("Aaa Panel Test Species"));
    EXPECT_EQ(names().size(), before.size() + 1);

    // The catalogue is global, so the entry must come off again for the tests that follow. The
    // checks in between are EXPECTs, which do not end the test when they fail, so this line is
    // still reached.
    g_species.m_species.pop_back();
    m_controller.FillSpeciesCombo();
    EXPECT_EQ(names(), before);
    EXPECT_EQ(m_bar.SpeciesCombo()->currentText().toStdString(), "Ash");
}

TEST_F(DimensionsPanel, AChosenSpeciesReachesEverySelectedRow) {
    CRowCollection* disk = Add(IDS_RING_DISK);
    CRowCollection* stave = Add(IDS_RING_STAVE);
    Show(disk);
    // Selected after Show, which would otherwise have cleared it; the choice then has two rows to
    // reach.
    Select(stave);
    Focus(m_bar.SpeciesCombo());
    QTest::keyClick(m_bar.SpeciesCombo(), Qt::Key_Down);
    const std::string chosen = m_bar.SpeciesCombo()->currentText().toStdString();
    // If Ash were the last entry, Down would change nothing and the checks below would pass
    // without a choice having been made, so the test stops here in that case.
    ASSERT_NE(chosen, "Ash");
    EXPECT_EQ(disk->m_pSegment->GetSpecies(), chosen);
    EXPECT_EQ(stave->m_pSegment->GetSpecies(), chosen);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(DimensionsPanel, NotesAreStoredAndThePromptNever) {
    CRowCollection* row = Add(IDS_RING_FLAT);
    Show(row);
    QPlainTextEdit* notes = m_bar.NotesEdit();
    Focus(notes);
    // The box holds only the prompt at this point. Passing through it must neither store the
    // prompt as a note nor count as an edit.
    Leave();
    EXPECT_EQ(row->GetNotes(), nullptr);
    EXPECT_FALSE(m_doc.IsModified());

    Focus(notes);
    // The prompt is ordinary text in the box, so it is selected for the typing to replace it;
    // otherwise it would become part of the note.
    notes->selectAll();
    QTest::keyClicks(notes, "walnut band");
    Leave();
    EXPECT_STREQ(row->GetNotes(), "walnut band");
    EXPECT_TRUE(m_doc.IsModified());

    // The note just stored has set the flag. Clearing it lets the last check see the removal of
    // the note by itself.
    m_doc.SetModifiedFlag(false);
    Focus(notes);
    // A box that holds the bare prompt means no notes: the row's note goes back to null, and since
    // a stored note is lost by this, the document counts as modified.
    notes->setPlainText("Notes:");
    Leave();
    EXPECT_EQ(row->GetNotes(), nullptr);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(DimensionsPanel, ClosingABoxsListReturnsTheFocusToTheView) {
    Show(Add(IDS_RING_FLAT));
    m_bar.RingTypeCombo()->showPopup();
    m_bar.RingTypeCombo()->hidePopup();
    EXPECT_EQ(m_host.m_nViewFocus, 1);
}

TEST_F(DimensionsPanel, RowButtonsAreHandledByTheView) {
    Show(Add(IDS_RING_FLAT));
    EXPECT_FALSE(m_bar.DeleteRowButton()->isEnabled());  // a plan keeps its last row
    // The click adds no row here: the panel only passes the command on, and the stub records it
    // instead of running it.
    QTest::mouseClick(m_bar.NewRowButton(), Qt::LeftButton);
    EXPECT_EQ(m_host.m_commands, std::vector<int>{CosDialogBar::IDC_NEW_ROW});
}

TEST_F(DimensionsPanel, EveryControlCarriesItsId) {
    // The ids are written as numbers and not as the panel's constants, so a renumbered constant
    // fails here. Of the numbered controls a few are sampled, such as 1110 and 1115 for the first
    // and sixth dimension.
    const struct {
        int id;
        const char* name;
    } controls[] = {{1416, "IDC_ROW_NUMBER"},   {1008, "IDC_ROW_SPIN"},
                    {1019, "IDC_RING_TYPE"},    {1110, "IDC_DIMENSION1"},
                    {1115, "IDC_DIMENSION6"},   {1216, "IDC_DIMENSION_LABEL7"},
                    {1116, "IDC_SPECIES"},      {1313, "IDC_CALCULATION_LABEL4"},
                    {1415, "IDC_CALCULATION6"}, {1020, "IDC_NOTES"},
                    {1003, "IDC_NEW_ROW"},      {1004, "IDC_DELETE_ROW"},
                    {1070, "IDC_CALCULATIONS"}, {1071, "IDC_ROW_DETAILS"}};
    for (const auto& control : controls) {
        QWidget* widget = m_bar.GetDlgItem(control.id);
        // Ends the test on an unknown id, since the next line reads the widget.
        ASSERT_NE(widget, nullptr) << control.name;
        // The id, the object name and a search by that name must all lead to the same widget.
        EXPECT_EQ(widget->objectName().toStdString(), control.name);
        EXPECT_EQ(m_bar.findChild<QWidget*>(control.name), widget);
    }
}

// The library must be named before anything paints, so this test makes its own panel.
TEST(DimensionsPanelBackground, WoodShowsAroundTheGroupBoxesUnlessDisplayQualityIsZero) {
    // The texture library is built beside the test programs' folder.
    std::error_code ec;
    // The link names the running program. From a program /b/tests/x the two parent steps give /b,
    // and the library is looked for as /b/bin/libTVOTexture.so. A failed read sets ec instead of
    // throwing, and the probe below then decides whether the test can run.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    platform::SetTextureLibraryPath(
        (exe.parent_path().parent_path() / "bin" / "libTVOTexture.so").string());
    CTextureBitmap probe;
    if (!probe.LoadFromLibrary(CosDialogBar::kBackgroundTextureId)) {
        GTEST_SKIP() << "no texture library at hand";
    }
    CosDialogBar bar;
    // The bar is not shown in this test, so it gets its size and its layout is activated by hand;
    // before that the group boxes have no final geometry to pick points from.
    bar.resize(bar.sizeHint());
    bar.layout()->activate();
    const QRect details = bar.RowDetailsGroup()->geometry();
    // Two pixels below the bottom edge of the upper box lies in the gap where the panel's own
    // background is painted; the second point lies four pixels inside the box's left edge.
    const QPoint between(details.center().x(), details.bottom() + 2);  // between the boxes
    const QPoint inside(details.left() + 4, details.center().y());

    // This test does not use the fixture, and the setting is global, so the old value is kept and
    // put back by hand once both pictures are taken.
    const int quality = g_settings.m_nDisplayQuality;
    g_settings.m_nDisplayQuality = 0;
    // grab() paints the widget at the moment of the call, so each picture shows the quality set
    // just before it.
    const QImage plain = bar.grab().toImage();
    g_settings.m_nDisplayQuality = 1;
    const QImage wood = bar.grab().toImage();
    g_settings.m_nDisplayQuality = quality;

    // The wood must change the gap between the boxes and leave the inside of a box as it was, so
    // one pixel has to differ and the other has to match.
    EXPECT_NE(plain.pixel(between), wood.pixel(between));
    EXPECT_EQ(plain.pixel(inside), wood.pixel(inside));
}

}  // namespace
