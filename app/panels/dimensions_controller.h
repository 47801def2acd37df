#pragma once

#include <QObject>
#include <cstdint>
#include <optional>
#include <string>

#include "app/panels/panel_host.h"

class COstrandDoc;
class CRowCollection;
class CosDialogBar;
class QKeyEvent;

// The main frame's handling of the Dimensions panel: fills it from the document, shows the
// Calculations group, and writes what the user types into the selected rows (Multi-Row Resize).
// The frame owns one, next to the panel, and forwards its panel operations here.
//
// Every edit the user makes through the panel marks the document modified.
class DimensionsController : public QObject {
public:
    DimensionsController(PanelHost& host, CosDialogBar& bar, QObject* parent = nullptr);
    ~DimensionsController() override;

    DimensionsController(const DimensionsController&) = delete;
    DimensionsController& operator=(const DimensionsController&) = delete;

    // The frame's start-up: ring types in table order, the species, and row number "0".
    void Initialize();

    // Shows the document's current row (doc nullptr: the active document). Outside a fill this
    // also makes that row the only selected row and the active row, and refills the
    // Calculations group.
    void FillRowPanel(COstrandDoc* doc = nullptr);
    // The row box's range: 1 ... the current plan's rows (1 ... 1 without one). Also enables
    // Delete Row only while the plan has a second row.
    void UpdateRowSpin(COstrandDoc* doc = nullptr);
    // The spin range and the Calculations group for the active row.
    void RefreshRowPanel();
    void FillSpeciesCombo();
    // Computes and shows the row's cutting values (doc nullptr: the active document).
    void FillCalculations(COstrandDoc* doc, CRowCollection* row);
    // Chooses a ring type (24920 ... 24927) as a choice in the ring-type box does.
    void SelectRingType(unsigned typeId);
    // n 1 ... 6 commits dimension edit n as leaving it does; 7 applies the species box.
    void CommitDimensionEdit(int n);
    // Commits what is typed in the dimension edit that has the focus and in the notes exactly
    // as leaving them would. Whatever changes the current row, the plan or the document calls
    // this first, so that typed text reaches the row it was typed for.
    void CommitPendingEdits();
    // Escape in a dimension edit: the edit shows the stored value again.
    void RevertDimensionEdit(int index);
    // Writes the row-number box from code; as in the edit's change notification, the row
    // change follows even when the text is the same.
    void SetRowNumberText(const std::string& text);
    void UpdateDeleteRowButton();

    // Notifications of the panel's controls.
    void OnEnSetfocusDimension(int index);
    void OnEnKillfocusDimension(int index);
    void OnCbnSelchangeSpecies();
    void OnCbnSelchangeRingType();
    void OnCbnCloseup();
    void OnEnChangeRowNumber();
    void OnEnKillfocusNotes();
    // A key of a dimension edit that belongs to the view; false when there is no view.
    bool ForwardKeyToView(const QKeyEvent& event);

    // The selected rows take the edit of that index (0 ... 5), or with 6 the species box.
    void ApplyToSelection(int index);
    // The typed value of an edit, in inches where the value is a length; nothing when the
    // text cannot be read.
    std::optional<double> ReadDimensionEdit(int index) const;
    // Adds delta to the active row's input with that label through its edit (never below 0)
    // and applies it to the selection. False when the row's ring type has no such input.
    bool AdjustDimension(int labelId, double delta);
    // Gives every selected row (or the current row) the ring type chosen in the panel.
    void ChangeSelectedRingType();

private:
    class RowInputs;

    COstrandDoc* ActiveDocument() const;
    // The row whose values the panel shows, which every edit refers to; the current row when
    // that row is gone.
    CRowCollection* ShownRow(const COstrandDoc* doc) const;
    // Shows row (nullptr: no row) in the panel; outside a fill this also makes it the only
    // selected row and the active row.
    void FillPanelWith(COstrandDoc* doc, CRowCollection* row);
    // The ring type chosen in the panel; Disk when none is.
    std::uint16_t SelectedRingType() const;
    std::string EditText(int index) const;
    // Writes an edit; the text of the edit that has the focus becomes its new starting text,
    // so nothing written by the program counts as typed.
    void SetDimensionText(int index, const std::string& text);
    void SelectSpecies(const std::string& name);
    // The panel of a plan without rows: no ring type, row 0, nothing to edit.
    void ShowNoRow();
    // Writes the row-number box without the change notification.
    void WriteRowNumberBox(const std::string& text);
    // Row n of the current plan becomes the only selected row and the active row, and the
    // Calculations group shows it; fillPanel also shows it in the rest of the panel. Nothing
    // happens during a fill or when there is no such row.
    void ChangeToRow(COstrandDoc* doc, std::int64_t n, bool fillPanel);
    void CommitEdit(int index);
    // The value read from the edit; nothing when it could not be read, the edit then showing
    // the stored value again.
    std::optional<double> NormalizeEdit(int index);
    // Takes the status bar's word on refused text away once a value is taken.
    void ClearRefusal();
    // The text of the stored value an edit shows, which unreadable text and Escape put back.
    std::string StoredText(int index) const;
    // The exact stored value while the edit still shows its text; nothing once it is edited.
    std::optional<double> ShownValue(int index) const;
    // The selected rows take typed for edit index (0 ... 5), or with 6 the species box.
    void ApplyValueToSelection(int index, double typed);
    bool ApplyEditToRow(int index, CRowCollection* row, double previous, double typed);

    PanelHost& m_host;
    CosDialogBar& m_bar;

    bool m_bFillingPanel = false;
    CRowCollection* m_pShownRow = nullptr;  // checked against the plan before each use
    std::string m_strFocusText;
    std::string m_strRefusal;  // the status bar's word on the last text refused, until one reads
    int m_nFocusEdit = -1;     // dimension edit that has the focus, or -1
};
