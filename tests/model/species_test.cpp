/*
 * Checks the species catalogue's list, its lookups by name and the strings in which user species
 * are stored. Most tests fill an in-memory registry, build a catalogue, which reads the strings as
 * it is constructed, then change the list and compare what a save writes back. A node's flags
 * decide its fate: 0 marks a built-in row, custom species are stored, and project species last for
 * the run. A save writes when the catalogue is marked changed, and a changed catalogue also saves
 * when it is destroyed, so several tests put it in an inner scope before looking at the store.
 */
#include "model/species.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/model_text.h"
#include "platform/memory_registry.h"

namespace {

using Node = cSpecies::CSPECIESNODE;

// The value under the program key that holds the user species, one string for each.
constexpr std::string_view kValue = "CustomSpecies";

// An image file that exists for as long as the test needs it.
class TempImage {
public:
    // The process id keeps test processes that run side by side off each other's files; within one
    // process each live image needs its own stem. The content need not be a picture, because
    // reading and saving the catalogue work with the path alone.
    explicit TempImage(const std::string& stem) {
        m_path = (std::filesystem::temp_directory_path() /
                  (stem + "_" + std::to_string(getpid()) + ".png"))
                     .string();
        std::ofstream(m_path) << "not really a picture";
    }
    ~TempImage() { std::filesystem::remove(m_path); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// The fixture holds the store but no catalogue. Each test builds its own, since the strings have
// to be in the store before the constructor reads them.
class SpeciesStore : public ::testing::Test {
protected:
    // Replaces the whole value, so the tests that loop over cases can call it again for each
    // round. It has no effect on a catalogue that is already built.
    void Store(std::vector<std::string> strings) {
        m_store.CreateKey(platform::kProgramKey);
        m_store.SetValue(platform::kProgramKey, kValue,
                         platform::RegistryValue::MakeMultiText(std::move(strings)));
    }
    // An empty optional means that the value is not there at all, which differs from a stored list
    // without strings.
    std::optional<platform::RegistryValue> Stored() {
        return m_store.QueryValue(platform::kProgramKey, kValue);
    }
    // Collects every node that is not built in, custom and project species alike, in list order.
    // The pointers lead into the catalogue's own list, so they must not be used after the
    // catalogue ends or the node is deleted.
    static std::vector<const Node*> UserSpecies(const cSpecies& species) {
        std::vector<const Node*> nodes;
        for (const Node& node : species.m_species) {
            if (node.nFlags != 0) {
                nodes.push_back(&node);
            }
        }
        return nodes;
    }

    platform::MemoryRegistry m_store;
};

TEST(SpeciesTable, HoldsSixtyFiveRowsInCatalogueOrderEachWithItsOwnTexture) {
    ASSERT_EQ(kBuiltInSpecies.size(), 65u);
    EXPECT_STREQ(kBuiltInSpecies.front().pszName, "Ash");
    EXPECT_STREQ(kBuiltInSpecies.back().pszName, "Ziricote");
    EXPECT_STREQ(kBuiltInSpecies[52].pszName, "Sycamore");
    EXPECT_STREQ(kBuiltInSpecies[53].pszName, "See Instructions");
    EXPECT_STREQ(kBuiltInSpecies[54].pszName, "Tambootie");

    std::set<int> ids;
    for (const SpeciesRow& row : kBuiltInSpecies) {
        // Number 0 means no texture and is left out of the uniqueness check. "See Instructions" is
        // the one such row, which leaves 64 distinct numbers for 65 rows.
        if (row.nBitmapId != 0) {
            EXPECT_TRUE(ids.insert(row.nBitmapId).second) << row.pszName;
        }
    }
    EXPECT_EQ(ids.size(), 64u);
    EXPECT_EQ(kBuiltInSpecies[53].nBitmapId, 0);
    EXPECT_EQ(kBuiltInSpecies[53].crColor, kBuiltInSpecies[0].crColor);
    // The number the registry and project files carry: red + 256 green + 65536 blue.
    EXPECT_EQ(kBuiltInSpecies[58].crColor, 152u + 256u * 112u + 65536u * 107u);
}

TEST_F(SpeciesStore, EmptyStoreGivesTheBuiltInSpeciesInTableOrderUnchanged) {
    cSpecies species(m_store);
    ASSERT_EQ(species.m_species.size(), kBuiltInSpecies.size());
    // The sizes were asserted equal just before, so stepping through the table beside the list
    // cannot run past its end.
    auto row = kBuiltInSpecies.begin();
    for (const Node& node : species.m_species) {
        EXPECT_EQ(node.strName, row->pszName);
        EXPECT_EQ(node.crColor, row->crColor);
        EXPECT_EQ(node.nBitmapId, row->nBitmapId);
        EXPECT_EQ(node.nFlags, 0);
        EXPECT_FALSE(node.bTextured);
        ++row;
    }
    EXPECT_FALSE(species.IsDirty());
}

TEST_F(SpeciesStore, FindIgnoresCaseButBitmapIdNeedsTheExactName) {
    cSpecies species(m_store);
    // Find and GetColor accept any case, while GetBitmapId gives 0 for "walnut" and 181 for
    // "Walnut". The drawing code relies on this difference when it chooses between a solid and a
    // patterned brush.
    auto walnut = species.Find("walnut");
    ASSERT_NE(walnut, species.m_species.end());
    EXPECT_EQ(walnut->strName, "Walnut");
    EXPECT_EQ(species.GetColor("WALNUT"), RGB(152, 112, 107));
    EXPECT_EQ(species.GetBitmapId("walnut"), 0);
    EXPECT_EQ(species.GetBitmapId("Walnut"), 181);

    EXPECT_EQ(species.Find("Bogwood"), species.m_species.end());
    // An unknown name gives colour 0, which is also plain black, so a caller that must know
    // whether the species exists has to use Find or Contains.
    EXPECT_EQ(species.GetColor("Bogwood"), 0u);
    EXPECT_EQ(species.GetBitmapId("Bogwood"), 0);
    EXPECT_EQ(species.GetColor(nullptr), 0u);
    EXPECT_FALSE(species.Contains(nullptr));
}

// Lookups go through an index of the names (a scan of the list made reading 80k project species
// take 21 s). Whatever changes the list, the index answers as a scan of the list in order does.
TEST_F(SpeciesStore, TheIndexOfNamesAnswersAsAScanAfterEveryChangeOfTheList) {
    cSpecies species(m_store);
    // Spellings that differ in case, names that come and go during the steps, and the empty name.
    // The whole set is checked after every step, so a name that has just left the list is asked
    // for as well.
    const std::vector<std::string> names = {"Ash",   "ash",   "Walnut", "walnut", "WALNUT",
                                            "Alpha", "alpha", "Beta",   "Gamma",  "Delta",
                                            "Lam",   "",      "Zeta"};
    // Works out the expected answers by walking the list: the first node that matches in any case
    // for Find, the first exact match for GetBitmapId. These can be different nodes. Once "walnut"
    // is added with number 77, Find("walnut") still gives the built-in Walnut, which comes first,
    // but GetBitmapId("walnut") gives 77.
    auto check = [&](const char* after) {
        for (const std::string& name : names) {
            auto scanned = species.m_species.begin();
            while (scanned != species.m_species.end() &&
                   !EqualsIgnoringCase(scanned->strName, name)) {
                ++scanned;
            }
            int exactId = 0;
            for (const Node& node : species.m_species) {
                if (node.strName == name) {
                    exactId = node.nBitmapId;
                    break;
                }
            }
            EXPECT_EQ(species.Find(name.c_str()), scanned) << after << ": " << name;
            EXPECT_EQ(species.GetBitmapId(name.c_str()), exactId) << after << ": " << name;
        }
    };
    struct Step {
        const char* what;
        void (*change)(cSpecies& species);
    };
    // The steps share one catalogue and build on each other, so their order matters: the renames
    // dereference the result of Find and need the node that an earlier step put there. Deleting
    // "Alpha" while "alpha" remains makes the later node the answer to both spellings.
    const Step steps[] = {
        {"nothing", [](cSpecies&) {}},
        {"added", [](cSpecies& s) { s.AddSpecies(Node("Alpha", 1, cSpecies::SPECIES_CUSTOM, 0)); }},
        {"added again in lower case",
         [](cSpecies& s) { s.AddSpecies(Node("alpha", 2, cSpecies::SPECIES_CUSTOM, 0)); }},
        {"a built-in name in lower case",
         [](cSpecies& s) { s.AddSpecies(Node("walnut", 3, cSpecies::SPECIES_CUSTOM, 77)); }},
        {"appended to the list itself",
         [](cSpecies& s) { s.m_species.push_back(Node("Beta", 4, cSpecies::SPECIES_CUSTOM, 0)); }},
        {"a project species",
         [](cSpecies& s) {
             // Two project species, so that the purge further down has to take out more than one
             // node.
             s.AddSpecies(Node("Lam", 5, cSpecies::SPECIES_PROJECT, 0));
             s.AddSpecies(Node("Zeta", 6, cSpecies::SPECIES_PROJECT, 0));
         }},
        {"the first of two deleted", [](cSpecies& s) { s.DeleteSpecies(s.Find("Alpha")); }},
        {"renamed in place, as the catalogue is told",
         [](cSpecies& s) {
             // SetDirty after the edit is how a caller reports a change made through an iterator.
             // The step after this one leaves it out, and the index must still notice the new
             // name.
             s.Find("Beta")->strName = "Gamma";
             s.SetDirty();
         }},
        {"renamed in place without a word",
         [](cSpecies& s) { s.Find("Gamma")->strName = "Delta"; }},
        {"project species purged", [](cSpecies& s) { s.PurgeProjectSpecies(); }},
        {"taken off the list and another put on",
         [](cSpecies& s) {
             // The list is as long after this step as before, so an index that judged changes by
             // the length alone would still answer for the removed node and miss the new one.
             s.m_species.pop_back();
             s.m_species.push_back(Node("Zeta", 7, cSpecies::SPECIES_CUSTOM, 0));
         }},
        {"a built-in one deleted", [](cSpecies& s) { s.DeleteSpecies(s.Find("Ash")); }},
    };
    for (const Step& step : steps) {
        step.change(species);
        check(step.what);
    }
}

TEST(SpeciesAliases, MapOnlyTheExactOldNames) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // An alias must match in case too, and a name without one gives null, not the name itself. A
    // current name such as "Jatoba" is no alias, so a caller has to keep its own name when null
    // comes back.
    const Case cases[] = {
        {"Brazillian Rosewood", "Brazilian Rosewood"},
        {"Brazilian Cherry", "Jatoba"},
        {"Chakta-kok", "Chakte-kok"},
        {"Chakte-vega", "Chakte-viga"},
        {"brazilian cherry", nullptr},
        {"Jatoba", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const char* found = LookupSpeciesAlias(c.name);
        if (c.expected == nullptr) {
            EXPECT_EQ(found, nullptr) << (c.name ? c.name : "(null)");
        } else {
            EXPECT_STREQ(found, c.expected);
        }
    }
}

TEST(SpeciesNode, ConstructorsFillEveryField) {
    // A blank node is already a custom species, not a built-in one, and measures 1 by 1, so it
    // would not be stretched as a size of zero would.
    const Node blank;
    EXPECT_EQ(blank.strName, "");
    EXPECT_EQ(blank.nFlags, cSpecies::SPECIES_CUSTOM);
    EXPECT_EQ(blank.crColor, 0u);
    EXPECT_EQ(blank.nBitmapId, 0);
    EXPECT_FALSE(blank.bTextured);
    EXPECT_EQ(blank.dWidth, 1.0);
    EXPECT_EQ(blank.dHeight, 1.0);

    // A null name becomes an empty string, so the name can be read without a check.
    const Node solid(nullptr, 7, cSpecies::SPECIES_PROJECT, 42);
    EXPECT_EQ(solid.strName, "");
    EXPECT_EQ(solid.nBitmapId, 42);
    EXPECT_TRUE(solid.strTexturePath.empty());

    // The constructor that takes a path marks the node as textured and leaves the texture number
    // 0. The width of 0.0 must be kept as given, because zero is what asks for a stretched image.
    Node textured("Burl", 9, cSpecies::SPECIES_CUSTOM, "/img/burl.png", 0.0, 3.5);
    EXPECT_TRUE(textured.bTextured);
    EXPECT_EQ(textured.nBitmapId, 0);
    EXPECT_EQ(textured.strTexturePath, "/img/burl.png");
    EXPECT_EQ(textured.dWidth, 0.0);
    EXPECT_EQ(textured.dHeight, 3.5);

    // Init on a node already in use has to clear the image fields and put the size back to 1.
    // Otherwise a solid species would keep the picture of the one before it.
    textured.Init("Plain", 3, 0, 5);
    EXPECT_FALSE(textured.bTextured);
    EXPECT_TRUE(textured.strTexturePath.empty());
    EXPECT_EQ(textured.dWidth, 1.0);
}

TEST_F(SpeciesStore, ReadsSolidAndImageSpeciesAndKeepsThoseWhoseImageIsMissing) {
    TempImage image("species_read");
    // An image string is the name, a D with the colour, the path, the width and the height, parted
    // by tabs. The height "1.5 inches" reads as 1.5, because the number ends at the first
    // character that does not belong to it.
    const std::string gone = "Gone\tD255\t/no/such/dir/picture.png\t2\t1.5 inches";
    Store({
        "Mine\t12345",
        gone,
        "Red Burl\tD255\t" + image.Path() + "\t2.000000\t1.000000",
        "Ash\t99",
    });
    cSpecies species(m_store);
    auto user = UserSpecies(species);
    ASSERT_EQ(user.size(), 4u);

    EXPECT_EQ(user[0]->strName, "Mine");
    EXPECT_EQ(user[0]->crColor, 12345u);
    EXPECT_EQ(user[0]->nFlags, cSpecies::SPECIES_CUSTOM);
    EXPECT_FALSE(user[0]->bTextured);
    EXPECT_EQ(user[0]->nBitmapId, 0);

    // An image that cannot be read now (an unmounted drive) keeps its species.
    EXPECT_EQ(user[1]->strName, "Gone");
    EXPECT_TRUE(user[1]->bTextured);
    EXPECT_EQ(user[1]->strTexturePath, "/no/such/dir/picture.png");
    EXPECT_EQ(user[1]->dWidth, 2.0);
    EXPECT_EQ(user[1]->dHeight, 1.5);

    EXPECT_EQ(user[2]->strName, "Red Burl");
    EXPECT_TRUE(user[2]->bTextured);
    EXPECT_EQ(user[2]->crColor, RGB(255, 0, 0));
    EXPECT_EQ(user[2]->strTexturePath, image.Path());
    EXPECT_EQ(user[2]->dWidth, 2.0);
    EXPECT_EQ(user[2]->dHeight, 1.0);

    // A user species may repeat a built-in name; the built-in one comes first and wins.
    EXPECT_EQ(user[3]->strName, "Ash");
    // The stored "Ash" has colour 99, yet a lookup gives the built-in colour.
    EXPECT_EQ(species.GetColor("Ash"), RGB(244, 210, 130));
    EXPECT_FALSE(species.IsDirty());

    // Saved after another change, each string read is written back as it was.
    species.AddSpecies(Node("New", 7, cSpecies::SPECIES_CUSTOM, 0));
    // AddSpecies has marked the catalogue changed; without that this call would write nothing.
    species.SaveCustomSpecies();
    // "Gone" still ends in "2" and "1.5 inches", not in "2.000000" and "1.500000": a string whose
    // species was not edited goes back letter for letter.
    EXPECT_EQ(Stored(),
              platform::RegistryValue::MakeMultiText(
                  {"Mine\t12345", gone, "Red Burl\tD255\t" + image.Path() + "\t2.000000\t1.000000",
                   "Ash\t99", "New\t7"}));
}

// A species edited during the run is written as it now is, not as it was read.
TEST_F(SpeciesStore, AnEditedSpeciesIsWrittenAfresh) {
    Store({"Gone\tD255\t/no/such/picture.png\t2\t1", "Plain\t5"});
    cSpecies species(m_store);
    auto gone = species.Find("Gone");
    gone->crColor = 12;
    // Editing one field rewrites the whole string. The height was not touched, yet "1" comes out
    // as "1.000000" beside the new width "3.000000".
    gone->dWidth = 3.0;
    species.Find("Plain")->strName = "Renamed";
    // Edits through an iterator do not mark the catalogue as changed, so without this call the
    // save would write nothing.
    species.SetDirty();
    species.SaveCustomSpecies();
    EXPECT_EQ(Stored(), platform::RegistryValue::MakeMultiText(
                            {"Gone\tD12\t/no/such/picture.png\t3.000000\t1.000000", "Renamed\t5"}));
}

TEST_F(SpeciesStore, MalformedStringEndsTheReadingAndKeepsWhatCameBefore) {
    const std::vector<std::string> malformed = {
        "",                             // end of the list
        "No tab here",                  // no field after the name
        "Nothing after\t",              // an empty field after the name
        "Short\tD255\t/tmp\t2.000000",  // an image string without its height
        "Shorter\tD255",                // an image string with nothing but its colour
    };
    for (const std::string& bad : malformed) {
        // "After" is well formed but must not show up: the reading ends at the bad string instead
        // of skipping it.
        Store({"Before\t1", bad, "After\t2"});
        cSpecies species(m_store);
        auto user = UserSpecies(species);
        ASSERT_EQ(user.size(), 1u) << bad;
        EXPECT_EQ(user[0]->strName, "Before");
    }
}

TEST_F(SpeciesStore, ColoursReadLikeALongInteger) {
    struct Case {
        const char* text;
        COLORREF expected;
    };
    // Leading spaces are skipped, the number ends at the first other character, and text without
    // digits gives 0. Then -1 wraps to 0xFFFFFFFF, while numbers out of range stop at the limits
    // of a 32-bit long. This holds where long has 64 bits too: cutting its largest value down to
    // 32 bits would give 0xFFFFFFFF, not 0x7FFFFFFF.
    const Case cases[] = {
        {"C\t12345", 12345u},
        {"C\t  42 apples", 42u},
        {"C\tapples", 0u},
        {"C\t-1", 0xFFFFFFFFu},
        {"C\t99999999999999999999", 0x7FFFFFFFu},
        {"C\t-99999999999999999999", 0x80000000u},
    };
    for (const Case& c : cases) {
        Store({c.text});
        cSpecies species(m_store);
        auto user = UserSpecies(species);
        ASSERT_EQ(user.size(), 1u) << c.text;
        EXPECT_EQ(user[0]->crColor, c.expected) << c.text;
    }
}

TEST_F(SpeciesStore, ANulInsideAStoredStringEndsThatString) {
    // The length is given because a string made from the bare literal would stop at the NUL: 5
    // characters, the NUL and 5 more make 11. What follows the NUL is read as a string of its own,
    // so two stored strings give three species.
    Store({std::string("One\t1\0Two\t2", 11), "Three\t3"});
    cSpecies species(m_store);
    auto user = UserSpecies(species);
    ASSERT_EQ(user.size(), 3u);
    EXPECT_EQ(user[1]->strName, "Two");
    EXPECT_EQ(user[2]->crColor, 3u);
}

TEST_F(SpeciesStore, AValueOfAnotherTypeIsIgnoredOrReadAsOneString) {
    m_store.CreateKey(platform::kProgramKey);
    m_store.SetValue(platform::kProgramKey, kValue, platform::RegistryValue::MakeNumber(5));
    // The catalogue is a temporary that lasts to the end of this statement. Only the emptiness of
    // the result is looked at, so no pointer outlives its node.
    EXPECT_TRUE(UserSpecies(cSpecies(m_store)).empty());

    // A plain text value counts as a list of one string.
    m_store.SetValue(platform::kProgramKey, kValue,
                     platform::RegistryValue::MakeText("Single\t77"));
    cSpecies species(m_store);
    auto user = UserSpecies(species);
    ASSERT_EQ(user.size(), 1u);
    EXPECT_EQ(user[0]->crColor, 77u);
}

TEST_F(SpeciesStore, UserSpeciesSurviveARoundTripButProjectSpeciesDoNot) {
    TempImage image("species_round_trip");
    {
        cSpecies first(m_store);
        first.AddSpecies(Node("Mine", 12345, cSpecies::SPECIES_CUSTOM, 0));
        first.AddSpecies(Node("Laminated", 1, cSpecies::SPECIES_PROJECT, 0));
        first.AddSpecies(
            Node("Burl", RGB(1, 2, 3), cSpecies::SPECIES_CUSTOM, image.Path().c_str(), 2.5, 0.0));
        // Saving clears the mark, so the end of the scope has nothing more to write.
        first.SaveCustomSpecies();
        EXPECT_FALSE(first.IsDirty());
    }
    // RGB(1, 2, 3) is stored as 1 + 2 * 256 + 3 * 65536 = 197121. "Laminated" is missing because
    // it is a project species. The height of 0.0 is written out like any other and must come back
    // as zero, not as the default of 1.
    const platform::RegistryValue expected = platform::RegistryValue::MakeMultiText(
        {"Mine\t12345", "Burl\tD197121\t" + image.Path() + "\t2.500000\t0.000000"});
    EXPECT_EQ(Stored(), expected);

    cSpecies second(m_store);
    auto user = UserSpecies(second);
    ASSERT_EQ(user.size(), 2u);
    EXPECT_EQ(user[0]->strName, "Mine");
    EXPECT_EQ(user[0]->crColor, 12345u);
    EXPECT_EQ(user[1]->strName, "Burl");
    EXPECT_TRUE(user[1]->bTextured);
    EXPECT_EQ(user[1]->crColor, RGB(1, 2, 3));
    EXPECT_EQ(user[1]->dWidth, 2.5);
    EXPECT_EQ(user[1]->dHeight, 0.0);
    EXPECT_FALSE(second.Contains("Laminated"));
}

// The value once stopped at about 2 KB, silently losing every user species after that point.
TEST_F(SpeciesStore, EveryUserSpeciesIsKeptHoweverLongTheValueGrows) {
    // Each string takes about 40 bytes with its name, tab, colour and ending, so 300 of them come
    // to roughly 12,000 bytes, far beyond 2 KB.
    constexpr int kCount = 300;
    {
        // There is no explicit save here: the end of the scope writes the value that the second
        // catalogue reads.
        cSpecies first(m_store);
        for (int i = 0; i < kCount; ++i) {
            const std::string name = "Species " + std::to_string(i) + std::string(25, 'x');
            first.AddSpecies(
                Node(name.c_str(), static_cast<COLORREF>(i), cSpecies::SPECIES_CUSTOM, 0));
        }
    }
    cSpecies second(m_store);
    auto user = UserSpecies(second);
    ASSERT_EQ(user.size(), static_cast<size_t>(kCount));
    EXPECT_EQ(user.back()->strName, "Species " + std::to_string(kCount - 1) + std::string(25, 'x'));
    EXPECT_EQ(user.back()->crColor, static_cast<COLORREF>(kCount - 1));
}

// A message shows a species' name up to a bound: a name of a megabyte would make a message box
// of a megabyte.
TEST(SpeciesNames, AreShownUpToABoundNeverCutInsideACharacter) {
    // The bound counts UTF-16 units, not bytes: a two-byte character such as \xC3\xA9 counts one,
    // and a character beyond the BMP counts two.
    constexpr int kShown = cSpecies::kMaxShownNameLength;
    const std::string smile = "\xF0\x9F\x98\x80";  // beyond the BMP: two of the dialog's characters
    // The ellipsis is added when something was cut, and it comes on top of the bound.
    const std::string more = "\xE2\x80\xA6";
    auto repeat = [](const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) {
            out += text;
        }
        return out;
    };
    struct Case {
        const char* what;
        std::string name;
        std::string expected;
    };
    // With kShown - 2 letters the smile just fills the bound. With kShown - 1 it would need one
    // unit too many, so it is dropped whole and the result stays one short before the ellipsis. A
    // lone \xC3 at the end counts one like any stray byte, which brings that name exactly to the
    // bound, so nothing is cut.
    const Case cases[] = {
        {"empty", "", ""},
        {"at the bound", std::string(kShown, 'a'), std::string(kShown, 'a')},
        {"one over", std::string(kShown + 1, 'a'), std::string(kShown, 'a') + more},
        {"a megabyte", std::string(1 << 20, 'a'), std::string(kShown, 'a') + more},
        {"two-byte characters", repeat("\xC3\xA9", kShown + 10), repeat("\xC3\xA9", kShown) + more},
        {"a wide character that fits", std::string(kShown - 2, 'a') + smile,
         std::string(kShown - 2, 'a') + smile},
        {"a wide character that does not", std::string(kShown - 1, 'a') + smile + "b",
         std::string(kShown - 1, 'a') + more},
        {"bytes that are no UTF-8 count one each", std::string(kShown + 10, '\xFF'),
         std::string(kShown, '\xFF') + more},
        {"a sequence cut short", std::string(kShown - 1, 'a') + "\xC3",
         std::string(kShown - 1, 'a') + "\xC3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpeciesNameToShow(c.name), c.expected) << c.what;
    }
}

// Fault guarded here: names longer than the species dialog takes were cut to its 40 characters,
// so two species alike up to there became one. Names stay whole; the store keeps those of up to
// kMaxStoredNameBytes, so that a hostile name never swells the settings file. A longer one, from
// a file or from a store an older version let grow, lives for the run and the store is written
// again without it; an image path no system takes is dropped.
TEST_F(SpeciesStore, LongNamesStayWholeAndOnlyThoseTheStoreKeepsAreStored) {
    // Forty equal characters, so the names with " red" and " blue" differ only beyond the dialog's
    // length and would become one if they were cut there.
    const std::string alike(40, 'L');
    // Exactly the longest name that is stored; the same name with one more "K" is the shortest
    // that is not.
    const std::string atLimit(cSpecies::kMaxStoredNameBytes, 'K');
    const std::string huge(1 << 20, 'H');
    // In turn: a name too long to store, a name longer than 40 characters, an image path of 5001
    // bytes, and an ordinary image string that should pass through untouched.
    Store({huge + "\t255", alike + " red\t255", "Pic\tD99\t/" + std::string(5000, 'p') + "\t2\t1",
           "Kept\tD7\t/no/such/picture.png\t2\t1"});
    cSpecies species(m_store);
    auto user = UserSpecies(species);
    ASSERT_EQ(user.size(), 4u);
    EXPECT_EQ(user[0]->strName, huge);
    EXPECT_EQ(species.Find(huge.c_str())->crColor, 255u);
    EXPECT_EQ(user[2]->strName, "Pic");
    // Dropping the path turns the species into a solid one; its name and its colour 99 stay.
    EXPECT_FALSE(user[2]->bTextured);
    EXPECT_EQ(user[2]->crColor, 99u);
    EXPECT_TRUE(user[3]->bTextured);
    // Reading alone has marked the catalogue changed, unlike an ordinary read, because the store
    // holds things that will not be written again. The next save then clears them out.
    EXPECT_TRUE(species.IsDirty());

    species.AddSpecies(Node((alike + " blue").c_str(), 16711680, cSpecies::SPECIES_CUSTOM, 0));
    species.AddSpecies(Node(atLimit.c_str(), 1, cSpecies::SPECIES_CUSTOM, 0));
    species.AddSpecies(Node((atLimit + "K").c_str(), 2, cSpecies::SPECIES_CUSTOM, 0));
    EXPECT_EQ(species.GetColor((alike + " red").c_str()), 255u);
    EXPECT_EQ(species.GetColor((alike + " blue").c_str()), 16711680u);
    // A name too long for the store is still found during the run.
    EXPECT_EQ(species.GetColor((atLimit + "K").c_str()), 2u);
    species.SaveCustomSpecies();
    // Both overlong names are gone and "Pic" has lost its image fields. "Kept" still ends in "2"
    // and "1", as it was read, although the strings around it changed.
    EXPECT_EQ(Stored(), platform::RegistryValue::MakeMultiText(
                            {alike + " red\t255", "Pic\t99", "Kept\tD7\t/no/such/picture.png\t2\t1",
                             alike + " blue\t16711680", atLimit + "\t1"}));
}

TEST_F(SpeciesStore, NoUserSpeciesWritesAnEmptyList) {
    Store({"Only\t1"});
    cSpecies species(m_store);
    species.DeleteSpecies(species.Find("Only"));
    species.SaveCustomSpecies();
    // With no user species left, an empty list has to replace the old value. If the save were
    // skipped, "Only" would return at the next start.
    EXPECT_EQ(Stored(), platform::RegistryValue::MakeMultiText({}));
}

TEST_F(SpeciesStore, NothingIsWrittenUnlessTheCatalogueChanged) {
    {
        cSpecies species(m_store);
        species.SaveCustomSpecies();
    }
    // Neither the explicit save nor the end of the scope may leave a trace, not even an empty key.
    EXPECT_FALSE(Stored().has_value());
    EXPECT_FALSE(m_store.HasKey(platform::kProgramKey));
}

TEST_F(SpeciesStore, SavingMakesTheMakerAndProgramKeys) {
    cSpecies species(m_store);
    // Marking the catalogue is enough to make it write, even without a user species. The store is
    // empty here, so the save has to make both keys itself.
    species.SetDirty();
    species.SaveCustomSpecies();
    EXPECT_TRUE(m_store.HasKey(platform::kMakerKey));
    EXPECT_TRUE(m_store.HasKey(platform::kProgramKey));
}

TEST_F(SpeciesStore, PurgingProjectSpeciesLeavesTheOthersAndTheStoredValue) {
    Store({"Mine\t5"});
    const auto before = Stored();
    cSpecies species(m_store);
    species.AddSpecies(Node("Lam 1", 1, cSpecies::SPECIES_PROJECT, 0));
    species.AddSpecies(Node("Lam 2", 2, cSpecies::SPECIES_PROJECT, 0));
    // Taken before the purge, to show afterwards that removing other nodes leaves this iterator
    // usable.
    auto mine = species.Find("Mine");

    species.PurgeProjectSpecies();
    EXPECT_FALSE(species.Contains("Lam 1"));
    EXPECT_FALSE(species.Contains("Lam 2"));
    EXPECT_EQ(species.m_species.size(), kBuiltInSpecies.size() + 1);
    EXPECT_EQ(mine->strName, "Mine");  // positions of the others stay valid

    species.SaveCustomSpecies();
    EXPECT_EQ(Stored(), before);
}

TEST_F(SpeciesStore, DeletingASpeciesMarksTheCatalogueChanged) {
    cSpecies species(m_store);
    auto oak = species.Find("Oak");
    // The neighbour is taken first, because the iterator to Oak may not be used once its node is
    // deleted. Callers that delete while walking the list depend on the next position staying
    // valid.
    auto next = std::next(oak);
    species.DeleteSpecies(oak);
    EXPECT_TRUE(species.IsDirty());
    EXPECT_FALSE(species.Contains("Oak"));
    EXPECT_EQ(next->strName, "Olivewood");
}

TEST_F(SpeciesStore, AnUnwritableStoreKeepsTheCatalogueChangedForTheNextSave) {
    m_store.SetWritable(false);
    cSpecies species(m_store);
    species.AddSpecies(Node("Mine", 5, cSpecies::SPECIES_CUSTOM, 0));
    // Here the save already fails at making the key. The catalogue must stay marked as changed, or
    // a later save would skip the write and the species would be lost.
    species.SaveCustomSpecies();
    EXPECT_TRUE(species.IsDirty());

    // The key exists but the value still cannot be set.
    m_store.SetWritable(true);
    m_store.CreateKey(platform::kProgramKey);
    m_store.SetWritable(false);
    species.SaveCustomSpecies();
    EXPECT_TRUE(species.IsDirty());

    m_store.SetWritable(true);
    // The same catalogue saves again without another edit; the mark left by the failed attempts is
    // what makes it write.
    species.SaveCustomSpecies();
    EXPECT_FALSE(species.IsDirty());
    EXPECT_EQ(Stored(), platform::RegistryValue::MakeMultiText({"Mine\t5"}));
}

TEST_F(SpeciesStore, TheCatalogueSavesItsChangesWhenItEnds) {
    {
        cSpecies species(m_store);
        // Nothing calls SaveCustomSpecies, so the value can come only from the end of the scope.
        species.AddSpecies(Node("Mine", 5, cSpecies::SPECIES_CUSTOM, 0));
    }
    EXPECT_EQ(Stored(), platform::RegistryValue::MakeMultiText({"Mine\t5"}));
}

// A TAB would split the string into other fields on the next start.
TEST_F(SpeciesStore, SeparatorsInsideNamesAndPathsDoNotCorruptTheValue) {
    TempImage image("species_tab");
    {
        cSpecies species(m_store);
        // The tab in a name is written as a space, and the species survives under a slightly
        // different name.
        species.AddSpecies(Node("Tab\tName", 5, cSpecies::SPECIES_CUSTOM, 0));
        // A tab in a path cannot be replaced in the same way, because the result would name
        // another file. The species is written as a solid one instead, with its colour 6.
        species.AddSpecies(Node("Odd Path", 6, cSpecies::SPECIES_CUSTOM, "/tmp/a\tb.png", 1, 1));
        // Comes last to show that a species after the two awkward ones is still written with all
        // its fields.
        species.AddSpecies(Node("Good", 7, cSpecies::SPECIES_CUSTOM, image.Path().c_str(), 1, 1));
    }
    EXPECT_EQ(Stored(), platform::RegistryValue::MakeMultiText(
                            {"Tab Name\t5", "Odd Path\t6",
                             "Good\tD7\t" + image.Path() + "\t1.000000\t1.000000"}));
    cSpecies species(m_store);
    // Reading the value back gives three species again, so no string was split or ended the
    // reading early.
    EXPECT_EQ(UserSpecies(species).size(), 3u);
}

}  // namespace

// Lookups go through the catalogue's index of names: a species added or deleted between them is
// seen at once, and so is a name changed in place.
TEST_F(SpeciesStore, LookupsNeverHideAChange) {
    cSpecies species(m_store);
    {
        // Asked for before it exists, so that an answer of "not found" kept from here would hide
        // the species added next.
        EXPECT_EQ(species.Find("Bogwood"), species.m_species.end());
        EXPECT_EQ(species.GetBitmapId("Bogwood"), 0);
        species.AddSpecies(Node("Bogwood", RGB(1, 2, 3), cSpecies::SPECIES_CUSTOM, 0));
        // The iterator is good until DeleteSpecies below; after that the test looks the name up
        // again instead of using it.
        auto bogwood = species.Find("bogwood");
        ASSERT_NE(bogwood, species.m_species.end());
        EXPECT_EQ(species.GetColor("Bogwood"), RGB(1, 2, 3));
        EXPECT_EQ(species.Find("Walnut")->strName, "Walnut");
        EXPECT_EQ(species.GetBitmapId("Walnut"), 181);
        // Asked twice in a row, so the repeated answer is checked as well as the first.
        EXPECT_EQ(species.GetBitmapId("Walnut"), 181);
        EXPECT_EQ(species.Find("bogwood"), bogwood);
        species.DeleteSpecies(bogwood);
        EXPECT_EQ(species.Find("bogwood"), species.m_species.end());
        EXPECT_EQ(species.GetColor("Bogwood"), 0u);
    }
    // Other code may edit the list in place.
    species.Find("Walnut")->strName = "Black Walnut";
    // The result is dropped on purpose. This lookup comes between the rename and the check, so the
    // check also covers an index that has already been asked once about the old name.
    species.Find("Walnut");
    EXPECT_EQ(species.Find("Walnut"), species.m_species.end());
    // The texture number stays with the node under its new name, because it is looked up in the
    // list and not in the built-in table, where 181 still belongs to "Walnut".
    EXPECT_EQ(species.GetBitmapId("Black Walnut"), 181);
    EXPECT_EQ(species.GetBitmapId("Walnut"), 0);
}
