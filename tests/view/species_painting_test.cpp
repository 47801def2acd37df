// Species painting from the view's popup (with AutoRepeat), the species-undo list, and copying,
// cutting and pasting a species pattern of selected segments across rows.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/ring_types.h"
#include "platform/ui.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "view/ostrand_view.h"
#include "view/species_popup.h"
#include "view/view_frame.h"

using namespace res;

namespace {

// Stands in for the window around the view. The popup takes its species from m_species, which a
// test can replace before the menu opens, and the sponsor dialog does nothing so that no test
// waits for input.
class SpeciesFrame : public ViewFrame {
public:
    std::string ZoomText() const override { return "100%"; }
    void ShowSponsorDialog(const std::string&, const std::string&, const std::string&) override {}
    std::vector<std::string> SpeciesBoxEntries() const override { return m_species; }

    std::vector<std::string> m_species = {"Cherry", "Maple", "Walnut"};
};

// Slot 0 is the number of segments. The other slots are the same for each row, so the plans differ
// only in their counts.
std::array<double, kRowValueCount> FlatValues(int segments) {
    return {static_cast<double>(segments), 0.75, 6.0, 4.0, 0.0, 0.0, 0.0};
}

}  // namespace

// A test builds a plan, selects segments, and calls PaintWith, which sends a real right click to
// the view. The view then asks the popup runner for an answer, paints the selected segments and
// fills the undo list. Painted and m_doc show the result, m_ui the messages.
class SpeciesPainting : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_doc.OnNewDocument());
        m_view.SetDocument(&m_doc);
        m_view.SetFrame(&m_frame);
        // The popup answers with the item of m_choice; nothing chosen dismisses it.
        m_view.SetPopupMenuRunner([this](CSpeciesPopup& menu, const QPoint&) -> QAction* {
            // Counts the menus opened, which tells a dismissed popup from one that was never
            // shown.
            ++m_menus;
            for (QAction* action : menu.actions()) {
                // Only an exact match of the text is chosen. A name the menu does not hold ends in
                // nullptr, just like a dismissal, so a misspelt species shows up as nothing
                // painted.
                if (m_choice && action->text() == QString::fromStdString(*m_choice)) {
                    return action;
                }
            }
            return nullptr;
        });
        // The starting point for the tests: no repeat, and single segments selectable. Tests that
        // need another mode set it themselves.
        m_doc.m_bAutoRepeat = 0;
        m_doc.m_nSelectionMode = SEL_SEGMENTS;
    }

    // One Flat row per entry, with that many segments; nothing modified yet.
    void MakePlan(const std::vector<int>& segments) {
        // A new document already has a first row, so that one is overwritten and only the further
        // rows are appended. segments must hold at least one entry.
        m_doc.SetRowValues(m_doc.GetFirstRow(), 0, IDS_RING_FLAT, FlatValues(segments[0]), nullptr,
                           "Ash");
        for (std::size_t i = 1; i < segments.size(); ++i) {
            m_doc.AppendRow(0, IDS_RING_FLAT, FlatValues(segments[i]), nullptr, "Ash", false);
        }
        // The first row is made current again after the appending. The ring view test relies on
        // this, as it takes its period from the current ring.
        m_doc.GetCurrentPlan()->m_pCurrentRow = m_doc.GetFirstRow();
        // Building the plan must not count as a change, so IsModified later reports only what the
        // test itself did.
        m_doc.SetModifiedFlag(false);
    }

    // Returns nullptr past the last row. Seg and Painted do not check for that, so the rows they
    // are given must exist.
    CRowCollection* Row(int index) {
        CRowCollection* row = m_doc.GetFirstRow();
        for (int i = 0; i < index && row != nullptr; ++i) {
            row = row->GetNext();
        }
        return row;
    }

    // Segment n (1-based) of plan row index (0-based).
    CIndividualSegment* Seg(int row, int n) {
        return Row(row)->m_pSegment->GetIndividualSegment(n);
    }

    // Adds to the selection and does not replace it. Call ClearSelection first when only the new
    // segments should be selected.
    void Select(int row, std::initializer_list<int> segments) {
        for (int n : segments) {
            Seg(row, n)->m_bSelected = true;
        }
    }

    void ClearSelection() {
        for (CRowCollection* row = m_doc.GetFirstRow(); row != nullptr; row = row->GetNext()) {
            for (const auto& record : row->m_pSegment->GetIndividualSegments()) {
                record->m_bSelected = false;
            }
        }
    }

    // The numbers of the segments of a row that carry that species of their own.
    std::vector<int> Painted(int row, const char* species) {
        std::vector<int> painted;
        for (int n = 1; n <= Row(row)->m_pSegment->GetSegmentCount(); ++n) {
            const char* own = Seg(row, n)->GetSpecies();
            // nullptr means the segment has no species of its own and takes the ring's. It has to
            // be tested first, because a std::string cannot be built from a null pointer.
            if (own != nullptr && std::string(own) == species) {
                painted.push_back(n);
            }
        }
        return painted;
    }

    // sendEvent delivers the click directly, so the popup has been answered and the painting done
    // when this returns. What gets painted depends on the selection, not on the point clicked.
    void RightClick() {
        const QPoint at(20, 20);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at),
                          QPointF(m_view.viewport()->mapToGlobal(at)), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view.viewport(), &press);
    }

    // nullopt dismisses the popup.
    void PaintWith(std::optional<std::string> species) {
        m_choice = std::move(species);
        RightClick();
    }

    // m_ui has to come before m_scopedUi, which refers to it. Likewise the document and the frame
    // come before the view, so they are still there when the view is destroyed.
    platform::ScriptedUi m_ui;
    platform::ScopedUi m_scopedUi{m_ui};
    COstrandDoc m_doc;
    SpeciesFrame m_frame;
    COstrandView m_view;
    std::optional<std::string> m_choice;
    int m_menus = 0;
};

// ---- The popup ----

TEST_F(SpeciesPainting, PopupListsRowDefaultThenThePanelsSpeciesInColumnsOfFifteen) {
    m_frame.m_species.clear();
    for (int i = 0; i < 31; ++i) {
        m_frame.m_species.push_back("Wood " + std::to_string(i));
    }
    // An ampersand normally marks a shortcut key in a menu text. The species handed back must
    // still be the plain name.
    m_frame.m_species[3] = "Black & White";
    std::vector<QAction*> seen;
    m_view.SetPopupMenuRunner([&seen](CSpeciesPopup& menu, const QPoint&) -> QAction* {
        const QList<QAction*> actions = menu.actions();
        seen.assign(actions.begin(), actions.end());
        return actions[5];  // the fourth species
    });
    std::string species;
    ASSERT_TRUE(m_view.ShowSpeciesMenu(0, 0, &species));
    EXPECT_EQ(species, "Black & White");
    // Row Default, the separator and 31 species make 33 entries.
    ASSERT_EQ(seen.size(), 33u);
}

TEST_F(SpeciesPainting, PopupItemsCarryTheirCommandsAndStandInColumnsOfFifteen) {
    // All names are equal, so only the command numbers and positions can tell the items apart.
    m_frame.m_species.assign(31, "Oak");
    bool checked = false;
    m_view.SetPopupMenuRunner([&checked](CSpeciesPopup& menu, const QPoint&) -> QAction* {
        const QList<QAction*> a = menu.actions();
        EXPECT_EQ(a[0]->text(), QStringLiteral("Row Default"));
        EXPECT_EQ(a[0]->data().toInt(), 1);
        EXPECT_TRUE(a[1]->isSeparator());
        EXPECT_FALSE(a[1]->isEnabled());
        // The first column holds "Row Default", the line and 14 species, every further one 15.
        const auto column = [&](int i) { return menu.ColumnOf(a[i + 2]); };
        for (int i = 0; i < 31; ++i) {
            // Row Default has command 1, so species i has command i + 2: the 31 species run from 2
            // to 32. Here the number is also the item's index in the menu.
            EXPECT_EQ(a[i + 2]->data().toInt(), i + 2);
            // Species 0 to 13 stand in column 0, 14 to 28 in column 1, and the last two, 29 and
            // 30, in column 2.
            EXPECT_EQ(column(i), i < 14 ? 0 : i < 29 ? 1 : 2) << i;
        }
        EXPECT_EQ(menu.ColumnOf(a[0]), 0);
        // Each column runs down from the top, its items one below the other, and lies right of
        // the column before.
        const QRect rowDefault = menu.ActionGeometry(a[0]);
        // Species 14 and 29 are the first of their columns. Index first + 1 is the species just
        // before, the last one of the column to the left.
        for (const int first : {14, 29}) {
            const QRect top = menu.ActionGeometry(a[first + 2]);
            EXPECT_EQ(top.top(), rowDefault.top()) << first;
            EXPECT_GT(top.left(), menu.ActionGeometry(a[first + 1]).right()) << first;
        }
        for (int i = 1; i < 31; ++i) {
            const QRect above = menu.ActionGeometry(a[i + 1]);
            const QRect item = menu.ActionGeometry(a[i + 2]);
            if (column(i) == column(i - 1)) {
                EXPECT_EQ(item.left(), above.left()) << i;
                // QRect::bottom() is the last row of pixels inside the rectangle, so an item that
                // follows without a gap or overlap starts one below it.
                EXPECT_EQ(item.top(), above.bottom() + 1) << i;
            }
        }
        EXPECT_TRUE(QRect(QPoint(0, 0), menu.sizeHint()).contains(menu.ActionGeometry(a[32])));
        // Looking up the centre of an item's rectangle must lead back to the same item.
        EXPECT_EQ(menu.ActionAt(menu.ActionGeometry(a[20]).center()), a[20]);
        checked = true;
        return a[0];
    });
    // Starts non-empty to show that Row Default clears the string while the call still succeeds.
    std::string species = "x";
    ASSERT_TRUE(m_view.ShowSpeciesMenu(0, 0, &species));
    EXPECT_TRUE(species.empty());
    // The expectations inside the runner count only if it was called, so this makes sure it was.
    EXPECT_TRUE(checked);
}

// ---- Painting in the vessel view ----

TEST_F(SpeciesPainting, RightClickWithNothingSelectedSaysSoAndEmptiesTheUndoList) {
    MakePlan({12});
    // An entry left from earlier painting. The refused click has to clear it, which then shows as
    // a disabled Undo.
    m_doc.m_undoSegments.push_back(Seg(0, 1));
    PaintWith("Maple");
    // The selection is checked before the menu opens, so the user gets the message and no popup.
    EXPECT_EQ(m_menus, 0);
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(m_ui.Messages()[0].text, LoadString(IDS_NO_SEGMENTS_SELECTED));
    EXPECT_EQ(m_ui.Messages()[0].style, platform::MB_ICONINFORMATION);
    EXPECT_EQ(m_view.OnUpdateEditUndo(), CommandState{});
}

TEST_F(SpeciesPainting, PaintingIsUndoneAndRedoneByUndo) {
    MakePlan({12, 12});
    Select(0, {2, 3});
    Select(1, {5});
    PaintWith("Walnut");
    EXPECT_EQ(Painted(0, "Walnut"), (std::vector<int>{2, 3}));
    EXPECT_EQ(Painted(1, "Walnut"), std::vector<int>{5});
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_TRUE(m_view.OnUpdateEditUndo().enabled);

    m_view.OnEditUndo();
    EXPECT_TRUE(Painted(0, "Walnut").empty());
    EXPECT_TRUE(Painted(1, "Walnut").empty());
    // A second undo works as a redo: it puts back the species that the first one took away.
    m_view.OnEditUndo();
    EXPECT_EQ(Painted(0, "Walnut"), (std::vector<int>{2, 3}));
}

TEST_F(SpeciesPainting, RowDefaultReturnsSegmentsToTheirRingAndUndoBringsTheSpeciesBack) {
    MakePlan({12});
    Seg(0, 4)->SetSpecies("Cherry");
    Select(0, {4});
    PaintWith("Row Default");
    EXPECT_EQ(Seg(0, 4)->GetSpecies(), nullptr);
    m_view.OnEditUndo();
    // Undo has to restore the species the segment had before, not merely clear it.
    EXPECT_STREQ(Seg(0, 4)->GetSpecies(), "Cherry");
}

TEST_F(SpeciesPainting, DismissedPopupPaintsNothing) {
    MakePlan({12});
    Select(0, {1});
    PaintWith(std::nullopt);
    EXPECT_EQ(m_menus, 1);
    EXPECT_EQ(Seg(0, 1)->GetSpecies(), nullptr);
    // A dismissed popup must not mark the document as changed either.
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(SpeciesPainting, PaintsOnlyInSegmentSelectionMode) {
    MakePlan({12});
    Select(0, {1});
    // In row selection the click is ignored without a message, although a segment is still marked
    // as selected.
    m_doc.m_nSelectionMode = SEL_ROWS;
    PaintWith("Maple");
    EXPECT_EQ(m_menus, 0);
    EXPECT_TRUE(m_ui.Messages().empty());
    for (int mode : {VIEW_SEGMENT, VIEW_SUMMARY, VIEW_PHOTO}) {
        m_doc.m_nViewMode = mode;
        // Segment selection is set again so that only the view mode can be what stops the
        // painting.
        m_doc.m_nSelectionMode = SEL_SEGMENTS;
        PaintWith("Maple");
    }
    EXPECT_EQ(m_menus, 0);
    EXPECT_EQ(Seg(0, 1)->GetSpecies(), nullptr);
}

TEST_F(SpeciesPainting, AutoRepeatPaintsEveryPeriodAroundTheRing) {
    MakePlan({12});
    m_doc.m_bAutoRepeat = 1;
    m_doc.m_nRepeatCount = 4;
    Select(0, {5});
    PaintWith("Maple");
    // Four repeats over 12 segments give a period of 3. From segment 5 the series runs 5, 8, 11
    // and then 14, which wraps round to 2.
    EXPECT_EQ(Painted(0, "Maple"), (std::vector<int>{2, 5, 8, 11}));
}

TEST_F(SpeciesPainting, AutoRepeatSkipsRowsTheRepeatDoesNotDivideOncePerSelectedSegment) {
    MakePlan({12, 10});
    m_doc.m_bAutoRepeat = 1;
    m_doc.m_nRepeatCount = 5;
    Select(0, {1, 2});
    Select(1, {1});
    PaintWith("Maple");
    // 5 does not divide 12, so row 1 is refused, once for each of its two selected segments. The
    // next row is still painted: 10 / 5 gives a period of 2, from segment 1 to 9.
    EXPECT_TRUE(Painted(0, "Maple").empty());
    EXPECT_EQ(Painted(1, "Maple"), (std::vector<int>{1, 3, 5, 7, 9}));
    const std::string refused =
        "Row #1: Your repeat variable cannot be equally divided into your segments per row!";
    EXPECT_EQ(m_ui.Texts(), (std::vector<std::string>{refused, refused}));
    EXPECT_EQ(m_ui.Messages()[0].style, platform::MB_ICONWARNING);
}

TEST_F(SpeciesPainting, AutoRepeatWithARepeatCountBelowOneRefusesEveryRow) {
    MakePlan({12});
    m_doc.m_bAutoRepeat = 1;
    // A count of 0 cannot be used as a divisor. It is refused like a count that does not divide
    // the ring, with one message for the one selected segment.
    m_doc.m_nRepeatCount = 0;
    Select(0, {1});
    PaintWith("Maple");
    EXPECT_TRUE(Painted(0, "Maple").empty());
    EXPECT_EQ(m_ui.Messages().size(), 1u);
}

TEST_F(SpeciesPainting, AutoRepeatOverlappingSeriesAreListedTwiceSoUndoKeepsTheNewSpecies) {
    MakePlan({12});
    m_doc.m_bAutoRepeat = 1;
    m_doc.m_nRepeatCount = 4;
    Select(0, {2, 5});
    PaintWith("Maple");
    // Segments 2 and 5 belong to the same series 2, 5, 8, 11, so each of the two selected segments
    // enters all four: eight entries for four segments.
    EXPECT_EQ(m_doc.m_undoSegments.size(), 8u);
    m_view.OnEditUndo();
    EXPECT_EQ(Painted(0, "Maple"), (std::vector<int>{2, 5, 8, 11}));
}

// ---- Painting in the ring view ----

TEST_F(SpeciesPainting, RingViewPaintsTheSelectionWithoutTouchingTheUndoList) {
    MakePlan({12});
    m_doc.m_nViewMode = VIEW_RING;
    // An entry from the vessel view that ring view painting must neither use, clear nor add to.
    m_doc.m_undoSegments.push_back(Seg(0, 9));
    PaintWith("Maple");
    EXPECT_EQ(m_ui.Texts(),
              std::vector<std::string>{std::string(LoadString(IDS_NO_SEGMENTS_SELECTED))});
    Select(0, {3});
    PaintWith("Maple");
    EXPECT_EQ(Painted(0, "Maple"), std::vector<int>{3});
    EXPECT_EQ(m_doc.m_undoSegments, std::vector<CIndividualSegment*>{Seg(0, 9)});
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(SpeciesPainting, RingViewAutoRepeatUsesTheCurrentRingsPeriodOrRefusesAltogether) {
    MakePlan({12, 8});
    m_doc.m_nViewMode = VIEW_RING;
    m_doc.m_bAutoRepeat = 1;
    m_doc.m_nRepeatCount = 4;
    Select(0, {1});
    Select(1, {2});
    PaintWith("Maple");
    // The current ring gives a period of 12 / 4 = 3, and this is used for both rows. In the ring
    // of 8 the series from 2 is 2, 5, 8, since 11 would lie past its end.
    EXPECT_EQ(Painted(0, "Maple"), (std::vector<int>{1, 4, 7, 10}));
    EXPECT_EQ(Painted(1, "Maple"), (std::vector<int>{2, 5, 8}));

    // 5 does not divide the current ring's 12, so neither row is painted. This message has no row
    // number, unlike the one in the vessel view.
    m_doc.m_nRepeatCount = 5;
    PaintWith("Walnut");
    EXPECT_TRUE(Painted(0, "Walnut").empty());
    EXPECT_EQ(m_ui.Texts().back(),
              "Your repeat variable cannot be equally divided into your segments per row!");
}

// ---- Copy, cut and paste ----

TEST_F(SpeciesPainting, PastedPatternKeepsItsShapeAcrossRowsOfEitherParity) {
    MakePlan({12, 12, 12, 12});
    Seg(0, 3)->SetSpecies("Maple");
    Seg(0, 4)->SetSpecies("Cherry");
    Seg(1, 4)->SetSpecies("Walnut");
    Select(0, {3, 4});
    Select(1, {4});
    m_view.OnEditCopy();
    ASSERT_EQ(m_view.GetCopyBuffer().size(), 3u);
    // Rows are counted from 0 here, while the messages to the user count from 1.
    EXPECT_EQ(m_view.m_nFirstCopiedRow, 0);
    EXPECT_TRUE(m_view.OnUpdateEditPaste().enabled);

    // Same parity: row 2 gets 7 and 8, row 3 gets 8.
    ClearSelection();
    // The one selected segment is where the pattern's first segment goes. 3 moves to 7, so the
    // rest moves by 4 as well: 4 becomes 8 in both rows.
    Select(2, {7});
    m_view.OnEditPaste();
    EXPECT_EQ(Painted(2, "Maple"), std::vector<int>{7});
    EXPECT_EQ(Painted(2, "Cherry"), std::vector<int>{8});
    EXPECT_EQ(Painted(3, "Walnut"), std::vector<int>{8});
    EXPECT_EQ(m_doc.m_undoSegments.size(), 3u);
    EXPECT_TRUE(m_doc.IsModified());

    // Copy row even, paste row odd: the odd offset row shifts down by one.
    ClearSelection();
    Select(1, {7});
    m_view.OnEditPaste();
    EXPECT_EQ(Painted(1, "Maple"), std::vector<int>{7});
    EXPECT_EQ(Painted(1, "Cherry"), std::vector<int>{8});
    // Without the shift Walnut would land on 8. Segment 7 of this row still has Maple from the
    // first paste and is painted over.
    EXPECT_EQ(Painted(2, "Walnut"), std::vector<int>{7});
    // The selection and the buffer stay.
    EXPECT_TRUE(Seg(1, 7)->m_bSelected);
    EXPECT_EQ(m_view.GetCopyBuffer().size(), 3u);
}

TEST_F(SpeciesPainting, PasteDropsWhatReachesPastTheTopRowOrEitherEndOfARing) {
    MakePlan({12, 12});
    Seg(0, 1)->SetSpecies("Maple");
    Seg(0, 3)->SetSpecies("Cherry");
    Seg(1, 1)->SetSpecies("Walnut");
    Select(0, {1, 3});
    Select(1, {1});
    m_view.OnEditCopy();

    ClearSelection();
    // Segment 1 moves to 11, so the offset is 10 and segment 3 would become 13. The pattern's
    // second row would need a row above the top one. One segment is left to paint.
    Select(1, {11});
    m_view.OnEditPaste();
    EXPECT_EQ(Painted(1, "Maple"), std::vector<int>{11});
    EXPECT_TRUE(Painted(1, "Cherry").empty());  // would be segment 13 of 12
    EXPECT_EQ(m_doc.m_undoSegments.size(), 1u);
}

TEST_F(SpeciesPainting, PasteWithNothingCopiedOrNothingSelectedDoesNothing) {
    MakePlan({12});
    Select(0, {1});
    EXPECT_FALSE(m_view.OnUpdateEditPaste().enabled);
    // Called directly although the command is disabled, because the handler itself has to cope
    // with an empty buffer.
    m_view.OnEditPaste();
    EXPECT_TRUE(m_doc.m_undoSegments.empty());

    Seg(0, 1)->SetSpecies("Maple");
    m_view.OnEditCopy();
    ClearSelection();
    // Now the buffer is filled but no segment is selected to place it at. SetSpecies and copying
    // do not mark the document as modified, so the flag would show a paste.
    m_view.OnEditPaste();
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(SpeciesPainting, CopyOutsideSegmentModeKeepsTheBuffer) {
    MakePlan({12});
    Seg(0, 2)->SetSpecies("Maple");
    Select(0, {2});
    m_view.OnEditCopy();
    ClearSelection();
    m_doc.m_nSelectionMode = SEL_ROWS;
    // Outside segment selection the copy does nothing at all. It must not be mistaken for a copy
    // of an empty selection, which clears the buffer.
    m_view.OnEditCopy();
    ASSERT_EQ(m_view.GetCopyBuffer().size(), 1u);
    EXPECT_EQ(m_view.GetCopyBuffer()[0].strSpecies, "Maple");

    // A copy that finds nothing empties the buffer and starts at row 0.
    m_doc.m_nSelectionMode = SEL_SEGMENTS;
    m_view.OnEditCopy();
    EXPECT_TRUE(m_view.GetCopyBuffer().empty());
    EXPECT_EQ(m_view.m_nFirstCopiedRow, 0);
}

TEST_F(SpeciesPainting, CutReturnsTheSegmentsToTheirRingWithoutEnablingUndo) {
    MakePlan({12});
    Seg(0, 6)->SetSpecies("Maple");
    Select(0, {6});
    m_view.OnEditCut();
    // The species has to reach the buffer before the segment is cleared, as the check of the
    // buffer's entry below shows.
    EXPECT_EQ(Seg(0, 6)->GetSpecies(), nullptr);
    EXPECT_TRUE(m_doc.IsModified());
    // Cutting changes the document but adds nothing to the undo list, so the species can only come
    // back by pasting it.
    EXPECT_FALSE(m_view.OnUpdateEditUndo().enabled);
    ASSERT_EQ(m_view.GetCopyBuffer().size(), 1u);
    EXPECT_EQ(m_view.GetCopyBuffer()[0].strSpecies, "Maple");
}

TEST_F(SpeciesPainting, UndoOfNothingChangesNothing) {
    MakePlan({12});
    // With an empty undo list the call must return without marking the document as changed.
    m_view.OnEditUndo();
    EXPECT_FALSE(m_doc.IsModified());
}
