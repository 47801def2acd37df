// The program's registry key kept in an INI file: typed values survive a round trip, and a
// missing, corrupt or unwritable file never stops the program, it only gives no values.
#include "platform/qt/settings_registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::kProgramKey;
using platform::RegistryValue;
using platform::SettingsRegistry;

namespace {

class SettingsRegistryTest : public testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "tornivo-reg.XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        m_dir = templ;
        m_file = (m_dir / "Tornivo, LLC" / "Tornivo.conf").string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(m_dir, fs::perms::owner_all, ec);
        fs::remove_all(m_dir, ec);
    }

    fs::path m_dir;
    std::string m_file;
};

TEST_F(SettingsRegistryTest, TypedValuesComeBackFromAnotherInstanceOnTheSameFile) {
    const RegistryValue values[] = {
        RegistryValue::MakeText("0.125000"),
        RegistryValue::MakeText(""),
        RegistryValue::MakeText("a, \"quoted\" text; with = signs\\and/slashes"),
        RegistryValue::MakeNumber(0),
        RegistryValue::MakeNumber(4294967295u),
        RegistryValue::MakeMultiText({}),
        RegistryValue::MakeMultiText({"Padauk"}),
        RegistryValue::MakeMultiText({"Bubinga, African", "", "Cocobolo \"fine\"", "Pau Ferro"}),
        RegistryValue::MakeText("Chakte-kok \u00e9b\u00e8ne"),
    };
    {
        SettingsRegistry writer(m_file);
        ASSERT_TRUE(writer.CreateKey(kProgramKey));
        for (size_t i = 0; i < std::size(values); ++i) {
            ASSERT_TRUE(writer.SetValue(kProgramKey, "Value " + std::to_string(i), values[i]));
        }
    }
    SettingsRegistry reader(m_file);
    for (size_t i = 0; i < std::size(values); ++i) {
        auto read = reader.QueryValue(kProgramKey, "Value " + std::to_string(i));
        ASSERT_TRUE(read.has_value()) << i;
        EXPECT_EQ(*read, values[i]) << i;
    }
}

TEST_F(SettingsRegistryTest, SubkeysAndValueNamesWithSeparatorsStayApart) {
    SettingsRegistry reg(m_file);
    const std::string recent = std::string(kProgramKey) + "\\Recent File List";
    ASSERT_TRUE(reg.SetValue(recent, "File1", RegistryValue::MakeText("/home/a/bowl.tvo")));
    ASSERT_TRUE(reg.SetValue(kProgramKey, "File1", RegistryValue::MakeNumber(7)));
    ASSERT_TRUE(reg.SetValue(kProgramKey, "a/b\\c", RegistryValue::MakeNumber(8)));

    SettingsRegistry again(m_file);
    EXPECT_EQ(again.QueryValue(recent, "File1")->text, "/home/a/bowl.tvo");
    EXPECT_EQ(again.QueryValue(kProgramKey, "File1")->number, 7u);
    EXPECT_EQ(again.QueryValue(kProgramKey, "a/b\\c")->number, 8u);
    EXPECT_FALSE(again.QueryValue(kProgramKey, "a").has_value());
}

TEST_F(SettingsRegistryTest, OnlyTheProgramsKeysCanBeUsed) {
    SettingsRegistry reg(m_file);
    EXPECT_TRUE(reg.CreateKey(platform::kMakerKey));
    EXPECT_TRUE(reg.CreateKey("software\\tornivo, llc\\tornivo"));
    EXPECT_FALSE(reg.CreateKey("Software\\Other"));
    EXPECT_FALSE(reg.SetValue("Software\\Other", "x", RegistryValue::MakeNumber(1)));
    EXPECT_FALSE(reg.QueryValue("Software\\Tornivo, LLC\\TornivoX", "x").has_value());
}

TEST_F(SettingsRegistryTest, DeletedValueIsGone) {
    SettingsRegistry reg(m_file);
    ASSERT_TRUE(reg.SetValue(kProgramKey, "Display", RegistryValue::MakeNumber(2)));
    EXPECT_TRUE(reg.DeleteValue(kProgramKey, "Display"));
    EXPECT_FALSE(reg.DeleteValue(kProgramKey, "Display"));
    EXPECT_FALSE(SettingsRegistry(m_file).QueryValue(kProgramKey, "Display").has_value());
}

TEST_F(SettingsRegistryTest, MissingFileGivesNoValues) {
    SettingsRegistry reg(m_file);
    EXPECT_FALSE(reg.QueryValue(kProgramKey, "Saw Kerf").has_value());
}

TEST_F(SettingsRegistryTest, ValuesNotWrittenByUsReadAsMissing) {
    fs::create_directories(fs::path(m_file).parent_path());
    std::ofstream(m_file) << "[General]\nDisplay=3\nSaw%20Kerf=dword, notanumber\n"
                          << "Centering%20Hole=sz\n\x01\x02\xff garbage line\n";
    SettingsRegistry reg(m_file);
    EXPECT_FALSE(reg.QueryValue(kProgramKey, "Display").has_value());
    EXPECT_FALSE(reg.QueryValue(kProgramKey, "Saw Kerf").has_value());
    EXPECT_FALSE(reg.QueryValue(kProgramKey, "Centering Hole").has_value());
    // The store still takes new values; a file it could not parse is kept aside.
    EXPECT_TRUE(reg.SetValue(kProgramKey, "Display", RegistryValue::MakeNumber(4)));
    EXPECT_EQ(SettingsRegistry(m_file).QueryValue(kProgramKey, "Display")->number, 4u);
    EXPECT_TRUE(fs::exists(m_file + ".damaged"));
    EXPECT_EQ(reg.TakeNotice(), "Cannot read the settings in " + m_file +
                                    ": its contents cannot be read. It is kept as " + m_file +
                                    ".damaged, and the program starts with its default settings.");
}

TEST_F(SettingsRegistryTest, UnwritableFolderMakesWritesFailQuietly) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes anywhere";
    }
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
    SettingsRegistry reg(m_file);
    EXPECT_FALSE(reg.SetValue(kProgramKey, "Display", RegistryValue::MakeNumber(4)));
}

// Fault guarded here: a named pipe in place of the file held the start in open() for ever,
// before main(), with no window and no word. Whatever is there but a regular file (or a link to
// one) is never opened: it is kept aside, the user is told once, and the settings work again.
TEST_F(SettingsRegistryTest, AnythingButARegularFileIsSetAsideUnopenedAndToldOnce) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const std::string target = (m_dir / "elsewhere").string();
    const Case cases[] = {
        {"named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "it is a named pipe, not a file"},
        {"folder", [](const std::string& p) { fs::create_directories(p + "/inside"); },
         "it is a folder, not a file"},
        {"link to a named pipe",
         [&target](const std::string& p) {
             ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
             ASSERT_EQ(::symlink(target.c_str(), p.c_str()), 0);
         },
         "it is a named pipe, not a file"},
        {"link to a device",
         [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); },
         "it is a device, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_dir);
        fs::create_directories(fs::path(m_file).parent_path());
        c.make(m_file);
        const auto made = fs::symlink_status(m_file).type();

        SettingsRegistry reg(m_file);
        EXPECT_FALSE(reg.QueryValue(kProgramKey, "Display").has_value());
        const std::string told = reg.TakeNotice();
        EXPECT_EQ(told, "Cannot read the settings in " + m_file + ": " + c.reason +
                            ". It is kept as " + m_file +
                            ".damaged, and the program starts with its default settings.");
        EXPECT_EQ(reg.TakeNotice(), "");
        EXPECT_EQ(fs::symlink_status(m_file + ".damaged").type(), made);
        EXPECT_TRUE(reg.SetValue(kProgramKey, "Display", RegistryValue::MakeNumber(4)));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(m_file)));
        SettingsRegistry again(m_file);
        EXPECT_EQ(again.QueryValue(kProgramKey, "Display")->number, 4u);
        EXPECT_EQ(again.TakeNotice(), "");
    }
}

// What cannot be moved aside is not read either: the store keeps nothing, and says so.
TEST_F(SettingsRegistryTest, ANamedPipeThatCannotBeSetAsideIsNeverRead) {
    // A folder holding something where the pipe would go: not even root moves the pipe there.
    fs::create_directories(m_file + ".damaged/kept");
    ASSERT_EQ(::mkfifo(m_file.c_str(), 0600), 0);
    SettingsRegistry reg(m_file);
    EXPECT_FALSE(reg.QueryValue(kProgramKey, "Display").has_value());
    EXPECT_FALSE(reg.SetValue(kProgramKey, "Display", RegistryValue::MakeNumber(4)));
    EXPECT_FALSE(reg.DeleteValue(kProgramKey, "Display"));
    EXPECT_NE(reg.TakeNotice().find("it is a named pipe, not a file. The program starts with its "
                                    "default settings and keeps none."),
              std::string::npos);
    EXPECT_TRUE(fs::is_fifo(m_file));
    EXPECT_TRUE(fs::exists(m_file + ".damaged/kept"));
}

// Fault guarded here: a file carrying a million recent-file entries was parsed whole at every
// start (712 MB, seconds) and written back whole at every change. Only the list's own values are
// kept; every other value, in whatever form the file holds it, stays as it was.
TEST_F(SettingsRegistryTest, ARecentListKeepsOnlyItsOwnEntriesAndEverythingElseStays) {
    const SettingsRegistry::KeptList recent{platform::kRecentFileListKey, "File", 6};
    fs::create_directories(fs::path(m_file).parent_path());
    const std::vector<std::string> species = {"Bubinga, African", "", "Cocobolo \"fine\"",
                                              "Pau Ferro\tD255\t/a b/c.png\t2\t1.5"};
    {
        SettingsRegistry writer(m_file);
        ASSERT_TRUE(
            writer.SetValue(kProgramKey, "CustomSpecies", RegistryValue::MakeMultiText(species)));
        ASSERT_TRUE(writer.SetValue(kProgramKey, "Saw Kerf", RegistryValue::MakeText("0.250000")));
        ASSERT_TRUE(writer.SetValue(std::string(kProgramKey) + "\\Other List", "File9",
                                    RegistryValue::MakeText("kept")));
    }
    std::string text;
    {
        std::ifstream in(m_file);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ostringstream list;
    list << "[Recent%20File%20List]\n";
    for (int i = 1; i <= 20000; ++i) {
        if (i != 3 && i != 6) {  // those two come in other forms below
            list << "File" << i << "=sz, /home/u/bowl" << i << ".tvo\n";
        }
    }
    // Forms a hand edit or another writer may leave: a value in the list's own section under
    // another name, one that goes on in the next line, the list's values reached from [General],
    // a comment, and a second section of the same list.
    list << "File01=sz, /zero.tvo\nFile7=sz, /a\\\nFile1=sz, /not-a-value.tvo\n"
         << "; File8 is a comment\n[General]\nRecent%20File%20List\\File9=sz, /g.tvo\n"
         << "Recent%20File%20List\\File3=sz, /three.tvo\n"
         << "[Recent File List]\nFile12=sz, /twelve.tvo\nFile6=sz, /six.tvo\nFile 4=sz, /x\n";
    std::ofstream(m_file, std::ios::app) << list.str();

    SettingsRegistry reg(m_file, recent);
    EXPECT_EQ(reg.TakeNotice(), "");
    const std::string key(platform::kRecentFileListKey);
    EXPECT_EQ(reg.QueryValue(key, "File1")->text, "/home/u/bowl1.tvo");
    EXPECT_EQ(reg.QueryValue(key, "File2")->text, "/home/u/bowl2.tvo");
    EXPECT_EQ(reg.QueryValue(key, "File3")->text, "/three.tvo");
    EXPECT_EQ(reg.QueryValue(key, "File6")->text, "/six.tvo");
    for (const char* gone : {"File7", "File9", "File12", "File20000", "File01", "File 4"}) {
        EXPECT_FALSE(reg.QueryValue(key, gone).has_value()) << gone;
    }
    EXPECT_EQ(reg.QueryValue(kProgramKey, "CustomSpecies")->texts, species);
    EXPECT_EQ(reg.QueryValue(kProgramKey, "Saw Kerf")->text, "0.250000");
    EXPECT_EQ(reg.QueryValue(std::string(kProgramKey) + "\\Other List", "File9")->text, "kept");

    // The file itself was written short, and what is left is not written again.
    const auto size = fs::file_size(m_file);
    EXPECT_LT(size, text.size() + 1024);
    const auto written = fs::last_write_time(m_file);
    const auto inode = [this] {
        struct stat info {};
        ::stat(m_file.c_str(), &info);
        return info.st_ino;
    };
    const auto before = inode();
    SettingsRegistry again(m_file, recent);
    EXPECT_EQ(again.QueryValue(key, "File6")->text, "/six.tvo");
    EXPECT_EQ(fs::last_write_time(m_file), written);
    EXPECT_EQ(inode(), before);
}

// Fault guarded here: a 200 MB file of keys the program does not know held the start for 19 s
// and was written back whole at exit. The program writes well under 64 KB of settings; a file of
// which more than 2 MB would be kept is set aside unparsed, and read no further than that.
TEST_F(SettingsRegistryTest, AFileFarBeyondWhatTheProgramWritesIsSetAsideAndToldOnce) {
    const SettingsRegistry::KeptList recent{platform::kRecentFileListKey, "File", 6};
    const std::size_t bound = SettingsRegistry::kMaxFileBytes;
    const std::string unknown = "Unknown%20Key=sz, a value the program never wrote\n";
    const auto lines = [](const std::string& line, std::size_t bytes) {
        std::string text;
        while (text.size() < bytes) {
            text += line;
        }
        return text;
    };
    const std::string display = "[General]\nDisplay=dword, 4\n";
    const std::string recentHead = "[Recent%20File%20List]\nFile1=sz, /one.tvo\n";
    const struct {
        const char* what;
        std::string text;
        bool keptList;
        bool setAside;
    } cases[] = {
        {"a file just within the bound", display + lines(unknown, bound - 2 * unknown.size()), true,
         false},
        {"unknown keys just beyond the bound", display + lines(unknown, bound + 1), true, true},
        {"unknown keys beyond the bound, with no list to drop", display + lines(unknown, bound + 1),
         false, true},
        {"a recent list grown far beyond the bound, the rest small",
         display + recentHead + lines("File99=sz, /home/u/bowl.tvo\n", 3 * bound), true, false},
        {"a single line longer than the bound", display + "Huge=sz, " + std::string(bound + 1, 'x'),
         true, true},
        {"a line of the list longer than the bound",
         display + recentHead + "File7=sz, " + std::string(bound + 1, 'x') + "\n", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_dir);
        fs::create_directories(fs::path(m_file).parent_path());
        std::ofstream(m_file, std::ios::binary) << c.text;

        SettingsRegistry reg(m_file, c.keptList ? std::optional(recent) : std::nullopt);
        const std::string told = reg.TakeNotice();
        EXPECT_EQ(reg.TakeNotice(), "");
        if (c.setAside) {
            EXPECT_EQ(told, "Cannot read the settings in " + m_file +
                                ": it holds over 2 MB, far more than the program's settings. It "
                                "is kept as " +
                                m_file +
                                ".damaged, and the program starts with its default "
                                "settings.");
            EXPECT_EQ(fs::file_size(m_file + ".damaged"), c.text.size());
            EXPECT_FALSE(reg.QueryValue(kProgramKey, "Display").has_value());
            EXPECT_TRUE(reg.SetValue(kProgramKey, "Display", RegistryValue::MakeNumber(2)));
            EXPECT_LT(fs::file_size(m_file), 64u * 1024);
        } else {
            EXPECT_EQ(told, "");
            EXPECT_EQ(reg.QueryValue(kProgramKey, "Display")->number, 4u);
            EXPECT_LE(fs::file_size(m_file), bound);
            EXPECT_FALSE(fs::exists(m_file + ".damaged"));
        }
    }
}

// The bound over files drawn at random: whatever mixture of the program's values, keys it does
// not know and surplus entries of its recent list a file holds, it is set aside exactly when what
// would be kept of it passes the bound, and otherwise read with what it would keep.
TEST_F(SettingsRegistryTest, AFileIsSetAsideExactlyWhenWhatWouldBeKeptPassesTheBound) {
    const SettingsRegistry::KeptList recent{platform::kRecentFileListKey, "File", 6};
    std::mt19937 random(1108);
    for (int round = 0; round < 12; ++round) {
        std::string text = "[General]\nDisplay=dword, 4\n";
        std::size_t kept = text.size();
        std::string section = "General";
        // Blocks of lines of one kind, sized from a few bytes to well beyond the bound.
        const int blocks = 1 + static_cast<int>(random() % 4);
        for (int b = 0; b < blocks; ++b) {
            const bool surplus = random() % 2 == 0;
            const std::string wanted = surplus ? "Recent%20File%20List" : "Other";
            if (section != wanted) {
                const std::string header = "[" + wanted + "]\n";
                text += header;
                kept += header.size();
                section = wanted;
            }
            const std::size_t bytes = std::uniform_int_distribution<std::size_t>(
                1, SettingsRegistry::kMaxFileBytes * 3 / 4)(random);
            const std::size_t start = text.size();
            for (int i = 7; text.size() - start < bytes; ++i) {
                text += (surplus ? "File" : "Key") + std::to_string(i) + "=sz, /bowl.tvo\n";
            }
            if (!surplus) {
                kept += text.size() - start;
            }
        }
        const bool expectAside =
            text.size() > SettingsRegistry::kMaxFileBytes && kept > SettingsRegistry::kMaxFileBytes;
        SCOPED_TRACE("round " + std::to_string(round) + ": " + std::to_string(text.size()) +
                     " bytes, " + std::to_string(kept) + " kept");
        fs::remove_all(m_dir);
        fs::create_directories(fs::path(m_file).parent_path());
        std::ofstream(m_file, std::ios::binary) << text;

        SettingsRegistry reg(m_file, recent);
        EXPECT_EQ(reg.TakeNotice().empty(), !expectAside);
        EXPECT_EQ(fs::exists(m_file + ".damaged"), expectAside);
        if (!expectAside) {
            EXPECT_EQ(reg.QueryValue(kProgramKey, "Display")->number, 4u);
            EXPECT_LE(fs::file_size(m_file), SettingsRegistry::kMaxFileBytes);
        }
    }
}

TEST(SettingsRegistryPath, FollowsXdgConfigHome) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old != nullptr ? old : "";
    setenv("XDG_CONFIG_HOME", "/some/where", 1);
    EXPECT_EQ(SettingsRegistry::DefaultFilePath(), "/some/where/Tornivo, LLC/Tornivo.conf");
    if (old != nullptr) {
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
