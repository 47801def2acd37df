#pragma once

#include <string>

#include "app/panels/resize_mode.h"

class COstrandDoc;
class QKeyEvent;

// What the Dimensions panel's logic needs of the main frame. The frame implements it; tests use
// a stub. UpdateActiveView and InvalidateFrame mean what they mean in DocumentFrame, so one
// implementation of the frame serves both.
class PanelHost {
public:
    virtual ~PanelHost() = default;

    // The document being edited; nullptr when there is none.
    virtual COstrandDoc* GetActiveDocument() = 0;
    // Repaints the active view at once.
    virtual void UpdateActiveView() = 0;
    // Repaints the whole frame window.
    virtual void InvalidateFrame() = 0;
    // Delivers a key pressed in a dimension edit to the active view as if it had been pressed
    // there (key, modifiers and repeat kept; it may be posted). False when there is no active
    // view, and the edit then handles the key itself.
    virtual bool ForwardKeyToView(const QKeyEvent& event) = 0;
    // Gives the keyboard focus to the active view, when there is one.
    virtual void FocusActiveView() = 0;
    // The Multi-Row Resize mode of the project panel's radio buttons.
    virtual ResizeMode GetResizeMode() const = 0;
    // Shows the keyboard hints of a ring type (type id 24920 ... 24927) in the help pane.
    virtual void ShowRingTypeHints(unsigned typeId) = 0;
    // The project panel applies its automatic open-segments check box to the document, as a
    // click on the box does.
    virtual void ApplyAutoOpenSegments() = 0;
    // The panel's New Row (1003) and Delete Row (1004) buttons, which the view handles.
    virtual void RouteCommandToView(int commandId) = 0;
    // Tells the user something in the status bar, such as why typed text was not taken.
    virtual void ShowStatusMessage(const std::string& text) = 0;
    // Clears the status bar when it still shows that text; a later message stays.
    virtual void ClearStatusMessage(const std::string& text) = 0;
};
