#include "app/sibling/sibling_messages.h"

#include <sys/stat.h>

#include <QMetaObject>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

#include "app/dialogs/species_dialog.h"
#include "app/sibling/shell_open.h"
#include "app/sibling/sibling_server.h"
#include "document/ostrand_doc.h"
#include "model/dimension.h"
#include "model/number_text.h"
#include "model/settings.h"
#include "model/species.h"
#include "model/texture_bitmap.h"
#include "platform/background.h"
#include "platform/file.h"
#include "platform/file_archive.h"
#include "platform/temp_files.h"
#include "platform/ui.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "view/ostrand_view.h"

namespace {

// A lamination's own colour, for where its image cannot be drawn.
constexpr COLORREF kLaminationColor = RGB(0x50, 0x50, 0);
constexpr const char* kInstructionsName = "%s Lamination Instructions";

// Which file a path names, to tell it from one made in its place.
using FileIdentity = std::pair<dev_t, ino_t>;

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return FileIdentity{info.st_dev, info.st_ino};
}

std::optional<FileIdentity> IdentityOf(const platform::File& file) {
    struct stat info {};
    if (!file.IsOpen() || ::fstat(file.Descriptor(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{info.st_dev, info.st_ino};
}

int Ask(unsigned stringId, unsigned style) {
    return platform::CurrentUi().MessageBox(res::LoadString(stringId), style);
}

// Writes every byte; false, with errno, when the file would not take them.
bool WriteAll(platform::File& file, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const std::ptrdiff_t n = file.Write(
            reinterpret_cast<const std::uint8_t*>(text.data()) + done, text.size() - done);
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return file.Close();
}

}  // namespace

SiblingMessages::SiblingMessages(SiblingHost& frame)
    : m_frame(frame),
      m_pServer(std::make_unique<SiblingServer>(
          [this](const sibling::CopyData& record) { return OnCopyData(record) ? 1 : 0; })) {}

// A copy of a lamination's picture into the project's folder, made beside the window: the
// sender names the file, and a large one must not hold the program. Stopped, by its receiver's
// end or the program's, it gives up and its landing does nothing.
struct SiblingMessages::LaminationCopy : platform::BackgroundTask {
    Lamination lamination;
    const COstrandDoc* doc = nullptr;
    std::string texture;
    // The file made for the copy, held open so that no file made at its path after it is gone
    // can take its identity.
    platform::File placeholder;
    // What the picture judged can need: the copy holds no more, however the file grows.
    std::int64_t mostBytes = 0;
    bool copied = false;
    int errorNumber = 0;
};

SiblingMessages::~SiblingMessages() {
    // Nobody is left to take them.
    for (const std::shared_ptr<LaminationCopy>& copy : m_copies) {
        copy->Stop();
    }
}

bool SiblingMessages::Listen(const std::string& name) {
    if (!name.empty()) {
        if (m_pServer->Listen(name)) {
            return true;
        }
        if (!m_pServer->HeldByOtherUser()) {
            return false;
        }
    }
    // Someone else holds this user's name, or the folder it would be in: this program is the
    // first of this user's, and listens where only it can, though the user's other programs
    // will not find it there.
    const std::string why = name.empty() ? std::string("the socket's usual folder is not private")
                                         : name + " belongs to another user";
    if (!m_pServer->ListenInOwnFolder()) {
        std::fprintf(stderr, "tornivo: %s; not listening for siblings\n", why.c_str());
        return false;
    }
    std::fprintf(stderr, "tornivo: %s; listening at %s instead\n", why.c_str(),
                 m_pServer->FullServerName().c_str());
    return true;
}

bool SiblingMessages::OnCopyData(const sibling::CopyData& record) {
    if (m_frame.GetActiveDocument() == nullptr || m_frame.GetActiveView() == nullptr) {
        return true;
    }
    switch (record.dwData) {
        case sibling::kProfileFileCode: {
            const auto strings = sibling::SplitStrings(record.block, 1);
            if (!strings) {
                return false;
            }
            // Read once the sender has its answer: a large or slow file must not keep it
            // waiting.
            QMetaObject::invokeMethod(
                &m_frame.Window(), [this, path = strings->front()] { ImportProfile(path); },
                Qt::QueuedConnection);
            return true;
        }
        case sibling::kLaminationCode: {
            const auto strings = sibling::SplitStrings(record.block, 4);
            if (!strings) {
                return false;
            }
            BringToFront();
            m_dLaminationWidth = numtext::ParseLeadingDouble((*strings)[0]);
            m_dLaminationHeight = numtext::ParseLeadingDouble((*strings)[1]);
            m_strLaminationBitmap = (*strings)[2];
            m_strLaminationText = (*strings)[3];
            PostCommand(res::ID_LAMINATION_INSTRUCTIONS);
            return true;
        }
        case sibling::kOpenFileCode: {
            const auto strings = sibling::SplitStrings(record.block, 1);
            return strings && ReceiveOpenRequest(m_frame, strings->front());
        }
        default:
            return false;
    }
}

void SiblingMessages::ImportProfile(const std::string& path) {
    COstrandDoc* doc = m_frame.GetActiveDocument();
    if (doc == nullptr || m_frame.GetActiveView() == nullptr) {
        return;
    }
    // Only a plain file is read: a fifo or a device named here would hold the program.
    platform::File file;
    if (!file.OpenForReading(path)) {
        return;
    }
    try {
        platform::FileLoadArchive archive(file, path);
        doc->ImportProfileFile(archive);
    } catch (const platform::FileException& e) {
        // A file that ends early: the profile is gone and nothing follows.
        platform::CurrentUi().PostMessageBox(e.what(), platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    file.Close();
    BringToFront();
    m_frame.GetActiveView()->m_bShowOverlay = true;
    PostCommand(res::ID_PROJECT_VOLUTEFORM_PROPERTIES);
}

void SiblingMessages::BringToFront() {
    m_frame.Window().raise();
    m_frame.Window().activateWindow();
}

void SiblingMessages::PostCommand(unsigned id) {
    SiblingHost* frame = &m_frame;
    QMetaObject::invokeMethod(
        &m_frame.Window(), [frame, id] { frame->SendCommand(id); }, Qt::QueuedConnection);
}

void SiblingMessages::OnLaminationInstructions() {
    COstrandDoc* doc = m_frame.GetActiveDocument();
    if (doc == nullptr || doc->GetCurrentRow() == nullptr) {
        return;
    }
    // Another lamination may arrive while the picture is copied or the dialogs are open; this
    // run keeps its own.
    auto copy = std::make_shared<LaminationCopy>();
    copy->lamination = {m_dLaminationWidth, m_dLaminationHeight, m_strLaminationBitmap,
                        m_strLaminationText};
    copy->doc = doc;

    // What the file is, how large a picture and how large a file, its first bytes tell: a file
    // that can be no texture is refused before a byte of it is copied, as the species dialog
    // refuses it.
    if (const std::optional<std::string> problem =
            CTextureBitmap::CheckPictureHeader(copy->lamination.bitmap, &copy->mostBytes)) {
        platform::CurrentUi().MessageBox(*problem, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }

    // The species' image is a copy of its own in the project's folder.
    if (doc->HasTempDirectory()) {
        if (auto made = platform::MakeUniqueTempFile(doc->m_szTempDir, "DET", ".tmp")) {
            copy->texture = std::move(*made);
            copy->placeholder.OpenForReading(copy->texture);
        }
    }
    if (copy->texture.empty()) {
        DefineLaminationSpecies(copy->lamination, {});
        return;
    }
    auto work = [copy] {
        copy->copied = platform::CopyFile(copy->lamination.bitmap, copy->texture,
                                          platform::CopyMode::Overwrite, &copy->StopFlag(),
                                          static_cast<std::uint64_t>(copy->mostBytes));
        copy->errorNumber = copy->copied ? 0 : errno;
    };
    // A stopped copy may have outlived this object.
    auto landed = [this, copy] {
        if (copy->Stopped()) {
            return;
        }
        std::erase(m_copies, copy);
        CopyLanded(*copy);
    };
    m_copies.push_back(copy);
    if (!platform::RunInBackground(copy, work, landed)) {
        work();
        landed();
    }
}

void SiblingMessages::CopyLanded(const LaminationCopy& copy) {
    // A project closed, or another begun, meanwhile emptied its folder: the copy went with it,
    // or was made afresh there after, and is no one's.
    const std::optional<FileIdentity> now = IdentityOf(copy.texture);
    if (!now || now != IdentityOf(copy.placeholder)) {
        if (now) {
            platform::DeleteFile(copy.texture);
        }
        return;
    }
    COstrandDoc* doc = m_frame.GetActiveDocument();
    if (doc == nullptr || doc != copy.doc || doc->GetCurrentRow() == nullptr) {
        return;
    }
    if (!copy.copied) {
        platform::CurrentUi().MessageBox(
            platform::FormatMessage("Cannot copy %s: %s.", {copy.lamination.bitmap,
                                                            platform::ErrorText(copy.errorNumber)}),
            platform::MB_OK | platform::MB_ICONERROR);
        platform::DeleteFile(copy.texture);
        return;
    }
    DefineLaminationSpecies(copy.lamination, copy.texture);
}

void SiblingMessages::DefineLaminationSpecies(const Lamination& lamination,
                                              const std::string& texture) {
    COstrandDoc* doc = m_frame.GetActiveDocument();
    const double width = lamination.width;
    const double height = lamination.height;
    const std::string& text = lamination.text;

    CDlgSpecies dialog(&m_frame.Window());
    dialog.m_strPath = texture;
    dialog.SelectBitmap();
    dialog.m_bPathEditable = false;
    dialog.m_bAllowSolidColor = false;
    dialog.m_strWidth = CDimension(width).Format(res::IDS_OUTSIDE_DIAMETER);
    dialog.m_strHeight = CDimension(height).Format(res::IDS_OUTSIDE_DIAMETER);
    for (;;) {
        const int result = m_runSpeciesDialog ? m_runSpeciesDialog(dialog) : dialog.DoModal();
        if (result != platform::IDOK) {
            return;
        }
        const std::string& name = dialog.m_strName;
        if (name.empty()) {
            Ask(res::IDS_LAMINATION_NAME_EMPTY, platform::MB_OK);
            continue;
        }
        const auto found = g_species.Find(name.c_str());
        if (found == g_species.m_species.end()) {
            break;
        }
        if ((found->nFlags & cSpecies::SPECIES_PROJECT) == 0) {
            Ask(res::IDS_LAMINATION_NAME_TAKEN, platform::MB_OK);
            continue;
        }
        if (Ask(res::IDS_LAMINATION_REPLACE_SPECIES, platform::MB_YESNO) != platform::IDYES) {
            continue;
        }
        m_frame.RemoveAttachment(platform::FormatMessage(kInstructionsName, {name}), doc);
        g_species.DeleteSpecies(found);
        m_frame.InvalidateFrame();
        break;
    }

    const std::string name = dialog.m_strName;
    double textureWidth = 0.0;
    double textureHeight = 0.0;
    // The dialog has refused any size it could not read.
    if (dialog.m_bStretch == 0) {
        textureWidth = ReadTypedSize(dialog.m_strWidth, true).value_or(0.0);
        textureHeight = ReadTypedSize(dialog.m_strHeight, true).value_or(0.0);
    }
    g_species.AddSpecies(cSpecies::CSPECIESNODE(name.c_str(), kLaminationColor,
                                                cSpecies::SPECIES_PROJECT, texture.c_str(),
                                                textureWidth, textureHeight));
    g_species.SetDirty();
    m_frame.FillSpeciesCombo();

    if (Ask(res::IDS_LAMINATION_ADD_INSTRUCTIONS, platform::MB_YESNO) != platform::IDYES) {
        return;
    }
    const std::optional<std::string> path =
        doc->HasTempDirectory() ? platform::MakeUniqueTempFile(doc->m_szTempDir, "INS", ".txt")
                                : std::nullopt;
    platform::File file;
    if (!path || !file.Create(*path) || !WriteAll(file, text)) {
        const int errorNumber = file.LastErrorNumber() != 0 ? file.LastErrorNumber() : errno;
        const std::string error = platform::ErrorText(errorNumber);
        platform::CurrentUi().MessageBox(
            platform::FormatMessage("Cannot save %s: %s.",
                                    {path ? *path : doc->m_szTempDir, error}),
            platform::MB_OK | platform::MB_ICONERROR);
        if (path) {
            platform::DeleteFile(*path);
        }
        return;
    }
    m_frame.AddSupportingFileEntry(platform::FormatMessage(kInstructionsName, {name}), *path, doc);
}
