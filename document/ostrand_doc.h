#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/document_frame.h"
#include "model/individual_segment.h"
#include "model/plan.h"
#include "model/row_collection.h"
#include "platform/document.h"
#include "platform/temp_files.h"

enum ViewMode : int {
    VIEW_VESSEL = 0,
    VIEW_CUTAWAY = 1,
    VIEW_SEGMENT = 2,
    VIEW_SUMMARY = 3,
    VIEW_PHOTO = 4,
    VIEW_RING = 5,
};

enum SelectionMode : int {
    SEL_ROWS = 0,
    SEL_SEGMENTS = 1,
    SEL_NONE = 2,
};

enum ItemKind : int {
    ITEM_NONE = 0,
    ITEM_PLAN = 1,
    ITEM_SUPPORTINGFILE = 2,
    ITEM_PHOTO = 3,
};

// A supporting file or photo: the name shown and stored in the project, and its copy in the
// document's temporary folder.
struct ATTACHMENTSSTRUCT {
    std::string m_strName;
    std::string m_strPath;
};

// One node of the overlay profile, in profile units: x from the axis, y growing downwards.
struct PROFILENODE {
    int x = 0;
    int y = 0;
    int extra = 0;   // kept as read from the exchange file; nothing uses it
    int anchor = 0;  // non-zero: a corner, where the curve is not smoothed
};

// The whole project in memory: plans of rows, attachments, credits, project options, the
// display state that the frame and the view share, the overlay profile, the species-undo list
// and a private temporary folder that holds every attached file.
//
// The frame and the view read and write most members directly; the operations keep the lists
// and the references into them consistent.
class COstrandDoc : public platform::Document {
public:
    COstrandDoc();
    ~COstrandDoc() override;

    COstrandDoc(const COstrandDoc&) = delete;
    COstrandDoc& operator=(const COstrandDoc&) = delete;

    // The main frame, once it exists; nullptr detaches it.
    void SetFrame(DocumentFrame* frame) { m_pFrame = frame; }
    DocumentFrame* GetFrame() const { return m_pFrame; }

    // Document life cycle.
    bool OnNewDocument() override;
    void DeleteContents() override;
    void Serialize(platform::Archive& ar) override;
    // A file that is no project, and a compressed project that is damaged or unpacks to more
    // than a project can be, are refused before the open project is given up.
    std::string CheckBeforeOpen(platform::Archive& ar) override;

    // Project items.
    static int GetCategoryKind(const char* caption);
    void* FindItem(int kind, const char* name, const char* path);
    bool RenameItem(int kind, void* item, const char* name, const char* path);
    bool DeleteItem(int kind, void* item);

    // Texts and project options.
    const char* GetComment() const { return m_strComment.c_str(); }
    const char* GetAuthor() const { return m_strAuthor.c_str(); }
    const char* GetVertSpecies() const { return m_strVertSpecies.c_str(); }
    void SetComment(const char* text, bool bModified);
    void SetAuthor(const char* text, bool bModified);
    void SetVertSpecies(const char* text, bool bModified);
    void SetOpenSegPercent(int n);
    void SetRepeatCount(int n);
    void SetAutoRepeat(int on);
    void SetAutoCalcOpenSeg(bool on);
    void ResetProjectSettings();

    // Temporary folder.
    bool HasTempDirectory() const { return !m_szTempDir.empty(); }
    bool ClearTempDirectory(bool bRemove);
    // A new, unique, empty file in the temporary folder whose name keeps a plain extension of
    // sourceName. False, with out empty, when no file could be made there. With keepOpen, the
    // file is handed over there open for writing.
    bool MakeAttachmentTempName(const char* prefix, std::string& out, const char* sourceName,
                                platform::File* keepOpen = nullptr);
    // Once a copy made by MakeAttachmentTempName holds its bytes: when sourceName gave it no
    // extension of its own, the copy is renamed to the extension its bytes tell (".pdf" for a
    // PDF), so that the desktop opens it with the right program. path follows the rename; a
    // copy whose bytes tell nothing keeps its name.
    void NameCopyByContent(const char* prefix, std::string& path, const char* sourceName);
    // Removes the temporary folders that documents of programs no longer running left behind
    // (a program that was killed cannot remove its own). Those of running programs stay.
    static void RemoveAbandonedTempFolders();

    bool RefreshFrame(bool bRebuildTree);

    // Plans and the current row.
    CPlan* GetFirstPlan() const { return m_pFirstPlan.get(); }
    CPlan* GetCurrentPlan() const { return m_pCurrentPlan; }
    void SetCurrentPlan(CPlan* plan);
    bool SetCurrentPlanByName(const char* name);
    // The first plan of that name (the one SetCurrentPlanByName makes current); null for none.
    CPlan* FindPlan(std::string_view name) const;
    CPlan* AddPlan(const char* name);
    bool DeletePlan(CPlan* plan);
    CRowCollection* GetFirstRow() const;
    CRowCollection* GetCurrentRow() const;
    CRowCollection* GetPreviousRow(const CRowCollection* row) const;
    CRowCollection* GetPreviousRowOfType(const CRowCollection* row, std::uint16_t ringType) const;
    int GetRowNumber(const CRowCollection* row) const;

    // Row selection.
    void SelectRow(CRowCollection* row);
    static void DeselectRow(CRowCollection* row);
    static CRowCollection* GetNextSelectedRow(const CRowCollection* row);
    CRowCollection* GetFirstSelectedRow() const;
    void DeselectAllRows();
    CRowCollection* SelectRowByNumber(int n);
    CRowCollection* SelectOnlyRow(int n);

    // Values and measures.
    static int GetDimensionIndex(std::uint16_t ringType, int labelId);
    static double GetRowValue(const CRowCollection* row, unsigned labelId);
    double GetBowlWidth() const;
    double GetBowlHeight() const;

    // Rows.
    static std::unique_ptr<CRowCollection> CreateRow();
    CRowCollection* InsertRowAfter(CRowCollection* row);
    CRowCollection* AppendRow(short rowNumber, std::uint16_t ringType,
                              const std::array<double, kRowValueCount>& values, const char* notes,
                              const char* species, bool bModified);
    CRowCollection* SetRowValues(CRowCollection* row, short rowNumber, std::uint16_t ringType,
                                 const std::array<double, kRowValueCount>& values,
                                 const char* notes, const char* species);
    void ApplyNeighbourDefaults(CRowCollection* row);
    bool DeleteCurrentRow();

    // Overlay profile. No more nodes than the overlay drawing can draw are ever held.
    static constexpr int kMaxProfileNodes = 100000;
    bool HasProfile() const { return !m_profile.empty(); }
    void FreeProfile();
    void AddProfileNode(int x, int y, int extra, int anchor);
    void NormalizeProfile();
    // Replaces the overlay with the profile of an exchange file. A file of another kind is said
    // so in a posted message: the import runs while a sibling program waits for its answer.
    // Throws platform::FileException, the profile left empty, when the file ends early or
    // announces more nodes than it holds or than an overlay can have.
    void ImportProfileFile(platform::Archive& ar);

    // Credits.
    std::string m_strComment;
    std::string m_strAuthor;
    std::string m_strVertSpecies;

    // Plans: the document owns the chain; the current plan is one of it, or nullptr. Plans are
    // linked through AddPlan and unlinked through DeletePlan or by emptying the document.
    std::unique_ptr<CPlan> m_pFirstPlan;
    CPlan* m_pCurrentPlan = nullptr;

    // Attachments; entries stay at their address while they are in the list.
    std::list<ATTACHMENTSSTRUCT> m_supportingFiles;
    std::list<ATTACHMENTSSTRUCT> m_photos;

    // Sponsor.
    std::string m_strSponsorPictureName;
    std::string m_strSponsorPicturePath;
    std::string m_strSponsorUrl;
    std::string m_strSponsorName;

    // The document's private temporary folder (full path, no trailing '/'); empty when it
    // could not be made.
    std::string m_szTempDir;

    // Display state shared by the frame and the view.
    bool m_bShowGrid = false;
    bool m_bShowWallProfile = true;
    bool m_bShowGlueLine = false;
    bool m_bShowSponsor = false;  // the sponsor dialog is due (set after a load)
    int m_nViewMode = VIEW_VESSEL;
    int m_nSelectionMode = SEL_SEGMENTS;
    int m_nRotation = 0;

    // Project options.
    int m_bCompress = 0;  // write the project file compressed, as it was read
    bool m_bAutoCalcOpenSeg = false;
    int m_nOpenSegPercent = 20;
    int m_nRepeatCount = 4;
    int m_bAutoRepeat = 1;

    // Row whose values the Calculations group shows; a row of some plan, or nullptr.
    CRowCollection* m_pActiveRow = nullptr;

    // Overlay profile: nodes in order from head to tail, and its size.
    std::list<PROFILENODE> m_profile;
    int m_nProfileNodes = 0;
    int m_nProfileSteps = 10;
    double m_dProfileHeight = 0.0;
    double m_dProfileDiameter = 0.0;
    double m_dProfileScale = 0.0;  // inches per profile unit

    // Segments changed by the last species painting, for Edit > Undo. References only.
    std::vector<CIndividualSegment*> m_undoSegments;

private:
    // Clears the references into freed rows: the undo list always, the active row when freed.
    void ForgetFreedRows(const CPlan* freedPlan, const CRowCollection* freedRow);

    // The plan chain's end for AddPlan: a plan at or before the last one, or nullptr to start
    // from the first. Cleared wherever the chain is freed.
    CPlan* m_pLastPlan = nullptr;

    DocumentFrame* m_pFrame = nullptr;
    // Holds m_szTempDir, so that no other start of the program takes it for a leftover.
    platform::OwnedTempFolder m_tempFolder;
};
