#pragma once

#include <QKeyCombination>
#include <string>
#include <vector>

class CRowCollection;

struct ProjectProperties;

// What the design view asks of the main frame. The frame implements it; tests use a stub. The
// view works without a frame: it then reads no zoom text and shows no dialog.
class ViewFrame {
public:
    virtual ~ViewFrame() = default;

    // The text of the zoom bar's zoom box ("100%"); empty when there is no zoom box.
    virtual std::string ZoomText() const = 0;

    // Runs the sponsor dialog modally, with no parent, on the sponsor's picture file, web address
    // and name. The view calls it once the paint that found the sponsor due has finished.
    virtual void ShowSponsorDialog(const std::string& picturePath, const std::string& url,
                                   const std::string& name) = 0;

    // Runs the Author Information dialog on the values; true when it closed with OK, the values
    // then holding what it returned. A frame without the dialog shows nothing.
    virtual bool EditProjectProperties(ProjectProperties& /*values*/) { return false; }

    // ---- Editing from the view's keys and mouse (the Dimensions panel's side) ----
    // Without a panel nothing changes: the view's keys then only select and rotate.

    // Adds delta (inches, or degrees for a slope) to the active row's input with that label
    // through the panel and applies it to the selected rows. False when the row's ring type has
    // no such input.
    virtual bool AdjustDimension(int /*labelId*/, double /*delta*/) { return false; }
    // Chooses a ring type (24920 ... 24927) as a choice in the panel's ring-type box does.
    virtual void SelectRingType(unsigned /*typeId*/) {}
    // The panel's row-number box; writing it selects that row as typing into it does.
    virtual std::string RowNumberText() const { return {}; }
    virtual void SetRowNumberText(const std::string& /*text*/) {}
    // The panel follows the document's current row, as after a change of the row number.
    virtual void OnEnChangeRowNumber() {}
    // The panel shows row (the current row), its row range and its calculations.
    virtual void ShowRowInPanel(CRowCollection* /*row*/) {}
    // Commits what is typed but not yet committed in the panel, as leaving the edit would;
    // the view calls it before its keys and clicks change anything.
    virtual void CommitPanelEdits() {}
    // The entries of the panel's species box, in its order.
    virtual std::vector<std::string> SpeciesBoxEntries() const { return {}; }

    // A key the frame's accelerators own, offered before the view's key table sees it: true
    // when it is one of them, carried out if its command is enabled and swallowed if not.
    virtual bool TranslateAccelerator(QKeyCombination /*key*/) { return false; }
};
