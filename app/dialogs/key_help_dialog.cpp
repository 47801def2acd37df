/*
 * Shows a fixed three-column table of ring types, keystrokes and actions in a modal box. The table
 * is not built cell by cell: each column is a label holding many lines, and a row exists only
 * because the same line of each text sits at the same height. The constants hold the texts, Column
 * and EtchedLine make the pieces, and the constructor puts them on one grid. A row added to one
 * text must be added at the same place in the others.
 */
#include "app/dialogs/key_help_dialog.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui.h"

namespace {

// One line per row of the reference; each column is one text of its lines.
const char* const kRingTypes =
    "Flat, Veneer, Disk\nFlat, Veneer, Disk\nFlat, Veneer\nAll\nAll\nFlat, Venner\nCompound\n"
    "Compound\nCompound\nCompound\nAll\nAll";
const char* const kKeystrokes =
    "Left\nRight\nCtrl-Left\nCtrl-Up\nCtrl-Down\nCtrl-Right\nLeft\nRight\nCtrl-Left\nCtrl-"
    "Right\nx\nShift-x";
const char* const kActionsFirst =
    "Increase outside diameter\nDecrease outside diameter\nIncrease inside diameter\nIncrease "
    "height\nDecrease height\nDecrease inside diameter";
// These are rows 7 to 12, so the first line here belongs to the seventh keystroke, "Left" for a
// compound ring.
const char* const kActionsSecond =
    "Increase lower diameter\nDecrease lower diameter\nIncrease upper diameter\nDecrease upper "
    "diameter\nReset entire row to default row species\nReset entire bowl to default row "
    "species";

QFrame* EtchedLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel* Column(const char* text, Qt::Alignment alignment, const char* name, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    // Top alignment is added for every column, since a column centred in a taller cell would slip
    // against its neighbours.
    label->setAlignment(alignment | Qt::AlignTop);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

CDlgKeyHelp::CDlgKeyHelp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("IDD_KEYBOARD_REFERENCE"));
    setWindowTitle(QStringLiteral("Keyboard Reference"));

    // One etched frame: the column titles above a rule, then the columns between two lines.
    auto* table = new QFrame(this);
    table->setFrameShape(QFrame::StyledPanel);
    table->setFrameShadow(QFrame::Sunken);
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(6, 3, 6, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ring Type"), table), 0, 0, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("Keystroke"), table), 0, 2, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("Action"), table), 0, 4, Qt::AlignLeft);
    auto* rule = new QFrame(table);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    grid->addWidget(rule, 1, 0, 1, 5);
    grid->addWidget(Column(kRingTypes, Qt::AlignRight, "RingTypeColumn", table), 2, 0);
    // The line spans all three grid rows, so it runs unbroken from the titles past the rule to the
    // last entry.
    grid->addWidget(EtchedLine(table), 0, 1, 3, 1);
    grid->addWidget(Column(kKeystrokes, Qt::AlignHCenter, "KeystrokeColumn", table), 2, 2);
    grid->addWidget(EtchedLine(table), 0, 3, 3, 1);
    // The actions come in two texts of six lines, one under the other, lined up with the rows.
    auto* actions = new QVBoxLayout;
    // Any gap between the two texts would push actions 7 to 12 below their keystrokes.
    actions->setSpacing(0);
    actions->addWidget(Column(kActionsFirst, Qt::AlignLeft, "ActionColumn1", table));
    actions->addWidget(Column(kActionsSecond, Qt::AlignLeft, "ActionColumn2", table));
    // The stretch takes up spare height, which would otherwise be shared out between the two
    // labels and part them.
    actions->addStretch(1);
    grid->addLayout(actions, 2, 4);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(table);
    layout->addSpacing(8);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

int CDlgKeyHelp::DoModal() {
    return exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
}
