// The document's life cycle, its project items, texts and options, its temporary folder and the
// frame refresh. Plans, rows and the selection are in ostrand_doc_rows.cpp.
#include "document/ostrand_doc.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "model/ring_types.h"
#include "model/segment_types.h"
#include "model/settings.h"
#include "model/species.h"
#include "platform/content_type.h"
#include "platform/system_info.h"
#include "platform/temp_files.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace {

constexpr std::size_t kMaxExtensionLength = 8;
constexpr std::string_view kDefaultExtension = ".doc";
constexpr const char* kTempFolderPrefix = "TVO";

bool IsPlainExtensionChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The extension a name gives its file: taken from the last path component only, and only when
// it is a dot and a few letters or digits, since the name may come from a project file. Empty
// when the name gives none.
std::string_view PlainExtension(const char* sourceName) {
    if (sourceName == nullptr) {
        return {};
    }
    std::string_view name = sourceName;
    if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    const std::string_view extension = name.substr(dot);
    const std::string_view letters = extension.substr(1);
    if (letters.empty() || letters.size() > kMaxExtensionLength ||
        !std::all_of(letters.begin(), letters.end(), IsPlainExtensionChar)) {
        return {};
    }
    return extension;
}

std::list<ATTACHMENTSSTRUCT>::iterator FindEntry(std::list<ATTACHMENTSSTRUCT>& list,
                                                 const void* item) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (&*it == item) {
            return it;
        }
    }
    return list.end();
}

}  // namespace

COstrandDoc::COstrandDoc() {
    // Private to the user, so nobody else can read the attachments or plant files among them,
    // and held, so that no other start of the program removes it as a leftover.
    if (std::optional<platform::OwnedTempFolder> folder =
            platform::MakeOwnedTempFolder(g_settings.m_szTempPath, kTempFolderPrefix)) {
        m_tempFolder = std::move(*folder);
        m_szTempDir = m_tempFolder.Path();
    }
}

COstrandDoc::~COstrandDoc() {
    m_pCurrentPlan = nullptr;
    m_pActiveRow = nullptr;
    m_undoSegments.clear();
    m_pFirstPlan.reset();
    m_pLastPlan = nullptr;
    ClearTempDirectory(true);
}

// ---- Life cycle

bool COstrandDoc::OnNewDocument() {
    if (!platform::Document::OnNewDocument()) {
        return false;
    }
    // Before the settings are reset: that shows them in the project panel.
    m_strVertSpecies = "Walnut";
    ResetProjectSettings();
    m_nViewMode = VIEW_VESSEL;
    m_nSelectionMode = SEL_SEGMENTS;
    m_bShowSponsor = false;

    m_pCurrentPlan = nullptr;
    m_pActiveRow = nullptr;
    m_undoSegments.clear();
    m_pFirstPlan.reset();
    m_pLastPlan = nullptr;
    m_strComment.clear();
    m_strSponsorName.clear();
    m_strSponsorPictureName.clear();
    m_strSponsorPicturePath.clear();
    m_strSponsorUrl.clear();

    m_pFirstPlan = std::make_unique<CPlan>();
    m_pCurrentPlan = m_pFirstPlan.get();

    // One disk with the first ring type's defaults.
    const RINGTYPE& first = kRingTypes[0];
    std::array<double, kRowValueCount> values{};
    for (int i = 0; i < 3 && first.pDims[i].nLabelId != 0; ++i) {
        values[i] = first.pDims[i].dDefault;
    }
    AppendRow(0, first.nTypeId, values, nullptr, "Ash", true);

    RefreshFrame(true);

    m_strAuthor = platform::UserName();
    m_bCompress = 0;
    SetModifiedFlag(false);
    m_nSelectionMode = SEL_ROWS;
    return true;
}

void COstrandDoc::DeleteContents() {
    FreeProfile();

    m_pCurrentPlan = nullptr;
    m_undoSegments.clear();
    m_pActiveRow = nullptr;
    m_pFirstPlan.reset();
    m_pLastPlan = nullptr;

    m_supportingFiles.clear();
    m_photos.clear();
    ClearTempDirectory(false);

    m_strAuthor.clear();
    m_strComment.clear();
    m_strSponsorName.clear();
    m_strSponsorPictureName.clear();
    m_strSponsorPicturePath.clear();
    m_strSponsorUrl.clear();
}

// ---- Project items

int COstrandDoc::GetCategoryKind(const char* caption) {
    if (caption == nullptr) {
        return ITEM_NONE;
    }
    const std::string_view text = caption;
    if (text == res::LoadString(res::IDS_SUPPORTING_FILES)) {
        return ITEM_SUPPORTINGFILE;
    }
    if (text == res::LoadString(res::IDS_PLANS)) {
        return ITEM_PLAN;
    }
    if (text == res::LoadString(res::IDS_PHOTOS)) {
        return ITEM_PHOTO;
    }
    return ITEM_NONE;
}

void* COstrandDoc::FindItem(int kind, const char* name, const char* path) {
    if (kind == ITEM_PLAN) {
        if (name == nullptr) {
            return nullptr;
        }
        for (CPlan* plan = m_pFirstPlan.get(); plan != nullptr; plan = plan->GetNext()) {
            if (plan->m_strName == name) {
                return plan;
            }
        }
        return nullptr;
    }
    if (kind != ITEM_SUPPORTINGFILE && kind != ITEM_PHOTO) {
        return nullptr;
    }
    std::list<ATTACHMENTSSTRUCT>& list = kind == ITEM_SUPPORTINGFILE ? m_supportingFiles : m_photos;
    for (ATTACHMENTSSTRUCT& entry : list) {
        if ((name != nullptr && entry.m_strName == name) ||
            (path != nullptr && entry.m_strPath == path)) {
            return &entry;
        }
    }
    return nullptr;
}

bool COstrandDoc::RenameItem(int kind, void* item, const char* name, const char* path) {
    if (item == nullptr) {
        return false;
    }
    if (kind == ITEM_PLAN) {
        if (name != nullptr) {
            static_cast<CPlan*>(item)->m_strName = name;
        }
        return true;
    }
    if (kind != ITEM_SUPPORTINGFILE && kind != ITEM_PHOTO) {
        return false;
    }
    std::list<ATTACHMENTSSTRUCT>& list = kind == ITEM_SUPPORTINGFILE ? m_supportingFiles : m_photos;
    const auto it = FindEntry(list, item);
    if (it == list.end()) {
        return false;
    }
    if (name != nullptr) {
        it->m_strName = name;
    }
    if (path != nullptr) {
        it->m_strPath = path;
    }
    return true;
}

bool COstrandDoc::DeleteItem(int kind, void* item) {
    if (kind == ITEM_PLAN) {
        DeletePlan(static_cast<CPlan*>(item));
        return true;
    }
    if (kind != ITEM_SUPPORTINGFILE && kind != ITEM_PHOTO) {
        return false;
    }
    // The handle is checked against the list, so a stale one erases nothing. The file stays in
    // the temporary folder until the folder is emptied.
    std::list<ATTACHMENTSSTRUCT>& list = kind == ITEM_SUPPORTINGFILE ? m_supportingFiles : m_photos;
    const auto it = FindEntry(list, item);
    if (it == list.end()) {
        return false;
    }
    list.erase(it);
    return true;
}

// ---- Texts and project options

void COstrandDoc::SetComment(const char* text, bool bModified) {
    m_strComment = text != nullptr ? text : "";
    SetModifiedFlag(bModified);
}

void COstrandDoc::SetAuthor(const char* text, bool bModified) {
    m_strAuthor = text != nullptr ? text : "";
    SetModifiedFlag(bModified);
}

void COstrandDoc::SetVertSpecies(const char* text, bool bModified) {
    m_strVertSpecies = text != nullptr ? text : "";
    SetModifiedFlag(bModified);
}

void COstrandDoc::SetOpenSegPercent(int n) {
    if (m_nOpenSegPercent < 0) {
        return;
    }
    if (n != m_nOpenSegPercent) {
        SetModifiedFlag(true);
    }
    m_nOpenSegPercent = n;
}

void COstrandDoc::SetRepeatCount(int n) {
    if (n != m_nRepeatCount) {
        SetModifiedFlag(true);
    }
    m_nRepeatCount = n;
}

void COstrandDoc::SetAutoRepeat(int on) {
    if (on != m_bAutoRepeat) {
        SetModifiedFlag(true);
    }
    m_bAutoRepeat = on;
}

void COstrandDoc::SetAutoCalcOpenSeg(bool on) {
    if (on != m_bAutoCalcOpenSeg) {
        SetModifiedFlag(true);
    }
    m_bAutoCalcOpenSeg = on;
    if (on && m_pCurrentPlan != nullptr) {
        for (CRowCollection* row = m_pCurrentPlan->GetFirstRow(); row != nullptr;
             row = row->GetNext()) {
            if (row->m_nType != res::IDS_RING_OPEN_SEGMENT) {
                continue;
            }
            if (auto* open = dynamic_cast<COpenSegment*>(row->m_pSegment.get())) {
                open->SetOpenSpaceFromPercent(m_nOpenSegPercent);
            }
        }
    }
    if (m_pFrame != nullptr) {
        m_pFrame->UpdateActiveView();
    }
}

void COstrandDoc::ResetProjectSettings() {
    m_nRotation = 0;
    m_bAutoCalcOpenSeg = true;
    m_nOpenSegPercent = 20;
    m_bAutoRepeat = 1;
    m_nRepeatCount = 4;
    ClearTempDirectory(false);
    m_bShowWallProfile = false;
    g_species.PurgeProjectSpecies();
    m_undoSegments.clear();
    if (m_pFrame != nullptr) {
        m_pFrame->RefreshProjectProperties();
    }
}

// ---- Temporary folder

bool COstrandDoc::ClearTempDirectory(bool bRemove) {
    if (m_szTempDir.empty()) {
        return true;
    }
    // Every entry but subfolders, links and FIFOs included (removed themselves, never
    // followed): anything left would keep the folder from going at close.
    const bool allDeleted = platform::RemoveFilesIn(m_szTempDir);
    if (bRemove && platform::RemoveEmptyFolder(m_szTempDir)) {
        // Another user could make a folder of the same name now; nothing may be written there.
        m_szTempDir.clear();
        m_tempFolder.Release();
    }
    return allDeleted;
}

void COstrandDoc::RemoveAbandonedTempFolders() {
    platform::RemoveAbandonedTempFolders(g_settings.m_szTempPath, kTempFolderPrefix);
}

bool COstrandDoc::MakeAttachmentTempName(const char* prefix, std::string& out,
                                         const char* sourceName, platform::File* keepOpen) {
    out.clear();
    if (m_szTempDir.empty()) {
        return false;
    }
    // The file made here is the placeholder that keeps the name taken until it is overwritten
    // with the attachment's bytes or the folder is emptied.
    std::string_view extension = PlainExtension(sourceName);
    if (extension.empty()) {
        extension = kDefaultExtension;
    }
    std::optional<std::string> name = platform::MakeUniqueTempFile(
        m_szTempDir, prefix != nullptr ? prefix : "", extension, keepOpen);
    if (!name) {
        return false;
    }
    out = std::move(*name);
    return true;
}

void COstrandDoc::NameCopyByContent(const char* prefix, std::string& path, const char* sourceName) {
    if (m_szTempDir.empty() || !PlainExtension(sourceName).empty()) {
        return;
    }
    const std::string_view extension = platform::ExtensionForFile(path);
    if (extension.empty() || extension == kDefaultExtension) {
        return;
    }
    // The new name's placeholder is replaced by the copy in one step.
    std::optional<std::string> renamed =
        platform::MakeUniqueTempFile(m_szTempDir, prefix != nullptr ? prefix : "", extension);
    if (!renamed) {
        return;
    }
    if (std::rename(path.c_str(), renamed->c_str()) != 0) {
        platform::DeleteFile(*renamed);
        return;
    }
    path = std::move(*renamed);
}

// ---- Frame refresh

bool COstrandDoc::RefreshFrame(bool bRebuildTree) {
    if (m_pFrame == nullptr) {
        return false;
    }
    m_pFrame->FillRowPanel();
    m_pFrame->UpdateRowSpin();
    if (bRebuildTree) {
        m_pFrame->RebuildProjectTree();
    }
    m_pFrame->InvalidateFrame();
    return true;
}
