#pragma once

#include <string>

#include "app/panels/resize_mode.h"

class COstrandDoc;

// What the project panel needs of the main frame. The frame implements it; tests use a stub.
// GetActiveDocument, InvalidateFrame and UpdateActiveView mean what they mean for the frame's
// other panels, so one implementation serves all.
class ProjectPanelHost {
public:
    virtual ~ProjectPanelHost() = default;

    // The document being edited; nullptr when there is none.
    virtual COstrandDoc* GetActiveDocument() = 0;
    // Repaints the whole frame window.
    virtual void InvalidateFrame() = 0;
    // Repaints the active view at once.
    virtual void UpdateActiveView() = 0;
    // Decodes a project photo (a file in the document's temporary folder) for the photo view;
    // false when it cannot be read.
    virtual bool LoadPhoto(const std::string& path) = 0;
    // Carries out a command as if the user had chosen it: the display modes, the project
    // properties, the add commands of the tree's menu and the fitting button.
    virtual void SendCommand(unsigned id) = 0;
    // The sponsor editor.
    virtual void SetSponsor() = 0;
    // A Multi-Row Resize radio button was clicked; the focus then goes to the view.
    virtual void SetResizeMode(ResizeMode mode) = 0;
};
