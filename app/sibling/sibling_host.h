#pragma once

#include <string>

class COstrandDoc;
class COstrandView;
class QWidget;

// What the sibling records need of the main frame. The frame implements it, so the records
// reach it without this folder knowing the frame. GetActiveDocument, InvalidateFrame,
// FillSpeciesCombo and SendCommand mean what they mean for the document and the panels, so one
// implementation of the frame serves all.
class SiblingHost {
public:
    virtual ~SiblingHost() = default;

    // The main window: raised when a record arrives, the parent of the dialogs a record brings
    // up. It lives exactly as long as the host.
    virtual QWidget& Window() = 0;
    // The document being edited and its view; nullptr when there is none.
    virtual COstrandDoc* GetActiveDocument() = 0;
    virtual COstrandView* GetActiveView() const = 0;
    // Repaints the whole frame window.
    virtual void InvalidateFrame() = 0;
    // Refills the species box of the Dimensions panel from the catalogue.
    virtual void FillSpeciesCombo() = 0;
    // Carries out a command as if the user had chosen it.
    virtual void SendCommand(unsigned id) = 0;
    // Appends a supporting file (already in the temporary folder) to the document and the tree;
    // removes the first of that name, ignoring case (false when the tree has no such item).
    virtual void AddSupportingFileEntry(const std::string& name, const std::string& path,
                                        COstrandDoc* doc) = 0;
    virtual bool RemoveAttachment(const std::string& name, COstrandDoc* doc) = 0;
    // Opens a project as Open does, after asking to save the open one. False when it was not
    // opened.
    virtual bool OpenDocumentFile(const std::string& path) = 0;
};
