// Every dialog field that takes a length or a count, filled as the user fills it, reads through
// the one reader the Dimensions panel uses.
//
// Faults guarded: "7 Zoll" became 0 in the overlay-size dialog (height, diameter and scale all
// saved as 0, the overlay collapsed), in a lamination's width and height and in a new species'
// width and height; "4..5", "3/4 5", "2 3", "1.5.5" and "1,000" were read up to their first stray
// mark. Each is refused: the value stays as it was and the dialog says why. The same text was
// refused for different reasons in different fields: "ø 120" was "not a number" in the panel
// but "not a length from 0mm to 25.4mm" in the Options, as was a length written with a no-break
// space, which the Options could not read at all.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "app/commands/overlay_size_command.h"
#include "app/dialogs/overlay_size_dialog.h"
#include "app/panels/dimensions_panel.h"
#include "app/sibling/sibling_link.h"
#include "app/sibling/sibling_messages.h"
#include "model/dimension.h"
#include "model/species.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "tests/app/app_fixture.h"

namespace {

using Step = std::function<void(QDialog&)>;

// Runs step on the next modal dialog of that object name once it is the active window, from the
// event loop of whatever opened it.
void OnModal(const QString& name, Step step) {
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, name, step] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        const bool ready =
            dialog != nullptr && dialog->objectName() == name && dialog->isActiveWindow();
        if (!ready && clock->elapsed() < testsupport::kPatienceMs) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        if (ready) {
            step(*dialog);
        } else {
            ADD_FAILURE() << "no dialog " << name.toStdString() << " showed";
        }
    });
    timer->start();
}

// Types text key by key. A character beyond Latin-1 has no key of QTest's own: it comes as the
// text of a key press, as an input method hands it over.
void KeyIn(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x100) {
            QTest::keyClicks(widget, QString(c));
        } else {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void Type(QLineEdit* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    KeyIn(edit, text);
}

QLineEdit* EditOf(QDialog& dialog, const char* name) {
    return dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
}

void Click(QDialog& dialog, const char* name) {
    auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    // A radio button takes clicks on its mark and its text, at its left.
    const QPoint at = qobject_cast<QRadioButton*>(button) != nullptr
                          ? QPoint(std::min(8, button->width() / 2), button->height() / 2)
                          : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

class TypedSizes : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        g_settings.m_nDisplayUnits = 0;
        ASSERT_TRUE(ShowFrame());
        QImage picture(8, 4, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        m_picture = TempPath("wood.png");
        ASSERT_TRUE(picture.save(QString::fromStdString(m_picture)));
    }

    void TearDown() override {
        RemoveTestSpecies();
        HideFrameQuietly();
        AppFixture::TearDown();
    }

    static void RemoveTestSpecies() {
        for (const char* name : {kSpecies, kLamination}) {
            const auto found = g_species.Find(name);
            if (found != g_species.m_species.end()) {
                g_species.DeleteSpecies(found);
            }
        }
    }

    // The Options dialog's New Species, a picture chosen by typing its path, with typed text in
    // one size edit: OK is refused once, then taken with the size the edit shows again.
    // Returns the species' size in that edit.
    double NewSpeciesSize(const char* editName, const QString& typed) {
        OnModal(QStringLiteral("IDD_OPTIONS"), [this, editName, typed](QDialog& options) {
            OnModal(QStringLiteral("IDD_SPECIES"), [this, editName, typed](QDialog& dialog) {
                Type(EditOf(dialog, "IDC_NAME"), QString::fromLatin1(kSpecies));
                Click(dialog, "IDC_BITMAP");
                Type(EditOf(dialog, "IDC_TEXTURE_PATH"), QString::fromStdString(m_picture));
                RefuseOnceThenAccept(dialog, editName, typed);
            });
            Click(options, "IDC_NEW_SPECIES");
            Click(options, "IDCANCEL");
        });
        Frame().Action(res::ID_FILE_OPTIONS)->trigger();
        const cSpecies::CSPECIESNODE* node = Node(kSpecies);
        return node == nullptr                                ? -1.0
               : std::string(editName) == "IDC_TEXTURE_WIDTH" ? node->dWidth
                                                              : node->dHeight;
    }

    // A lamination of 2.5 by 1.25 inches arrives; its species dialog is filled as above.
    double LaminationSize(const char* editName, const QString& typed) {
        OnModal(QStringLiteral("IDD_SPECIES"), [this, editName, typed](QDialog& dialog) {
            Type(EditOf(dialog, "IDC_NAME"), QString::fromLatin1(kLamination));
            RefuseOnceThenAccept(dialog, editName, typed);
        });
        m_ui.QueueAnswer(platform::IDOK);  // the refusal
        m_ui.QueueAnswer(platform::IDNO);  // no instructions file
        sibling::CopyData record;
        record.dwData = sibling::kLaminationCode;
        record.block = sibling::JoinStrings({"2.5", "1.25", m_picture, "Glue."});
        EXPECT_TRUE(Frame().Siblings()->OnCopyData(record));
        EXPECT_TRUE(QTest::qWaitFor([this] { return Node(kLamination) != nullptr; },
                                    testsupport::kPatienceMs));
        const cSpecies::CSPECIESNODE* node = Node(kLamination);
        return node == nullptr                                ? -1.0
               : std::string(editName) == "IDC_TEXTURE_WIDTH" ? node->dWidth
                                                              : node->dHeight;
    }

    void RefuseOnceThenAccept(QDialog& dialog, const char* editName, const QString& typed) {
        QLineEdit* edit = EditOf(dialog, editName);
        const QString given = edit->text();
        Type(edit, typed);
        Click(dialog, "IDOK");
        EXPECT_TRUE(dialog.isVisible()) << "the refused size closed the dialog";
        EXPECT_EQ(edit->text(), given);
        Click(dialog, "IDOK");
    }

    // The overlay-size dialog with typed text in one side, confirmed with Enter: refused, and
    // Enter again takes the measured sizes. Returns the overlay's height, diameter and scale.
    std::array<double, 3> OverlaySize(bool width, const QString& typed) {
        if (!Doc().HasProfile()) {
            for (const auto& [x, y] : {std::pair{400, 0}, {300, 200}}) {
                Doc().AddProfileNode(x, y, 0, 0);
            }
        }
        OnModal(QStringLiteral("IDD_VOLUTEFORM_TRANSFER"), [width, typed](QDialog& dialog) {
            if (width) {
                Click(dialog, "IDC_WIDTH_OF_BOWL");
            }
            QLineEdit* edit = EditOf(dialog, width ? "IDC_BOWL_WIDTH" : "IDC_BOWL_HEIGHT");
            QLineEdit* other = EditOf(dialog, width ? "IDC_BOWL_HEIGHT" : "IDC_BOWL_WIDTH");
            const QString given = edit->text();
            const QString otherGiven = other->text();
            Type(edit, typed);
            QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_TRUE(dialog.isVisible()) << "the refused size closed the dialog";
            EXPECT_EQ(edit->text(), given);
            EXPECT_EQ(other->text(), otherGiven);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        Doc().m_dProfileHeight = Doc().m_dProfileDiameter = Doc().m_dProfileScale = -1.0;
        Frame().UpdateCommandUI();
        Frame().Action(res::ID_PROJECT_VOLUTEFORM_PROPERTIES)->trigger();
        return {Doc().m_dProfileHeight, Doc().m_dProfileDiameter, Doc().m_dProfileScale};
    }

    // The Options dialog with typed text in the kerf or the centering hole, confirmed with OK.
    // Returns the setting.
    double OptionsLength(const char* editName, const QString& typed) {
        OnModal(QStringLiteral("IDD_OPTIONS"), [editName, typed](QDialog& options) {
            Type(EditOf(options, editName), typed);
            Click(options, "IDOK");
        });
        Frame().Action(res::ID_FILE_OPTIONS)->trigger();
        return std::string(editName) == "IDC_SAW_KERF" ? g_settings.m_dSawKerf
                                                       : g_settings.m_dCenteringHole;
    }

    // The project's open-segment percentage through the project properties' own edit, which
    // the program keeps hidden and which is shown here to be typed into.
    int OpenSegmentPercent(const QString& typed) {
        Doc().m_nOpenSegPercent = 10;
        OnModal(QStringLiteral("IDD_PROJECT_PROPERTIES"), [typed](QDialog& dialog) {
            dialog.findChild<QGroupBox*>()->show();
            QLineEdit* edit = EditOf(dialog, "IDC_OPEN_SEGMENT_PERCENT");
            Type(edit, typed);
            Click(dialog, "IDOK");
            EXPECT_TRUE(dialog.isVisible()) << "the refused count closed the dialog";
            Click(dialog, "IDCANCEL");
        });
        Frame().OnCmdMsg(res::ID_PROJECT_PROPERTIES);
        return Doc().m_nOpenSegPercent;
    }

    // A Flat row's value typed into the Dimensions panel of the shown window and confirmed with
    // Enter. Returns the row's value; what the panel said is in the status bar.
    double PanelValue(int index, const QString& typed) {
        if (m_pFlat == nullptr) {
            m_pFlat = Doc().AppendRow(0, res::IDS_RING_FLAT, {12, 0.75, 6, 2.75, 0}, nullptr, "Ash",
                                      false);
            Frame().SetRowNumberText("2");
        }
        m_pFlat->m_dValues[static_cast<std::size_t>(index)] = kPanelKept[index];
        Frame().FillRowPanel();
        Frame().statusBar()->clearMessage();
        // A dialog of the field before may have had the focus.
        Frame().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Frame(), testsupport::kPatienceMs));
        QLineEdit* edit = Frame().DimensionsBar()->DimensionEdit(index);
        QTest::mouseClick(edit, Qt::LeftButton);
        EXPECT_TRUE(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        KeyIn(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        return m_pFlat->m_dValues[static_cast<std::size_t>(index)];
    }

    // The Flat row's segments and outside diameter before each typing.
    static constexpr double kPanelKept[3] = {12.0, 0.75, 6.0};
    CRowCollection* m_pFlat = nullptr;

    static const cSpecies::CSPECIESNODE* Node(const char* name) {
        const auto found = g_species.Find(name);
        return found == g_species.m_species.end() ? nullptr : &*found;
    }

    static constexpr const char* kSpecies = "Typed Size Wood";
    static constexpr const char* kLamination = "Typed Size Lamination";
    std::string m_picture;
};

TEST_F(TypedSizes, EveryDialogFieldRefusesTextThatIsNotOneNumberAndAUnitAndSaysWhy) {
    const OverlaySizeStart start = [this] {
        for (const auto& [x, y] : {std::pair{400, 0}, {300, 200}}) {
            Doc().AddProfileNode(x, y, 0, 0);
        }
        return MeasureOverlayProfile(Doc());
    }();
    const double measuredHeight = OverlayTextToInches(start.heightText).value();
    const double measuredWidth = OverlayTextToInches(start.widthText).value();
    // The scale follows the side the dialog sizes by.
    const double byHeight = measuredHeight / 200.0;
    const double byWidth = measuredWidth / 800.0;

    const struct Field {
        const char* name;
        std::function<double(const QString&)> fill;  // the value the field leaves
        double kept;
    } fields[] = {
        // The other side and the scale stay as well: the overlay never collapses.
        {"overlay height",
         [&](const QString& t) {
             const std::array<double, 3> sizes = OverlaySize(false, t);
             EXPECT_EQ(sizes[1], measuredWidth);
             EXPECT_EQ(sizes[2], byHeight);
             return sizes[0];
         },
         measuredHeight},
        {"overlay diameter",
         [&](const QString& t) {
             const std::array<double, 3> sizes = OverlaySize(true, t);
             EXPECT_EQ(sizes[0], measuredHeight);
             EXPECT_EQ(sizes[2], byWidth);
             return sizes[1];
         },
         measuredWidth},
        {"new species width",
         [&](const QString& t) { return NewSpeciesSize("IDC_TEXTURE_WIDTH", t); }, 1.0},
        {"new species height",
         [&](const QString& t) { return NewSpeciesSize("IDC_TEXTURE_HEIGHT", t); }, 1.0},
        {"lamination width",
         [&](const QString& t) { return LaminationSize("IDC_TEXTURE_WIDTH", t); }, 2.5},
        {"lamination height",
         [&](const QString& t) { return LaminationSize("IDC_TEXTURE_HEIGHT", t); }, 1.25},
        {"saw kerf", [&](const QString& t) { return OptionsLength("IDC_SAW_KERF", t); },
         g_settings.m_dSawKerf},
        {"centering hole", [&](const QString& t) { return OptionsLength("IDC_CENTERING_HOLE", t); },
         g_settings.m_dCenteringHole},
        {"open-segment percentage", [&](const QString& t) { return double(OpenSegmentPercent(t)); },
         10.0},
    };
    for (const Field& field : fields) {
        for (const char* typed : {"4..5", "3/4 5", "2 3", "1.5.5", "1,000", "7 Zoll", "-2"}) {
            SCOPED_TRACE(std::string(field.name) + " typed \"" + typed + "\"");
            m_ui.Clear();
            EXPECT_EQ(field.fill(QString::fromUtf8(typed)), field.kept);
            ASSERT_FALSE(m_ui.Messages().empty());
            const std::string& told = m_ui.Messages().front().text;
            // A count read fine but out of range is told the range.
            if (std::string(field.name) == "open-segment percentage" &&
                std::string(typed) == "-2") {
                EXPECT_EQ(told.rfind("Enter an integer between", 0), 0u) << told;
            } else {
                EXPECT_NE(told.find(std::string("\"") + typed + "\""), std::string::npos) << told;
                EXPECT_TRUE(told.find("value kept") != std::string::npos ||
                            told.find("t stays") != std::string::npos)
                    << told;
            }
            RemoveTestSpecies();
        }
    }
}

// Text the reader refuses gets the reader's own reason in every field, the same for the same
// text; a number read fine gets a field's range only when it lies outside it.
TEST_F(TypedSizes, TheSameRefusedTextGetsTheSameReasonInEveryField) {
    const OverlaySizeStart start = [this] {
        for (const auto& [x, y] : {std::pair{400, 0}, {300, 200}}) {
            Doc().AddProfileNode(x, y, 0, 0);
        }
        return MeasureOverlayProfile(Doc());
    }();
    const double measuredHeight = OverlayTextToInches(start.heightText).value();
    const double measuredWidth = OverlayTextToInches(start.widthText).value();
    const double kerf = g_settings.m_dSawKerf;
    const double hole = g_settings.m_dCenteringHole;
    const struct Field {
        const char* name;
        std::function<double(const QString&)> fill;  // the value the field leaves
        double kept;
        bool count;
    } fields[] = {
        {"panel outside diameter", [&](const QString& t) { return PanelValue(2, t); }, 6.0, false},
        {"overlay height", [&](const QString& t) { return OverlaySize(false, t)[0]; },
         measuredHeight, false},
        {"overlay diameter", [&](const QString& t) { return OverlaySize(true, t)[1]; },
         measuredWidth, false},
        {"new species width",
         [&](const QString& t) { return NewSpeciesSize("IDC_TEXTURE_WIDTH", t); }, 1.0, false},
        {"new species height",
         [&](const QString& t) { return NewSpeciesSize("IDC_TEXTURE_HEIGHT", t); }, 1.0, false},
        {"lamination width",
         [&](const QString& t) { return LaminationSize("IDC_TEXTURE_WIDTH", t); }, 2.5, false},
        {"lamination height",
         [&](const QString& t) { return LaminationSize("IDC_TEXTURE_HEIGHT", t); }, 1.25, false},
        {"saw kerf", [&](const QString& t) { return OptionsLength("IDC_SAW_KERF", t); }, kerf,
         false},
        {"centering hole", [&](const QString& t) { return OptionsLength("IDC_CENTERING_HOLE", t); },
         hole, false},
        {"panel segments", [&](const QString& t) { return PanelValue(0, t); }, 12.0, true},
        {"open-segment percentage", [&](const QString& t) { return double(OpenSegmentPercent(t)); },
         10.0, true},
    };
    const std::string noBreak = "\xC2\xA0";
    const struct {
        std::string typed;
        char decimal;  // the locale's decimal separator
        ReadFault fault;
        bool lengthsOnly;
    } cases[] = {
        {"\xC3\xB8 120", '.', ReadFault::NoNumber, false},
        {"1" + noBreak + "000", '.', ReadFault::NoNumber, false},
        {"1\xE2\x80\xAF"
         "000",
         ',', ReadFault::NoNumber, false},
        {"1,000", '.', ReadFault::ThousandsGroup, false},
        {"1.000", ',', ReadFault::ThousandsGroup, false},
        {"7 Zoll", '.', ReadFault::UnknownWord, true},
        {"1" + std::string(308, '0'), '.', ReadFault::BeyondReach, false},
        {"2.5", '.', ReadFault::NotWhole, false},
        {"1 5/4", ',', ReadFault::NotWhole, false},
        {"-3 1/2", '.', ReadFault::NotWhole, false},
        {"12 mm", '.', ReadFault::UnitNotTaken, false},
    };
    const char decimalBefore = TypedDecimalSeparator();
    for (const auto& c : cases) {
        SetTypedDecimalSeparator(c.decimal);
        for (const Field& field : fields) {
            const bool countFault =
                c.fault == ReadFault::NotWhole || c.fault == ReadFault::UnitNotTaken;
            if ((c.lengthsOnly && field.count) || (countFault && !field.count)) {
                continue;
            }
            SCOPED_TRACE(std::string(field.name) + " typed \"" + c.typed.substr(0, 12) + "\"");
            m_ui.Clear();
            EXPECT_EQ(field.fill(QString::fromStdString(c.typed)), field.kept);
            const std::string told = m_ui.Messages().empty()
                                         ? Frame().statusBar()->currentMessage().toStdString()
                                         : m_ui.Messages().front().text;
            EXPECT_NE(told.find("\": " + std::string(ReadFaultReason(c.fault)) + ";"),
                      std::string::npos)
                << told;
            RemoveTestSpecies();
        }
    }
    SetTypedDecimalSeparator(decimalBefore);

    // Numbers read fine: the kerf and the percentage say their ranges, and a no-break space
    // before a unit is a blank like any other.
    m_ui.Clear();
    EXPECT_EQ(OptionsLength("IDC_SAW_KERF", QStringLiteral("2")), kerf);
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(m_ui.Messages()[0].text,
              "The saw kerf \"2\" is not a length from 0\" to 1\". It stays " +
                  CDimension(kerf).Format(res::IDS_OUTSIDE_DIAMETER) + ".");
    for (const char* typed : {"60", "-2"}) {
        m_ui.Clear();
        EXPECT_EQ(OpenSegmentPercent(QString::fromLatin1(typed)), 10);
        ASSERT_FALSE(m_ui.Messages().empty());
        EXPECT_EQ(m_ui.Messages()[0].text, "Enter an integer between 0 and 50.");
    }
    m_ui.Clear();
    EXPECT_DOUBLE_EQ(OptionsLength("IDC_SAW_KERF", QString::fromStdString("3" + noBreak + "mm")),
                     3 / 25.4);
    EXPECT_TRUE(m_ui.Messages().empty());
}

}  // namespace
