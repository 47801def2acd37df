/*
 * Adds plans, supporting files, photos and the sponsor credit to the active document and shows
 * them in the project tree. Each command is a chain of questions and checks that ends at the first
 * Cancel or refusal, so the document is touched only near the end; the sponsor's name is the
 * exception, being stored once given. Files are copied into the project's temporary folder before
 * the document records their paths, and pictures are judged even before a name is asked. Questions
 * go through two replaceable prompt pointers, which fall back to dialogs owned here.
 */
#include "app/commands/project_commands.h"

#include <QString>
#include <QTreeWidgetItem>
#include <array>
#include <cerrno>
#include <cstdint>
#include <limits>

#include "app/panels/project_panel.h"
#include "app/panels/project_panel_host.h"
#include "document/ostrand_doc.h"
#include "model/ring_types.h"
#include "platform/gdi/image_file.h"
#include "platform/temp_files.h"
#include "platform/ui.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace {

// Descriptions and patterns alternate between bars, and a double bar ends the list;
// FileDialogFilter relies on that pairing.
constexpr const char* kSupportingFileFilter =
    "All Files (*.*)|*.*|Adobe PDF Document (*.pdf)|*.pdf|HTML Document (*.htm)|*.htm|Microsoft "
    "Word Document (*.doc)|*.doc|Text File (*.txt)|*.txt||";
constexpr const char* kPhotoFilter =
    "JPEG IMAGE (*.jpg;*.jpeg)|*.jpg;*.jpeg|BITMAP (*.bmp)|*.bmp||";
constexpr const char* kSponsorFilter =
    "JPEG IMAGE (*.jpg;*.jpeg)|*.jpg;*.jpeg|BITMAP (*.bmp)|*.bmp|GIF (*.gif)|*.gif||";

// The file name of a path, with its extension.
std::string FileName(const std::string& path) {
    // Only '/' separates folders: "/home/plans/bowl.pdf" gives "bowl.pdf", and a path without a
    // slash is returned whole.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr const char* kBlankNameMessage = "The name cannot be empty.\nPlease type a name.";

// Compares as Qt strings, so letters outside ASCII also match without regard to case.
bool EqualNoCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// A picture brought into the project is judged by its header before it is copied: one the
// program would never draw, or whose file is far larger than its picture can need, is refused
// with a word to the user (nothing). Otherwise the most bytes its copy may hold: what the
// picture can need, or no bound for a file whose header tells no picture, which is copied as
// any attachment is.
std::optional<std::uint64_t> JudgePictureToCopy(const std::string& source, const char* usedAs) {
    const platform::PictureJudgement judged = platform::JudgePictureFile(source);
    if (!judged.readable) {
        // The same value as CopyIntoProject's default limit, so such a file is copied without a
        // bound.
        return std::numeric_limits<std::uint64_t>::max();
    }
    if (!judged.Fits()) {
        platform::CurrentUi().MessageBox(
            source + " cannot be used as " + usedAs + ": " +
                platform::PictureFitReason(judged.fit, judged.header.width, judged.header.height),
            platform::MB_OK | platform::MB_ICONWARNING);
        // The user has been told by now, so callers just return on an empty result without a
        // second message.
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(platform::MostPictureFileBytes(
        judged.header.kind, judged.header.width, judged.header.height));
}

}  // namespace

// The owned prompts are declared before the plain pointers in the class and so are built first;
// swapping those declarations would make get() read an unbuilt unique_ptr.
ProjectCommands::ProjectCommands(ProjectPanelHost& host, CDlgProject& panel, QWidget* parent)
    : m_host(host),
      m_panel(panel),
      m_pOwnNamePrompt(std::make_unique<DialogNamePrompt>(parent)),
      m_pOwnFilePrompt(std::make_unique<FileDialogOpenPrompt>(parent)),
      m_pNamePrompt(m_pOwnNamePrompt.get()),
      m_pFilePrompt(m_pOwnFilePrompt.get()) {}

ProjectCommands::~ProjectCommands() = default;

// The prompt stays the caller's property and must live as long as commands may use it.
void ProjectCommands::SetNamePrompt(NamePrompt* prompt) {
    m_pNamePrompt = prompt != nullptr ? prompt : m_pOwnNamePrompt.get();
}

void ProjectCommands::SetFilePrompt(OpenFilePrompt* prompt) {
    m_pFilePrompt = prompt != nullptr ? prompt : m_pOwnFilePrompt.get();
}

// Loops until the name is neither blank nor found by FindItem among items of that kind. The name
// is returned as typed, with outer blanks kept. duplicateMessage must hold one %s, which takes the
// rejected name.
std::optional<std::string> ProjectCommands::AskUniqueName(COstrandDoc& doc, int kind,
                                                          const std::string& label,
                                                          const std::string& initial,
                                                          const char* duplicateMessage) {
    std::string name = initial;
    while (true) {
        std::optional<std::string> answer = m_pNamePrompt->AskName(label, name);
        if (!answer) {
            return std::nullopt;
        }
        // Stored before the checks, so that after a refusal the prompt opens with what the user
        // last typed and not with the first proposal.
        name = std::move(*answer);
        if (IsBlank(name)) {
            // An item without a name could not be found, renamed or told apart in the tree.
            platform::CurrentUi().MessageBox(kBlankNameMessage);
            continue;
        }
        if (doc.FindItem(kind, name.c_str(), nullptr) == nullptr) {
            return name;
        }
        platform::CurrentUi().MessageBox(platform::FormatMessage(duplicateMessage, {name}));
    }
}

// Works in three steps: a new name in the temporary folder, the copy itself, then
// NameCopyByContent. The path is returned only after that last step, so callers record it as it
// then stands.
std::optional<std::string> ProjectCommands::CopyIntoProject(COstrandDoc& doc, const char* prefix,
                                                            const std::string& source,
                                                            std::uint64_t mostBytes) {
    std::string target;
    if (doc.MakeAttachmentTempName(prefix, target, source.c_str()) &&
        platform::CopyFile(source, target, platform::CopyMode::Overwrite, nullptr, mostBytes)) {
        doc.NameCopyByContent(prefix, target, source.c_str());
        return target;
    }
    // Read before anything else, because deleting the file or showing the message could overwrite
    // errno.
    const int error = errno;
    // Clears away a partly written copy. An empty target means no name could be made; the message
    // then gives the temporary folder instead.
    if (!target.empty()) {
        platform::DeleteFile(target);
    }
    platform::CurrentUi().MessageBox(platform::FormatMessage(
        "Unable to copy %s to %s.\nError #%ld",
        {source, target.empty() ? doc.m_szTempDir : target, std::to_string(error)}));
    return std::nullopt;
}

void ProjectCommands::OnAddPlan() {
    COstrandDoc* doc = m_host.GetActiveDocument();
    if (doc == nullptr || m_panel.Tree() == nullptr) {
        return;
    }
    const std::optional<std::string> name =
        AskUniqueName(*doc, ITEM_PLAN, "Plan Name", "",
                      "There is already another plan named \"%s\".\nPlease pick a unique name.");
    if (!name) {
        return;
    }
    // AppendRow below is not told which plan to fill, so the new plan is made current first.
    CPlan* plan = doc->AddPlan(name->c_str());
    doc->SetCurrentPlan(plan);
    // One disk with the Disk defaults.
    std::array<double, kRowValueCount> values{};
    const RINGDIM* dims = RingTypeEntry(res::IDS_RING_DISK).pDims;
    // A label of 0 ends the list of dimensions, and the count is tested first so the table is not
    // read past kRowValueCount. With three labelled dimensions, values 0 to 2 get defaults and the
    // rest stay 0.
    for (int k = 0; k < kRowValueCount && dims[k].nLabelId != 0; ++k) {
        values[static_cast<std::size_t>(k)] = dims[k].dDefault;
    }
    doc->AppendRow(0, static_cast<std::uint16_t>(res::IDS_RING_DISK), values, nullptr, "Ash", true);
    m_panel.InsertItem(m_panel.FindCategory(res::LoadString(res::IDS_PLANS)), *name,
                       CDlgProject::IMAGE_PLAN);
    doc->SetModifiedFlag(true);
}

void ProjectCommands::OnAddSupportingFile() {
    COstrandDoc* doc = m_host.GetActiveDocument();
    if (doc == nullptr || m_panel.Tree() == nullptr) {
        return;
    }
    const std::optional<std::string> source =
        m_pFilePrompt->AskOpenFileName(kSupportingFileFilter, "");
    if (!source) {
        return;
    }
    const std::optional<std::string> name =
        AskUniqueName(*doc, ITEM_SUPPORTINGFILE, "Supporting File Name", FileName(*source),
                      "There is already another file named \"%s\".\nPlease pick a unique name.");
    if (!name) {
        return;
    }
    // The copy comes after both questions, so a Cancel leaves no file behind. No byte limit is
    // given, since an attachment may be of any kind and size.
    if (const std::optional<std::string> copy = CopyIntoProject(*doc, "INS", *source)) {
        AddSupportingFileEntry(*name, *copy, doc);
    }
}

void ProjectCommands::OnAddPhoto() {
    COstrandDoc* doc = m_host.GetActiveDocument();
    if (doc == nullptr || m_panel.Tree() == nullptr) {
        return;
    }
    const std::optional<std::string> source = m_pFilePrompt->AskOpenFileName(kPhotoFilter, "jpg");
    if (!source) {
        return;
    }
    // Judged before the name is asked, so the user does not name a photo that is then refused.
    const std::optional<std::uint64_t> mostBytes = JudgePictureToCopy(*source, "a photo");
    if (!mostBytes) {
        return;
    }
    const std::optional<std::string> name =
        AskUniqueName(*doc, ITEM_PHOTO, "Photo Name", FileName(*source),
                      "There is already another photo named \"%s\".\nPlease pick a unique name.");
    if (!name) {
        return;
    }
    const std::optional<std::string> copy = CopyIntoProject(*doc, "PHO", *source, *mostBytes);
    if (!copy) {
        return;
    }
    // Recorded only once the copy exists; a failed copy leaves the list of photos and the tree as
    // they were.
    doc->m_photos.push_back({*name, *copy});
    m_panel.InsertItem(m_panel.FindCategory(res::LoadString(res::IDS_PHOTOS)), *name,
                       CDlgProject::IMAGE_PHOTO);
    doc->SetModifiedFlag(true);
}

void ProjectCommands::SetSponsor() {
    COstrandDoc* doc = m_host.GetActiveDocument();
    if (doc == nullptr || m_panel.Tree() == nullptr) {
        return;
    }
    // Taken now because the path is overwritten further down; it decides whether the tree still
    // needs a sponsor item.
    const bool hadSponsor = !doc->m_strSponsorPicturePath.empty();
    const std::optional<std::string> picture =
        m_pFilePrompt->AskOpenFileName(kSponsorFilter, "jpg");
    if (!picture) {
        return;
    }
    const std::optional<std::uint64_t> mostBytes =
        JudgePictureToCopy(*picture, "the sponsor picture");
    if (!mostBytes) {
        return;
    }
    const std::string pictureName = FileName(*picture);
    // A project has a single sponsor, so the name is not checked for duplicates as the other
    // items' names are.
    const std::optional<std::string> name = m_pNamePrompt->AskName("Sponsor Name", pictureName);
    if (!name) {
        return;
    }
    if (doc->m_strSponsorName != *name) {
        doc->m_strSponsorName = *name;
        // The name is kept even when the rest is cancelled, so it must reach the file.
        doc->SetModifiedFlag(true);
    }
    const std::optional<std::string> copy = CopyIntoProject(*doc, "SPO", *picture, *mostBytes);
    if (!copy) {
        return;
    }
    const std::optional<std::string> url = m_pNamePrompt->AskName("Sponsor URL", "http://");
    if (!url) {
        // The copy was made before the address was asked, and nothing in the document refers to it
        // yet, so it is removed here.
        platform::DeleteFile(*copy);
        return;
    }
    // Set together after the last question, so a Cancel keeps the earlier picture and address. The
    // path names the temporary copy, while the picture name keeps the chosen file's own name.
    doc->m_strSponsorPicturePath = *copy;
    doc->m_strSponsorPictureName = pictureName;
    doc->m_strSponsorUrl = *url;
    // The tree item carries a fixed label, not the sponsor's name, so replacing a sponsor needs no
    // change in the tree.
    if (!hadSponsor) {
        // Where a rebuild of the tree puts it: before the author.
        m_panel.InsertItem(m_panel.FindCategory(res::LoadString(res::IDS_CREDITS)),
                           std::string(res::LoadString(res::IDS_CREDITS_SPONSOR)),
                           CDlgProject::IMAGE_CREDIT, 0);
    }
    doc->SetModifiedFlag(true);
}

void ProjectCommands::AddSupportingFileEntry(const std::string& name, const std::string& path,
                                             COstrandDoc* doc) {
    if (doc == nullptr) {
        return;
    }
    doc->m_supportingFiles.push_back({name, path});
    // The document keeps the entry even when the tree has no such category.
    if (QTreeWidgetItem* category =
            m_panel.FindCategory(res::LoadString(res::IDS_SUPPORTING_FILES))) {
        m_panel.InsertItem(category, name, CDlgProject::IMAGE_SUPPORTING_FILE);
    }
    doc->SetModifiedFlag(true);
}

// Searches the document's list and the tree separately, since they are linked only by name; the
// result speaks for the tree alone.
bool ProjectCommands::RemoveAttachment(const std::string& name, COstrandDoc* doc) {
    if (doc == nullptr) {
        return false;
    }
    auto& files = doc->m_supportingFiles;
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (EqualNoCase(it->m_strName, name)) {
            files.erase(it);
            // Erasing invalidates the iterator, so the loop must end here; it also limits the
            // removal to one entry.
            break;
        }
    }
    QTreeWidgetItem* found = nullptr;
    if (QTreeWidgetItem* category =
            m_panel.FindCategory(res::LoadString(res::IDS_SUPPORTING_FILES))) {
        for (int i = 0; i < category->childCount(); ++i) {
            if (EqualNoCase(category->child(i)->text(0).toStdString(), name)) {
                found = category->child(i);
                break;
            }
        }
    }
    doc->SetModifiedFlag(true);
    if (found == nullptr) {
        return false;
    }
    // Deleting a QTreeWidgetItem also takes it out of its parent category.
    delete found;
    return true;
}
