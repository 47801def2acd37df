// The temporary area: folders only the user can enter, unique placeholder files whose names no
// text read from a file can steer out of the folder, and copies that never write through a
// symbolic link.
#include "platform/temp_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "platform/file.h"
#include "scratch_folder.h"
#include "tests/support/list_files.h"

using platform::CopyFile;
using platform::CopyMode;

namespace {

// With no slash in the path, rfind gives npos, and npos + 1 wraps to 0, so the whole text comes
// back. A path ending in a slash gives an empty name.
std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// prefix, six hexadecimal digits, then nothing or '.' and a safe extension.
bool IsPlaceholderName(const std::string& name, const std::string& prefix,
                       const std::string& extension) {
    // rfind with position 0 matches only at the start, so this is a begins-with test. The length
    // test guards the loop's indexing and the substr after it: with the prefix "INS" a name needs
    // at least nine characters.
    if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + 6) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < prefix.size() + 6; ++i) {
        // Only lower-case digits count, so "INS00A1F2.jpg" would be refused.
        if (std::string_view("0123456789abcdef").find(name[i]) == std::string_view::npos) {
            return false;
        }
    }
    // The rest must equal the extension exactly. For "INS00a1f2.jpg" the digits sit at 3 to 8 and
    // the rest, from 9, is ".jpg"; with an empty extension nothing may follow the digits.
    return name.substr(prefix.size() + 6) == extension;
}

// Cuts at the last slash only, so "/a//b" gives "/a/" and not "/a". The tests use this to notice a
// doubled slash as well as a wrong folder.
std::string FolderOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

TEST(TempFiles, PrivateFolderIsMadeInsideTheParentForTheUserAlone) {
    ScratchFolder scratch;
    // The same parent is given without and with a slash at its end. Both must give a path with a
    // single slash before the new name, or FolderOf would return the parent with a slash left on
    // it.
    for (const std::string& parent : {scratch.Path(), scratch.Path() + "/"}) {
        auto folder = platform::MakePrivateTempFolder(parent, "TVO");
        // An assertion that ends the test, because the lines below dereference the optional.
        ASSERT_TRUE(folder.has_value());
        EXPECT_EQ(FolderOf(*folder), scratch.Path());
        EXPECT_EQ(NameOf(*folder).rfind("TVO", 0), 0u);
        EXPECT_TRUE(platform::IsDirectory(*folder));
        EXPECT_EQ(PermissionBits(*folder), 0700u);
    }
}

TEST(TempFiles, PrivateFolderInAMissingParentFails) {
    ScratchFolder scratch;
    EXPECT_FALSE(platform::MakePrivateTempFolder(scratch / "missing", "TVO").has_value());
    // The reason for a failure travels in errno, so it is read before another platform call can
    // change it.
    EXPECT_EQ(errno, ENOENT);
}

TEST(TempFiles, UniqueFileIsAnEmptyPrivatePlaceholderNamedFromPrefixDigitsAndExtension) {
    ScratchFolder folder;
    struct Case {
        const char* extension;
        const char* ending;
    };
    // The leading dot is optional: ".jpg" and "jpg" end alike. A lone dot counts as no extension,
    // and capitals, digits, underscores and hyphens are kept as they are.
    const Case cases[] = {
        {".jpg", ".jpg"}, {"jpg", ".jpg"}, {"", ""}, {".", ""}, {".Tar_1-x", ".Tar_1-x"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        auto path = platform::MakeUniqueTempFile(folder.Path(), "INS", c.extension);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(FolderOf(*path), folder.Path());
        EXPECT_TRUE(IsPlaceholderName(NameOf(*path), "INS", c.ending)) << *path;
        EXPECT_TRUE(platform::FileExists(*path));
        EXPECT_EQ(ReadWholeFile(*path), "");
        EXPECT_EQ(PermissionBits(*path), 0600u);
    }
}

TEST(TempFiles, UniqueFileHandedOverOpenIsWrittenThroughThatDescriptor) {
    ScratchFolder folder;
    // Passing a File as the fourth argument hands the new file over already open, so the caller
    // need not open it again by its name.
    platform::File file;
    auto path = platform::MakeUniqueTempFile(folder.Path(), "PHO", ".jpg", &file);
    ASSERT_TRUE(path.has_value());
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(PermissionBits(*path), 0600u);
    const std::string bytes = "abc";
    EXPECT_EQ(file.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 3);
    // Closed before the file is read back by its path, and the result is checked because closing
    // can report a failed write.
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadWholeFile(*path), bytes);
    // A single entry shows that the bytes went into the placeholder itself and that no second file
    // was made beside it.
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{NameOf(*path)});
}

TEST(TempFiles, ExtensionFromAFileCannotLeadOutOfTheFolder) {
    ScratchFolder scratch;
    // The folder lies one level inside the scratch folder, so a name that climbed out by one "../"
    // would land where the last check of this test looks.
    const std::string folder = scratch / "temp";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // Slashes, backslashes and control characters are dropped, and the dots shrink to one in
    // front: "/../../evil" becomes ".evil" and ".j\p/g" becomes ".jpg". Where only dots and
    // slashes were given, as in "/..", no extension is left.
    const std::pair<const char*, const char*> cases[] = {
        {"/../../evil", ".evil"}, {"./../x", ".x"}, {".j\\p/g", ".jpg"},
        {".a\nb", ".ab"},         {".\x01z", ".z"}, {"/..", ""},
    };
    for (const auto& [extension, ending] : cases) {
        SCOPED_TRACE(extension);
        auto path = platform::MakeUniqueTempFile(folder, "PHO", extension);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(FolderOf(*path), folder);
        EXPECT_TRUE(IsPlaceholderName(NameOf(*path), "PHO", ending)) << *path;
    }
    // Looks at the parent, not at the folder the files were made in: anything beside "temp" would
    // have escaped.
    EXPECT_EQ(FolderEntries(scratch.Path()), std::vector<std::string>{"temp"});
}

TEST(TempFiles, UniqueFilesNeverShareAName) {
    ScratchFolder folder;
    // A set keeps equal paths once, so one repeated name among the 300 would leave it smaller than
    // 300.
    std::set<std::string> names;
    for (int i = 0; i < 300; ++i) {
        auto path = platform::MakeUniqueTempFile(folder.Path(), "BMP", ".bmp");
        ASSERT_TRUE(path.has_value());
        names.insert(*path);
    }
    EXPECT_EQ(names.size(), 300u);
    // Counts the files on disk too, since each returned name must stand for a file of its own.
    EXPECT_EQ(testsupport::ListFiles(folder.Path()).size(), 300u);
}

TEST(TempFiles, UniqueFileInAMissingFolderFails) {
    ScratchFolder folder;
    EXPECT_FALSE(platform::MakeUniqueTempFile(folder / "missing", "INS", ".txt").has_value());
    EXPECT_EQ(errno, ENOENT);
}

TEST(TempFiles, CopyReproducesEveryByteOfALargeFile) {
    ScratchFolder folder;
    std::string bytes;
    for (int i = 0; i < 200000; ++i) {
        // Gives bytes over the whole range, zeros included: i = 1 gives 7919 >> 3 = 989, whose low
        // byte is 221. The largest product, 199999 * 7919, is about 1.58 billion and fits an int;
        // a count much above 271000 would overflow it.
        bytes += static_cast<char>((i * 7919) >> 3);
    }
    WriteWholeFile(folder / "photo.jpg", bytes);
    ASSERT_TRUE(CopyFile(folder / "photo.jpg", folder / "copy.jpg"));
    EXPECT_EQ(ReadWholeFile(folder / "copy.jpg"), bytes);
    // The bits are compared with a constant and not with those of the source: a copy is for the
    // user alone.
    EXPECT_EQ(PermissionBits(folder / "copy.jpg"), 0600u);
}

TEST(TempFiles, CopyNewOnlyLeavesAnExistingDestinationAlone) {
    ScratchFolder folder;
    WriteWholeFile(folder / "from", "new");
    WriteWholeFile(folder / "to", "old");
    // No mode is given here, and an existing destination is refused, so overwriting has to be
    // asked for by name.
    EXPECT_FALSE(CopyFile(folder / "from", folder / "to"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadWholeFile(folder / "to"), "old");
}

TEST(TempFiles, CopyOverwriteReplacesAPlaceholder) {
    ScratchFolder folder;
    WriteWholeFile(folder / "from", "picture bytes");
    auto placeholder = platform::MakeUniqueTempFile(folder.Path(), "SPO", ".png");
    ASSERT_TRUE(placeholder.has_value());
    // Longer than the 13 bytes copied over it, so a copy that did not shorten the file first would
    // leave the tail of this text behind.
    WriteWholeFile(*placeholder, "a longer text that must not survive at the end");
    ASSERT_TRUE(CopyFile(folder / "from", *placeholder, CopyMode::Overwrite));
    EXPECT_EQ(ReadWholeFile(*placeholder), "picture bytes");
}

TEST(TempFiles, CopyNeverWritesThroughASymbolicLink) {
    ScratchFolder folder;
    WriteWholeFile(folder / "from", "attacker's choice");
    WriteWholeFile(folder / "victim", "precious");
    ASSERT_EQ(::symlink((folder / "victim").c_str(), (folder / "link").c_str()), 0);
    // The modes meet the link differently: for NewOnly the name is already taken, while Overwrite
    // may replace a plain file of that name and still has to refuse a link.
    for (CopyMode mode : {CopyMode::NewOnly, CopyMode::Overwrite}) {
        EXPECT_FALSE(CopyFile(folder / "from", folder / "link", mode));
    }
    EXPECT_EQ(ReadWholeFile(folder / "victim"), "precious");
}

TEST(TempFiles, CopyOntoItselfKeepsTheFile) {
    ScratchFolder folder;
    WriteWholeFile(folder / "same", "keep me");
    // Overwrite is the mode that matters here, because emptying the destination before reading
    // would destroy the source, which is the same file.
    EXPECT_FALSE(CopyFile(folder / "same", folder / "same", CopyMode::Overwrite));
    EXPECT_EQ(ReadWholeFile(folder / "same"), "keep me");
}

TEST(TempFiles, FailedCopyLeavesNoFileBehind) {
    ScratchFolder folder;
    EXPECT_FALSE(CopyFile(folder / "missing", folder / "to"));
    EXPECT_EQ(errno, ENOENT);
    // A folder is not a file to copy.
    ASSERT_EQ(::mkdir((folder / "sub").c_str(), 0700), 0);
    EXPECT_FALSE(CopyFile(folder / "sub", folder / "to"));
    // Neither failed copy may leave "to" behind, not even as an empty file.
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"sub"});
    // Nor does a copy given up on the way, and a placeholder it was to fill is left empty.
    WriteWholeFile(folder / "big", std::string(1 << 20, 'x'));
    // Already set before the copy starts, so the outcome does not depend on timing between
    // threads.
    const std::atomic<bool> abandoned{true};
    EXPECT_FALSE(CopyFile(folder / "big", folder / "to", CopyMode::NewOnly, &abandoned));
    EXPECT_EQ(errno, ECANCELED);
    WriteWholeFile(folder / "placeholder", "old");
    EXPECT_FALSE(CopyFile(folder / "big", folder / "placeholder", CopyMode::Overwrite, &abandoned));
    // The old text is gone: an overwrite that is given up does not put back what the file held.
    // Compare the size bound in the next test, which refuses before the placeholder is touched.
    EXPECT_EQ(ReadWholeFile(folder / "placeholder"), "");
    EXPECT_EQ(FolderEntries(folder.Path()),
              (std::vector<std::string>{"big", "placeholder", "sub"}));
}

// A copy bounded by what its file was judged to need holds no more: a larger source is not
// copied at all, and a placeholder it was to fill is left as it was.
TEST(TempFiles, ACopyHoldsNoMoreThanItsBound) {
    ScratchFolder folder;
    WriteWholeFile(folder / "source", std::string(200 * 1024, 'x'));
    const struct {
        std::uint64_t bound;
        bool copies;
    } cases[] = {{200 * 1024, true}, {200 * 1024 - 1, false}, {0, false}, {UINT64_MAX, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bound);
        // Written anew in each round, because a round that copies leaves the source's bytes here,
        // and a refusal is recognised by the 3 bytes of "old".
        WriteWholeFile(folder / "placeholder", "old");
        EXPECT_EQ(CopyFile(folder / "source", folder / "placeholder", CopyMode::Overwrite, nullptr,
                           c.bound),
                  c.copies);
        EXPECT_EQ(ReadWholeFile(folder / "placeholder").size(), c.copies ? 200u * 1024 : 3u);
        if (!c.copies) {
            // Checked before the second copy below, which reports through errno as well.
            EXPECT_EQ(errno, EFBIG);
        }
        // NewOnly needs a free name, which is why the round ends by unlinking "new". Without that,
        // the file from the first round would still be there when the second expects none.
        EXPECT_EQ(CopyFile(folder / "source", folder / "new", CopyMode::NewOnly, nullptr, c.bound),
                  c.copies);
        EXPECT_EQ(::access((folder / "new").c_str(), F_OK) == 0, c.copies);
        ::unlink((folder / "new").c_str());
    }
}

TEST(TempFiles, ListingGivesTheRegularFilesOnlySorted) {
    ScratchFolder folder;
    // Made in reverse order of name, so that a listing in order of creation would not pass as
    // sorted.
    WriteWholeFile(folder / "b.txt", "b");
    WriteWholeFile(folder / "a.jpg", "a");
    ASSERT_EQ(::mkdir((folder / "sub").c_str(), 0700), 0);
    WriteWholeFile(folder / "sub" + "/inner.txt", "not listed");
    // Leads to a regular file, yet must not be listed: the listing judges the entry itself and not
    // what it points to.
    ASSERT_EQ(::symlink((folder / "a.jpg").c_str(), (folder / "link").c_str()), 0);

    EXPECT_EQ(testsupport::ListFiles(folder.Path()),
              (std::vector<std::string>{folder / "a.jpg", folder / "b.txt"}));
    // A missing folder gives an empty list, so callers cannot tell it from an empty folder by the
    // result.
    EXPECT_TRUE(testsupport::ListFiles(folder / "missing").empty());
}

// Sets environment variables for the length of a scope (nullptr removes one) and puts back what
// was there.
class EnvironmentOverride {
public:
    // Each name may be listed once only: a second entry would save the first one's new value as
    // the old one, and the destructor would put that back last.
    EnvironmentOverride(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            // The old value is copied before it is changed, since the pointer from getenv need not
            // outlive setenv. An unset variable is kept as nullopt, apart from one set to an empty
            // text, so that each is restored as it was.
            m_saved.emplace_back(name,
                                 old != nullptr ? std::optional<std::string>(old) : std::nullopt);
            if (value != nullptr) {
                ::setenv(name, value, 1);
            } else {
                ::unsetenv(name);
            }
        }
    }
    ~EnvironmentOverride() {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    // A copy would restore the variables a second time, at the end of its own life, and could undo
    // a later override.
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// Fault guarded here: the documents' folders lay in /tmp, where a cleaner of old files could
// take a photo's only copy during a long session.
TEST(TempFiles, ProgramFolderIsPrivateInTheCacheElseTheRuntimeFolderElseTheTemporaryOne) {
    ScratchFolder scratch;
    // The folder in the shared temporary area carries the user's number, so that several users can
    // each have their own there.
    const std::string uid = std::to_string(::geteuid());
    ASSERT_EQ(::mkdir((scratch / "home").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((scratch / "runtime").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((scratch / "shared").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((scratch / "tmp").c_str(), 0777), 0);
    // Stands in for an unusable folder: nothing can be made beneath a regular file, whatever the
    // user's rights.
    WriteWholeFile(scratch / "file", "not a folder");
    const std::string cache = scratch / "cache";
    const std::string home = scratch / "home";
    const std::string runtime = scratch / "runtime";
    const std::string tmp = scratch / "tmp";
    // The three variables are plain pointers so that nullptr can mean "unset". They point into the
    // strings named above and below, which must therefore outlive the loop.
    struct Case {
        const char* what;
        const char* cache;
        const char* home;
        const char* runtime;
        std::string expected;
    };
    const std::string file = scratch / "file";
    const std::string shared = scratch / "shared";
    // The order is cache, runtime folder, temporary folder. An unset or relative XDG_CACHE_HOME
    // leads to .cache in the home, but one that is set and unusable does not: the fourth case has
    // a good home and still expects the runtime folder.
    const Case cases[] = {
        {"the cache folder, made where missing", cache.c_str(), home.c_str(), runtime.c_str(),
         cache + "/Tornivo/"},
        {"the cache folder in the home", nullptr, home.c_str(), runtime.c_str(),
         home + "/.cache/Tornivo/"},
        {"a relative cache folder is not taken", "relative", home.c_str(), runtime.c_str(),
         home + "/.cache/Tornivo/"},
        {"no cache: the runtime folder", file.c_str(), home.c_str(), runtime.c_str(),
         runtime + "/Tornivo/"},
        {"a runtime folder others may enter is not taken", file.c_str(), home.c_str(),
         shared.c_str(), tmp + "/tornivo-" + uid + "/"},
        {"neither: the temporary folder", file.c_str(), file.c_str(), nullptr,
         tmp + "/tornivo-" + uid + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All four variables are set or removed in each round, so the settings of the machine
        // running the test have no say. They are restored before the next round begins.
        const EnvironmentOverride environment{{"XDG_CACHE_HOME", c.cache},
                                              {"HOME", c.home},
                                              {"XDG_RUNTIME_DIR", c.runtime},
                                              {"TMPDIR", tmp.c_str()}};
        const std::string folder = platform::ProgramTempParent();
        EXPECT_EQ(folder, c.expected);
        // The path ends in a slash, which is cut off here. Should the path be empty, the length
        // wraps and substr still returns an empty text, so the check fails without throwing.
        EXPECT_EQ(PermissionBits(folder.substr(0, folder.size() - 1)), 0700u);
    }
    // A folder of that name that others could enter is made private again.
    ASSERT_EQ(::chmod((cache + "/Tornivo").c_str(), 0755), 0);
    {
        const EnvironmentOverride environment{{"XDG_CACHE_HOME", cache.c_str()}};
        EXPECT_EQ(platform::ProgramTempParent(), cache + "/Tornivo/");
        EXPECT_EQ(PermissionBits(cache + "/Tornivo"), 0700u);
    }
    // A link planted in the shared temporary folder in place of the user's own folder is not
    // taken, and what it leads to is left as it is.
    const std::string open = scratch / "open";
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    // The mode given to mkdir is narrowed by the umask, so chmod sets the exact bits of a shared
    // temporary folder: open to everyone, with the sticky bit.
    ASSERT_EQ(::chmod(open.c_str(), 01777), 0);
    // The link leads back to the open folder itself. If it were followed and made private, that
    // folder's bits would turn from 01777 to 0700, which the last check would show.
    ASSERT_EQ(::symlink(open.c_str(), (open + "/tornivo-" + uid).c_str()), 0);
    const EnvironmentOverride environment{{"XDG_CACHE_HOME", file.c_str()},
                                          {"HOME", file.c_str()},
                                          {"XDG_RUNTIME_DIR", nullptr},
                                          {"TMPDIR", open.c_str()}};
    // With the last choice refused there is nothing to fall back on, and an empty text says so;
    // callers must test for it before adding a file name.
    EXPECT_EQ(platform::ProgramTempParent(), "");
    EXPECT_EQ(PermissionBits(open), 01777u);
}

// The one check of a private folder, which the temporary folders and the sibling socket both
// rely on: only a real folder of the user's that nobody else may enter, never a link to one.
TEST(TempFiles, APrivateFolderIsARealFolderOfTheUsersThatNobodyElseMayEnter) {
    ScratchFolder scratch;
    struct Case {
        const char* name;
        mode_t mode;
        bool isPrivate;
    };
    // One added right is enough to refuse: 0701 lets others only pass through. 0500 shuts everyone
    // else out but is refused too, because its owner cannot write there.
    const Case folders[] = {
        {"own", 0700, true},   {"group", 0750, false},    {"others", 0701, false},
        {"open", 0777, false}, {"readonly", 0500, false},
    };
    for (const Case& c : folders) {
        ASSERT_EQ(::mkdir((scratch / c.name).c_str(), 0700), 0);
        ASSERT_EQ(::chmod((scratch / c.name).c_str(), c.mode), 0);
        EXPECT_EQ(platform::IsPrivateFolder(scratch / c.name), c.isPrivate) << c.name;
        // FolderStatus answers for a real folder whatever its bits, so it succeeds where
        // IsPrivateFolder refuses.
        EXPECT_EQ(platform::FolderStatus(scratch / c.name).has_value(), true) << c.name;
    }
    // Leads to "own", which passed above, so the refusal below can only come from its being a
    // link.
    ASSERT_EQ(::symlink((scratch / "own").c_str(), (scratch / "link").c_str()), 0);
    WriteWholeFile(scratch / "file", "not a folder");
    // Given the bits of a private folder, so that it is refused for being a file and not for its
    // mode.
    ASSERT_EQ(::chmod((scratch / "file").c_str(), 0700), 0);
    for (const char* name : {"link", "file", "missing"}) {
        EXPECT_FALSE(platform::IsPrivateFolder(scratch / name)) << name;
        EXPECT_FALSE(platform::FolderStatus(scratch / name).has_value()) << name;
    }
    ASSERT_EQ(::chmod((scratch / "readonly").c_str(), 0700), 0);
}

// Fault guarded here: a program that was killed left its folder, with copies of every attached
// file, for ever; but a folder of a program still running must never go.
TEST(TempFiles, FoldersNoProgramHoldsGoWithEverythingInThemAndHeldOnesStay) {
    ScratchFolder parent;
    ScratchFolder outside;
    WriteWholeFile(outside / "precious", "stays");

    // Stays alive to the end of the test, and that is what marks its folder as in use while the
    // clean-up runs.
    std::optional<platform::OwnedTempFolder> held =
        platform::MakeOwnedTempFolder(parent.Path(), "TVO");
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(FolderOf(held->Path()), parent.Path());
    EXPECT_EQ(PermissionBits(held->Path()), 0700u);
    WriteWholeFile(held->Path() + "/PHO123456.jpg", "in use");

    // What a killed program leaves: a folder nobody holds, with files, a subfolder and a link.
    std::optional<platform::OwnedTempFolder> killed =
        platform::MakeOwnedTempFolder(parent.Path(), "TVO");
    ASSERT_TRUE(killed.has_value());
    const std::string left = killed->Path();
    // Gives up the hold but leaves the folder on disk, as the end of a killed program would. The
    // path was copied first, for use after the release.
    killed->Release();
    WriteWholeFile(left + "/INS654321.pdf", "left");
    ASSERT_EQ(::mkdir((left + "/sub").c_str(), 0700), 0);
    WriteWholeFile(left + "/sub/deeper.txt", "left");
    ASSERT_EQ(::symlink((outside / "precious").c_str(), (left + "/link").c_str()), 0);
    // Clearing the folder must remove both links as links: following this one would delete
    // "precious" along with its folder.
    ASSERT_EQ(::symlink(outside.Path().c_str(), (left + "/folder-link").c_str()), 0);

    // Two bystanders: a folder without the prefix, and below it a file that has the prefix but is
    // not a folder.
    ASSERT_EQ(::mkdir((parent / "Other").c_str(), 0700), 0);
    WriteWholeFile(parent / "TVOfile", "not a folder");

    // The result counts the folders removed: one, as the held folder and the two bystanders stay.
    EXPECT_EQ(platform::RemoveAbandonedTempFolders(parent.Path(), "TVO"), 1);
    EXPECT_FALSE(platform::IsDirectory(left));
    EXPECT_EQ(ReadWholeFile(held->Path() + "/PHO123456.jpg"), "in use");
    EXPECT_EQ(ReadWholeFile(outside / "precious"), "stays");
    EXPECT_TRUE(platform::IsDirectory(parent / "Other"));
    EXPECT_TRUE(platform::FileExists(parent / "TVOfile"));
    // A second run finds nothing more to take, and the held folder is still passed over.
    EXPECT_EQ(platform::RemoveAbandonedTempFolders(parent.Path(), "TVO"), 0);

    EXPECT_TRUE(platform::FreeSpace(parent.Path()).has_value());
    EXPECT_FALSE(platform::FreeSpace(parent / "missing").has_value());
}

TEST(TempFiles, EmptiedFolderCanBeRemovedButAFullOneCannot) {
    ScratchFolder scratch;
    auto folder = platform::MakePrivateTempFolder(scratch.Path(), "TVO");
    ASSERT_TRUE(folder.has_value());
    auto file = platform::MakeUniqueTempFile(*folder, "INS", ".pdf");
    ASSERT_TRUE(file.has_value());

    EXPECT_FALSE(platform::RemoveEmptyFolder(*folder));
    EXPECT_TRUE(platform::IsDirectory(*folder));
    for (const std::string& path : testsupport::ListFiles(*folder)) {
        EXPECT_TRUE(platform::DeleteFile(path));
    }
    // The loop has already deleted this file, and deleting a missing one reports failure.
    EXPECT_FALSE(platform::DeleteFile(*file));
    EXPECT_TRUE(platform::RemoveEmptyFolder(*folder));
    EXPECT_FALSE(platform::IsDirectory(*folder));
}

TEST(TempFiles, DeletingALinkLeavesWhatItPointsTo) {
    ScratchFolder folder;
    WriteWholeFile(folder / "target", "stays");
    ASSERT_EQ(::symlink((folder / "target").c_str(), (folder / "link").c_str()), 0);
    EXPECT_TRUE(platform::DeleteFile(folder / "link"));
    EXPECT_EQ(ReadWholeFile(folder / "target"), "stays");
}

TEST(TempFiles, ExistenceTestsTellFilesFromFolders) {
    ScratchFolder folder;
    WriteWholeFile(folder / "file", "x");
    EXPECT_TRUE(platform::FileExists(folder / "file"));
    EXPECT_FALSE(platform::IsDirectory(folder / "file"));
    // FileExists means a file and not just any entry, so a folder gives false; for a missing path
    // both tests give false.
    EXPECT_FALSE(platform::FileExists(folder.Path()));
    EXPECT_TRUE(platform::IsDirectory(folder.Path()));
    EXPECT_FALSE(platform::FileExists(folder / "missing"));
    EXPECT_FALSE(platform::IsDirectory(folder / "missing"));
}

}  // namespace
