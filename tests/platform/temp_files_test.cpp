// The temporary area: folders only the user can enter, unique placeholder files whose names no
// text read from a file can steer out of the folder, and copies that never write through a
// symbolic link.
#include "platform/temp_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include "scratch_folder.h"

using platform::CopyFile;
using platform::CopyMode;

namespace {

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// prefix, six hexadecimal digits, then nothing or '.' and a safe extension.
bool IsPlaceholderName(const std::string& name, const std::string& prefix,
                       const std::string& extension) {
    if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + 6) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < prefix.size() + 6; ++i) {
        if (std::string_view("0123456789abcdef").find(name[i]) == std::string_view::npos) {
            return false;
        }
    }
    return name.substr(prefix.size() + 6) == extension;
}

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

TEST(TempFiles, PrivateFolderIsMadeInsideTheParentForTheUserAlone) {
    ScratchFolder scratch;
    for (const std::string& parent : {scratch.Path(), scratch.Path() + "/"}) {
        auto folder = platform::MakePrivateTempFolder(parent, "TVO");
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
    EXPECT_EQ(errno, ENOENT);
}

TEST(TempFiles, UniqueFileIsAnEmptyPrivatePlaceholderNamedFromPrefixDigitsAndExtension) {
    ScratchFolder folder;
    struct Case {
        const char* extension;
        const char* ending;
    };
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

TEST(TempFiles, ExtensionFromAFileCannotLeadOutOfTheFolder) {
    ScratchFolder scratch;
    const std::string folder = scratch / "temp";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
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
    EXPECT_EQ(FolderEntries(scratch.Path()), std::vector<std::string>{"temp"});
}

TEST(TempFiles, UniqueFilesNeverShareAName) {
    ScratchFolder folder;
    std::set<std::string> names;
    for (int i = 0; i < 300; ++i) {
        auto path = platform::MakeUniqueTempFile(folder.Path(), "BMP", ".bmp");
        ASSERT_TRUE(path.has_value());
        names.insert(*path);
    }
    EXPECT_EQ(names.size(), 300u);
    EXPECT_EQ(platform::ListFiles(folder.Path()).size(), 300u);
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
        bytes += static_cast<char>((i * 7919) >> 3);
    }
    WriteWholeFile(folder / "photo.jpg", bytes);
    ASSERT_TRUE(CopyFile(folder / "photo.jpg", folder / "copy.jpg"));
    EXPECT_EQ(ReadWholeFile(folder / "copy.jpg"), bytes);
    EXPECT_EQ(PermissionBits(folder / "copy.jpg"), 0600u);
}

TEST(TempFiles, CopyNewOnlyLeavesAnExistingDestinationAlone) {
    ScratchFolder folder;
    WriteWholeFile(folder / "from", "new");
    WriteWholeFile(folder / "to", "old");
    EXPECT_FALSE(CopyFile(folder / "from", folder / "to"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadWholeFile(folder / "to"), "old");
}

TEST(TempFiles, CopyOverwriteReplacesAPlaceholder) {
    ScratchFolder folder;
    WriteWholeFile(folder / "from", "picture bytes");
    auto placeholder = platform::MakeUniqueTempFile(folder.Path(), "SPO", ".png");
    ASSERT_TRUE(placeholder.has_value());
    WriteWholeFile(*placeholder, "a longer text that must not survive at the end");
    ASSERT_TRUE(CopyFile(folder / "from", *placeholder, CopyMode::Overwrite));
    EXPECT_EQ(ReadWholeFile(*placeholder), "picture bytes");
}

TEST(TempFiles, CopyNeverWritesThroughASymbolicLink) {
    ScratchFolder folder;
    WriteWholeFile(folder / "from", "attacker's choice");
    WriteWholeFile(folder / "victim", "precious");
    ASSERT_EQ(::symlink((folder / "victim").c_str(), (folder / "link").c_str()), 0);
    for (CopyMode mode : {CopyMode::NewOnly, CopyMode::Overwrite}) {
        EXPECT_FALSE(CopyFile(folder / "from", folder / "link", mode));
    }
    EXPECT_EQ(ReadWholeFile(folder / "victim"), "precious");
}

TEST(TempFiles, CopyOntoItselfKeepsTheFile) {
    ScratchFolder folder;
    WriteWholeFile(folder / "same", "keep me");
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
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"sub"});
}

TEST(TempFiles, ListingGivesTheRegularFilesOnlySorted) {
    ScratchFolder folder;
    WriteWholeFile(folder / "b.txt", "b");
    WriteWholeFile(folder / "a.jpg", "a");
    ASSERT_EQ(::mkdir((folder / "sub").c_str(), 0700), 0);
    WriteWholeFile(folder / "sub" + "/inner.txt", "not listed");
    ASSERT_EQ(::symlink((folder / "a.jpg").c_str(), (folder / "link").c_str()), 0);

    EXPECT_EQ(platform::ListFiles(folder.Path()),
              (std::vector<std::string>{folder / "a.jpg", folder / "b.txt"}));
    EXPECT_TRUE(platform::ListFiles(folder / "missing").empty());
}

TEST(TempFiles, EmptiedFolderCanBeRemovedButAFullOneCannot) {
    ScratchFolder scratch;
    auto folder = platform::MakePrivateTempFolder(scratch.Path(), "TVO");
    ASSERT_TRUE(folder.has_value());
    auto file = platform::MakeUniqueTempFile(*folder, "INS", ".pdf");
    ASSERT_TRUE(file.has_value());

    EXPECT_FALSE(platform::RemoveEmptyFolder(*folder));
    EXPECT_TRUE(platform::IsDirectory(*folder));
    for (const std::string& path : platform::ListFiles(*folder)) {
        EXPECT_TRUE(platform::DeleteFile(path));
    }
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
    EXPECT_FALSE(platform::FileExists(folder.Path()));
    EXPECT_TRUE(platform::IsDirectory(folder.Path()));
    EXPECT_FALSE(platform::FileExists(folder / "missing"));
    EXPECT_FALSE(platform::IsDirectory(folder / "missing"));
}

}  // namespace
