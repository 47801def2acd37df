/*
 * Lets the user edit display settings and a list of custom wood species, two things that follow
 * different paths. Settings travel as copies: RunOptionsDialog loads them into the dialog's
 * members, the members fill the controls, and OK carries them back to be stored. Species edits go
 * straight to the catalogue the dialog refers to, so Cancel does not undo them. The species list
 * holds ordinals, not pointers, and must be refilled after a species is added or removed. Colour
 * choice and the new-species dialog go through replaceable functions.
 */
#include "app/dialogs/options_dialog.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "app/commands/options_command.h"
#include "app/dialogs/species_dialog.h"
#include "app/shared/control_id.h"
#include "model/dimension.h"
#include "model/settings.h"
#include "model/species.h"
#include "platform/ui.h"
#include "resources/string_ids.h"

namespace {

// The colour an image species keeps for the places that draw it plain.
constexpr COLORREF kTexturedSpeciesColor = RGB(80, 80, 0);

// The channels are taken out one by one because COLORREF keeps red in its lowest byte, unlike
// QColor's own packed form.
QColor ToQColor(COLORREF color) {
    return QColor(static_cast<int>(GetRValue(color)), static_cast<int>(GetGValue(color)),
                  static_cast<int>(GetBValue(color)));
}

std::optional<COLORREF> ChooseColor(QWidget* owner) {
    const QColor color = QColorDialog::getColor(Qt::black, owner);
    // An invalid colour is how Qt reports a cancelled chooser; it becomes an empty result, so that
    // a chosen black stays distinct from no choice.
    if (!color.isValid()) {
        return std::nullopt;
    }
    return RGB(static_cast<unsigned>(color.red()), static_cast<unsigned>(color.green()),
               static_cast<unsigned>(color.blue()));
}

// Checks the button of index, or none for -1.
void CheckIndex(QButtonGroup* group, int index) {
    if (QAbstractButton* button = group->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while the buttons are cleared and then restored. Any index without a button ends up here,
    // not just -1.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons()) {
        button->setChecked(false);
    }
    group->setExclusive(true);
}

// The user's species at ordinal (counted among the user's species in catalogue order). A list
// entry stands for one node: a user species may share its name with a built-in one, which must
// never be recoloured or deleted in its place.
cSpecies::iterator CustomSpeciesAt(cSpecies& species, int ordinal) {
    int n = 0;
    for (auto it = species.m_species.begin(); it != species.m_species.end(); ++it) {
        // The flag is tested first, so n advances only on custom nodes. With built-in, custom A,
        // built-in, custom B in the catalogue, ordinal 1 passes A as n goes from 0 to 1 and stops
        // at B. An ordinal beyond the last custom node gives end(), which callers must check.
        if ((it->nFlags & cSpecies::SPECIES_CUSTOM) != 0 && n++ == ordinal) {
            return it;
        }
    }
    return species.m_species.end();
}

}  // namespace

// ---- Swatch

SpeciesSwatch::SpeciesSwatch(QWidget* parent) : QWidget(parent) {
    setFixedSize(48, 24);
    setCursor(Qt::PointingHandCursor);
}

void SpeciesSwatch::SetColor(COLORREF color) {
    if (color != m_color) {
        m_color = color;
        update();
    }
}

void SpeciesSwatch::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(m_color));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so the
    // rectangle is shrunk by one to keep the right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SpeciesSwatch::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that was pressed even when the pointer has left it. The
    // position test lets the user call off a click by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

// ---- Dialog

CProperties::CProperties(QWidget* parent) : CProperties(g_species, parent) {}

// The catalogue is held by reference, so it must outlive the dialog. The combo box, swatch and
// slider are made here, and BuildControls makes the other controls and places these three.
CProperties::CProperties(cSpecies& species, QWidget* parent)
    : QDialog(parent),
      m_chooseColor(ChooseColor),
      m_comboCustomSpecies(Named(new QComboBox(this), "IDC_CUSTOM_SPECIES", kCustomSpeciesId)),
      m_staticSpeciesColor(Named(new SpeciesSwatch(this), "IDC_SPECIES_COLOR", kSpeciesColorId)),
      m_sliderDisplayQuality(
          Named(new QSlider(Qt::Horizontal, this), "IDC_DISPLAY_QUALITY", kDisplayQualityId)),
      m_species(species) {
    setObjectName(QStringLiteral("IDD_OPTIONS"));
    setWindowTitle(QStringLiteral("Options"));
    BuildControls();
}

// Creates the button groups and edits that UpdateData uses without a null check, so it has to run
// before any transfer. Signals are connected last, once the widgets exist.
void CProperties::BuildControls() {
    // Numeric Display.
    auto* unitsBox = new QGroupBox(QStringLiteral("Numeric Display"), this);
    auto* unitsLayout = new QVBoxLayout(unitsBox);
    m_units = new QButtonGroup(this);
    const struct {
        const char* text;
        const char* name;
        int id;
        int code;
    } units[] = {
        {"Imperial decimal inch", "IDC_UNITS_DECIMAL_INCH", kUnitsDecimalInchId, 0},
        {"Nearest 1/64th of an inch", "IDC_UNITS_64TH", kUnits64thId, 1},
        {"Nearest 1/32nd of an inch", "IDC_UNITS_32ND", kUnits32ndId, 2},
        {"Nearest 1/16th of an inch", "IDC_UNITS_16TH", kUnits16thId, 3},
        {"Metric decimal millimeter", "IDC_UNITS_MM", kUnitsMmId, 4},
    };
    for (const auto& unit : units) {
        auto* radio =
            Named(new QRadioButton(QString::fromLatin1(unit.text), unitsBox), unit.name, unit.id);
        // The group id is the small code from 0 to 4, not the control id. That makes checkedId()
        // give the very value kept in m_nDisplayUnits; for 1/32nd of an inch it is 2, not 1024.
        m_units->addButton(radio, unit.code);
        unitsLayout->addWidget(radio);
    }

    // Degrees Display: one pair of radios per angle, "> 0" or "< 90".
    auto* degreesBox = new QGroupBox(QStringLiteral("Degrees Display"), this);
    auto* degrees = new QGridLayout(degreesBox);
    degrees->addWidget(new QLabel(QStringLiteral("> 0"), degreesBox), 0, 1, Qt::AlignHCenter);
    degrees->addWidget(new QLabel(QStringLiteral("< 90"), degreesBox), 0, 2, Qt::AlignHCenter);
    // Each row carries the address of a member, so the loop can create the group and store it in
    // the right place.
    const struct {
        const char* label;
        const char* name0;
        int id0;
        const char* name90;
        int id90;
        QButtonGroup** group;
    } angles[] = {
        {"Miter Angle", "IDC_MITER_ANGLE_0", kMiterAngle0Id, "IDC_MITER_ANGLE_90", kMiterAngle90Id,
         &m_miterAngle},
        {"Blade Tilt", "IDC_BLADE_TILT_0", kBladeTilt0Id, "IDC_BLADE_TILT_90", kBladeTilt90Id,
         &m_bladeTilt},
        {"Slope", "IDC_SLOPE_0", kSlope0Id, "IDC_SLOPE_90", kSlope90Id, &m_slope},
    };
    int row = 1;
    // The six radios share one parent box, and the separate groups are what let each angle keep
    // its own choice. The ids are 0 for the "> 0" column and 1 for "< 90".
    for (const auto& angle : angles) {
        *angle.group = new QButtonGroup(this);
        auto* zero = Named(new QRadioButton(degreesBox), angle.name0, angle.id0);
        auto* ninety = Named(new QRadioButton(degreesBox), angle.name90, angle.id90);
        (*angle.group)->addButton(zero, 0);
        (*angle.group)->addButton(ninety, 1);
        degrees->addWidget(new QLabel(QString::fromLatin1(angle.label), degreesBox), row, 0);
        degrees->addWidget(zero, row, 1, Qt::AlignHCenter);
        degrees->addWidget(ninety, row, 2, Qt::AlignHCenter);
        ++row;
    }

    // Display Performance vs Quality.
    auto* qualityBox = new QGroupBox(QStringLiteral("Display Performance vs Quality"), this);
    auto* quality = new QGridLayout(qualityBox);
    m_sliderDisplayQuality->setRange(0, 2);
    // Qt's default page step is 10, which on a range of 0 to 2 would jump from one end to the
    // other and miss the middle.
    m_sliderDisplayQuality->setPageStep(1);
    m_sliderDisplayQuality->setTickInterval(1);
    m_sliderDisplayQuality->setTickPosition(QSlider::TicksBothSides);
    quality->addWidget(m_sliderDisplayQuality, 0, 0, 1, 2);
    quality->addWidget(new QLabel(QStringLiteral("Performance"), qualityBox), 1, 0, Qt::AlignLeft);
    quality->addWidget(new QLabel(QStringLiteral("Quality"), qualityBox), 1, 1, Qt::AlignRight);

    // Custom Species.
    auto* speciesBox = new QGroupBox(QStringLiteral("Custom Species"), this);
    auto* species = new QGridLayout(speciesBox);
    auto* deleteButton = Named(new QPushButton(QStringLiteral("&Delete Species"), speciesBox),
                               "IDC_DELETE_SPECIES", kDeleteSpeciesId);
    auto* newButton = Named(new QPushButton(QStringLiteral("&New Species"), speciesBox),
                            "IDC_NEW_SPECIES", kNewSpeciesId);
    m_comboCustomSpecies->setMinimumWidth(150);
    species->addWidget(m_staticSpeciesColor, 0, 0);
    species->addWidget(m_comboCustomSpecies, 0, 1, 1, 2);
    species->addWidget(deleteButton, 1, 0, 1, 2, Qt::AlignLeft);
    species->addWidget(newButton, 1, 2, Qt::AlignLeft);

    // Kerf and centering hole.
    m_editSawKerf = Named(new QLineEdit(this), "IDC_SAW_KERF", kSawKerfId);
    m_editCenteringHole = Named(new QLineEdit(this), "IDC_CENTERING_HOLE", kCenteringHoleId);
    auto* lengths = new QGridLayout;
    lengths->addWidget(new QLabel(QStringLiteral("Sawblade thickness (kerf)"), this), 0, 0);
    lengths->addWidget(m_editSawKerf, 0, 1);
    lengths->addWidget(new QLabel(QStringLiteral("Template centering hole"), this), 1, 0);
    lengths->addWidget(m_editCenteringHole, 1, 1);
    // The empty third column takes the spare width, so the two fields stay beside their labels.
    lengths->setColumnStretch(2, 1);
    for (QLineEdit* edit : {m_editSawKerf, m_editCenteringHole}) {
        edit->setFixedWidth(80);
    }

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(unitsBox, 0, 0);
    grid->addWidget(degreesBox, 0, 1);
    grid->addWidget(qualityBox, 1, 0);
    grid->addWidget(speciesBox, 1, 1);
    grid->addLayout(lengths, 2, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 0, 1, 2);

    // OK goes to the dialog's own slot instead of accept(), because the controls must be read into
    // the members before the dialog closes.
    connect(ok, &QPushButton::clicked, this, &CProperties::OnBnClickedOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_comboCustomSpecies, &QComboBox::currentIndexChanged, this,
            &CProperties::OnCbnSelchangeCustomSpecies);
    connect(m_staticSpeciesColor, &SpeciesSwatch::clicked, this,
            &CProperties::OnStnClickedSpeciesColor);
    connect(newButton, &QPushButton::clicked, this, &CProperties::OnBnClickedNewSpecies);
    connect(deleteButton, &QPushButton::clicked, this, &CProperties::OnBnClickedDeleteSpecies);
}

// Copies texts and choices as they stand and rejects nothing, so the two lengths may come back in
// any form. The quality slider is not handled here: OnInitDialog sets it and OnBnClickedOk reads
// it.
void CProperties::UpdateData(bool saveAndValidate) {
    if (saveAndValidate) {
        m_strSawKerf = m_editSawKerf->text().toStdString();
        m_strCenteringHole = m_editCenteringHole->text().toStdString();
        m_nDisplayUnits = m_units->checkedId();
        m_nBladeTilt = m_bladeTilt->checkedId();
        m_nMiterAngle = m_miterAngle->checkedId();
        m_nSlope = m_slope->checkedId();
        return;
    }
    m_editSawKerf->setText(QString::fromStdString(m_strSawKerf));
    m_editCenteringHole->setText(QString::fromStdString(m_strCenteringHole));
    CheckIndex(m_units, m_nDisplayUnits);
    CheckIndex(m_bladeTilt, m_nBladeTilt);
    CheckIndex(m_miterAngle, m_nMiterAngle);
    CheckIndex(m_slope, m_nSlope);
}

void CProperties::OnInitDialog() {
    UpdateData(false);
    FillCustomSpecies();
    m_sliderDisplayQuality->setValue(m_nDisplayQuality);
    // A disabled slider still holds its value, so OK gives back the quality that was set here.
    m_sliderDisplayQuality->setEnabled(!g_settings.m_bOldWindows);
}

int CProperties::DoModal() {
    OnInitDialog();
    // The members are already up to date when exec() returns, as OnBnClickedOk filled them before
    // accepting. On Cancel they keep the caller's values.
    return exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
}

void CProperties::OnBnClickedOk() {
    UpdateData(true);
    m_nDisplayQuality = m_sliderDisplayQuality->value();
    accept();
}

void CProperties::FillCustomSpecies(const std::string& name) {
    struct Entry {
        QString name;
        int ordinal;
    };
    std::vector<Entry> entries;
    int ordinal = 0;
    for (const cSpecies::CSPECIESNODE& node : m_species.m_species) {
        if ((node.nFlags & cSpecies::SPECIES_CUSTOM) != 0) {
            // Ordinals are handed out in catalogue order before the sort, so each entry still
            // leads to its own node afterwards. Custom species Walnut and Ash get 0 and 1, and the
            // list then shows Ash (1) above Walnut (0).
            entries.push_back({QString::fromStdString(node.strName), ordinal++});
        }
    }
    // The list is sorted, as a sorted list box sorts.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Names that differ only in case compare as equal, and the stable sort leaves them in
        // catalogue order.
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });

    {
        // Clearing and refilling the combo box changes its current index, which would run the
        // selection slot on a half-built list. Signals stay blocked to the end of this block, so
        // UpdateSwatch is called by hand after it.
        const QSignalBlocker blocker(m_comboCustomSpecies);
        m_comboCustomSpecies->clear();
        for (const Entry& entry : entries) {
            m_comboCustomSpecies->addItem(entry.name, entry.ordinal);
        }
        int index = 0;
        if (!name.empty()) {
            // findText returns -1 for no match, which max turns into the first entry. A prefix
            // also fits longer names, but the sort puts the shorter one first, so "Ash" finds
            // "Ash" before "Ash Burl".
            index = std::max(0, m_comboCustomSpecies->findText(QString::fromStdString(name),
                                                               Qt::MatchStartsWith));
        }
        m_comboCustomSpecies->setCurrentIndex(entries.empty() ? -1 : index);
    }
    UpdateSwatch();
}

std::string CProperties::SelectedSpecies() const {
    return m_comboCustomSpecies->currentIndex() < 0
               ? std::string()
               : m_comboCustomSpecies->currentText().toStdString();
}

void CProperties::UpdateSwatch() {
    const int index = m_comboCustomSpecies->currentIndex();
    COLORREF color = 0;
    if (index >= 0) {
        // The position in the list is turned into the ordinal stored with the entry, and that into
        // a node. The position alone would point to the wrong species, as the list is sorted and
        // the catalogue need not be.
        const auto it = CustomSpeciesAt(m_species, m_comboCustomSpecies->itemData(index).toInt());
        if (it != m_species.m_species.end()) {
            color = it->crColor;
        }
    }
    m_staticSpeciesColor->SetColor(color);
}

void CProperties::OnCbnSelchangeCustomSpecies() {
    UpdateSwatch();
}

void CProperties::OnStnClickedSpeciesColor() {
    const int index = m_comboCustomSpecies->currentIndex();
    if (index < 0) {
        return;
    }
    const auto it = CustomSpeciesAt(m_species, m_comboCustomSpecies->itemData(index).toInt());
    // An empty m_chooseColor makes a click on the swatch do nothing. The iterator is used again
    // after the chooser returns, so the chooser must not remove this node.
    if (it == m_species.m_species.end() || !m_chooseColor) {
        return;
    }
    const std::optional<COLORREF> color = m_chooseColor(this);
    if (!color) {
        return;
    }
    // An image species keeps its image; only the colour it is drawn with plain changes.
    it->crColor = *color;
    // The colour was written straight into the node, so the catalogue has to be told of the change
    // separately.
    m_species.SetDirty();
    UpdateSwatch();
}

void CProperties::OnBnClickedDeleteSpecies() {
    const int index = m_comboCustomSpecies->currentIndex();
    if (index < 0) {
        return;
    }
    const auto it = CustomSpeciesAt(m_species, m_comboCustomSpecies->itemData(index).toInt());
    if (it == m_species.m_species.end()) {
        return;
    }
    const int answer = platform::CurrentUi().MessageBox(
        platform::FormatMessage("Delete \"%s\" species?", {it->strName}),
        platform::MB_YESNO | platform::MB_ICONQUESTION);
    // Only a plain Yes deletes; any other answer leaves the species alone.
    if (answer != platform::IDYES) {
        return;
    }
    m_species.DeleteSpecies(it);
    // The stored ordinals are stale once a node is gone: with ordinals 0, 1 and 2, deleting 1
    // makes the last species number 1. The refill renumbers them and selects the first entry.
    FillCustomSpecies();
}

// Runs the new-species dialog until it is cancelled or gives a free name, then builds a node of
// one of two kinds and adds it. The dialog object lives outside the loop, so when a name is taken
// the user comes back to the entries already made.
void CProperties::OnBnClickedNewSpecies() {
    CDlgSpecies dialog(this);
    const std::string oneInch = CDimension(1.0).Format(res::IDS_OUTSIDE_DIAMETER);
    dialog.m_strWidth = oneInch;
    dialog.m_strHeight = oneInch;
    for (;;) {
        const int result = m_runSpeciesDialog ? m_runSpeciesDialog(dialog) : dialog.DoModal();
        // OK without a name, or with a picture chosen but no path, ends the command quietly, just
        // as Cancel does.
        if (result != platform::IDOK || dialog.m_strName.empty() ||
            (dialog.IsBitmap() && dialog.m_strPath.empty())) {
            return;
        }
        // The name is checked before the colour is asked for, so a taken name does not cost the
        // user a colour choice.
        if (m_species.Contains(dialog.m_strName.c_str())) {
            platform::CurrentUi().MessageBox("That name has alread been taken.");
            continue;
        }
        cSpecies::CSPECIESNODE node;
        if (dialog.IsSolidColor()) {
            const std::optional<COLORREF> color =
                m_chooseColor ? m_chooseColor(this) : std::nullopt;
            // Cancelling the colour chooser drops the new species altogether. An empty
            // m_chooseColor has the same effect.
            if (!color) {
                return;
            }
            node = cSpecies::CSPECIESNODE(dialog.m_strName.c_str(), *color,
                                          cSpecies::SPECIES_CUSTOM, 0);
        } else {
            // Both sizes stay 0 when the picture is stretched, and the typed texts are then not
            // read at all.
            double width = 0.0;
            double height = 0.0;
            // The dialog has refused any size it could not read.
            if (dialog.m_bStretch == 0) {
                width = ReadTypedSize(dialog.m_strWidth, true).value_or(0.0);
                height = ReadTypedSize(dialog.m_strHeight, true).value_or(0.0);
            }
            node = cSpecies::CSPECIESNODE(dialog.m_strName.c_str(), kTexturedSpeciesColor,
                                          cSpecies::SPECIES_CUSTOM, dialog.m_strPath.c_str(), width,
                                          height);
        }
        m_species.AddSpecies(node);
        // Passing the new name selects the fresh entry and brings the swatch into line with it.
        FillCustomSpecies(dialog.m_strName);
        return;
    }
}

// ---- The command

int RunOptionsDialog(CSettings& settings, QWidget* parent, const OptionsDialogRunner& run) {
    // The values as first shown are kept to the end, because StoreOptions is given them beside the
    // chosen ones.
    const OptionsChoice start = OptionsFromSettings(settings);
    const int unitsBefore = settings.m_nDisplayUnits;
    // This is a notice only: the dialog still opens, with its quality slider disabled.
    if (settings.m_bOldWindows) {
        platform::CurrentUi().MessageBox(
            "Because you are running an older version of windows, you will not be able to set "
            "the Display Quality.");
    }
    CProperties dialog(parent);
    dialog.m_nDisplayUnits = start.nDisplayUnits;
    dialog.m_strSawKerf = start.strSawKerf;
    dialog.m_strCenteringHole = start.strCenteringHole;
    dialog.m_nMiterAngle = start.nMiterAngle;
    dialog.m_nBladeTilt = start.nBladeTilt;
    dialog.m_nSlope = start.nSlope;
    dialog.m_nDisplayQuality = start.nDisplayQuality;

    // A runner gets the dialog with its members set but its controls not yet filled. One that
    // works through the controls must call OnInitDialog first, as DoModal does.
    const int result = run ? run(dialog) : dialog.DoModal();
    // Any result but IDOK is reported as IDCANCEL and leaves settings untouched.
    if (result != platform::IDOK) {
        return platform::IDCANCEL;
    }
    OptionsChoice chosen;
    chosen.nDisplayUnits = dialog.m_nDisplayUnits;
    chosen.strSawKerf = dialog.m_strSawKerf;
    chosen.strCenteringHole = dialog.m_strCenteringHole;
    chosen.nMiterAngle = dialog.m_nMiterAngle;
    chosen.nBladeTilt = dialog.m_nBladeTilt;
    chosen.nSlope = dialog.m_nSlope;
    chosen.nDisplayQuality = dialog.m_nDisplayQuality;
    // The units from before the dialog go along as a separate value, since chosen may already hold
    // different ones.
    StoreOptions(settings, chosen, unitsBefore, &start);
    return platform::IDOK;
}
