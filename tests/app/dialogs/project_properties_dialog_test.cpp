// The Author Information dialog: what the user sees, what passes through it unseen, and the
// view's command that stores it in the project.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "app/dialogs/project_properties_dialog.h"
#include "model/species.h"
#include "platform/memory_registry.h"
#include "platform/ui.h"
#include "resources/command_ids.h"
#include "tests/app/app_fixture.h"

namespace {

class ProjectPropertiesDialog : public ::testing::Test {
protected:
    // A complete set of values within their ranges. Tests that need others change the members
    // after this and before Open, which copies them into the controls.
    void SetUp() override {
        m_dialog.m_strAuthor = "Ann Turner";
        m_dialog.m_strSignature = "First line\r\nSecond line";
        m_dialog.m_bCompress = 1;
        m_dialog.m_bAutoOpenSegments = 1;
        m_dialog.m_nOpenSegPercent = 20;
        m_dialog.m_nRepeatCount = 4;
        m_dialog.m_bAutoRepeat = 1;
        m_dialog.m_strVertSpecies = "Walnut";
    }

    // May be called again on the same dialog: the species test changes a member and reopens it for
    // each case.
    void Open() {
        m_dialog.OnInitDialog();
        m_dialog.show();
    }

    void ClickOk() { m_dialog.findChild<QPushButton*>("IDOK")->click(); }

    // Looks the control up by name and type. Asking for a plain QWidget finds a control of
    // whatever kind, which the loop over the hidden ones relies on.
    template <typename Widget>
    Widget* Control(const char* name) {
        Widget* widget = m_dialog.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Declared in the order of need: the catalogue is constructed from the store and the dialog
    // from the catalogue, and m_ui exists before the scope that puts it in use.
    platform::MemoryRegistry m_store;
    cSpecies m_species{m_store};
    platform::ScriptedUi m_ui;
    platform::ScopedUi m_scopedUi{m_ui};
    CdlgProjectProperties m_dialog{m_species};
};

}  // namespace

TEST_F(ProjectPropertiesDialog, ShowsAuthorAndSignatureAndHandsEverythingBack) {
    Open();
    EXPECT_EQ(m_dialog.windowTitle(), QStringLiteral("Author Information"));
    EXPECT_EQ(Control<QLineEdit>("IDC_AUTHOR")->text(), QStringLiteral("Ann Turner"));
    // The project keeps its line ends as \r\n, while the edit works with \n. The dialog converts
    // on the way in and back again on OK.
    EXPECT_EQ(Control<QPlainTextEdit>("IDC_SIGNATURE")->toPlainText(),
              QStringLiteral("First line\nSecond line"));
    EXPECT_TRUE(Control<QLineEdit>("IDC_AUTHOR")->isVisible());
    // The project options are there, but never shown.
    for (const char* name :
         {"IDC_COMPRESS_FILE", "IDC_AUTO_OPEN_SEGMENTS", "IDC_OPEN_SEGMENT_PERCENT",
          "IDC_REPEAT_COUNT", "IDC_REPEAT_SPIN", "IDC_AUTO_REPEAT", "IDC_VERT_SPACER_SPECIES"}) {
        EXPECT_FALSE(Control<QWidget>(name)->isVisible()) << name;
    }

    Control<QLineEdit>("IDC_AUTHOR")->setText(QStringLiteral("Bo Lathe"));
    Control<QPlainTextEdit>("IDC_SIGNATURE")->setPlainText(QStringLiteral("One\nTwo\nThree"));
    ClickOk();
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog.m_strAuthor, "Bo Lathe");
    EXPECT_EQ(m_dialog.m_strSignature, "One\r\nTwo\r\nThree");
    // The values behind the hidden controls make the same trip through the dialog and must come
    // back unchanged.
    EXPECT_EQ(m_dialog.m_bCompress, 1);
    EXPECT_EQ(m_dialog.m_bAutoOpenSegments, 1);
    EXPECT_EQ(m_dialog.m_nOpenSegPercent, 20);
    EXPECT_EQ(m_dialog.m_nRepeatCount, 4);
    EXPECT_EQ(m_dialog.m_bAutoRepeat, 1);
    EXPECT_EQ(m_dialog.m_strVertSpecies, "Walnut");
    EXPECT_TRUE(m_ui.Messages().empty());
}

// The user cannot see or change these values, so values from the project outside their
// ranges must not keep OK from closing the dialog.
TEST_F(ProjectPropertiesDialog, HiddenValuesOutsideTheirRangesPassThrough) {
    // Both values lie outside what the controls would accept from a user.
    m_dialog.m_nOpenSegPercent = -1;
    m_dialog.m_nRepeatCount = 0;
    Open();
    ClickOk();
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog.m_nOpenSegPercent, -1);
    EXPECT_EQ(m_dialog.m_nRepeatCount, 0);
    // The hidden edit holds the 0 as given, not a value moved into the range.
    EXPECT_EQ(Control<QLineEdit>("IDC_REPEAT_COUNT")->text(), QStringLiteral("0"));
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(ProjectPropertiesDialog, OptionEditsAreEditableOnlyWhileTheirBoxesAreChecked) {
    m_dialog.m_bAutoOpenSegments = 0;
    m_dialog.m_bAutoRepeat = 0;
    m_dialog.m_nRepeatCount = 7;
    Open();
    auto* percent = Control<QLineEdit>("IDC_OPEN_SEGMENT_PERCENT");
    auto* repeat = Control<QLineEdit>("IDC_REPEAT_COUNT");
    auto* spin = Control<QSpinBox>("IDC_REPEAT_SPIN");
    EXPECT_TRUE(percent->isReadOnly());
    EXPECT_TRUE(repeat->isReadOnly());
    EXPECT_FALSE(spin->isEnabled());
    // The spin box takes over the count even while it is disabled, so stepping starts from 7 once
    // the box is checked.
    EXPECT_EQ(spin->value(), 7);

    Control<QCheckBox>("IDC_AUTO_OPEN_SEGMENTS")->click();
    Control<QCheckBox>("IDC_AUTO_REPEAT")->click();
    EXPECT_FALSE(percent->isReadOnly());
    EXPECT_FALSE(repeat->isReadOnly());
    EXPECT_TRUE(spin->isEnabled());
    // The spin sets its buddy.
    spin->stepUp();
    // The step from 7 to 8 goes into the edit, and OK then brings the 8 back into the member.
    EXPECT_EQ(repeat->text(), QStringLiteral("8"));
    ClickOk();
    EXPECT_EQ(m_dialog.m_nRepeatCount, 8);
    EXPECT_EQ(m_dialog.m_bAutoRepeat, 1);
}

TEST_F(ProjectPropertiesDialog, TheSpacerSpeciesIsFoundByItsStartIgnoringCase) {
    struct Case {
        const char* given;
        const char* selected;  // nullptr: none
        const char* returned;
    };
    // A match returns the catalogue's own spelling, so "Zebra" comes back as "Zebrawood". The
    // empty name is a case of its own: every name starts with it, yet it must select nothing.
    const Case cases[] = {
        {"walnut", "Walnut", "Walnut"},
        {"Zebra", "Zebrawood", "Zebrawood"},
        {"african", "African Blackwood", "African Blackwood"},  // the first entry, tried last
        // Not in the catalogue: nothing selected, and the species goes back as it came.
        {"Unobtainium", nullptr, "Unobtainium"},
        {"", nullptr, ""},
    };
    for (const Case& c : cases) {
        m_dialog.m_strVertSpecies = c.given;
        Open();
        auto* combo = Control<QComboBox>("IDC_VERT_SPACER_SPECIES");
        // The dialog is opened once for each case, so an equal count also shows that refilling
        // does not add the species a second time.
        EXPECT_EQ(combo->count(), static_cast<int>(m_species.m_species.size()));
        if (c.selected != nullptr) {
            EXPECT_EQ(combo->currentText(), QString::fromLatin1(c.selected)) << c.given;
        } else {
            EXPECT_EQ(combo->currentIndex(), -1) << c.given;
        }
        ClickOk();
        EXPECT_EQ(m_dialog.m_strVertSpecies, c.returned) << c.given;
    }
}

TEST_F(ProjectPropertiesDialog, CancelLeavesTheMembersAsGiven) {
    Open();
    // Typing changes the control alone. The member would take the new text on OK, which is not
    // clicked here.
    Control<QLineEdit>("IDC_AUTHOR")->setText(QStringLiteral("Someone Else"));
    m_dialog.findChild<QPushButton*>("IDCANCEL")->click();
    EXPECT_EQ(m_dialog.result(), QDialog::Rejected);
    EXPECT_EQ(m_dialog.m_strAuthor, "Ann Turner");
}

// ---- The command, through the frame and the view

class ProjectPropertiesCommand : public AppFixture {
protected:
    // Answers the dialog the command opens: sets the author and clicks the button.
    static void AnswerDialog(const QString& author, const char* button) {
        // Set up before the command is sent, because the command blocks until its dialog closes.
        // The timer fires after this function has returned, so author and button are captured by
        // value; button has to point to text that lives on, such as a literal.
        QTimer::singleShot(0, [author, button] {
            auto* dialog = qobject_cast<CdlgProjectProperties*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QLineEdit*>("IDC_AUTHOR")->setText(author);
            dialog->findChild<QPushButton*>(button)->click();
        });
    }
};

TEST_F(ProjectPropertiesCommand, OkStoresTheAuthorAndMarksTheProjectModified) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame().RouteOf(res::ID_PROJECT_PROPERTIES), CMainFrame::Route::View);
    Doc().SetComment("Line one\nLine two", false);
    // Kept to compare with the author the dialog shows and with the one left after Cancel.
    const std::string user = Doc().GetAuthor();

    // A new project shows the user as the author; OK with nothing changed still counts.
    QString shownAuthor;
    QTimer::singleShot(0, [&shownAuthor] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        shownAuthor = dialog->findChild<QLineEdit*>("IDC_AUTHOR")->text();
        dialog->findChild<QPushButton*>("IDOK")->click();
    });
    EXPECT_TRUE(Frame().OnCmdMsg(res::ID_PROJECT_PROPERTIES));
    EXPECT_EQ(shownAuthor.toStdString(), user);
    EXPECT_TRUE(Doc().IsModified());
    // Even without an edit, the comment passes through the dialog and comes back with its line
    // ends as \r\n.
    EXPECT_EQ(std::string(Doc().GetComment()), "Line one\r\nLine two");
    EXPECT_EQ(std::string(Doc().GetVertSpecies()), "Walnut");
    EXPECT_EQ(Doc().m_nRepeatCount, 4);

    // The first OK has marked the project as modified. The flag is cleared so that the cancelled
    // run can be seen to leave it alone.
    Doc().SetModifiedFlag(false);
    AnswerDialog(QStringLiteral("Cy Gouge"), "IDCANCEL");
    Frame().OnCmdMsg(res::ID_PROJECT_PROPERTIES);
    EXPECT_EQ(std::string(Doc().GetAuthor()), user);
    EXPECT_FALSE(Doc().IsModified());

    AnswerDialog(QStringLiteral("Cy Gouge"), "IDOK");
    Frame().OnCmdMsg(res::ID_PROJECT_PROPERTIES);
    EXPECT_EQ(std::string(Doc().GetAuthor()), "Cy Gouge");
    EXPECT_TRUE(Doc().IsModified());
}
