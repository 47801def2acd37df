#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/sibling/sibling_host.h"
#include "app/sibling/sibling_link.h"

class CDlgSpecies;
class SiblingServer;

// What the sibling programs send to the main frame: an exchange file whose profile becomes the
// overlay, or a lamination (bitmap, real size, building instructions) that becomes a species of
// the project and, if the user agrees, a supporting file. A second start of this program sends
// the project it was asked to open.
//
// A record is only checked, stored and its work posted to the frame: the exchange file is read,
// the project opened and the dialogs run when the event loop reaches them, after the sender has
// its answer.
class SiblingMessages {
public:
    explicit SiblingMessages(SiblingHost& frame);
    ~SiblingMessages();

    SiblingMessages(const SiblingMessages&) = delete;
    SiblingMessages& operator=(const SiblingMessages&) = delete;

    // Starts receiving at name; false when another instance receives there already. When name
    // is another user's, or empty (no private folder for it), receives at a path of its own
    // instead and says so on standard error.
    bool Listen(const std::string& name);
    SiblingServer* Server() const { return m_pServer.get(); }

    // The handler of one record; its result goes back to the sender. True for the codes the
    // program knows (also when there was nothing to do with them, or the file they name turns
    // out to be unreadable), false for a code it does not know, for a block whose strings do not
    // end inside it and for a project to open that is named by no absolute path.
    bool OnCopyData(const sibling::CopyData& record);
    // The posted command after a lamination: the picture is checked, then copied into the
    // project's folder beside the window; once it is there, the species dialog until a free
    // name is chosen or the user cancels, then the species and, on request, the instructions as
    // a supporting file. A picture that cannot be a texture is refused before it is copied.
    void OnLaminationInstructions();

    // The last lamination received, kept until the next one.
    double m_dLaminationWidth = 0.0;
    double m_dLaminationHeight = 0.0;
    std::string m_strLaminationBitmap;
    std::string m_strLaminationText;

    // Runs the species dialog (tests answer it); empty runs it modally.
    std::function<int(CDlgSpecies&)> m_runSpeciesDialog;

private:
    struct Lamination {
        double width = 0.0;
        double height = 0.0;
        std::string bitmap;
        std::string text;
    };
    struct LaminationCopy;

    void CopyLanded(const LaminationCopy& copy);
    // The dialogs and what they make, with the picture's copy at texture.
    void DefineLaminationSpecies(const Lamination& lamination, const std::string& texture);
    void ImportProfile(const std::string& path);
    void BringToFront();
    // Queued, as a posted command: it runs once the event loop has it.
    void PostCommand(unsigned id);

    SiblingHost& m_frame;
    std::unique_ptr<SiblingServer> m_pServer;
    // Copies under way; given up when this object goes.
    std::vector<std::shared_ptr<LaminationCopy>> m_copies;
};
