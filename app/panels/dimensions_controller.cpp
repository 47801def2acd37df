#include "app/panels/dimensions_controller.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/panels/dimensions_panel.h"
#include "document/ostrand_doc.h"
#include "model/dimension.h"
#include "model/dimension_inputs.h"
#include "model/model_text.h"
#include "model/number_text.h"
#include "model/ring_cutting.h"
#include "model/ring_types.h"
#include "model/settings.h"
#include "model/species.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

using namespace res;

namespace {

// Which values of a row of one ring type receive an input typed for another. Rows: the panel's
// ring type and input index; columns: the receiving row's type in type-id order (Disk, Flat,
// Open Segment, Stave, Compound, Veneer Ring, Blank Space, Wheel). A cell lists value indices:
// "n" follows the resize mode, "=n" takes the typed value whatever the mode, "-" nothing.
using MapRow = const char* [kRingTypeCount];

constexpr MapRow kSegmentsRow = {"-", "=0", "=0", "=0", "=0", "=0", "-", "=0"};
constexpr MapRow kThicknessRow = {"0", "1", "1", "1", "1", "1", "0", "1"};
constexpr MapRow kOutsideRow = {"1", "2", "2", "3", "3", "2", "-", "2"};
constexpr MapRow kInsideRow = {"-", "3", "3", "4", "4", "3", "-", "3"};
constexpr MapRow kSpokeRow = {"-", "4", "4", "=5", "=5", "4", "-", "4"};

struct PanelMap {
    const MapRow* inputs[kRowValueCount - 1];
};

constexpr MapRow kDiskThickness = {"0", "1", "1", "1", "-", "1", "0", "1"};
constexpr MapRow kDiskOutside = {"1", "2", "2", "3", "3 4", "2", "-", "2"};
constexpr MapRow kFlatSpacers = {"-", "=4", "4", "=5", "=5", "4", "-", "4"};
constexpr MapRow kStaveHeight = {"0", "-", "-", "1", "-", "-", "0", "-"};
constexpr MapRow kStaveThickness = {"-", "1", "1", "2", "2", "1", "-", "1"};
constexpr MapRow kStaveLower = {"-", "3", "3", "=4", "4", "3", "-", "3"};
constexpr MapRow kStaveSpacers = {"-", "=4", "=4", "=5", "=5", "=4", "-", "=4"};
constexpr MapRow kCompoundSlope = {"-", "-", "-", "-", "1", "-", "-", "-"};
constexpr MapRow kCompoundThickness = {"-", "-", "-", "-", "2", "-", "-", "-"};
constexpr MapRow kCompoundUpper = {"-", "-", "-", "-", "3", "-", "-", "-"};
constexpr MapRow kCompoundLower = {"-", "-", "-", "-", "=4", "-", "-", "-"};
constexpr MapRow kCompoundSpacers = {"-", "=4", "=5", "=5", "=5", "-", "-", "-"};
constexpr MapRow kBlankHeight = {"0", "1", "1", "1", "-", "1", "0", "1"};

constexpr PanelMap kPanelMaps[kRingTypeCount] = {
    {{&kDiskThickness, &kDiskOutside, nullptr, nullptr, nullptr, nullptr}},
    {{&kSegmentsRow, &kThicknessRow, &kOutsideRow, &kInsideRow, &kFlatSpacers, nullptr}},
    {{&kSegmentsRow, &kThicknessRow, &kOutsideRow, &kInsideRow, &kSpokeRow, nullptr}},
    {{&kSegmentsRow, &kStaveHeight, &kStaveThickness, &kOutsideRow, &kStaveLower, &kStaveSpacers}},
    {{&kSegmentsRow, &kCompoundSlope, &kCompoundThickness, &kCompoundUpper, &kCompoundLower,
      &kCompoundSpacers}},
    {{&kSegmentsRow, &kThicknessRow, &kOutsideRow, &kInsideRow, nullptr, nullptr}},
    {{&kBlankHeight, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {{&kSegmentsRow, &kThicknessRow, &kOutsideRow, &kInsideRow, &kSpokeRow, nullptr}},
};

struct ValueTarget {
    int slot;
    bool direct;
};

// The values of a row of rowType that receive input index of panelType.
std::vector<ValueTarget> MapInput(std::uint16_t panelType, int index, std::uint16_t rowType) {
    std::vector<ValueTarget> targets;
    if (!IsRingType(panelType) || !IsRingType(rowType) || index < 0 ||
        index >= kRowValueCount - 1) {
        return targets;
    }
    const MapRow* row = kPanelMaps[panelType - kFirstRingTypeId].inputs[index];
    if (row == nullptr) {
        return targets;
    }
    for (const char* p = (*row)[rowType - kFirstRingTypeId]; *p != '\0'; ++p) {
        bool direct = false;
        if (*p == '=') {
            direct = true;
            ++p;
        }
        if (*p >= '0' && *p < '0' + kRowValueCount) {
            targets.push_back({*p - '0', direct});
        }
    }
    return targets;
}

// The text an input edit shows for a row's value: a count as the ring is cut with it (empty when
// the ring can have no such count), any other value as it is held.
std::string InputText(double value, int label) {
    const double shown = label == static_cast<int>(IDS_SEGMENTS) ? RingCount(value) : value;
    return CDimension(shown).Format(label);
}

// The label of input index of a ring type; 0 past its list.
int InputLabel(std::uint16_t typeId, int index) {
    const RINGDIM* dims = RingTypeEntry(typeId).pDims;
    if (dims == nullptr || index < 0) {
        return 0;
    }
    for (int k = 0; k < kRowValueCount && dims[k].nLabelId != 0; ++k) {
        if (k == index) {
            return dims[k].nLabelId;
        }
    }
    return 0;
}

// The rows an edit of the panel reaches: the row it shows, then every other selected row of the
// plan.
std::vector<CRowCollection*> EditedRows(const COstrandDoc& doc, CRowCollection& shown) {
    std::vector<CRowCollection*> rows{&shown};
    for (CRowCollection* row = doc.GetFirstSelectedRow(); row != nullptr;
         row = COstrandDoc::GetNextSelectedRow(row)) {
        if (row != &shown) {
            rows.push_back(row);
        }
    }
    return rows;
}

QString StringText(unsigned id) {
    const std::string_view text = LoadString(id);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The panel as the ring objects see it while the Calculations group is filled: a value that a
// ring recomputes (the automatic open space) is shown at once when the panel shows that row.
class DimensionsController::RowInputs : public DimensionInputs {
public:
    RowInputs(DimensionsController& owner, COstrandDoc& doc, CRowCollection& row)
        : m_owner(owner), m_doc(doc), m_row(row) {}

    void SetReadOnly(int controlId, bool readOnly) override {
        m_owner.m_bar.SetReadOnly(controlId, readOnly);
    }

    void Invalidate(int controlId) override {
        const int index = controlId - IDC_DIMENSION1;
        if (index >= 0 && index < CosDialogBar::kDimensionEdits &&
            m_owner.ShownRow(&m_doc) == &m_row && m_owner.SelectedRingType() == m_row.m_nType) {
            const int label = InputLabel(m_row.m_nType, index);
            if (label != 0 && label != static_cast<int>(IDS_SPECIES)) {
                m_owner.SetDimensionText(index, InputText(m_row.m_dValues[index], label));
            }
        }
        m_owner.m_bar.Invalidate(controlId);
    }

private:
    DimensionsController& m_owner;
    COstrandDoc& m_doc;
    CRowCollection& m_row;
};

DimensionsController::DimensionsController(PanelHost& host, CosDialogBar& bar, QObject* parent)
    : QObject(parent), m_host(host), m_bar(bar) {
    m_bar.SetOwnerFrame(this);

    // Only the user's choices count as selection changes:
    // a selection set by the program notifies nobody.
    connect(m_bar.RingTypeCombo(), &QComboBox::activated, this,
            [this](int) { OnCbnSelchangeRingType(); });
    connect(m_bar.SpeciesCombo(), &QComboBox::activated, this,
            [this](int) { OnCbnSelchangeSpecies(); });
    connect(m_bar.RingTypeCombo(), &PanelComboBox::closedUp, this, [this] { OnCbnCloseup(); });
    connect(m_bar.SpeciesCombo(), &PanelComboBox::closedUp, this, [this] { OnCbnCloseup(); });
    // The spin writes the box; writes by the program go through SetRowNumberText.
    connect(m_bar.RowNumberEdit(), &QLineEdit::textChanged, this,
            [this] { OnEnChangeRowNumber(); });
    // The spin's buttons take no focus, so nothing has committed the edits yet.
    connect(m_bar.RowSpin(), &UpDownControl::aboutToStep, this, [this] { CommitPendingEdits(); });
    connect(m_bar.NewRowButton(), &QPushButton::clicked, this,
            [this] { m_host.RouteCommandToView(CosDialogBar::IDC_NEW_ROW); });
    connect(m_bar.DeleteRowButton(), &QPushButton::clicked, this,
            [this] { m_host.RouteCommandToView(CosDialogBar::IDC_DELETE_ROW); });
}

DimensionsController::~DimensionsController() {
    m_bar.SetOwnerFrame(nullptr);
}

void DimensionsController::Initialize() {
    QComboBox* types = m_bar.RingTypeCombo();
    {
        const QSignalBlocker blocker(types);
        types->clear();
        for (int i = 0; kRingTypes[i].nTypeId != 0; ++i) {
            types->addItem(StringText(kRingTypes[i].nTypeId));
        }
    }
    FillSpeciesCombo();
    WriteRowNumberBox("0");
}

// ---- Helpers

COstrandDoc* DimensionsController::ActiveDocument() const {
    return m_host.GetActiveDocument();
}

CRowCollection* DimensionsController::ShownRow(const COstrandDoc* doc) const {
    if (doc == nullptr) {
        return nullptr;
    }
    // A row of another plan, or one deleted since, is no longer on show.
    const CPlan* plan = doc->GetCurrentPlan();
    if (plan != nullptr && plan->ContainsRow(m_pShownRow)) {
        return m_pShownRow;
    }
    return doc->GetCurrentRow();
}

std::uint16_t DimensionsController::SelectedRingType() const {
    const int selection = m_bar.RingTypeCombo()->currentIndex();
    if (selection < 0) {
        return IDS_RING_DISK;
    }
    return static_cast<std::uint16_t>(kFirstRingTypeId + selection);
}

std::string DimensionsController::EditText(int index) const {
    const QLineEdit* edit = m_bar.DimensionEdit(index);
    return edit != nullptr ? edit->text().toStdString() : std::string();
}

void DimensionsController::SetDimensionText(int index, const std::string& text) {
    QLineEdit* edit = m_bar.DimensionEdit(index);
    if (edit == nullptr) {
        return;
    }
    edit->setText(QString::fromStdString(text));
    if (index == m_nFocusEdit) {
        m_strFocusText = text;
    }
}

void DimensionsController::SelectSpecies(const std::string& name) {
    QComboBox* species = m_bar.SpeciesCombo();
    const QSignalBlocker blocker(species);
    if (name.empty()) {
        species->setCurrentIndex(-1);
        return;
    }
    const QString wanted = QString::fromStdString(name);
    int found = species->findText(wanted, Qt::MatchFixedString);
    if (found < 0) {
        // As a list box finds a string: the first item after the first that starts with it,
        // then the first item itself.
        const int count = species->count();
        for (int step = 1; step <= count && found < 0; ++step) {
            const int i = step % count;
            if (species->itemText(i).startsWith(wanted, Qt::CaseInsensitive)) {
                found = i;
            }
        }
    }
    // A species the list does not hold shows as none, not as the previous row's.
    species->setCurrentIndex(found);
}

// ---- Filling the panel

void DimensionsController::FillRowPanel(COstrandDoc* doc) {
    if (doc == nullptr) {
        doc = ActiveDocument();
    }
    FillPanelWith(doc, doc != nullptr ? doc->GetCurrentRow() : nullptr);
}

void DimensionsController::FillPanelWith(COstrandDoc* doc, CRowCollection* row) {
    if (row == nullptr) {
        if (doc != nullptr) {
            ShowNoRow();
        }
        return;
    }

    QComboBox* types = m_bar.RingTypeCombo();
    {
        const QSignalBlocker blocker(types);
        types->setCurrentIndex(IsRingType(row->m_nType) ? row->m_nType - kFirstRingTypeId : -1);
    }
    types->update();
    if (IsRingType(row->m_nType)) {
        m_host.ShowRingTypeHints(row->m_nType);
    }

    m_pShownRow = row;
    const int number = doc->GetRowNumber(row);
    WriteRowNumberBox(std::to_string(number));

    const int selection = types->currentIndex();
    if (selection < 0) {
        // Outside a fill this selects the row and shows its calculations.
        ChangeToRow(doc, number, false);
        return;
    }
    const std::uint16_t shownType = static_cast<std::uint16_t>(kFirstRingTypeId + selection);
    const bool wasFilling = m_bFillingPanel;
    m_bFillingPanel = true;

    const RINGTYPE& type = RingTypeEntry(shownType);
    bool shown[CosDialogBar::kDimensionSlots] = {};
    for (int k = 0; k < kRowValueCount && type.pDims[k].nLabelId != 0; ++k) {
        const int label = type.pDims[k].nLabelId;
        if (label == static_cast<int>(IDS_SPECIES)) {
            m_bar.DimensionLabel(6)->setText(StringText(label));
            SelectSpecies(EmptyIfNull(row->m_pSegment ? row->m_pSegment->GetSpecies() : nullptr));
            shown[6] = true;
        } else if (k < CosDialogBar::kDimensionEdits) {
            m_bar.DimensionLabel(k)->setText(StringText(label));
            SetDimensionText(k, InputText(row->m_dValues[k], label));
            shown[k] = true;
        }
    }
    for (int k = 0; k < CosDialogBar::kDimensionSlots; ++k) {
        QWidget* control = k < CosDialogBar::kDimensionEdits
                               ? static_cast<QWidget*>(m_bar.DimensionEdit(k))
                               : static_cast<QWidget*>(m_bar.SpeciesCombo());
        m_bar.DimensionLabel(k)->setVisible(shown[k]);
        control->setVisible(shown[k]);
        control->update();
    }

    int outputs = 0;
    for (; outputs < kMaxRingOutputs && type.pOutputs[outputs] != 0; ++outputs) {
        m_bar.CalculationLabel(outputs)->setText(StringText(type.pOutputs[outputs]));
    }
    for (int j = 0; j < CosDialogBar::kCalculations; ++j) {
        m_bar.CalculationLabel(j)->setVisible(j < outputs);
        m_bar.CalculationEdit(j)->setVisible(j < outputs);
    }

    const char* notes = row->GetNotes();
    m_bar.NotesEdit()->setPlainText(notes != nullptr && *notes != '\0'
                                        ? QString::fromUtf8(notes)
                                        : StringText(IDS_NOTES_PROMPT));

    m_bFillingPanel = wasFilling;
    // Outside a fill this selects the row and shows its calculations; the panel already shows
    // it, so it is not filled again.
    ChangeToRow(doc, number, false);
}

void DimensionsController::ShowNoRow() {
    // A plan without rows (a project read up to a fault) keeps nothing of another row on show.
    m_pShownRow = nullptr;
    {
        const QSignalBlocker blocker(m_bar.RingTypeCombo());
        m_bar.RingTypeCombo()->setCurrentIndex(-1);
    }
    WriteRowNumberBox("0");
    for (int k = 0; k < CosDialogBar::kDimensionSlots; ++k) {
        m_bar.DimensionLabel(k)->setVisible(false);
        if (k < CosDialogBar::kDimensionEdits) {
            m_bar.DimensionEdit(k)->setVisible(false);
        } else {
            m_bar.SpeciesCombo()->setVisible(false);
        }
    }
    for (int j = 0; j < CosDialogBar::kCalculations; ++j) {
        m_bar.CalculationLabel(j)->setVisible(false);
        m_bar.CalculationEdit(j)->setVisible(false);
    }
    m_bar.NotesEdit()->setPlainText(StringText(IDS_NOTES_PROMPT));
}

void DimensionsController::UpdateRowSpin(COstrandDoc* doc) {
    if (doc == nullptr) {
        doc = ActiveDocument();
    }
    const CPlan* plan = doc != nullptr ? doc->GetCurrentPlan() : nullptr;
    m_bar.RowSpin()->SetRange(1, plan != nullptr ? std::max(1, plan->GetRowCount()) : 1);
    UpdateDeleteRowButton();
}

void DimensionsController::UpdateDeleteRowButton() {
    const COstrandDoc* doc = ActiveDocument();
    const CPlan* plan = doc != nullptr ? doc->GetCurrentPlan() : nullptr;
    m_bar.DeleteRowButton()->setEnabled(plan != nullptr && plan->GetFirstRow() != nullptr &&
                                        plan->GetFirstRow()->GetNext() != nullptr);
}

void DimensionsController::RefreshRowPanel() {
    COstrandDoc* doc = ActiveDocument();
    CRowCollection* shown = ShownRow(doc);
    if (shown == nullptr) {
        return;
    }
    m_bFillingPanel = true;
    UpdateRowSpin(doc);
    FillCalculations(doc, shown);
    m_bFillingPanel = false;
    m_host.InvalidateFrame();
}

void DimensionsController::FillSpeciesCombo() {
    QComboBox* species = m_bar.SpeciesCombo();
    {
        const QSignalBlocker blocker(species);
        // The box lists the species sorted, as a sorted list box does.
        QStringList names;
        for (const auto& node : g_species.m_species) {
            names.append(QString::fromStdString(node.strName));
        }
        std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        // A project that brings no species of its own leaves the list as it is.
        bool same = species->count() == names.size();
        for (int i = 0; same && i < names.size(); ++i) {
            same = species->itemText(i) == names[i];
        }
        if (!same) {
            species->clear();
            species->addItems(names);
        }
        species->setCurrentIndex(-1);
    }
    const CRowCollection* row = ShownRow(ActiveDocument());
    if (row != nullptr) {
        SelectSpecies(EmptyIfNull(row->m_pSegment ? row->m_pSegment->GetSpecies() : nullptr));
    }
}

void DimensionsController::FillCalculations(COstrandDoc* doc, CRowCollection* row) {
    if (doc == nullptr) {
        doc = ActiveDocument();
    }
    if (doc == nullptr || row == nullptr || !row->m_pSegment) {
        return;
    }
    CSegment& segment = *row->m_pSegment;
    RowInputs inputs(*this, *doc, *row);
    segment.EnableInputs(inputs, doc->m_bAutoCalcOpenSeg, doc->m_nOpenSegPercent);

    const RingCutting cut = ComputeRingCutting(*row, g_settings);
    const std::uint16_t* outputs = RingTypeEntry(row->m_nType).pOutputs;
    for (int j = 0; outputs != nullptr && j < kMaxRingOutputs && outputs[j] != 0; ++j) {
        const unsigned output = outputs[j];
        QLineEdit* place = m_bar.CalculationEdit(j);
        if (output == IDS_GRAIN_MATCH_BOARD_LENGTH && !cut.grainMatchBoardLength) {
            continue;  // only flat rings cut their segments in sequence
        }
        const std::optional<double> v = cut.Output(output);
        if (!v) {
            place->clear();
            continue;
        }
        place->setText(QString::fromStdString(CDimension(*v).Format(static_cast<int>(output))));
        place->update();
    }
    // Empty places then say why, as the vessel does for the same ring.
    m_bar.MarkCalculationsImpossible(cut.impossible);
}

// ---- The row number

void DimensionsController::WriteRowNumberBox(const std::string& text) {
    const QSignalBlocker blocker(m_bar.RowNumberEdit());
    m_bar.RowNumberEdit()->setText(QString::fromStdString(text));
}

void DimensionsController::SetRowNumberText(const std::string& text) {
    WriteRowNumberBox(text);
    OnEnChangeRowNumber();
}

void DimensionsController::OnEnChangeRowNumber() {
    const std::string text = m_bar.RowNumberEdit()->text().toStdString();
    const std::int64_t n = numtext::ParseLeadingInt64(text);
    ChangeToRow(ActiveDocument(), n, true);
}

void DimensionsController::ChangeToRow(COstrandDoc* doc, std::int64_t n, bool fillPanel) {
    if (doc == nullptr || doc->GetCurrentRow() == nullptr || m_bFillingPanel) {
        return;
    }
    const CPlan* plan = doc->GetCurrentPlan();
    if (plan == nullptr || n < 1 || n > plan->GetRowCount()) {
        return;
    }
    CRowCollection* row = doc->SelectOnlyRow(static_cast<int>(n));
    doc->m_pActiveRow = row;
    m_bFillingPanel = true;
    if (fillPanel) {
        FillRowPanel(doc);
    }
    UpdateRowSpin(doc);
    FillCalculations(doc, row);
    m_bFillingPanel = false;
    m_host.InvalidateFrame();
}

// ---- Ring type

void DimensionsController::SelectRingType(unsigned typeId) {
    if (!IsRingType(typeId)) {
        return;
    }
    // A letter typed in an edit keeps the focus there: what was typed before it belongs to the
    // ring type it was typed for.
    CommitPendingEdits();
    {
        const QSignalBlocker blocker(m_bar.RingTypeCombo());
        m_bar.RingTypeCombo()->setCurrentIndex(static_cast<int>(typeId - kFirstRingTypeId));
    }
    OnCbnSelchangeRingType();
    m_host.ShowRingTypeHints(typeId);
}

void DimensionsController::ChangeSelectedRingType() {
    COstrandDoc* doc = ActiveDocument();
    CRowCollection* shown = ShownRow(doc);
    if (shown == nullptr) {
        return;
    }
    const int selection = m_bar.RingTypeCombo()->currentIndex();
    if (selection < 0) {
        return;
    }
    const auto type = static_cast<std::uint16_t>(kFirstRingTypeId + selection);
    doc->m_undoSegments.clear();
    bool changed = false;
    for (CRowCollection* row : EditedRows(*doc, *shown)) {
        changed |= row->m_nType != type;
        row->SetType(type, false);
    }
    if (changed) {
        doc->SetModifiedFlag(true);
    }
    m_host.UpdateActiveView();
}

void DimensionsController::OnCbnSelchangeRingType() {
    ChangeSelectedRingType();
    COstrandDoc* doc = ActiveDocument();
    // The panel stays on its row, which now has the new type; the calculations follow it.
    CRowCollection* shown = ShownRow(doc);
    m_bFillingPanel = true;
    if (shown != nullptr) {
        FillPanelWith(doc, shown);
        FillCalculations(doc, shown);
    }
    m_bFillingPanel = false;
    m_host.InvalidateFrame();
    if (m_bar.RingTypeCombo()->currentText() == StringText(IDS_RING_OPEN_SEGMENT)) {
        m_host.ApplyAutoOpenSegments();
    }
}

void DimensionsController::OnCbnCloseup() {
    m_host.FocusActiveView();
}

// ---- Dimension edits

void DimensionsController::OnEnSetfocusDimension(int index) {
    if (m_bar.DimensionEdit(index) == nullptr) {
        return;
    }
    m_nFocusEdit = index;
    m_strFocusText = EditText(index);
}

void DimensionsController::OnEnKillfocusDimension(int index) {
    CommitEdit(index);
    if (m_nFocusEdit == index) {
        m_nFocusEdit = -1;
    }
}

void DimensionsController::CommitDimensionEdit(int n) {
    if (n >= 1 && n <= CosDialogBar::kDimensionEdits) {
        CommitEdit(n - 1);
    } else if (n == CosDialogBar::kDimensionSlots) {
        OnCbnSelchangeSpecies();
    }
}

void DimensionsController::CommitPendingEdits() {
    if (m_nFocusEdit >= 0) {
        CommitEdit(m_nFocusEdit);
    }
    if (m_bar.NotesEdit()->document()->isModified()) {
        OnEnKillfocusNotes();
    }
}

void DimensionsController::CommitEdit(int index) {
    if (m_bar.DimensionEdit(index) == nullptr || EditText(index) == m_strFocusText) {
        return;
    }
    const std::optional<double> typed = NormalizeEdit(index);
    if (typed && !m_bFillingPanel) {
        // The value read, not its rounded display text.
        ApplyValueToSelection(index, *typed);
    }
    // The loss of focus that follows an Enter then finds nothing new.
    m_strFocusText = EditText(index);
}

void DimensionsController::RevertDimensionEdit(int index) {
    if (m_bar.DimensionEdit(index) != nullptr) {
        SetDimensionText(index, StoredText(index));
    }
}

std::optional<double> DimensionsController::NormalizeEdit(int index) {
    if (m_bar.DimensionEdit(index) == nullptr) {
        return std::nullopt;
    }
    const int label = InputLabel(SelectedRingType(), index);
    const std::string text = EditText(index);
    ReadFault fault = ReadFault::None;
    std::optional<double> x = CDimension::Read(text, label, &fault);
    if (!x) {
        SetDimensionText(index, StoredText(index));
        m_strRefusal = RefusedTextMessage(text, fault);
        m_host.ShowStatusMessage(m_strRefusal);
        return std::nullopt;
    }
    ClearRefusal();
    *x = std::fabs(*x);
    SetDimensionText(index, InputText(*x, label));
    return x;
}

void DimensionsController::ClearRefusal() {
    // The refusal spoke of text that has since given way to a value taken.
    if (!m_strRefusal.empty()) {
        m_host.ClearStatusMessage(m_strRefusal);
        m_strRefusal.clear();
    }
}

std::string DimensionsController::StoredText(int index) const {
    const CRowCollection* row = ShownRow(m_host.GetActiveDocument());
    const int label = InputLabel(SelectedRingType(), index);
    if (row == nullptr || row->m_nType != SelectedRingType() || label == 0) {
        return m_strFocusText;
    }
    return InputText(row->m_dValues[static_cast<std::size_t>(index)], label);
}

std::optional<double> DimensionsController::ShownValue(int index) const {
    const CRowCollection* row = ShownRow(m_host.GetActiveDocument());
    if (row == nullptr || row->m_nType != SelectedRingType() ||
        InputLabel(row->m_nType, index) == 0 || EditText(index) != StoredText(index)) {
        return std::nullopt;
    }
    return row->m_dValues[static_cast<std::size_t>(index)];
}

std::optional<double> DimensionsController::ReadDimensionEdit(int index) const {
    return CDimension::Read(EditText(index), InputLabel(SelectedRingType(), index));
}

void DimensionsController::OnCbnSelchangeSpecies() {
    if (!m_bFillingPanel) {
        ApplyToSelection(CosDialogBar::kDimensionEdits);
    }
}

void DimensionsController::OnEnKillfocusNotes() {
    COstrandDoc* doc = ActiveDocument();
    CRowCollection* row = ShownRow(doc);
    if (row == nullptr) {
        return;
    }
    const std::string before = EmptyIfNull(row->GetNotes());
    const std::string text = m_bar.NotesEdit()->toPlainText().toStdString();
    const bool none = text.empty() || text == LoadString(IDS_NOTES_PROMPT);
    row->SetNotes(none ? nullptr : text.c_str());
    m_bar.NotesEdit()->document()->setModified(false);
    if (EmptyIfNull(row->GetNotes()) != before) {
        doc->SetModifiedFlag(true);
    }
}

bool DimensionsController::ForwardKeyToView(const QKeyEvent& event) {
    return m_host.ForwardKeyToView(event);
}

// ---- Multi-row editing

void DimensionsController::ApplyToSelection(int index) {
    double typed = 0.0;
    if (index >= 0 && index < CosDialogBar::kDimensionEdits) {
        const std::optional<double> read = ReadDimensionEdit(index);
        if (!read) {
            return;  // text that cannot be read changes no row
        }
        typed = *read;
    }
    ApplyValueToSelection(index, typed);
}

void DimensionsController::ApplyValueToSelection(int index, double typed) {
    COstrandDoc* doc = ActiveDocument();
    CRowCollection* shown = ShownRow(doc);
    if (shown == nullptr || index < 0 || index > CosDialogBar::kDimensionEdits) {
        return;
    }
    // The reference is the row the panel shows, whose value the user replaced: a Ctrl- or
    // Shift-click in the view moves the current row without refilling the panel, and the
    // current row, like whatever row came first in the selection, has other values, or another
    // ring type's at that index.
    doc->m_pActiveRow = shown;
    const double previous =
        index < kRowValueCount ? shown->m_dValues[static_cast<std::size_t>(index)] : 0.0;
    const std::string species = m_bar.SpeciesCombo()->currentText().toStdString();

    bool changed = false;
    for (CRowCollection* row : EditedRows(*doc, *shown)) {
        if (index == CosDialogBar::kDimensionEdits) {
            if (row->m_pSegment) {
                changed |= EmptyIfNull(row->m_pSegment->GetSpecies()) != species;
                row->m_pSegment->SetSpecies(species.c_str());
            }
        } else {
            changed |= ApplyEditToRow(index, row, previous, typed);
        }
    }
    if (changed) {
        doc->SetModifiedFlag(true);
    }
    m_host.UpdateActiveView();
    RefreshRowPanel();
}

bool DimensionsController::ApplyEditToRow(int index, CRowCollection* row, double previous,
                                          double typed) {
    const COstrandDoc* doc = ActiveDocument();
    const std::uint16_t panelType = SelectedRingType();
    ResizeMode mode = m_host.GetResizeMode();
    if (doc != nullptr && row == doc->m_pActiveRow) {
        mode = RESIZE_SPECIFIC;  // the reference row always takes what was typed
    }
    bool changed = false;
    for (const ValueTarget& target : MapInput(panelType, index, row->m_nType)) {
        double& value = row->m_dValues[static_cast<std::size_t>(target.slot)];
        double next = value;
        if (target.direct || mode == RESIZE_SPECIFIC) {
            next = typed;
        } else if (mode == RESIZE_PROPORTIONAL) {
            // Without a previous value to divide by the row keeps what it has.
            if (previous == 0.0) {
                continue;
            }
            next = value * (typed / previous);
        } else {
            next = value + (typed - previous);
        }
        if (!std::isfinite(next)) {
            continue;
        }
        // No dimension goes below 0, as with the arrow steps.
        next = std::max(next, 0.0);
        changed |= next != value;
        value = next;
    }
    return changed;
}

bool DimensionsController::AdjustDimension(int labelId, double delta) {
    COstrandDoc* doc = ActiveDocument();
    CRowCollection* current = ShownRow(doc);
    if (current == nullptr) {
        return false;
    }
    // The step goes to the row the panel shows, through its edit.
    const RINGDIM* shown = RingTypeEntry(current->m_nType).pDims;
    if (shown == nullptr) {
        return false;
    }
    int index = -1;
    for (int i = 0; i < kRowValueCount && shown[i].nLabelId != 0; ++i) {
        if (shown[i].nLabelId == labelId) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        return false;
    }
    if (m_bar.DimensionEdit(index) == nullptr) {
        return true;
    }
    // Steps from the exact stored value while the edit shows it (its text is rounded), else
    // from what is typed there, else, when that cannot be read, from the stored value.
    std::optional<double> base = ShownValue(index);
    if (!base) {
        base = CDimension::Read(EditText(index), InputLabel(current->m_nType, index));
    }
    double x = base.value_or(current->m_dValues[static_cast<std::size_t>(index)]) + delta;
    if (x < 0.0) {
        x = 0.0;
    }
    SetDimensionText(index, InputText(x, labelId));
    ClearRefusal();
    ApplyValueToSelection(index, x);
    return true;
}
