// The program's registry key kept in an INI file: typed values survive a round trip, and a
// missing, corrupt or unwritable file never stops the program, it only gives no values.
#include "platform/qt/settings_registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
}

TEST_F(SettingsRegistryTest, UnwritableFolderMakesWritesFailQuietly) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes anywhere";
    }
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
    SettingsRegistry reg(m_file);
    EXPECT_FALSE(reg.SetValue(kProgramKey, "Display", RegistryValue::MakeNumber(4)));
}

TEST_F(SettingsRegistryTest, FolderInPlaceOfTheFileGivesNoValuesAndRefusesWrites) {
    fs::create_directories(m_file);
    SettingsRegistry reg(m_file);
    EXPECT_FALSE(reg.QueryValue(kProgramKey, "Display").has_value());
    EXPECT_FALSE(reg.SetValue(kProgramKey, "Display", RegistryValue::MakeNumber(4)));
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
