#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "app/commands/project_prompts.h"

class CDlgProject;
class COstrandDoc;
class ProjectPanelHost;
class QWidget;

// The main frame's commands that add items to the project: a plan, a supporting file, a photo
// and the sponsor credit. Each asks for a name that the project does not use yet for that kind
// of item, copies an attached file into the project's temporary folder (so every attachment
// path points there), records the item in the document, marks it modified and shows the item
// in the project tree, selected.
class ProjectCommands {
public:
    ProjectCommands(ProjectPanelHost& host, CDlgProject& panel, QWidget* parent);
    ~ProjectCommands();

    ProjectCommands(const ProjectCommands&) = delete;
    ProjectCommands& operator=(const ProjectCommands&) = delete;

    void OnAddPlan();
    void OnAddSupportingFile();
    void OnAddPhoto();
    // The sponsor editor: picture, name and web address.
    void SetSponsor();

    // Appends a supporting file (already in the temporary folder) to the document and the tree.
    void AddSupportingFileEntry(const std::string& name, const std::string& path, COstrandDoc* doc);
    // Removes the first supporting file of that name, ignoring case, from the document and the
    // tree; its file stays in the temporary folder. False when the tree has no such item.
    bool RemoveAttachment(const std::string& name, COstrandDoc* doc);

    // The dialogs' stand-ins (tests); nullptr puts the dialogs back.
    void SetNamePrompt(NamePrompt* prompt);
    void SetFilePrompt(OpenFilePrompt* prompt);

private:
    // Asks until the name is free for that kind of item; nothing on Cancel.
    std::optional<std::string> AskUniqueName(COstrandDoc& doc, int kind, const std::string& label,
                                             const std::string& initial,
                                             const char* duplicateMessage);
    // A copy of source in the temporary folder under a new name of that prefix, of at most
    // mostBytes bytes; nothing, after telling the user, when it cannot be made.
    std::optional<std::string> CopyIntoProject(
        COstrandDoc& doc, const char* prefix, const std::string& source,
        std::uint64_t mostBytes = std::numeric_limits<std::uint64_t>::max());

    ProjectPanelHost& m_host;
    CDlgProject& m_panel;
    std::unique_ptr<NamePrompt> m_pOwnNamePrompt;
    std::unique_ptr<OpenFilePrompt> m_pOwnFilePrompt;
    NamePrompt* m_pNamePrompt;
    OpenFilePrompt* m_pFilePrompt;
};
