// The Options dialog and the new-species dialog, driven through their own controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/dialogs/options_dialog.h"
#include "app/dialogs/species_dialog.h"
#include "app/panels/dimensions_panel.h"
#include "model/settings.h"
#include "model/species.h"
#include "platform/memory_registry.h"
#include "platform/qt/image_file_qt.h"
#include "platform/ui.h"
#include "resources/command_ids.h"
#include "tests/app/app_fixture.h"

namespace {

// Finds a control by its object name and its type together. ASSERT_NE cannot be used here because
// it needs a function that returns void, so a missing control is reported by name and the caller
// receives the null pointer.
template <typename Widget>
Widget* Control(QWidget& dialog, const char* name) {
    Widget* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// A catalogue of its own, on a store of its own, with two of the user's species.
class OptionsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // g_settings is global and outlives the test, so the two values the tests change are kept
        // here for TearDown to put back.
        m_savedUnits = g_settings.m_nDisplayUnits;
        m_savedOldWindows = g_settings.m_bOldWindows;
        // Units 0 show lengths in inches, one inch as 1". Tests that need millimetres set 4
        // themselves before opening a dialog.
        g_settings.m_nDisplayUnits = 0;
        // Added out of order on purpose, so that the sorting of the list can be seen.
        m_species.AddSpecies({"Zebra Stripe", RGB(10, 20, 30), cSpecies::SPECIES_CUSTOM, 0});
        m_species.AddSpecies({"apple", RGB(200, 0, 0), cSpecies::SPECIES_CUSTOM, 0});
        // Stands in for the colour chooser. It reads m_nextColor when it is called, so a test can
        // change the answer between two clicks; an empty value means the user cancelled.
        m_dialog.m_chooseColor = [this](QWidget*) { return m_nextColor; };
        platform::InstallQtImageFileLoader();
    }

    // gtest runs this even when an ASSERT has ended the test body early, so the global settings do
    // not leak into the next test.
    void TearDown() override {
        g_settings.m_nDisplayUnits = m_savedUnits;
        g_settings.m_bOldWindows = m_savedOldWindows;
    }

    // A small picture of wood in the test's own folder.
    QString Picture(const char* name) {
        // The file goes into m_folder, which deletes it together with the fixture.
        const QString path = m_folder.filePath(QString::fromLatin1(name));
        // A new QImage has uninitialised pixels, so it is filled before saving. The suffix of the
        // name decides the file format.
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(QColor(150, 90, 40));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Reads the entries in the order the combo box shows them, so a comparison with the result
    // checks the sorting as well as the names.
    QStringList ListedSpecies() {
        QStringList names;
        for (int i = 0; i < m_dialog.m_comboCustomSpecies->count(); ++i) {
            names << m_dialog.m_comboCustomSpecies->itemText(i);
        }
        return names;
    }

    // The order of these members matters: the store is built before the catalogue that is
    // constructed from it, the catalogue before the dialog, and m_ui before the scope that makes
    // it the current user interface. Destruction runs the other way round.
    platform::MemoryRegistry m_store;
    cSpecies m_species{m_store};
    platform::ScriptedUi m_ui;
    platform::ScopedUi m_scopedUi{m_ui};
    CProperties m_dialog{m_species};
    std::optional<COLORREF> m_nextColor;
    QTemporaryDir m_folder;
    int m_savedUnits = 2;
    bool m_savedOldWindows = false;
};

}  // namespace

TEST_F(OptionsDialog, ShowsWhatItIsGivenAndHandsBackTheChoices) {
    // The members are set before OnInitDialog, which carries them into the controls. A radio group
    // is held as the index of its button, counted from 0: units 3 is the 16ths button and miter
    // angle 1 is the 90 degree one.
    m_dialog.m_nDisplayUnits = 3;
    m_dialog.m_strSawKerf = "1/8\"";
    m_dialog.m_strCenteringHole = "1-7/16\"";
    m_dialog.m_nMiterAngle = 1;
    m_dialog.m_nBladeTilt = 0;
    m_dialog.m_nSlope = 0;
    m_dialog.m_nDisplayQuality = 2;
    m_dialog.OnInitDialog();
    EXPECT_EQ(m_dialog.windowTitle(), QStringLiteral("Options"));
    EXPECT_TRUE(Control<QRadioButton>(m_dialog, "IDC_UNITS_16TH")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(m_dialog, "IDC_MITER_ANGLE_90")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(m_dialog, "IDC_BLADE_TILT_0")->isChecked());
    EXPECT_EQ(Control<QLineEdit>(m_dialog, "IDC_SAW_KERF")->text(), QStringLiteral("1/8\""));
    EXPECT_EQ(m_dialog.m_sliderDisplayQuality->value(), 2);
    EXPECT_TRUE(m_dialog.m_sliderDisplayQuality->isEnabled());

    m_dialog.show();
    Control<QRadioButton>(m_dialog, "IDC_UNITS_MM")->click();
    Control<QRadioButton>(m_dialog, "IDC_SLOPE_90")->click();
    Control<QRadioButton>(m_dialog, "IDC_MITER_ANGLE_0")->click();
    Control<QLineEdit>(m_dialog, "IDC_SAW_KERF")->setText(QStringLiteral("3.2"));
    m_dialog.m_sliderDisplayQuality->setValue(0);
    Control<QPushButton>(m_dialog, "IDOK")->click();
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    // The millimetre button has index 4, one after the 16ths button that was checked at the start.
    EXPECT_EQ(m_dialog.m_nDisplayUnits, 4);
    EXPECT_EQ(m_dialog.m_nSlope, 1);
    EXPECT_EQ(m_dialog.m_nMiterAngle, 0);
    // Nobody clicked a blade tilt button or edited the centering hole, so both come back as they
    // were given.
    EXPECT_EQ(m_dialog.m_nBladeTilt, 0);
    // The dialog hands back the text as typed. Turning it into a length is left to
    // RunOptionsDialog, which a later test covers.
    EXPECT_EQ(m_dialog.m_strSawKerf, "3.2");
    EXPECT_EQ(m_dialog.m_strCenteringHole, "1-7/16\"");
    EXPECT_EQ(m_dialog.m_nDisplayQuality, 0);
}

TEST_F(OptionsDialog, RadioGroupsNotSetShowNothingAndReadBackAsMinusOne) {
    m_dialog.OnInitDialog();
    EXPECT_FALSE(Control<QRadioButton>(m_dialog, "IDC_UNITS_DECIMAL_INCH")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(m_dialog, "IDC_SLOPE_0")->isChecked());
    // Reads the controls back into the members without clicking OK. A group with no checked button
    // gives -1, which keeps "not set" apart from index 0, the first button.
    m_dialog.UpdateData(true);
    EXPECT_EQ(m_dialog.m_nDisplayUnits, -1);
    EXPECT_EQ(m_dialog.m_nSlope, -1);
}

TEST_F(OptionsDialog, OnOlderSystemsTheQualitySliderIsDisabledAndTheUserTold) {
    // OnInitDialog is called directly here, without RunOptionsDialog, so this half checks the
    // slider alone.
    g_settings.m_bOldWindows = true;
    m_dialog.OnInitDialog();
    EXPECT_FALSE(m_dialog.m_sliderDisplayQuality->isEnabled());

    platform::MemoryRegistry store;
    CSettings settings(store, std::nullopt);
    settings.m_bOldWindows = true;
    // The callback takes the place of running the dialog modally; what it returns is treated as
    // the button that closed the dialog.
    RunOptionsDialog(settings, nullptr, [](CProperties& dialog) {
        dialog.OnInitDialog();
        EXPECT_FALSE(dialog.m_sliderDisplayQuality->isEnabled());
        return static_cast<int>(platform::IDCANCEL);
    });
    // Both dialogs above share m_ui, so one text means that the notice came up once over the two
    // of them. ASSERT keeps the next line from indexing an empty list.
    ASSERT_EQ(m_ui.Texts().size(), 1u);
    EXPECT_EQ(m_ui.Texts()[0],
              "Because you are running an older version of windows, you will not be able to set "
              "the Display Quality.");
}

TEST_F(OptionsDialog, CommandStoresOnlyWhatOkReturns) {
    platform::MemoryRegistry store;
    CSettings settings(store, std::nullopt);
    settings.SetDisplayUnits(4);
    // The global units are set to match those of the local settings, so that both stand at
    // millimetres while lengths are shown and read.
    g_settings.m_nDisplayUnits = 4;

    // Cancel stores nothing, whatever was typed.
    RunOptionsDialog(settings, nullptr, [](CProperties& dialog) {
        dialog.OnInitDialog();
        // The kerf is stored in inches and shown rounded: 0.125 inch is 3.175 mm, which appears as
        // 3.2mm.
        EXPECT_EQ(dialog.findChild<QLineEdit*>("IDC_SAW_KERF")->text(), QStringLiteral("3.2mm"));
        dialog.findChild<QLineEdit*>("IDC_SAW_KERF")->setText(QStringLiteral("9"));
        return static_cast<int>(platform::IDCANCEL);
    });
    EXPECT_DOUBLE_EQ(settings.m_dSawKerf, 0.125);

    // Lengths typed in millimetres become inches.
    const int result = RunOptionsDialog(settings, nullptr, [](CProperties& dialog) {
        dialog.OnInitDialog();
        dialog.findChild<QLineEdit*>("IDC_SAW_KERF")->setText(QStringLiteral("3.2"));
        dialog.findChild<QRadioButton*>("IDC_BLADE_TILT_90")->click();
        dialog.m_sliderDisplayQuality->setValue(2);
        // The click copies the controls into the members of the dialog. The return value below
        // then tells the command that they may be stored.
        dialog.findChild<QPushButton*>("IDOK")->click();
        return static_cast<int>(platform::IDOK);
    });
    EXPECT_EQ(result, platform::IDOK);
    // A number without a unit is read in the display units, so 3.2 means millimetres and is stored
    // as about 0.126 inch.
    EXPECT_DOUBLE_EQ(settings.m_dSawKerf, 3.2 / 25.4);
    // This field was not edited and must keep its exact value. 1.4375 inches is 36.5125 mm; had it
    // been read back from a text rounded to 36.5, it would have become about 1.4370.
    EXPECT_DOUBLE_EQ(settings.m_dCenteringHole, 1.4375);
    EXPECT_EQ(settings.GetAngleFlags(1), 1);
    EXPECT_EQ(settings.m_nDisplayQuality, 2);
    EXPECT_EQ(settings.m_nDisplayUnits, 4);
}

// ---- The user's species

TEST_F(OptionsDialog, ListsOnlyTheUsersSpeciesSortedWithTheFirstSelected) {
    m_dialog.OnInitDialog();
    // The sorting ignores case. By character code "Zebra Stripe" would come first, because a
    // capital Z is lower than a small a.
    EXPECT_EQ(ListedSpecies(), QStringList({"apple", "Zebra Stripe"}));
    EXPECT_EQ(m_dialog.SelectedSpecies(), "apple");
    EXPECT_EQ(m_dialog.m_staticSpeciesColor->Color(), RGB(200, 0, 0));

    // Selecting another entry repaints the swatch; a name selects by its start.
    m_dialog.m_comboCustomSpecies->setCurrentIndex(1);
    EXPECT_EQ(m_dialog.m_staticSpeciesColor->Color(), RGB(10, 20, 30));
    // Refills the list and selects by the beginning of the name, whatever its case, so "zEb" finds
    // "Zebra Stripe".
    m_dialog.FillCustomSpecies("zEb");
    EXPECT_EQ(m_dialog.SelectedSpecies(), "Zebra Stripe");
    // A name that matches nothing falls back to the first entry instead of leaving the list
    // without a selection.
    m_dialog.FillCustomSpecies("Nothing like it");
    EXPECT_EQ(m_dialog.SelectedSpecies(), "apple");
}

TEST_F(OptionsDialog, WithoutUserSpeciesTheSwatchIsBlackAndDeleteAndRecolourDoNothing) {
    for (auto it = m_species.m_species.begin(); it != m_species.m_species.end();) {
        // The next position is taken before the deletion, because deleting the species invalidates
        // its own iterator.
        auto next = std::next(it);
        if ((it->nFlags & cSpecies::SPECIES_CUSTOM) != 0) {
            m_species.DeleteSpecies(it);
        }
        it = next;
    }
    // Counted after the loop, so this is the size of the catalogue with the user's species gone.
    const std::size_t count = m_species.m_species.size();
    m_dialog.OnInitDialog();
    EXPECT_EQ(m_dialog.m_comboCustomSpecies->count(), 0);
    EXPECT_EQ(m_dialog.m_staticSpeciesColor->Color(), 0u);
    // A colour is ready to be chosen, so if nothing is recoloured below, the reason is the missing
    // selection and not a cancelled chooser.
    m_nextColor = RGB(1, 1, 1);
    m_dialog.OnStnClickedSpeciesColor();
    m_dialog.OnBnClickedDeleteSpecies();
    EXPECT_EQ(m_species.m_species.size(), count);
    // With nothing selected, Delete does not even ask its question.
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(OptionsDialog, ClickingTheSwatchRecoloursTheSelectedSpecies) {
    m_dialog.OnInitDialog();
    m_dialog.show();
    // Saving clears the dirty flag that the species added in SetUp may have raised. Without it the
    // IsDirty checks below would say nothing about the recolouring.
    m_species.SaveCustomSpecies();

    m_nextColor = std::nullopt;  // cancelled
    m_dialog.OnStnClickedSpeciesColor();
    EXPECT_EQ(m_species.GetColor("apple"), RGB(200, 0, 0));
    EXPECT_FALSE(m_species.IsDirty());

    m_nextColor = RGB(0, 128, 255);
    // The same click as before, now with a colour: the catalogue, the swatch and the dirty flag
    // all have to follow.
    m_dialog.OnStnClickedSpeciesColor();
    EXPECT_EQ(m_species.GetColor("apple"), RGB(0, 128, 255));
    EXPECT_EQ(m_dialog.m_staticSpeciesColor->Color(), RGB(0, 128, 255));
    EXPECT_TRUE(m_species.IsDirty());
}

// A user species read from the store may carry a built-in name; acting on the list entry must
// reach the user's species, never the built-in one of the same name.
TEST_F(OptionsDialog, ActsOnTheUsersSpeciesNotABuiltInOfTheSameName) {
    m_species.AddSpecies({"walnut", RGB(1, 2, 3), cSpecies::SPECIES_CUSTOM, 0});
    // Taken while both entries are in the catalogue. A lookup by name ignores case and is expected
    // to reach the built-in species, which is why the dialog cannot rely on the name alone.
    const COLORREF builtIn = m_species.GetColor("Walnut");
    m_dialog.OnInitDialog();
    m_dialog.FillCustomSpecies("walnut");
    EXPECT_EQ(m_dialog.m_staticSpeciesColor->Color(), RGB(1, 2, 3));

    m_nextColor = RGB(9, 9, 9);
    m_dialog.OnStnClickedSpeciesColor();
    EXPECT_EQ(m_species.GetColor("Walnut"), builtIn);

    // The answer is queued before the call, because the question is asked and answered inside
    // OnBnClickedDeleteSpecies.
    m_ui.QueueAnswer(platform::IDYES);
    m_dialog.OnBnClickedDeleteSpecies();
    const auto walnut = m_species.Find("Walnut");
    ASSERT_NE(walnut, m_species.m_species.end());
    // Flags of 0 show that the entry left over is the built-in one; the user's entry carried
    // SPECIES_CUSTOM.
    EXPECT_EQ(walnut->nFlags, 0);
    EXPECT_EQ(ListedSpecies(), QStringList({"apple", "Zebra Stripe"}));
}

TEST_F(OptionsDialog, DeletingAsksFirstAndThenSelectsTheFirstRemaining) {
    m_dialog.OnInitDialog();
    // Selects the second entry, so that the move to the first one after the deletion can be seen.
    m_dialog.FillCustomSpecies("Zebra");

    m_ui.QueueAnswer(platform::IDNO);
    m_dialog.findChild<QPushButton*>("IDC_DELETE_SPECIES")->click();
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(m_ui.Messages()[0].text, "Delete \"Zebra Stripe\" species?");
    EXPECT_EQ(m_ui.Messages()[0].style, platform::MB_YESNO | platform::MB_ICONQUESTION);
    // Answering No leaves the species in the catalogue, ready for the second attempt.
    EXPECT_TRUE(m_species.Contains("Zebra Stripe"));

    m_ui.QueueAnswer(platform::IDYES);
    m_dialog.findChild<QPushButton*>("IDC_DELETE_SPECIES")->click();
    EXPECT_FALSE(m_species.Contains("Zebra Stripe"));
    EXPECT_EQ(ListedSpecies(), QStringList({"apple"}));
    EXPECT_EQ(m_dialog.SelectedSpecies(), "apple");
    EXPECT_TRUE(m_species.IsDirty());
}

// ---- New species

namespace {

// What the new-species dialog is filled with before OK.
struct NewSpeciesInput {
    // The tests fill these members by position, so their order matters: {"Burl A", true, path,
    // "50", "25.4mm"} gives name, bitmap, path, width and height. Members left out keep their
    // defaults, so a name alone describes a solid species.
    QString name = {};
    bool bitmap = false;
    QString path = {};
    QString width = {};
    QString height = {};
    bool stretch = false;
};

// Runs the dialog by its controls: types the input and clicks OK.
int TypeAndConfirm(CDlgSpecies& dialog, const NewSpeciesInput& input) {
    dialog.OnInitDialog();
    dialog.show();
    dialog.findChild<QLineEdit*>("IDC_NAME")->setText(input.name);
    if (input.bitmap) {
        // The image button comes first, since the path and size edits are enabled only while it is
        // checked.
        dialog.findChild<QRadioButton*>("IDC_BITMAP")->click();
        dialog.findChild<QLineEdit*>("IDC_TEXTURE_PATH")->setText(input.path);
        // An empty width leaves both sizes as the dialog presented them, so a height given without
        // a width is not typed.
        if (!input.width.isEmpty()) {
            dialog.findChild<QLineEdit*>("IDC_TEXTURE_WIDTH")->setText(input.width);
            dialog.findChild<QLineEdit*>("IDC_TEXTURE_HEIGHT")->setText(input.height);
        }
        dialog.findChild<QCheckBox*>("IDC_STRETCH_TO_FIT")->setChecked(input.stretch);
    }
    dialog.findChild<QPushButton*>("IDOK")->click();
    // If the dialog refuses the input it stays open without being accepted, and the caller sees
    // that as a cancel.
    return dialog.result() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
}

}  // namespace

TEST_F(OptionsDialog, NewSolidSpeciesIsAddedSelectedAndShown) {
    m_dialog.OnInitDialog();
    // Clears the dirty flag, so that the check at the end reports on the new species and not on
    // those from SetUp.
    m_species.SaveCustomSpecies();
    m_nextColor = RGB(12, 34, 56);
    m_dialog.m_runSpeciesDialog = [](CDlgSpecies& dialog) {
        // A new species starts at one inch, written in the display units, and with an empty name.
        EXPECT_EQ(dialog.m_strWidth, "1\"");
        EXPECT_EQ(dialog.m_strName, "");
        return TypeAndConfirm(dialog, {"Bubinga Burl"});
    };
    m_dialog.OnBnClickedNewSpecies();
    const auto added = m_species.Find("Bubinga Burl");
    ASSERT_NE(added, m_species.m_species.end());
    // The new species is the last entry of the catalogue, although the dialog lists it in sorted
    // order.
    EXPECT_EQ(std::next(added), m_species.m_species.end());
    EXPECT_EQ(added->crColor, RGB(12, 34, 56));
    EXPECT_EQ(added->nFlags, cSpecies::SPECIES_CUSTOM);
    EXPECT_FALSE(added->bTextured);
    EXPECT_EQ(m_dialog.SelectedSpecies(), "Bubinga Burl");
    EXPECT_EQ(m_dialog.m_staticSpeciesColor->Color(), RGB(12, 34, 56));
    EXPECT_TRUE(m_species.IsDirty());
}

TEST_F(OptionsDialog, ImageSpeciesTakeTheirSizeInInchesOrStretch) {
    // With millimetres as the display units, a bare 50 becomes 50 / 25.4, about 1.97 inches, while
    // 25.4mm becomes exactly 1. Stretching is stored as a size of 0 by 0.
    g_settings.m_nDisplayUnits = 4;
    struct Case {
        NewSpeciesInput input;
        double width;
        double height;
    };
    const Case cases[] = {
        {{"Burl A", true, Picture("a.jpg"), "50", "25.4mm"}, 50 / 25.4, 1.0},
        {{"Burl B", true, Picture("b.jpg"), "", "", true}, 0.0, 0.0},
        // A unit typed with a size wins over the display units.
        {{"Burl C", true, Picture("c.jpg"), "2in", "1/2\""}, 2.0, 0.5},
    };
    for (const Case& c : cases) {
        // The callback refers to the current case. That holds because it runs inside
        // OnBnClickedNewSpecies, within the same pass of the loop.
        m_dialog.m_runSpeciesDialog = [&c](CDlgSpecies& dialog) {
            // One inch, in the display units.
            EXPECT_EQ(dialog.m_strWidth, "25.4mm");
            EXPECT_EQ(dialog.m_strHeight, "25.4mm");
            return TypeAndConfirm(dialog, c.input);
        };
        m_dialog.OnBnClickedNewSpecies();
        const auto added = m_species.Find(c.input.name.toStdString().c_str());
        ASSERT_NE(added, m_species.m_species.end()) << c.input.name.toStdString();
        EXPECT_TRUE(added->bTextured);
        EXPECT_EQ(added->strTexturePath, c.input.path.toStdString());
        // m_nextColor is empty in this test, which would stop a solid species. An image species is
        // added all the same and gets this fixed colour.
        EXPECT_EQ(added->crColor, RGB(80, 80, 0));
        EXPECT_DOUBLE_EQ(added->dWidth, c.width);
        EXPECT_DOUBLE_EQ(added->dHeight, c.height);
    }
}

TEST_F(OptionsDialog, NewSpeciesAddsNothingWhenTheInputIsIncomplete) {
    const std::size_t count = m_species.m_species.size();
    // Each case has a single thing missing and is otherwise complete, so that one gap has to be
    // enough to stop the species from being added.
    const struct {
        NewSpeciesInput input;
        bool cancel;
        std::optional<COLORREF> color;
    } cases[] = {
        {{""}, false, RGB(1, 1, 1)},                // no name
        {{"Burl", true, ""}, false, RGB(1, 1, 1)},  // an image without a path
        {{"Burl"}, true, RGB(1, 1, 1)},             // the dialog cancelled
        {{"Burl"}, false, std::nullopt},            // the colour cancelled
    };
    for (const auto& c : cases) {
        m_nextColor = c.color;
        m_dialog.m_runSpeciesDialog = [&c](CDlgSpecies& dialog) {
            // OK is clicked even in the cancelled case, so the dialog holds a usable name there.
            // The returned button alone must decide that nothing is added.
            const int result = TypeAndConfirm(dialog, c.input);
            return c.cancel ? static_cast<int>(platform::IDCANCEL) : result;
        };
        m_dialog.OnBnClickedNewSpecies();
        EXPECT_EQ(m_species.m_species.size(), count);
    }
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(OptionsDialog, ATakenNameIsRefusedAndTheDialogShownAgainAsTyped) {
    int runs = 0;
    m_nextColor = RGB(5, 5, 5);
    m_dialog.m_runSpeciesDialog = [&runs](CDlgSpecies& dialog) {
        ++runs;
        if (runs == 1) {
            // The catalogue has "Walnut", so names are compared without regard to case. The whole
            // name counts, though: "Walnut Crotch" is accepted below.
            return TypeAndConfirm(dialog, {"walnut"});
        }
        // Fills the controls from the members before anything new is typed, which shows that the
        // refused name was kept. TypeAndConfirm then fills them again and types over it.
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.findChild<QLineEdit*>("IDC_NAME")->text(), QStringLiteral("walnut"));
        return TypeAndConfirm(dialog, {"Walnut Crotch"});
    };
    m_dialog.OnBnClickedNewSpecies();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(m_ui.Texts(), std::vector<std::string>({"That name has alread been taken."}));
    EXPECT_TRUE(m_species.Contains("Walnut Crotch"));
}

// Changes to the user's species stay when the dialog is cancelled, and the frame saves them.
class OptionsCommandOnTheFrame : public AppFixture {};

TEST_F(OptionsCommandOnTheFrame, CancelKeepsAndSavesTheUsersSpecies) {
    ASSERT_TRUE(Start());
    Frame().UpdateCommandUI();
    EXPECT_EQ(Frame().RouteOf(res::ID_FILE_OPTIONS), CMainFrame::Route::Frame);
    ASSERT_TRUE(Frame().Action(res::ID_FILE_OPTIONS)->isEnabled());

    bool shown = false;
    // Triggering the action does not return until the dialog is closed. The timer is therefore set
    // beforehand and fires from the event loop of the modal dialog.
    QTimer::singleShot(0, [&shown] {
        auto* dialog = qobject_cast<CProperties*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        // The species goes straight into the global catalogue, behind the back of the open dialog,
        // so the list has to be refilled before it can be selected.
        g_species.AddSpecies({"Frame Test Species", RGB(3, 3, 3), cSpecies::SPECIES_CUSTOM, 0});
        dialog->FillCustomSpecies("Frame Test Species");
        dialog->findChild<QPushButton*>("IDCANCEL")->click();
    });
    Frame().Action(res::ID_FILE_OPTIONS)->trigger();
    EXPECT_TRUE(shown);
    // A clean flag after Cancel shows that the frame saved the catalogue; the stored value is
    // checked next.
    EXPECT_FALSE(g_species.IsDirty());
    const auto saved =
        platform::ProgramRegistry().QueryValue(platform::kProgramKey, "CustomSpecies");
    ASSERT_TRUE(saved.has_value());
    ASSERT_FALSE(saved->texts.empty());
    // The species was added last, so it is looked for in the last of the stored texts.
    EXPECT_NE(saved->texts.back().find("Frame Test Species"), std::string::npos);
    // The Dimensions panel's species box lists it.
    EXPECT_GE(Frame().DimensionsBar()->SpeciesCombo()->findText("Frame Test Species"), 0);

    // The catalogue and its store are shared with other tests, so the species is removed from one
    // and the removal saved to the other.
    g_species.DeleteSpecies(g_species.Find("Frame Test Species"));
    g_species.SaveCustomSpecies();
}

TEST_F(OptionsCommandOnTheFrame, OkStoresTheSettings) {
    ASSERT_TRUE(Start());
    const double kerf = g_settings.m_dSawKerf;
    // Units 0 make the bare 0.1 typed below mean inches.
    g_settings.m_nDisplayUnits = 0;
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("IDC_SAW_KERF")->setText(QStringLiteral("0.1"));
        dialog->findChild<QPushButton*>("IDOK")->click();
    });
    // The call returns after the dialog has closed, so the stored kerf can be checked at once.
    EXPECT_TRUE(Frame().OnCmdMsg(res::ID_FILE_OPTIONS));
    EXPECT_DOUBLE_EQ(g_settings.m_dSawKerf, 0.1);
    g_settings.SetSawKerf(kerf);
}

TEST_F(OptionsCommandOnTheFrame, TypedLengthsAreReadInTheirUnitAndNonsenseIsRefused) {
    ASSERT_TRUE(Start());
    const double kerf = g_settings.m_dSawKerf;
    const double hole = g_settings.m_dCenteringHole;
    g_settings.m_nDisplayUnits = 0;
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* kerfEdit = dialog->findChild<QLineEdit*>("IDC_SAW_KERF");
        // Selecting the old text makes the typed keys replace it. Key clicks pass through the
        // edit's own input handling, which setText would bypass.
        kerfEdit->selectAll();
        QTest::keyClicks(kerfEdit, QStringLiteral("3mm"));
        auto* holeEdit = dialog->findChild<QLineEdit*>("IDC_CENTERING_HOLE");
        holeEdit->selectAll();
        QTest::keyClicks(holeEdit, QStringLiteral("-2"));
        dialog->findChild<QPushButton*>("IDOK")->click();
    });
    EXPECT_TRUE(Frame().OnCmdMsg(res::ID_FILE_OPTIONS));
    // The typed unit wins over the display units: 3mm is stored as about 0.118 inch although
    // inches are shown.
    EXPECT_DOUBLE_EQ(g_settings.m_dSawKerf, 3 / 25.4);
    // The refusal concerns one field only. The hole keeps its old value while the kerf typed
    // beside it is stored.
    EXPECT_DOUBLE_EQ(g_settings.m_dCenteringHole, hole);
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_NE(m_ui.Messages()[0].text.find("\"-2\" is not a length"), std::string::npos);
    g_settings.SetSawKerf(kerf);
}

// ---- The new-species dialog on its own

TEST(SpeciesDialog, EnablesTheImageControlsForBitmapsOnly) {
    CDlgSpecies dialog;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Species"));
    auto* path = dialog.findChild<QLineEdit*>("IDC_TEXTURE_PATH");
    auto* browse = dialog.findChild<QPushButton*>("IDC_BROWSE");
    auto* width = dialog.findChild<QLineEdit*>("IDC_TEXTURE_WIDTH");
    auto* stretch = dialog.findChild<QCheckBox*>("IDC_STRETCH_TO_FIT");
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("IDC_SOLID_COLOR")->isChecked());
    // The casts give the four pointers one common type, which the braced list needs.
    for (QWidget* control : {static_cast<QWidget*>(path), static_cast<QWidget*>(browse),
                             static_cast<QWidget*>(width), static_cast<QWidget*>(stretch)}) {
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }
    dialog.show();
    dialog.findChild<QRadioButton*>("IDC_BITMAP")->click();
    EXPECT_TRUE(path->isEnabled());
    EXPECT_TRUE(browse->isEnabled());
    EXPECT_TRUE(width->isEnabled());
    // Going back to a solid colour must disable the controls again, not just leave them as the
    // image button set them.
    dialog.findChild<QRadioButton*>("IDC_SOLID_COLOR")->click();
    EXPECT_FALSE(width->isEnabled());
    EXPECT_FALSE(stretch->isEnabled());
}

// Preset for an image whose path is given: the path stays fixed and a colour cannot be chosen.
TEST(SpeciesDialog, PresetForABitmapWithAFixedPath) {
    CDlgSpecies dialog;
    // The presets come before OnInitDialog, which turns them into the state of the controls.
    dialog.SelectBitmap();
    dialog.m_bPathEditable = false;
    dialog.m_bAllowSolidColor = false;
    dialog.m_strPath = "/tmp/lamination.bmp";
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.IsBitmap());
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("IDC_BITMAP")->isChecked());
    EXPECT_FALSE(dialog.findChild<QRadioButton*>("IDC_SOLID_COLOR")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QLineEdit*>("IDC_TEXTURE_PATH")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("IDC_BROWSE")->isEnabled());
    // A fixed path does not fix the size, which can still be edited.
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("IDC_TEXTURE_WIDTH")->isEnabled());
    EXPECT_EQ(dialog.findChild<QLineEdit*>("IDC_TEXTURE_PATH")->text(),
              QStringLiteral("/tmp/lamination.bmp"));
}

TEST(SpeciesDialog, BrowsingPutsTheChosenFileIntoThePath) {
    CDlgSpecies dialog;
    dialog.SelectBitmap();
    dialog.OnInitDialog();
    // Replaces the file chooser, so that no real one opens during the test.
    dialog.m_browse = [](QWidget*) { return std::optional<std::string>("/home/u/burl.jpg"); };
    dialog.findChild<QPushButton*>("IDC_BROWSE")->click();
    EXPECT_EQ(dialog.findChild<QLineEdit*>("IDC_TEXTURE_PATH")->text(),
              QStringLiteral("/home/u/burl.jpg"));
    // An empty result means the user cancelled, and the path chosen before has to survive it.
    dialog.m_browse = [](QWidget*) { return std::optional<std::string>(); };
    dialog.findChild<QPushButton*>("IDC_BROWSE")->click();
    EXPECT_EQ(dialog.findChild<QLineEdit*>("IDC_TEXTURE_PATH")->text(),
              QStringLiteral("/home/u/burl.jpg"));
}

TEST(SpeciesDialog, ANameOfMoreThanFortyCharactersKeepsTheDialogOpen) {
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    CDlgSpecies dialog;
    dialog.OnInitDialog();
    dialog.show();
    auto* name = dialog.findChild<QLineEdit*>("IDC_NAME");
    // 41 characters is the shortest name that is refused, and the 40 typed further down is the
    // longest that is accepted.
    name->setText(QString(41, QLatin1Char('x')));
    dialog.findChild<QPushButton*>("IDOK")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>({"Enter no more than 40 characters."}));
    // A refused OK leaves the member untouched, although the edit still holds the long name.
    EXPECT_EQ(dialog.m_strName, "");

    name->setText(QString(40, QLatin1Char('x')));
    dialog.findChild<QPushButton*>("IDOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_strName, std::string(40, 'x'));
}

// A path that is no readable picture (notes, a damaged file, nothing at all) made a species
// drawn only in its colour, without a word. The dialog says why and stays open on the path,
// and a picture that can be read is taken. An empty path still means no image chosen.
TEST(SpeciesDialog, APathThatIsNoReadablePictureIsRefusedAndAskedAgain) {
    platform::InstallQtImageFileLoader();
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    QTemporaryDir folder;
    const QString notes = folder.filePath(QStringLiteral("burl.jpg"));
    // The suffix promises a picture but the content is plain text, so the file has to be judged by
    // what is in it.
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Glue-up notes: clamp overnight.\n");
    file.close();
    const QString damaged = folder.filePath(QStringLiteral("cut.png"));
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    ASSERT_TRUE(image.save(damaged));
    // Cuts the file to 40 bytes. A PNG has 8 bytes of signature and 25 of header chunk, 33 in all,
    // so the header is still whole but the pixels are gone. Looking at the header alone would
    // accept it.
    ASSERT_TRUE(QFile::resize(damaged, 40));
    const QString missing = folder.filePath(QStringLiteral("gone.bmp"));

    CDlgSpecies dialog;
    dialog.SelectBitmap();
    // The size and the name are valid, which leaves the path as the one thing that can be refused.
    dialog.m_strWidth = dialog.m_strHeight = "1";
    dialog.OnInitDialog();
    dialog.show();
    dialog.findChild<QLineEdit*>("IDC_NAME")->setText(QStringLiteral("Burl"));
    auto* path = dialog.findChild<QLineEdit*>("IDC_TEXTURE_PATH");
    for (const QString& refused : {notes, damaged, missing}) {
        // Forgets the message of the previous path, so that the comparison below sees a single
        // text.
        ui.Clear();
        path->setText(refused);
        dialog.findChild<QPushButton*>("IDOK")->click();
        EXPECT_TRUE(dialog.isVisible()) << refused.toStdString();
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                                  refused.toStdString() +
                                  " cannot be used as a wood texture: it is not a picture that "
                                  "can be read."});
        EXPECT_EQ(dialog.focusWidget(), path);
        EXPECT_EQ(dialog.m_strPath, "");
    }

    ui.Clear();
    // Writes the whole picture over the damaged file. The same path is now accepted, so the
    // earlier refusal must not be remembered.
    ASSERT_TRUE(image.save(damaged));
    path->setText(damaged);
    dialog.findChild<QPushButton*>("IDOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(dialog.m_strPath, damaged.toStdString());
}
