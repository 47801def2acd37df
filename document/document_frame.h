#pragma once

// What the document asks of the main frame and its panels. The frame implements it; tests use
// a stub. The document holds no frame until one is attached, and then asks nothing.
class DocumentFrame {
public:
    virtual ~DocumentFrame() = default;

    // Shows the current row in the Dimensions panel (refilling the Calculations group) without
    // bumping the row number.
    virtual void FillRowPanel() = 0;
    // Sets the row box's range to the current plan's rows.
    virtual void UpdateRowSpin() = 0;
    // Rebuilds the project tree and expands every top-level item.
    virtual void RebuildProjectTree() = 0;
    // Repaints the whole frame window.
    virtual void InvalidateFrame() = 0;
    // Reloads the project panel's option controls from the document.
    virtual void RefreshProjectProperties() = 0;
    // Refills the species box of the Dimensions panel from the catalogue.
    virtual void FillSpeciesCombo() = 0;
    // Repaints the active view at once.
    virtual void UpdateActiveView() = 0;
    // Switches the view to the cutaway display with row selection.
    virtual void ShowCutawayView() = 0;
};
