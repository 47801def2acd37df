// The document's life cycle, project items, texts and options, temporary folder and frame
// refresh. The temporary folder holds files named from project contents, so its naming is
// checked against hostile names, and clearing it must never reach outside it.
#include "document/ostrand_doc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/segment_types.h"
#include "model/settings.h"
#include "model/species.h"
#include "platform/system_info.h"
#include "resources/string_ids.h"
#include "tests/document/stub_frame.h"

namespace {

namespace fs = std::filesystem;

// Drives a COstrandDoc through its members: a test puts the document into a known state, runs an
// operation, then compares fields, the modified flag and what is left on disk. The fixture builds
// the document, its private parent folder and a recording frame afresh for each test. g_settings
// and g_species are shared by the whole process, so a change to them has to be undone before the
// next test. The frame is not attached at first; tests interested in refresh calls attach it with
// SetFrame and compare the ordered list of call names.
void Touch(const std::string& path) {
    std::ofstream(path) << "x";
}

// Looks one level deep and counts a link as an entry itself, even when its target is gone. The
// iterator throws if the folder is missing, so the folder must exist before this is called.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so lists are sorted before a test compares them.
    std::sort(names.begin(), names.end());
    return names;
}

// Slots beyond the list stay zero: {12, 0.75, 5, 3} sets indexes 0 to 3 and leaves the rest 0. The
// list must not be longer than kRowValueCount, because std::copy does not check the room in the
// array.
std::array<double, kRowValueCount> Values(std::initializer_list<double> list) {
    std::array<double, kRowValueCount> values{};
    std::copy(list.begin(), list.end(), values.begin());
    return values;
}

// A private parent for the document's temporary folder, so a test sees only its own.
class TempParent {
public:
    // The old setting is captured in the initializer list, before the body overwrites it.
    TempParent() : m_saved(g_settings.m_szTempPath) {
        std::string templ = (fs::temp_directory_path() / "tornivo-doc.XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside the buffer it is given, so afterwards templ holds the
        // real folder name.
        if (mkdtemp(templ.data()) != nullptr) {
            m_path = templ;
        }
        g_settings.m_szTempPath = m_path + "/";
    }
    // The error_code overload of remove_all does not report file system errors by throwing, which
    // matters because an exception leaving a destructor would end the test program.
    ~TempParent() {
        g_settings.m_szTempPath = m_saved;
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    // A copy would restore the setting and delete the folder a second time, perhaps while the
    // first object is still in use.
    TempParent(const TempParent&) = delete;
    TempParent& operator=(const TempParent&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_saved;
    std::string m_path;
};

// Member order matters. m_parent must come before m_doc so that the temp path is already
// redirected when the document makes its folder, and because members are destroyed in reverse, the
// document can remove that folder while its parent still exists.
class ProjectDocument : public testing::Test {
protected:
    TempParent m_parent;
    COstrandDoc m_doc;
    StubFrame m_frame;
};

// ---- Life cycle

TEST_F(ProjectDocument, MakesAPrivateTemporaryFolderAndRemovesItWithTheDocument) {
    // Copied out of the document because the path is needed after the document is gone.
    std::string folder;
    {
        COstrandDoc doc;
        folder = doc.m_szTempDir;
        ASSERT_TRUE(doc.HasTempDirectory());
        EXPECT_EQ(fs::path(folder).parent_path().string(), m_parent.Path());
        // With a start position of 0, rfind can only match at the beginning, so a result of 0
        // means the name starts with the prefix.
        EXPECT_EQ(fs::path(folder).filename().string().rfind("TVO", 0), 0u);
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // The mask drops the file type bits and leaves the permissions: everything for the owner,
        // nothing for group or others.
        EXPECT_EQ(info.st_mode & 0777, 0700u);

        // Leaves a file in the folder, so the destructor has to empty it first; a directory that
        // still has entries cannot simply be removed.
        std::string file;
        ASSERT_TRUE(doc.MakeAttachmentTempName("INS", file, "a.pdf"));
    }
    EXPECT_FALSE(fs::exists(folder));
}

// The values planted first differ from the defaults checked later, for example rotation 30 against
// 0, open segment percent 55 against 20 and repeat count 9 against 4, so a field that New forgot
// would show up.
TEST_F(ProjectDocument, NewDocumentIsOneDiskInMyPlanWithTheProjectDefaults) {
    // Leftovers of an earlier project, all of which a New must drop.
    m_doc.SetComment("old", true);
    m_doc.m_strSponsorName = "s";
    m_doc.m_strSponsorUrl = "u";
    m_doc.m_strSponsorPictureName = "n";
    m_doc.m_strSponsorPicturePath = "p";
    m_doc.m_supportingFiles.push_back({"a", "b"});
    m_doc.m_nViewMode = VIEW_RING;
    m_doc.m_bShowSponsor = true;
    m_doc.m_bCompress = 1;
    m_doc.m_nRotation = 30;
    m_doc.m_nOpenSegPercent = 55;
    m_doc.m_nRepeatCount = 9;
    m_doc.m_bAutoRepeat = 0;
    // Two old plans, so that dropping only the first would leave another behind and fail the check
    // that the new plan has no successor.
    m_doc.AddPlan("Old");
    m_doc.AddPlan("Older");

    ASSERT_TRUE(m_doc.OnNewDocument());

    CPlan* plan = m_doc.GetFirstPlan();
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->m_strName, "My Plan");
    EXPECT_EQ(plan->GetNext(), nullptr);
    EXPECT_EQ(m_doc.GetCurrentPlan(), plan);
    ASSERT_EQ(plan->GetRowCount(), 1);
    CRowCollection* row = plan->GetFirstRow();
    EXPECT_EQ(plan->m_pCurrentRow, row);
    EXPECT_EQ(row->m_nType, res::IDS_RING_DISK);
    EXPECT_DOUBLE_EQ(row->m_dValues[0], 0.5);
    EXPECT_DOUBLE_EQ(row->m_dValues[1], 4.0);
    EXPECT_STREQ(row->m_pSegment->GetSpecies(), "Ash");
    // A row without notes gives a null pointer, while a document without a comment gives an empty
    // string.
    EXPECT_EQ(row->GetNotes(), nullptr);

    EXPECT_STREQ(m_doc.GetVertSpecies(), "Walnut");
    // The author depends on who runs the test, so the expectation asks the platform instead of
    // using a fixed name.
    EXPECT_EQ(m_doc.m_strAuthor, platform::UserName());
    EXPECT_STREQ(m_doc.GetComment(), "");
    EXPECT_TRUE(m_doc.m_strSponsorName.empty());
    EXPECT_TRUE(m_doc.m_strSponsorUrl.empty());
    EXPECT_TRUE(m_doc.m_strSponsorPictureName.empty());
    EXPECT_TRUE(m_doc.m_strSponsorPicturePath.empty());
    EXPECT_TRUE(m_doc.m_supportingFiles.empty());
    EXPECT_TRUE(m_doc.m_bAutoCalcOpenSeg);
    EXPECT_EQ(m_doc.m_nOpenSegPercent, 20);
    EXPECT_EQ(m_doc.m_bAutoRepeat, 1);
    EXPECT_EQ(m_doc.m_nRepeatCount, 4);
    EXPECT_EQ(m_doc.m_nRotation, 0);
    EXPECT_EQ(m_doc.m_bCompress, 0);
    EXPECT_FALSE(m_doc.m_bShowSponsor);
    EXPECT_FALSE(m_doc.m_bShowWallProfile);
    EXPECT_EQ(m_doc.m_nSelectionMode, SEL_ROWS);
    EXPECT_EQ(m_doc.m_nViewMode, VIEW_VESSEL);
    // Filling in the plan, row, species and author must not count as an edit.
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(ProjectDocument, NewDocumentAsksTheFrameToShowItWithANewTree) {
    m_doc.SetFrame(&m_frame);
    ASSERT_TRUE(m_doc.OnNewDocument());
    // The first name is what ResetProjectSettings asks for by itself; the other four are the
    // sequence of RefreshFrame(true). The whole list is compared, so an extra, missing or
    // reordered call fails.
    EXPECT_EQ(m_frame.Calls(),
              (std::vector<std::string>{"RefreshProjectProperties", "FillRowPanel", "UpdateRowSpin",
                                        "RebuildProjectTree", "InvalidateFrame"}));
}

TEST_F(ProjectDocument, DeleteContentsLeavesNoReferenceAndAnEmptyFolder) {
    ASSERT_TRUE(m_doc.OnNewDocument());
    CRowCollection* row = m_doc.GetFirstRow();
    // The active row and the undo segment are both taken from a row of the plan about to be
    // deleted, so neither may be left behind.
    m_doc.m_pActiveRow = row;
    m_doc.m_undoSegments.push_back(row->m_pSegment->GetIndividualSegment(1));
    m_doc.m_supportingFiles.push_back({"Guide", "x"});
    m_doc.m_photos.push_back({"Bowl", "y"});
    m_doc.AddProfileNode(1, 2, 0, 0);
    m_doc.m_nProfileNodes = 1;
    std::string file;
    ASSERT_TRUE(m_doc.MakeAttachmentTempName("PHO", file, "bowl.jpg"));
    m_doc.SetComment("c", false);
    m_doc.m_strSponsorName = "s";
    m_doc.m_strSponsorPictureName = "n";
    // The sponsor picture points into the temporary folder. Once that folder is emptied, the path
    // would name a file that no longer exists.
    m_doc.m_strSponsorPicturePath = file;
    m_doc.m_strSponsorUrl = "u";
    m_doc.SetVertSpecies("Maple", false);
    m_doc.m_nViewMode = VIEW_SEGMENT;

    m_doc.DeleteContents();

    EXPECT_EQ(m_doc.GetFirstPlan(), nullptr);
    EXPECT_EQ(m_doc.GetCurrentPlan(), nullptr);
    EXPECT_EQ(m_doc.m_pActiveRow, nullptr);
    EXPECT_TRUE(m_doc.m_undoSegments.empty());
    EXPECT_TRUE(m_doc.m_supportingFiles.empty());
    EXPECT_TRUE(m_doc.m_photos.empty());
    EXPECT_FALSE(m_doc.HasProfile());
    EXPECT_EQ(m_doc.m_nProfileNodes, 0);
    // The folder survives because the document can go on using it. This is an assertion, not an
    // expectation, since listing a missing folder would throw.
    ASSERT_TRUE(fs::is_directory(m_doc.m_szTempDir));
    EXPECT_TRUE(Entries(m_doc.m_szTempDir).empty());
    EXPECT_TRUE(m_doc.m_strAuthor.empty());
    EXPECT_TRUE(m_doc.m_strComment.empty());
    EXPECT_TRUE(m_doc.m_strSponsorName.empty());
    EXPECT_TRUE(m_doc.m_strSponsorPictureName.empty());
    EXPECT_TRUE(m_doc.m_strSponsorPicturePath.empty());
    EXPECT_TRUE(m_doc.m_strSponsorUrl.empty());
    // The vertical species and the view mode outlive DeleteContents; it is OnNewDocument that sets
    // them to Walnut and VIEW_VESSEL.
    EXPECT_STREQ(m_doc.GetVertSpecies(), "Maple");
    EXPECT_EQ(m_doc.m_nViewMode, VIEW_SEGMENT);
}

TEST_F(ProjectDocument, ResetProjectSettingsRestoresOptionsWithoutMarkingModified) {
    m_doc.SetFrame(&m_frame);
    m_doc.m_nRotation = 45;
    // A negative stored percent makes SetOpenSegPercent ignore its argument, so the reset must
    // reach 20 in spite of that guard.
    m_doc.m_nOpenSegPercent = -3;
    m_doc.m_bAutoRepeat = 0;
    m_doc.m_nRepeatCount = 2;
    m_doc.m_bShowWallProfile = true;
    m_doc.AddPlan("P");
    CRowCollection* row =
        m_doc.AppendRow(0, res::IDS_RING_FLAT, Values({12, 0.75, 5, 3}), nullptr, "Ash", false);
    m_doc.m_undoSegments.push_back(row->m_pSegment->GetIndividualSegment(2));
    std::string file;
    ASSERT_TRUE(m_doc.MakeAttachmentTempName("INS", file, "x.pdf"));
    // The species table is global. Dropping project species in the reset keeps those of one
    // project out of the next, and here also out of later tests.
    g_species.AddSpecies(
        cSpecies::CSPECIESNODE("Project Burl", 0x123456, cSpecies::SPECIES_PROJECT, 0));
    // Clears whatever the setup left, so the later check speaks only for the reset.
    m_doc.SetModifiedFlag(false);

    m_doc.ResetProjectSettings();

    EXPECT_EQ(m_doc.m_nRotation, 0);
    EXPECT_TRUE(m_doc.m_bAutoCalcOpenSeg);
    EXPECT_EQ(m_doc.m_nOpenSegPercent, 20);
    EXPECT_EQ(m_doc.m_bAutoRepeat, 1);
    EXPECT_EQ(m_doc.m_nRepeatCount, 4);
    EXPECT_FALSE(m_doc.m_bShowWallProfile);
    EXPECT_TRUE(m_doc.m_undoSegments.empty());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(g_species.Contains("Project Burl"));
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_frame.Calls(), std::vector<std::string>{"RefreshProjectProperties"});
}

// ---- Temporary folder

TEST_F(ProjectDocument, AttachmentNamesKeepOnlyAPlainExtensionOfTheLastNameComponent) {
    // The extension is what follows the last dot of the last component, where both slash and
    // backslash separate components. It is kept only if it is plain and 1 to 8 characters long;
    // otherwise the name gets .doc.
    struct Case {
        const char* source;
        const char* extension;
    };
    // In "a.b/../../x" the last component is "x", which has no dot, so the result is .doc.
    // Searching the whole string for its last dot would give "./x" and put a separator into the
    // new name. The pair with 8 and 9 digits marks the length limit from both sides.
    const Case cases[] = {
        {"photo.jpg", ".jpg"},
        {"photo.JPG", ".JPG"},
        {"C:\\Users\\me\\guide.docx", ".docx"},
        {"/home/me/plans.v2/cut.pdf", ".pdf"},
        {"archive.tar.gz", ".gz"},
        {"noext", ".doc"},
        {nullptr, ".doc"},
        {"", ".doc"},
        {"trailing.", ".doc"},
        {"../../etc/passwd", ".doc"},
        {"a.b/../../x", ".doc"},
        {"a.b\\..\\x", ".doc"},
        {"x.jp g", ".doc"},
        {"evil.\nsh", ".doc"},
        {"a.toolongextension", ".doc"},
        {"a.12345678", ".12345678"},
        {"a.123456789", ".doc"},
        {"x./../../y", ".doc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source != nullptr ? c.source : "(null)");
        // A non-empty start value shows that the output is replaced, not appended to or left
        // alone.
        std::string out = "stale";
        ASSERT_TRUE(m_doc.MakeAttachmentTempName("INS", out, c.source));
        const fs::path path(out);
        // A separator that slipped through from the source would change the parent path and fail
        // here.
        EXPECT_EQ(path.parent_path().string(), m_doc.m_szTempDir);
        EXPECT_EQ(path.extension().string(), c.extension);
        EXPECT_EQ(path.filename().string().rfind("INS", 0), 0u);
        // The name's own file is the placeholder that reserves it.
        EXPECT_TRUE(fs::is_regular_file(path));
        EXPECT_EQ(fs::file_size(path), 0u);
    }
    // Every call used the same prefix and many ended in .doc, yet there must be one file for each
    // of the 18 cases, so no name was handed out twice.
    EXPECT_EQ(Entries(m_doc.m_szTempDir).size(), std::size(cases));
}

TEST_F(ProjectDocument, AttachmentNamesAreUniqueForTheSameSource) {
    std::string first;
    std::string second;
    ASSERT_TRUE(m_doc.MakeAttachmentTempName("PHO", first, "bowl.jpg"));
    // The first name is already taken by its placeholder file, so the second call has to find
    // another.
    ASSERT_TRUE(m_doc.MakeAttachmentTempName("PHO", second, "bowl.jpg"));
    EXPECT_NE(first, second);
}

TEST_F(ProjectDocument, WithoutATemporaryFolderNoAttachmentNameIsMade) {
    const std::string saved = g_settings.m_szTempPath;
    // The parent folder does not exist, and the document does not create it, so construction ends
    // without a temporary folder. The setting is put back straight after the constructor, the only
    // step that needs the bad path.
    g_settings.m_szTempPath = m_parent.Path() + "/missing/";
    COstrandDoc doc;
    g_settings.m_szTempPath = saved;

    EXPECT_FALSE(doc.HasTempDirectory());
    std::string out = "stale";
    EXPECT_FALSE(doc.MakeAttachmentTempName("INS", out, "a.pdf"));
    // On failure the output is emptied, so a caller that ignores the result does not go on with an
    // old path.
    EXPECT_TRUE(out.empty());
    // Having nothing to clear counts as success.
    EXPECT_TRUE(doc.ClearTempDirectory(false));
    EXPECT_FALSE(fs::exists(m_parent.Path() + "/missing"));
}

TEST_F(ProjectDocument, ClearTempDirectoryDeletesFilesButKeepsSubfoldersAndTheFolder) {
    const std::string folder = m_doc.m_szTempDir;
    std::string file;
    ASSERT_TRUE(m_doc.MakeAttachmentTempName("INS", file, "a.pdf"));
    Touch(folder + "/loose.txt");
    fs::create_directory(folder + "/sub");
    Touch(folder + "/sub/inner.txt");

    // True asks for the folder to go as well, but it cannot while "sub" is inside. A subfolder
    // left in place is not a failure: the result is still true and m_szTempDir keeps its value.
    EXPECT_TRUE(m_doc.ClearTempDirectory(true));

    EXPECT_EQ(Entries(folder), std::vector<std::string>{"sub"});
    EXPECT_TRUE(fs::exists(folder + "/sub/inner.txt"));
    EXPECT_EQ(m_doc.m_szTempDir, folder);
}

TEST_F(ProjectDocument, ClearTempDirectoryNeverFollowsALinkOutOfTheFolder) {
    const std::string outside = m_parent.Path() + "/outside.txt";
    Touch(outside);
    fs::create_directory(m_parent.Path() + "/outdir");
    Touch(m_parent.Path() + "/outdir/kept.txt");
    fs::create_symlink(outside, m_doc.m_szTempDir + "/link.txt");
    // A link to a directory must be judged as a link. Judged by its target, it would be taken for
    // a subfolder and kept, or its contents would be deleted outside.
    fs::create_directory_symlink(m_parent.Path() + "/outdir", m_doc.m_szTempDir + "/dirlink");

    EXPECT_TRUE(m_doc.ClearTempDirectory(false));

    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(m_parent.Path() + "/outdir/kept.txt"));
    // The links themselves go.
    EXPECT_TRUE(Entries(m_doc.m_szTempDir).empty());
}

// Whatever lands in the folder, links to nowhere, FIFOs and sockets too, must not keep it from
// going at close.
TEST_F(ProjectDocument, ClearTempDirectoryRemovesEveryKindOfEntryAndThenTheFolder) {
    const std::string folder = m_doc.m_szTempDir;
    Touch(folder + "/plain.txt");
    // A check that follows links reports a dangling one as missing, so clearing must look at the
    // entry itself or it would skip this one and the folder could not be removed.
    fs::create_symlink(m_parent.Path() + "/nowhere", folder + "/dangling");
    // This link's target is deleted in the same pass, so depending on directory order it may
    // already be dangling when its turn comes.
    fs::create_symlink(folder + "/plain.txt", folder + "/inside");
    ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
    // mknod makes a socket entry directly, without opening and binding a socket.
    ASSERT_EQ(::mknod((folder + "/socket").c_str(), S_IFSOCK | 0600, 0), 0);
    ASSERT_EQ(Entries(folder).size(), 5u);

    EXPECT_TRUE(m_doc.ClearTempDirectory(true));

    // symlink_status does not follow links, so this shows that nothing at all is left under the
    // folder's name.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
    EXPECT_FALSE(fs::exists(m_parent.Path() + "/nowhere"));
}

TEST_F(ProjectDocument, ClearTempDirectoryReportsAFileItCouldNotDelete) {
    // Root is not held back by permission bits, so the deletion would succeed and there would be
    // no failure to report.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root deletes from a read-only folder";
    }
    const std::string folder = m_doc.m_szTempDir;
    Touch(folder + "/stuck.txt");
    // Deleting a file needs write permission on its folder, not on the file. Read and execute
    // remain, so the entry can still be listed and only the deletion fails.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);

    const bool cleared = m_doc.ClearTempDirectory(false);

    // Permissions come back before the checks, because the document and the parent folder still
    // have to delete these files when the fixture ends.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_FALSE(cleared);
    EXPECT_TRUE(fs::exists(folder + "/stuck.txt"));
}

// ---- Project items

TEST_F(ProjectDocument, CategoryCaptionsGiveTheirItemKindsExactly) {
    // Captions match as a whole and by case: "photos" and "Plan" give ITEM_NONE, as do empty and
    // null.
    EXPECT_EQ(COstrandDoc::GetCategoryKind("Plans"), ITEM_PLAN);
    EXPECT_EQ(COstrandDoc::GetCategoryKind("Supporting Files"), ITEM_SUPPORTINGFILE);
    EXPECT_EQ(COstrandDoc::GetCategoryKind("Photos"), ITEM_PHOTO);
    EXPECT_EQ(COstrandDoc::GetCategoryKind("photos"), ITEM_NONE);
    EXPECT_EQ(COstrandDoc::GetCategoryKind("Plan"), ITEM_NONE);
    EXPECT_EQ(COstrandDoc::GetCategoryKind(""), ITEM_NONE);
    EXPECT_EQ(COstrandDoc::GetCategoryKind(nullptr), ITEM_NONE);
}

TEST_F(ProjectDocument, FindItemMatchesPlansByNameAndAttachmentsByNameOrPath) {
    CPlan* first = m_doc.AddPlan("Bowl");
    CPlan* second = m_doc.AddPlan("Vase");
    // A second plan with the same name; the search must return the earlier one.
    m_doc.AddPlan("Bowl");
    m_doc.m_supportingFiles.push_back({"Guide", "/t/INS1.pdf"});
    m_doc.m_supportingFiles.push_back({"Notes", "/t/INS2.doc"});
    m_doc.m_photos.push_back({"Guide", "/t/PHO1.jpg"});

    EXPECT_EQ(m_doc.FindItem(ITEM_PLAN, "Bowl", nullptr), first);
    // For plans the path argument plays no part.
    EXPECT_EQ(m_doc.FindItem(ITEM_PLAN, "Vase", "ignored"), second);
    EXPECT_EQ(m_doc.FindItem(ITEM_PLAN, "vase", nullptr), nullptr);
    EXPECT_EQ(m_doc.FindItem(ITEM_PLAN, nullptr, nullptr), nullptr);

    EXPECT_EQ(m_doc.FindItem(ITEM_SUPPORTINGFILE, "Notes", nullptr),
              &m_doc.m_supportingFiles.back());
    EXPECT_EQ(m_doc.FindItem(ITEM_SUPPORTINGFILE, nullptr, "/t/INS2.doc"),
              &m_doc.m_supportingFiles.back());
    // Name and path are alternatives: the name matches nothing, but the path alone finds the
    // entry.
    EXPECT_EQ(m_doc.FindItem(ITEM_SUPPORTINGFILE, "nothing", "/t/INS1.pdf"),
              &m_doc.m_supportingFiles.front());
    // Both lists hold a "Guide", so the kind decides which one is searched.
    EXPECT_EQ(m_doc.FindItem(ITEM_PHOTO, "Guide", nullptr), &m_doc.m_photos.front());
    EXPECT_EQ(m_doc.FindItem(ITEM_PHOTO, nullptr, nullptr), nullptr);
    EXPECT_EQ(m_doc.FindItem(ITEM_NONE, "Guide", nullptr), nullptr);
}

TEST_F(ProjectDocument, RenameItemReplacesOnlyTheGivenTextsWithoutMarkingModified) {
    CPlan* plan = m_doc.AddPlan("Bowl");
    m_doc.m_photos.push_back({"Old", "/t/PHO1.jpg"});
    // Handles are untyped pointers, so each call must pass the kind that belongs to the item.
    void* photo = &m_doc.m_photos.front();

    EXPECT_TRUE(m_doc.RenameItem(ITEM_PLAN, plan, "Platter", nullptr));
    EXPECT_EQ(plan->m_strName, "Platter");
    // A null text means leave it as it is, so the call succeeds and the name stays "Platter".
    EXPECT_TRUE(m_doc.RenameItem(ITEM_PLAN, plan, nullptr, nullptr));
    EXPECT_EQ(plan->m_strName, "Platter");

    EXPECT_TRUE(m_doc.RenameItem(ITEM_PHOTO, photo, "New", nullptr));
    EXPECT_EQ(m_doc.m_photos.front().m_strName, "New");
    EXPECT_EQ(m_doc.m_photos.front().m_strPath, "/t/PHO1.jpg");
    EXPECT_TRUE(m_doc.RenameItem(ITEM_PHOTO, photo, nullptr, "/t/PHO2.jpg"));
    EXPECT_EQ(m_doc.m_photos.front().m_strName, "New");
    EXPECT_EQ(m_doc.m_photos.front().m_strPath, "/t/PHO2.jpg");

    EXPECT_FALSE(m_doc.RenameItem(ITEM_PHOTO, nullptr, "x", "y"));
    EXPECT_FALSE(m_doc.RenameItem(ITEM_NONE, plan, "x", nullptr));
    // A handle of the other list is no photo.
    m_doc.m_supportingFiles.push_back({"Guide", "g"});
    // The handle is checked against the list of the given kind, so a mismatch is refused and the
    // entry keeps its text.
    EXPECT_FALSE(m_doc.RenameItem(ITEM_PHOTO, &m_doc.m_supportingFiles.front(), "x", nullptr));
    EXPECT_EQ(m_doc.m_supportingFiles.front().m_strName, "Guide");
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(ProjectDocument, DeletingAnAttachmentKeepsItsFileAndTheModifiedFlag) {
    std::string file;
    ASSERT_TRUE(m_doc.MakeAttachmentTempName("INS", file, "guide.pdf"));
    m_doc.m_supportingFiles.push_back({"Guide", file});
    m_doc.m_supportingFiles.push_back({"Other", "o"});
    void* guide = m_doc.FindItem(ITEM_SUPPORTINGFILE, "Guide", nullptr);

    // Tried with the wrong kind first: the refusal must leave the entry in place, so that the same
    // handle still works with the right kind.
    EXPECT_FALSE(m_doc.DeleteItem(ITEM_PHOTO, guide));
    EXPECT_TRUE(m_doc.DeleteItem(ITEM_SUPPORTINGFILE, guide));

    ASSERT_EQ(m_doc.m_supportingFiles.size(), 1u);
    EXPECT_EQ(m_doc.m_supportingFiles.front().m_strName, "Other");
    // Only the list entry goes. The file stays until the temporary folder is cleared.
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_FALSE(m_doc.DeleteItem(ITEM_NONE, &m_doc.m_supportingFiles.front()));
    EXPECT_EQ(m_doc.m_supportingFiles.size(), 1u);
}

TEST_F(ProjectDocument, DeletingAPlanItemDeletesThePlan) {
    CPlan* first = m_doc.AddPlan("A");
    CPlan* second = m_doc.AddPlan("B");

    EXPECT_TRUE(m_doc.DeleteItem(ITEM_PLAN, first));

    EXPECT_EQ(m_doc.GetFirstPlan(), second);
    // AddPlan does not mark the document, as the last check of the rename test shows, so the flag
    // comes from the deletion. Attachments differ: deleting one leaves the flag alone.
    EXPECT_TRUE(m_doc.IsModified());
}

// ---- Texts and options

TEST_F(ProjectDocument, TextSettersSetTheModifiedFlagAsTheyAreTold) {
    // The second argument is the flag's new value, not a request to set it, so passing false
    // clears a flag that was already set.
    m_doc.SetModifiedFlag(true);
    m_doc.SetComment("Turned by me", false);
    EXPECT_STREQ(m_doc.GetComment(), "Turned by me");
    EXPECT_FALSE(m_doc.IsModified());

    m_doc.SetAuthor("Ann", true);
    EXPECT_STREQ(m_doc.GetAuthor(), "Ann");
    EXPECT_TRUE(m_doc.IsModified());

    // Null is stored as an empty text, so the getter still returns a valid string.
    m_doc.SetVertSpecies(nullptr, false);
    EXPECT_STREQ(m_doc.GetVertSpecies(), "");
    EXPECT_FALSE(m_doc.IsModified());

    m_doc.SetComment(nullptr, true);
    EXPECT_STREQ(m_doc.GetComment(), "");
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(ProjectDocument, OptionSettersMarkModifiedOnlyWhenTheValueChanges) {
    // These are the values a newly built document already holds, so storing them again is no
    // change.
    m_doc.SetOpenSegPercent(20);
    m_doc.SetRepeatCount(4);
    m_doc.SetAutoRepeat(1);
    EXPECT_FALSE(m_doc.IsModified());

    m_doc.SetOpenSegPercent(30);
    EXPECT_EQ(m_doc.m_nOpenSegPercent, 30);
    EXPECT_TRUE(m_doc.IsModified());

    // Cleared between setters, so that each has to raise the flag by itself.
    m_doc.SetModifiedFlag(false);
    m_doc.SetRepeatCount(6);
    EXPECT_EQ(m_doc.m_nRepeatCount, 6);
    EXPECT_TRUE(m_doc.IsModified());

    m_doc.SetModifiedFlag(false);
    m_doc.SetAutoRepeat(0);
    EXPECT_EQ(m_doc.m_bAutoRepeat, 0);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(ProjectDocument, OpenSegPercentIsIgnoredWhileTheStoredOneIsNegative) {
    // A negative stored percent locks the setter: the 25 is dropped and the flag stays clear. It
    // is written straight to the field to reach that state.
    m_doc.m_nOpenSegPercent = -1;
    m_doc.SetOpenSegPercent(25);
    EXPECT_EQ(m_doc.m_nOpenSegPercent, -1);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(ProjectDocument, AutoCalcOpenSegSetsTheOpenSpaceOfTheCurrentPlansOpenRows) {
    m_doc.SetFrame(&m_frame);
    m_doc.AddPlan("Other");
    // AppendRow adds to the current plan and AddPlan makes the new plan current, so this open row
    // belongs to "Other" and must keep its 0.5 later on.
    CRowCollection* elsewhere = m_doc.AppendRow(0, res::IDS_RING_OPEN_SEGMENT,
                                                Values({12, 0.75, 6, 4, 0.5}), nullptr, "", false);
    m_doc.AddPlan("Current");
    CRowCollection* open = m_doc.AppendRow(0, res::IDS_RING_OPEN_SEGMENT,
                                           Values({12, 0.75, 6, 4, 0.5}), nullptr, "", false);
    // A closed ring with a value in the same slot, to show that the row's type decides, not the
    // presence of a number.
    CRowCollection* flat =
        m_doc.AppendRow(0, res::IDS_RING_FLAT, Values({12, 0.75, 6, 4, 0.1}), nullptr, "", false);
    // Stored directly, so the recalculation happens only in the call under test.
    m_doc.m_nOpenSegPercent = 50;
    m_doc.SetModifiedFlag(false);
    m_frame.Clear();

    m_doc.SetAutoCalcOpenSeg(true);

    EXPECT_TRUE(m_doc.m_bAutoCalcOpenSeg);
    EXPECT_TRUE(m_doc.IsModified());
    // The expected figure is worked out on a separate row with the same values and the same 50
    // percent, so the test does not repeat the formula. The type is set first because that gives
    // the row the COpenSegment the cast relies on.
    CRowCollection expected;
    expected.SetType(res::IDS_RING_OPEN_SEGMENT, true);
    expected.m_dValues = open->m_dValues;
    static_cast<COpenSegment*>(expected.m_pSegment.get())->SetOpenSpaceFromPercent(50);
    // Without this, two zeros would also pass as equal.
    EXPECT_GT(open->m_dValues[4], 0.0);
    EXPECT_DOUBLE_EQ(open->m_dValues[4], expected.m_dValues[4]);
    EXPECT_DOUBLE_EQ(flat->m_dValues[4], 0.1);
    EXPECT_DOUBLE_EQ(elsewhere->m_dValues[4], 0.5);
    EXPECT_EQ(m_frame.Calls(), std::vector<std::string>{"UpdateActiveView"});

    m_doc.SetModifiedFlag(false);
    // A value set by hand must survive switching the option off: this marks the document modified
    // but recalculates nothing. Switching it off again is no change and leaves the flag clear.
    open->m_dValues[4] = 0.5;
    m_doc.SetAutoCalcOpenSeg(false);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_DOUBLE_EQ(open->m_dValues[4], 0.5);
    m_doc.SetModifiedFlag(false);
    m_doc.SetAutoCalcOpenSeg(false);
    EXPECT_FALSE(m_doc.IsModified());
}

// ---- Frame refresh

TEST_F(ProjectDocument, RefreshFrameAsksTheFrameInOrder) {
    // Without a frame there is nobody to ask, and the result says so.
    EXPECT_FALSE(m_doc.RefreshFrame(true));

    m_doc.SetFrame(&m_frame);
    EXPECT_TRUE(m_doc.RefreshFrame(false));
    EXPECT_EQ(m_frame.Calls(),
              (std::vector<std::string>{"FillRowPanel", "UpdateRowSpin", "InvalidateFrame"}));

    m_frame.Clear();
    // True adds only the tree rebuild, placed before InvalidateFrame so that the repaint request
    // still comes last.
    EXPECT_TRUE(m_doc.RefreshFrame(true));
    EXPECT_EQ(m_frame.Calls(), (std::vector<std::string>{"FillRowPanel", "UpdateRowSpin",
                                                         "RebuildProjectTree", "InvalidateFrame"}));
}

}  // namespace
