// The overlay-size command and its dialog: the profile measured at 72 units per inch, the two
// sides kept in ratio, and degenerate profiles that have no ratio.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "app/commands/overlay_size_command.h"
#include "app/dialogs/overlay_size_dialog.h"
#include "document/ostrand_doc.h"
#include "model/dimension.h"
#include "model/settings.h"
#include "platform/ui.h"
#include "resources/string_ids.h"
#include "tests/document/stub_frame.h"

namespace {

// Expected texts come from the program's own formatter under the display mode in force at the
// call, so a test that changes the mode must do so before calling this.
std::string Length(double inches) {
    return CDimension(inches).Format(res::IDS_OUTSIDE_DIAMETER);
}

// Starts every test in mode 0, decimal inches, so that a bare number typed in a test means inches
// unless the test sets another mode.
class OverlaySize : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedUnits = g_settings.m_nDisplayUnits;
        g_settings.m_nDisplayUnits = 0;
    }
    void TearDown() override { g_settings.m_nDisplayUnits = m_savedUnits; }

    // Nodes are added to those already in the document, so a test that wants a second profile
    // calls FreeProfile first.
    void AddNodes(std::initializer_list<std::pair<int, int>> nodes) {
        for (const auto& [x, y] : nodes) {
            m_doc.AddProfileNode(x, y, 0, 0);
        }
    }

    COstrandDoc m_doc;
    int m_savedUnits = 2;
};

}  // namespace

TEST_F(OverlaySize, MeasuresTheProfileAtSeventyTwoUnitsPerInch) {
    // As an imported file with y 900, 950 and 1000 leaves it.
    AddNodes({{100, 900}, {300, 950}, {200, 1000}});
    // The y values span 100 units. The largest x, 300, is a radius, so the full width is 600 and
    // the ratio of height to width is 1/6. At 72 units per inch this shows as about 1.39 by 8.33
    // inches.
    m_doc.NormalizeProfile();
    const OverlaySizeStart start = MeasureOverlayProfile(m_doc);
    EXPECT_DOUBLE_EQ(start.height, 100.0);
    EXPECT_DOUBLE_EQ(start.maxX, 300.0);
    EXPECT_DOUBLE_EQ(start.ratio, 100.0 / 600.0);
    EXPECT_EQ(start.heightText, Length(100.0 / 72.0));
    EXPECT_EQ(start.widthText, Length(600.0 / 72.0));
}

TEST_F(OverlaySize, TakesTheTopAtMostAtOneThousand) {
    AddNodes({{50, 1200}, {60, 1500}});
    // The smallest y counts as 1000 at most, so the height is 1500 - 1000 = 500 and not the 300
    // between the two nodes.
    EXPECT_DOUBLE_EQ(MeasureOverlayProfile(m_doc).height, 500.0);
}

TEST_F(OverlaySize, ReadsMillimetresAsInches) {
    AddNodes({{400, 0}, {300, 200}});
    g_settings.m_nDisplayUnits = 4;
    const OverlaySizeStart start = MeasureOverlayProfile(m_doc);
    // The final 0 sizes by the height, so the width of "0" has no part in the scale: 254 mm is 10
    // inches, spread over 200 units.
    ApplyOverlaySize(m_doc, start, "254", "0", 0);
    EXPECT_DOUBLE_EQ(m_doc.m_dProfileHeight, 10.0);
    EXPECT_DOUBLE_EQ(m_doc.m_dProfileScale, 10.0 / 200.0);
}

// Fault guarded: in inch mode a height typed as "254mm" was 254 inches.
TEST_F(OverlaySize, ReadsASizeInTheUnitTypedWithIt) {
    AddNodes({{400, 0}, {300, 200}});
    for (int units : {0, 3, 4}) {
        g_settings.m_nDisplayUnits = units;
        // Both sides are stored whichever one sets the scale. Measuring again in each round gives
        // start texts in that round's display mode.
        ApplyOverlaySize(m_doc, MeasureOverlayProfile(m_doc), "254mm", "8 in", 0);
        EXPECT_DOUBLE_EQ(m_doc.m_dProfileHeight, 10.0) << units;
        EXPECT_DOUBLE_EQ(m_doc.m_dProfileDiameter, 8.0) << units;
    }
}

TEST_F(OverlaySize, SizesByTheWidthWhenChosen) {
    AddNodes({{400, 0}, {300, 200}});
    // The final 1 sizes by the width: 8 inches over 2 * 400 units gives 0.01. The height would
    // have given 5 / 200 = 0.025.
    ApplyOverlaySize(m_doc, MeasureOverlayProfile(m_doc), "5", "8", 1);
    EXPECT_DOUBLE_EQ(m_doc.m_dProfileDiameter, 8.0);
    EXPECT_DOUBLE_EQ(m_doc.m_dProfileScale, 0.01);
}

// A profile on the axis has no width and a flat one no height: the other side sizes it rather
// than an infinite scale.
TEST_F(OverlaySize, DegenerateProfilesGetAFiniteScaleFromTheOtherSide) {
    AddNodes({{0, 0}, {0, 144}});
    const OverlaySizeStart onAxis = MeasureOverlayProfile(m_doc);
    // The height of 144 is divided by a width of 0, which gives infinity in floating point.
    EXPECT_FALSE(std::isfinite(onAxis.ratio));
    // Asks for the width, which would divide by 0, so the scale has to come from the height of 2
    // inches.
    ApplyOverlaySize(m_doc, onAxis, "2", "3", 1);
    EXPECT_DOUBLE_EQ(m_doc.m_dProfileScale, 2.0 / 144.0);

    m_doc.FreeProfile();
    AddNodes({{100, 50}, {200, 50}});
    const OverlaySizeStart flat = MeasureOverlayProfile(m_doc);
    EXPECT_DOUBLE_EQ(flat.ratio, 0.0);
    // The reverse case: sizing by a height of 0 units falls back to the width, 4 inches over 2 *
    // 200 units.
    ApplyOverlaySize(m_doc, flat, "2", "4", 0);
    EXPECT_DOUBLE_EQ(m_doc.m_dProfileScale, 4.0 / 400.0);

    // A single point has neither: the scale stays as it was.
    m_doc.FreeProfile();
    AddNodes({{0, 10}});
    // A recognisable value set beforehand, so that an untouched scale can be told from a computed
    // one.
    m_doc.m_dProfileScale = 0.5;
    ApplyOverlaySize(m_doc, MeasureOverlayProfile(m_doc), "2", "4", 0);
    EXPECT_DOUBLE_EQ(m_doc.m_dProfileScale, 0.5);
    EXPECT_TRUE(std::isfinite(m_doc.m_dProfileHeight));
}

TEST_F(OverlaySize, CommandRunsTheDialogAndShowsTheCutaway) {
    AddNodes({{400, 0}, {300, 200}});
    StubFrame frame;
    m_doc.SetFrame(&frame);
    m_doc.SetModifiedFlag(false);
    // The callback plays the user while the command's dialog is up; the command then applies what
    // the dialog holds.
    OnVoluteformProperties(m_doc, nullptr, [](dlg3DProperties& dialog) {
        EXPECT_DOUBLE_EQ(dialog.m_dRatio, 200.0 / 800.0);
        EXPECT_EQ(dialog.m_editHeight->text().toStdString(), Length(200.0 / 72.0));
        dialog.findChild<QRadioButton*>("IDC_WIDTH_OF_BOWL")->click();
        dialog.m_editWidth->setText("8");
        // setText does not move the focus, so the handler is called by hand. It derives the height
        // from the width: 8 * 0.25 = 2 inches.
        dialog.OnEnKillfocusBowlWidth();
        dialog.findChild<QPushButton*>("IDOK")->click();
    });
    EXPECT_DOUBLE_EQ(m_doc.m_dProfileDiameter, 8.0);
    EXPECT_DOUBLE_EQ(m_doc.m_dProfileHeight, 2.0);
    EXPECT_DOUBLE_EQ(m_doc.m_dProfileScale, 0.01);
    // Sizing the overlay does not count as a change to the project, so it must not lead to a
    // question about saving.
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(std::count(frame.Calls().begin(), frame.Calls().end(), "ShowCutawayView"), 1);
    // The frame is local and is destroyed before the fixture's document, which must not be left
    // pointing to it.
    m_doc.SetFrame(nullptr);
}

TEST_F(OverlaySize, CommandDoesNothingWithoutAProfile) {
    bool ran = false;
    OnVoluteformProperties(m_doc, nullptr, [&ran](dlg3DProperties&) { ran = true; });
    EXPECT_FALSE(ran);
}

TEST_F(OverlaySize, DialogKeepsTheSidesInRatio) {
    // The ratio is height divided by width, so a height of 10 gives a width of 20 and a width of
    // 10 gives a height of 5.
    dlg3DProperties dialog(0.5);
    dialog.m_editHeight->setText("10");
    dialog.OnEnKillfocusBowlHeight();
    EXPECT_EQ(dialog.m_editHeight->text().toStdString(), Length(10.0));
    EXPECT_EQ(dialog.m_editWidth->text().toStdString(), Length(20.0));
    dialog.m_editWidth->setText("10");
    dialog.OnEnKillfocusBowlWidth();
    EXPECT_EQ(dialog.m_editHeight->text().toStdString(), Length(5.0));

    // The mode is changed while the dialog exists, and the next text is already read in it: 254 mm
    // is 10 inches.
    g_settings.m_nDisplayUnits = 4;
    dialog.m_editHeight->setText("254");
    dialog.OnEnKillfocusBowlHeight();
    EXPECT_EQ(dialog.m_editHeight->text().toStdString(), Length(10.0));
    EXPECT_EQ(dialog.m_editWidth->text().toStdString(), Length(20.0));
}

TEST_F(OverlaySize, DialogWithoutARatioLeavesTheOtherSideAlone) {
    // The casts are needed because INFINITY and NAN are floats, and a braced list in a loop must
    // have a single type.
    for (double ratio : {0.0, double(INFINITY), double(NAN)}) {
        dlg3DProperties dialog(ratio);
        dialog.m_editWidth->setText("7");
        dialog.m_editHeight->setText("3");
        dialog.OnEnKillfocusBowlHeight();
        // Still the bare "7": the other side is not even reformatted, whereas the edit being left
        // is rewritten in display form.
        EXPECT_EQ(dialog.m_editWidth->text(), QStringLiteral("7"));
        dialog.OnEnKillfocusBowlWidth();
        EXPECT_EQ(dialog.m_editHeight->text().toStdString(), Length(3.0));
    }
}

TEST_F(OverlaySize, RadioButtonsChooseTheEditableSide) {
    dlg3DProperties dialog(1.0);
    // false moves the dialog's members into its controls, and true further down reads the controls
    // back into the members.
    dialog.UpdateData(false);
    EXPECT_TRUE(dialog.m_editHeight->isEnabled());
    EXPECT_FALSE(dialog.m_editWidth->isEnabled());
    dialog.findChild<QRadioButton*>("IDC_WIDTH_OF_BOWL")->click();
    EXPECT_FALSE(dialog.m_editHeight->isEnabled());
    EXPECT_TRUE(dialog.m_editWidth->isEnabled());
    dialog.UpdateData(true);
    // The same 1 that makes ApplyOverlaySize size by the width.
    EXPECT_EQ(dialog.m_nSizeBy, 1);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Voluteform - Transfer"));
}

// Leaving an edit with text that is not a size above 0 keeps both sides and tells the user
// once the focus has moved on; text left as shown is not read again.
TEST_F(OverlaySize, LeavingAnEditWithTextThatIsNoSizeKeepsBothSides) {
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    dlg3DProperties dialog(0.5);
    // The two sizes agree with the ratio of 0.5, so a restored pair cannot be mistaken for a
    // recalculated one.
    dialog.m_strHeight = Length(4.0);
    dialog.m_strWidth = Length(8.0);
    dialog.UpdateData(false);
    // An unknown unit, a malformed number, zero, a negative size and an empty text are all refused
    // alike.
    for (const char* typed : {"7 Zoll", "4..5", "0", "-3", ""}) {
        ui.Clear();
        dialog.m_editHeight->setText(QString::fromUtf8(typed));
        EXPECT_FALSE(dialog.OnEnKillfocusBowlHeight()) << typed;
        EXPECT_EQ(dialog.m_editHeight->text().toStdString(), Length(4.0)) << typed;
        EXPECT_EQ(dialog.m_editWidth->text().toStdString(), Length(8.0)) << typed;
        ASSERT_EQ(ui.Messages().size(), 1u) << typed;
        // The message must be posted, not shown from within the handler, because a box opened
        // during a focus change would itself take the focus.
        EXPECT_TRUE(ui.Messages()[0].posted);
    }
    ui.Clear();
    // The width still has its shown text, so leaving it succeeds without a message.
    EXPECT_TRUE(dialog.OnEnKillfocusBowlWidth());
    EXPECT_TRUE(ui.Messages().empty());
}
