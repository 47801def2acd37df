// The zoom bar, the keyboard-shortcuts pane, the keyboard reference and the name prompt.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTextOption>

#include "app/dialogs/key_help_dialog.h"
#include "app/dialogs/name_dialog.h"
#include "app/frame/zoom_bar.h"
#include "app/panels/help_pane.h"
#include "resources/string_ids.h"

// Checks four small widgets by building each one alone and reading back its child widgets, text
// and signals. Children are looked up by object name, so those names are part of what the tests
// hold fixed. The hints are checked twice: first as text chosen by ring type, then as pixels
// against a reference widget that draws the same string. The name dialog is driven through its
// members, OnInitDialog and UpdateData, without being shown.
TEST(ZoomBar, ListsThePercentagesAndStartsAtOneHundred) {
    dlgZoomBar bar;
    QComboBox* combo = bar.findChild<QComboBox*>("IDC_ZOOM");
    ASSERT_EQ(combo, bar.ZoomCombo());
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    EXPECT_EQ(items, QStringList({"1000%", "800%", "400%", "200%", "100%", "90%", "75%", "65%",
                                  "50%", "40%", "25%"}));
    EXPECT_EQ(bar.ZoomText(), QStringLiteral("100%"));
    EXPECT_EQ(combo->property("controlId").toInt(), 1064);
}

// SelectString emits nothing by itself: after selecting "40%" and showing, the spy holds one
// signal, and after "800%" and hiding, two. Only the resets to 100% are announced, so whoever
// listens to zoomSelected learns of them.
TEST(ZoomBar, ShowingOrHidingResetsTheBoxAndSaysSo) {
    dlgZoomBar bar;
    QSignalSpy spy(&bar, &dlgZoomBar::zoomSelected);
    bar.SelectString(QStringLiteral("40%"));
    bar.show();
    EXPECT_EQ(bar.ZoomText(), QStringLiteral("100%"));
    EXPECT_EQ(spy.count(), 1);
    bar.SelectString(QStringLiteral("800%"));
    bar.hide();
    EXPECT_EQ(bar.ZoomText(), QStringLiteral("100%"));
    EXPECT_EQ(spy.count(), 2);
}

TEST(ZoomBar, SelectsByTheStartOfTheText) {
    dlgZoomBar bar;
    // The match is by prefix and the first entry from the top wins. "10" fits both "1000%" and
    // "100%", and the list runs from large to small, so 1000% is taken.
    EXPECT_TRUE(bar.SelectString(QStringLiteral("10")));
    EXPECT_EQ(bar.ZoomText(), QStringLiteral("1000%"));
    // A text with no match returns false and leaves the selection alone.
    EXPECT_FALSE(bar.SelectString(QStringLiteral("33%")));
    EXPECT_EQ(bar.ZoomText(), QStringLiteral("1000%"));
}

TEST(HelpPane, ShowsTheHintsOfTheRingType) {
    dlgHelpPane pane;
    ASSERT_NE(pane.findChild<QWidget*>("IDC_KEY_HINTS"), nullptr);
    EXPECT_EQ(pane.Hints(), QStringLiteral("Ctrl-L, Ctrl-R\tSelect Segments"));

    pane.SetHints(res::IDS_RING_STAVE);
    EXPECT_TRUE(pane.Hints().contains(QStringLiteral("Left, Right\tLower Diameter")));
    EXPECT_TRUE(pane.Hints().contains(QStringLiteral("Ctrl-Left, Right\tUpper Diameter")));
    // Stave and compound rings share one text, so an edit to either shows up here.
    EXPECT_EQ(pane.Hints(), dlgHelpPane::HintsFor(res::IDS_RING_COMPOUND));

    pane.SetHints(res::IDS_RING_BLANK_SPACE);
    EXPECT_EQ(pane.Hints(), QStringLiteral("Click\t\tSelect Segment\nShift-Click\tSelect "
                                           "Segments\nDbl Click\tSelect Row\nCtrl-Up/Down\tChange "
                                           "Hight"));

    // Type 0 stands for a value that names no ring and must fall back to the same general text as
    // disk, flat and wheel. Ten line breaks mean eleven hint lines.
    for (unsigned type : {res::IDS_RING_DISK, res::IDS_RING_FLAT, res::IDS_RING_WHEEL, 0u}) {
        pane.SetHints(type);
        EXPECT_TRUE(pane.Hints().contains(QStringLiteral("Left, Right\tOutside Diameter")));
        EXPECT_TRUE(pane.Hints().contains(QStringLiteral("X\t\tReset Rpecies: Row")));
        EXPECT_EQ(pane.Hints().count(QLatin1Char('\n')), 10);
    }
}

namespace {

// The hints as the painter's own text drawing lays them out each time, which the pane does
// once per text: the picture and the size the pane must keep.
class DrawnText : public QWidget {
public:
    explicit DrawnText(const QString& text) : m_text(text) {}

    QSize sizeHint() const override {
        // The huge rectangle keeps lines from wrapping, so the bounds are the text's natural size.
        // The last argument is the tab stop in pixels, eight average characters.
        const QRect bounds = fontMetrics().boundingRect(
            QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, m_text,
            8 * fontMetrics().averageCharWidth());
        // Eight pixels more each way leave room for the margin of four on every side that
        // paintEvent takes off again.
        return bounds.size() + QSize(8, 8);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        QTextOption option(Qt::AlignLeft | Qt::AlignTop);
        // This must equal the tab stop used in sizeHint, or the columns would be drawn wider or
        // narrower than the size measured for them.
        option.setTabStopDistance(8.0 * fontMetrics().averageCharWidth());
        // Without this the 90 by 60 case would wrap long lines instead of cutting them off.
        option.setWrapMode(QTextOption::NoWrap);
        painter.drawText(QRectF(rect().adjusted(4, 4, -4, -4)), m_text, option);
    }

private:
    QString m_text;
};

}  // namespace

TEST(HelpPane, TheHintsLookAsTheTextDrawnWithTabStops) {
    for (unsigned type : {res::IDS_RING_STAVE, res::IDS_RING_BLANK_SPACE, res::IDS_RING_FLAT}) {
        TabbedText hints;
        hints.setText(dlgHelpPane::HintsFor(type));
        DrawnText expected(hints.text());
        EXPECT_EQ(hints.sizeHint(), expected.sizeHint()) << type;
        // Its own size, and one that cuts the text off.
        for (const QSize size : {expected.sizeHint(), QSize(90, 60)}) {
            hints.resize(size);
            expected.resize(size);
            // grab renders a widget that was never shown. Images of different sizes are unequal,
            // which is why both widgets are resized alike first.
            EXPECT_TRUE(hints.grab().toImage() == expected.grab().toImage()) << type;
        }
    }
}

TEST(KeyHelpDialog, ListsEveryRowOfTheReference) {
    CDlgKeyHelp dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Keyboard Reference"));
    const QString types = dialog.findChild<QLabel*>("RingTypeColumn")->text();
    const QString keys = dialog.findChild<QLabel*>("KeystrokeColumn")->text();
    // Each column is one label with a line per row, so a row is held together only by its line
    // number. Both columns need the same count, or keystrokes would stand beside the wrong ring
    // type.
    EXPECT_EQ(types.split('\n').size(), 12);
    EXPECT_EQ(keys.split('\n').size(), 12);
    EXPECT_EQ(types.split('\n')[5], QStringLiteral("Flat, Venner"));
    EXPECT_EQ(keys.split('\n')[11], QStringLiteral("Shift-x"));
    EXPECT_EQ(dialog.findChild<QLabel*>("ActionColumn2")->text().split('\n')[5],
              QStringLiteral("Reset entire bowl to default row species"));
}

TEST(NameDialog, TakesTheLabelAsCaption) {
    CDlgName dialog;
    // Both members are set before OnInitDialog, which carries them into the caption, the label and
    // the edit.
    dialog.m_strLabel = "Sponsor URL";
    dialog.m_strName = "https://example.org";
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sponsor URL"));
    EXPECT_EQ(dialog.findChild<QLabel*>("IDC_NAME_LABEL")->text(), QStringLiteral("Sponsor URL"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>("IDC_NAME")->text(),
              QStringLiteral("https://example.org"));

    dialog.findChild<QLineEdit*>("IDC_NAME")->setText(QStringLiteral("Anne's Turnings"));
    // UpdateData(true) copies from the widgets to the members, so the new name is read from
    // m_strName only after it.
    dialog.UpdateData(true);
    EXPECT_EQ(dialog.m_strName, "Anne's Turnings");
}

TEST(NameDialog, WithAnEmptyLabelKeepsTheTemplateCaption) {
    CDlgName dialog;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Plan Name"));
    EXPECT_TRUE(dialog.findChild<QLabel*>("IDC_NAME_LABEL")->text().isEmpty());
}
