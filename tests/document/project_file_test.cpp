// The project file: the exact text the writer produces, round trips of whole projects (plain
// and compressed) with every file byte, older files (Windows-1252, old names), damaged and
// hostile files, and the failures that must neither lose the old file nor leave the
// temporary folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "document/project_file.h"
#include "model/model_text.h"
#include "model/number_text.h"
#include "model/species.h"
#include "platform/archive.h"
#include "platform/system_info.h"
#include "platform/temp_files.h"
#include "platform/ui.h"
#include "tests/document/stub_frame.h"
#include "tests/platform/scratch_folder.h"
#include "tests/support/list_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::string ToText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::string RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

std::string Deflated(const std::string& text, int level = 9) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(text.data()),
                        static_cast<uLong>(text.size()), level),
              Z_OK);
    out.resize(size);
    return "\xB5\x01" + out;
}

std::string Save(COstrandDoc& doc) {
    platform::MemoryArchive out;
    doc.Serialize(out);
    return ToText(out.Data());
}

// Reads into an emptied document, as the framework's Open does; false when the document does
// not hold all of the file.
bool Load(COstrandDoc& doc, const std::string& bytes) {
    doc.DeleteContents();
    platform::MemoryArchive in(ToBytes(bytes));
    return project_file::ReadProject(doc, in);
}

std::string FileOrNone(const std::string& path) {
    return path.empty() ? std::string("(none)") : "[" + ReadWholeFile(path) + "]";
}

// Every field the file carries, as text, so that a difference shows where it is.
std::string Describe(COstrandDoc& doc) {
    std::string out;
    auto line = [&out](const std::string& text) { out += text + "\n"; };
    auto fixed = [](double v) { return numtext::FormatFixed(v, 6); };
    line("comment=" + doc.m_strComment);
    line("author=" + doc.m_strAuthor);
    line("vert=" + doc.m_strVertSpecies);
    line("autocalc=" + std::to_string(doc.m_bAutoCalcOpenSeg) + " percent=" +
         std::to_string(doc.m_nOpenSegPercent) + " repeat=" + std::to_string(doc.m_bAutoRepeat) +
         " count=" + std::to_string(doc.m_nRepeatCount));
    line("sponsor=" + doc.m_strSponsorName + " url=" + doc.m_strSponsorUrl +
         " picture=" + doc.m_strSponsorPictureName + " " + FileOrNone(doc.m_strSponsorPicturePath));
    line("profile nodes=" + std::to_string(doc.m_nProfileNodes) +
         " steps=" + std::to_string(doc.m_nProfileSteps) + " h=" + fixed(doc.m_dProfileHeight) +
         " d=" + fixed(doc.m_dProfileDiameter) + " dpi=" + fixed(doc.m_dProfileScale));
    for (const PROFILENODE& node : doc.m_profile) {
        line("  point " + std::to_string(node.x) + "," + std::to_string(node.y) + " anchor " +
             std::to_string(node.anchor));
    }
    for (CPlan* plan = doc.GetFirstPlan(); plan != nullptr; plan = plan->GetNext()) {
        line("plan " + plan->m_strName);
        for (CRowCollection* row = plan->GetFirstRow(); row != nullptr; row = row->GetNext()) {
            std::string text = "  row " + std::to_string(row->m_nType);
            for (double v : row->m_dValues) {
                text += " " + fixed(v);
            }
            text += " species=" + std::string(EmptyIfNull(row->m_pSegment->GetSpecies()));
            text += " notes=" + std::string(EmptyIfNull(row->GetNotes()));
            // A segment's own species counts only where it differs from the ring's.
            const int count = row->m_pSegment->GetSegmentCount();
            const std::string ring = EmptyIfNull(row->m_pSegment->GetSpecies());
            for (int n = 1; n <= std::min(count, 1000); ++n) {
                const std::string species = EmptyIfNull(row->m_pSegment->GetSegmentSpecies(n));
                if (species != ring) {
                    text += " seg" + std::to_string(n) + "=" + species;
                }
            }
            line(text);
        }
    }
    for (const ATTACHMENTSSTRUCT& a : doc.m_supportingFiles) {
        line("supporting " + a.m_strName + " " + FileOrNone(a.m_strPath));
    }
    for (const ATTACHMENTSSTRUCT& a : doc.m_photos) {
        line("photo " + a.m_strName + " " + FileOrNone(a.m_strPath));
    }
    return out;
}

CRowCollection* AddRow(COstrandDoc& doc, unsigned type, std::array<double, kRowValueCount> values,
                       const char* species, const char* notes = nullptr) {
    return doc.AppendRow(0, static_cast<std::uint16_t>(type), values, notes, species, true);
}

// Takes out every species a test added, so the catalogue is the built-in one again.
void ForgetAddedSpecies() {
    for (auto it = g_species.m_species.begin(); it != g_species.m_species.end();) {
        auto next = std::next(it);
        if (it->nFlags != 0) {
            g_species.DeleteSpecies(it);
        }
        it = next;
    }
}

class ProjectFile : public testing::Test {
protected:
    ~ProjectFile() override {
        ForgetAddedSpecies();
        project_file::SetExtractRetryPause(base64::SleepPause);
        project_file::SetCompressorAllocator(Z_NULL, Z_NULL);
    }

    std::string MakeFile(const std::string& name, const std::string& bytes) {
        const std::string path = m_files / name;
        WriteWholeFile(path, bytes);
        return path;
    }

    // A project with every ring type, per-segment species, a user and a project species,
    // texts that need escaping, all three kinds of attachment and an overlay.
    void BuildFullProject(COstrandDoc& doc) {
        doc.OnNewDocument();
        doc.SetComment("Line one\n  line \"two\" & <three> 'four'", false);
        doc.SetAuthor("A. Turner & Sons", false);
        doc.SetVertSpecies("Maple", false);
        doc.m_bAutoCalcOpenSeg = false;
        doc.m_nOpenSegPercent = 35;
        doc.m_nRepeatCount = 7;
        doc.m_bAutoRepeat = 0;

        g_species.AddSpecies(
            cSpecies::CSPECIESNODE("Test Crimson", 255, cSpecies::SPECIES_CUSTOM, 0));
        m_image = RandomBytes(5000, 1);
        g_species.AddSpecies(cSpecies::CSPECIESNODE(
            "Test <Burl> & \"Co\"", RGB(10, 20, 30), cSpecies::SPECIES_PROJECT,
            MakeFile("grain.bmp", m_image).c_str(), 2.5, 1.25));

        doc.AddPlan("Bowl\t<\"A\"> & 'B'");
        AddRow(doc, 24920, {0.5, 4.0}, "Ash");
        CRowCollection* flat = AddRow(doc, 24921, {12, 0.75, 4.5, 2.75, 0.125}, "Test Crimson",
                                      "Glue & clamp <overnight>");
        flat->m_pSegment->SetSegmentSpecies(3, "Test <Burl> & \"Co\"");
        flat->m_pSegment->SetSegmentSpecies(5, "Walnut");
        flat->m_pSegment->SetSegmentSpecies(7, "Test Crimson");  // the ring's own: not written
        AddRow(doc, 24922, {16, 0.75, 5.5, 4.0, 0.25}, "Cherry");
        AddRow(doc, 24923, {12, 1.5, 0.75, 5.0, 4.625, 0.0625}, "Oak");
        AddRow(doc, 24924, {12, 40, 0.5, 6.5, 4.625, 0}, "Padouk", "Line 1\nLine 2");
        AddRow(doc, 24925, {3, 0.125, 4.5, 3.5}, "Holly");
        AddRow(doc, 24926, {0.25}, nullptr);
        AddRow(doc, 24927, {8, 0.75, 5.0, 3.0, 0.5}, "Wenge");
        doc.AddPlan("Lid");
        AddRow(doc, 24920, {0.25, 3.0}, "Test <Burl> & \"Co\"");

        doc.m_supportingFiles.push_back(
            {"Cut list & <notes>.pdf", MakeFile("cut.pdf", RandomBytes(100000, 2))});
        doc.m_photos.push_back({"front \"1\".jpg", MakeFile("front.jpg", RandomBytes(70001, 3))});
        doc.m_photos.push_back({"empty.jpg", MakeFile("empty.jpg", "")});
        doc.m_photos.push_back({"line.jpg", MakeFile("line.jpg", RandomBytes(57, 4))});

        doc.m_strSponsorName = "Wood & Co";
        doc.m_strSponsorUrl = "https://example.com/?a=1&b=<2>";
        doc.m_strSponsorPictureName = "logo.png";
        doc.m_strSponsorPicturePath = MakeFile("logo.png", RandomBytes(3000, 5));

        doc.AddProfileNode(100, 0, 0, 1);
        doc.AddProfileNode(250, 400, 0, 0);
        doc.AddProfileNode(-30, 900, 0, 1);
        doc.m_nProfileNodes = 3;
        doc.m_nProfileSteps = 12;
        doc.m_dProfileHeight = 6.5;
        doc.m_dProfileDiameter = 9.25;
        doc.m_dProfileScale = 0.015625;
    }

    platform::ScriptedUi m_ui;
    platform::ScopedUi m_scope{m_ui};
    ScratchFolder m_files;
    std::string m_image;
};

// Holds the size of any file this process writes below limit for the length of a scope, and
// turns the signal that would end the process into a plain write error.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_old;
        lower.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    sighandler_t m_oldHandler;
};

void NoPause(std::chrono::milliseconds) {}

std::string ProjectText(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<TornivoProject>\n" + body + "</TornivoProject>\n";
}

std::string DiskRow(const std::string& inner) {
    return "<Plan name=\"P\" number=\"1\">\n\t<Row number=\"1\">\n\t\t<Disk>\n"
           "\t\t\t<Thickness>0.500000</Thickness>\n"
           "\t\t\t<OutsideDiameter>4.000000</OutsideDiameter>\n" +
           inner + "\t\t</Disk>\n\t</Row>\n</Plan>\n";
}

std::filesystem::path FixtureFolder() {
    return std::filesystem::path(TORNIVO_SOURCE_DIR) / "tests" / "data" / "projects";
}

// ---------------------------------------------------------------------------------------------
// The writer's exact text

TEST_F(ProjectFile, NewProjectSavedAtOnceIsTheDocumentedText) {
    COstrandDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    const std::string author = platform::UserName();
    const std::string authorLine = author.empty() ? "" : "\t<Author>" + author + "</Author>\n";

    EXPECT_EQ(Save(doc),
              "<?xml version=\"1.0\"?>\n"
              "<TornivoProject>\n"
              "<ProjectProperties>\n" +
                  authorLine +
                  "\t<VertSpecies>Walnut</VertSpecies>\n"
                  "\t<AutoCalcOpenSeg percent=\"20\">1</AutoCalcOpenSeg>\n"
                  "\t<AutoRepeat count=\"4\">1</AutoRepeat>\n"
                  "</ProjectProperties>\n"
                  "<CustomSpecies>\n"
                  "</CustomSpecies>\n"
                  "<Plan name=\"My Plan\" number=\"1\">\n"
                  "\t<Row number=\"1\">\n"
                  "\t\t<Disk>\n"
                  "\t\t\t<Thickness>0.500000</Thickness>\n"
                  "\t\t\t<OutsideDiameter>4.000000</OutsideDiameter>\n"
                  "\t\t\t<Species>Ash</Species>\n"
                  "\t\t</Disk>\n"
                  "\t</Row>\n"
                  "</Plan>\n"
                  "</TornivoProject>\n");
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(ProjectFile, WritesEscapedTextsUserSpeciesColourSegmentsImagesAndOverlay) {
    COstrandDoc doc;
    BuildFullProject(doc);
    const std::string text = Save(doc);

    EXPECT_NE(text.find("\t<Comment>Line one\n  line &quot;two&quot; &amp; &lt;three&gt; "
                        "'four'</Comment>\n"),
              std::string::npos);
    EXPECT_NE(text.find("<Sponsor>\n\t<Name>Wood &amp; Co</Name>\n"
                        "\t<Url>https://example.com/?a=1&amp;b=&lt;2&gt;</Url>\n"
                        "\t<Picture name=\"logo.png\">"),
              std::string::npos);
    EXPECT_NE(
        text.find("<CustomSpecies>\n\t<Species name=\"Test &lt;Burl&gt; &amp; &quot;Co&quot;\" "
                  "RGB=\"1971210\" cx=\"2.500000\" cy=\"1.250000\">"),
        std::string::npos);
    EXPECT_NE(text.find("<Spline nodes=\"3\" steps=\"12\" height=\"6.500000\" "
                        "diameter=\"9.250000\" dpi=\"0.015625\">\n"
                        "\t<Point x=\"100\" y=\"0\" anchor=\"1\"/>\n"),
              std::string::npos);
    EXPECT_NE(text.find("<Plan name=\"Bowl&#9;&lt;&quot;A&quot;&gt; &amp; 'B'\" number=\"8\">\n"),
              std::string::npos);
    EXPECT_NE(
        text.find("\t\t<Flat>\n"
                  "\t\t\t<Segment num=\"3\" species=\"Test &lt;Burl&gt; &amp; &quot;Co&quot;\"/>\n"
                  "\t\t\t<Segment num=\"5\" species=\"Walnut\"/>\n"
                  "\t\t\t<Segments>12.000000</Segments>\n"),
        std::string::npos);
    EXPECT_NE(text.find("\t\t\t<Species RGB=\"255\">Test Crimson</Species>\n"
                        "\t\t\t<Notes>Glue &amp; clamp &lt;overnight&gt;</Notes>\n"
                        "\t\t</Flat>\n"),
              std::string::npos);
    EXPECT_NE(text.find("<Instruction name=\"Cut list &amp; &lt;notes&gt;.pdf\">"),
              std::string::npos);
    // An empty file is a single line feed; 57 bytes are one full line and an empty one.
    EXPECT_NE(text.find("<Photo name=\"empty.jpg\">\n</Photo>\n"), std::string::npos);
    EXPECT_NE(text.find("<ThreeDProfile>\n\t<Point x=\"100\" y=\"0\" anchor=\"1\"/>\n"),
              std::string::npos);
    EXPECT_TRUE(text.ends_with("</ThreeDProfile>\n</TornivoProject>\n"));
    // The textured species is written once although two rows and a segment use it.
    EXPECT_EQ(text.find("<Species name="), text.rfind("<Species name="));
}

TEST_F(ProjectFile, CompressedFileIsTheMarkerAndALevelNineStreamOfThePlainText) {
    COstrandDoc doc;
    BuildFullProject(doc);
    const std::string plain = Save(doc);
    doc.m_bCompress = 1;
    EXPECT_EQ(Save(doc), Deflated(plain));
}

TEST_F(ProjectFile, TextsThatAreNotValidUtf8OrNotXmlCharactersStillGiveAReadableFile) {
    COstrandDoc doc;
    doc.OnNewDocument();
    doc.SetComment("Caf\xE9 \x01\x1F ok \xEF\xBF\xBE end", false);

    ASSERT_TRUE(Load(doc, Save(doc)));
    EXPECT_EQ(doc.m_strComment, "Caf\xC3\xA9  ok  end");
    EXPECT_TRUE(m_ui.Messages().empty());
}

// Fault guarded here: each '&', '<', '>' or '"' of a text was escaped by moving the rest of the
// text along, so a comment of a megabyte of them took hours to save. It is one pass now.
TEST_F(ProjectFile, ATextOfAMegabyteOfMarkupCharactersSavesAndComesBack) {
    COstrandDoc doc;
    doc.OnNewDocument();
    std::string comment;
    for (std::size_t i = 0; i < (std::size_t{1} << 20); ++i) {
        comment += "&<>\""[i % 4];
    }
    doc.SetComment(comment.c_str(), false);
    const std::string text = Save(doc);
    EXPECT_NE(text.find("<Comment>&amp;&lt;&gt;&quot;&amp;"), std::string::npos);
    ASSERT_TRUE(Load(doc, text));
    EXPECT_EQ(doc.m_strComment, comment);
}

// ---------------------------------------------------------------------------------------------
// Round trips

class ProjectRoundTrip : public ProjectFile, public testing::WithParamInterface<int> {};

TEST_P(ProjectRoundTrip, ReadsBackEveryFieldAndEveryFileByte) {
    COstrandDoc original;
    BuildFullProject(original);
    original.m_bCompress = GetParam();
    const std::string expected = Describe(original);
    const std::string file = Save(original);
    ASSERT_EQ(file.compare(0, 2, "\xB5\x01") == 0, GetParam() == 1);

    StubFrame frame;
    COstrandDoc copy;
    copy.SetFrame(&frame);
    ASSERT_TRUE(Load(copy, file));

    EXPECT_EQ(Describe(copy), expected);
    EXPECT_EQ(copy.m_bCompress, GetParam());
    EXPECT_EQ(Save(copy), file);  // and so every field that the file holds
    EXPECT_TRUE(m_ui.Messages().empty()) << testing::PrintToString(m_ui.Texts());
    EXPECT_EQ(copy.GetCurrentPlan(), copy.GetFirstPlan());
    EXPECT_TRUE(copy.m_bShowSponsor);
    for (const auto& a : copy.m_photos) {
        EXPECT_EQ(std::filesystem::path(a.m_strPath).parent_path(), copy.m_szTempDir);
    }
    const auto burl = g_species.Find("Test <Burl> & \"Co\"");
    ASSERT_NE(burl, g_species.m_species.end());
    EXPECT_EQ(ReadWholeFile(burl->strTexturePath), m_image);
    EXPECT_EQ(std::filesystem::path(burl->strTexturePath).parent_path(), copy.m_szTempDir);
    const std::vector<std::string> calls = frame.Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "FillSpeciesCombo"), calls.end());
    EXPECT_EQ(calls.back(), "InvalidateFrame");
}

INSTANTIATE_TEST_SUITE_P(PlainAndCompressed, ProjectRoundTrip, testing::Values(0, 1));

TEST_F(ProjectFile, ProjectSpeciesMetInAFileJoinsTheCatalogueUntilTheNextOpen) {
    COstrandDoc doc;
    BuildFullProject(doc);
    const std::string file = Save(doc);
    ForgetAddedSpecies();

    COstrandDoc copy;
    ASSERT_TRUE(Load(copy, file));
    const auto burl = g_species.Find("Test <Burl> & \"Co\"");
    ASSERT_NE(burl, g_species.m_species.end());
    EXPECT_EQ(burl->nFlags, cSpecies::SPECIES_PROJECT);
    EXPECT_TRUE(burl->bTextured);
    EXPECT_EQ(burl->crColor, RGB(10, 20, 30));
    EXPECT_DOUBLE_EQ(burl->dWidth, 2.5);
    // The user species came with its colour, and the user was told.
    const auto crimson = g_species.Find("Test Crimson");
    ASSERT_NE(crimson, g_species.m_species.end());
    EXPECT_EQ(crimson->crColor, 255u);
    EXPECT_EQ(crimson->nFlags, cSpecies::SPECIES_CUSTOM);
    EXPECT_EQ(
        m_ui.Texts(),
        (std::vector<std::string>{"Adding new species \"Test Crimson\" to custom species list."}));

    // Known now: nothing is added twice.
    m_ui.Clear();
    const std::size_t size = g_species.m_species.size();
    ASSERT_TRUE(Load(copy, file));
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_EQ(g_species.m_species.size(), size);
}

TEST_F(ProjectFile, ImageOfASpeciesTheCatalogueKnowsIsSkipped) {
    COstrandDoc doc;
    ASSERT_TRUE(Load(doc, ProjectText("<CustomSpecies>\n\t<Species name=\"ash\" RGB=\"1\">" +
                                      std::string(5000, 'A') +
                                      "\n</Species>\n</CustomSpecies>\n<ProjectProperties>\n"
                                      "\t<Author>Me</Author>\n</ProjectProperties>\n")));
    EXPECT_TRUE(FolderEntries(doc.m_szTempDir).empty());
    EXPECT_FALSE(g_species.Find("Ash")->bTextured);
    EXPECT_EQ(g_species.Find("Ash")->strName, "Ash");
    EXPECT_EQ(doc.m_strAuthor, "Me");
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(ProjectFile, FirstTwoBytesDecideHowTheProjectIsSavedAgain) {
    COstrandDoc doc;
    doc.OnNewDocument();
    const std::string plain = Save(doc);

    ASSERT_TRUE(Load(doc, Deflated(plain)));
    EXPECT_EQ(doc.m_bCompress, 1);
    EXPECT_EQ(Save(doc).substr(0, 2), "\xB5\x01");

    ASSERT_TRUE(Load(doc, plain));
    EXPECT_EQ(doc.m_bCompress, 0);
    EXPECT_EQ(Save(doc).substr(0, 5), "<?xml");
}

// ---------------------------------------------------------------------------------------------
// Older files

TEST_F(ProjectFile, Windows1252FileReadsItsAccentedNames) {
    const std::string fixture = ReadWholeFile((FixtureFolder() / "windows1252.tvo").string());
    ASSERT_FALSE(fixture.empty());
    // The text is valid UTF-8 by the time the parser sees it, whatever the file declares.
    std::string declared = fixture;
    declared.replace(0, 21, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>");
    for (const std::string& file : {fixture, Deflated(fixture), declared}) {
        COstrandDoc doc;
        ASSERT_TRUE(Load(doc, file));
        EXPECT_EQ(doc.m_strComment,
                  "Noyer br\xC3\xBBl\xC3\xA9 \xE2\x80\x93 fa\xC3\xA7on "
                  "\xC2\xAB"
                  "ancienne\xC2\xBB");
        EXPECT_EQ(doc.m_strAuthor, "Jos\xC3\xA9 M\xC3\xBCller");
        EXPECT_EQ(doc.m_strVertSpecies, "\xC3\x89rable");
        ASSERT_NE(doc.GetFirstPlan(), nullptr);
        EXPECT_EQ(doc.GetFirstPlan()->m_strName, "Bol \xC3\xA0 fruits");
        const CRowCollection* row = doc.GetFirstPlan()->GetFirstRow();
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->m_pSegment->GetSpecies(),
                     "\xC3\x89"
                     "b\xC3\xA8ne");
        EXPECT_STREQ(row->GetNotes(), "Prix 12 \xE2\x82\xAC \xE2\x80\x93 huiler");
        ASSERT_EQ(doc.m_photos.size(), 1u);
        EXPECT_EQ(doc.m_photos.front().m_strName, "C\xC3\xB4t\xC3\xA9.jpg");
        EXPECT_EQ(ReadWholeFile(doc.m_photos.front().m_strPath), "abc");
        EXPECT_TRUE(m_ui.Messages().empty()) << testing::PrintToString(m_ui.Texts());
        // Written again, the names are UTF-8.
        doc.m_bCompress = 0;
        EXPECT_NE(Save(doc).find("<Author>Jos\xC3\xA9 M\xC3\xBCller</Author>"), std::string::npos);
    }
}

TEST(Utf8Mender, KeepsValidUtf8AndReadsEveryOtherByteAsWindows1252WhereverPiecesSplit) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain ascii", "plain ascii"},
        {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\xB3",
         "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\xB3"},
        {"caf\xE9", "caf\xC3\xA9"},
        {"\x80\x81\x9F\xFF", "\xE2\x82\xAC\xC2\x81\xC5\xB8\xC3\xBF"},
        // A cut sequence, an overlong form, a surrogate and a code beyond U+10FFFF.
        {"\xE2\x82x", "\xC3\xA2\xE2\x80\x9Ax"},
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
        {"end\xC3", "end\xC3\x83"},
    };
    for (const Case& c : cases) {
        for (std::size_t split = 0; split <= c.in.size(); ++split) {
            project_file::Utf8Mender mender;
            std::string out;
            auto append = [](const char* text, std::size_t count, void* context) {
                static_cast<std::string*>(context)->append(text, count);
            };
            mender.Mend(c.in.data(), split, append, &out);
            mender.Mend(c.in.data() + split, c.in.size() - split, append, &out);
            mender.Finish(append, &out);
            EXPECT_EQ(out, c.out) << "input " << testing::PrintToString(c.in) << " split at "
                                  << split;
        }
    }
}

TEST_F(ProjectFile, OlderNamesAndCopyrightAreReadAsTodays) {
    COstrandDoc doc;
    ASSERT_TRUE(Load(doc, ProjectText("<ProjectProperties>\n\t<Copyright>(c) 2004 Me</Copyright>\n"
                                      "</ProjectProperties>\n" +
                                      DiskRow("\t\t\t<Species>Brazilian Cherry</Species>\n"))));
    EXPECT_EQ(doc.m_strComment, "(c) 2004 Me");
    EXPECT_STREQ(doc.GetFirstRow()->m_pSegment->GetSpecies(), "Jatoba");
    // Without the element, the automatic open segments load switched off.
    EXPECT_FALSE(doc.m_bAutoCalcOpenSeg);
    EXPECT_EQ(doc.m_nOpenSegPercent, 20);
    EXPECT_EQ(doc.m_bAutoRepeat, 1);
}

TEST_F(ProjectFile, SegmentNumbersOutsideTheRingChangeNothing) {
    COstrandDoc doc;
    ASSERT_TRUE(
        Load(doc, ProjectText("<Plan name=\"P\" number=\"1\">\n\t<Row number=\"1\">\n\t\t<Flat>\n"
                              "\t\t\t<Segment num=\"13\" species=\"Oak\"/>\n"
                              "\t\t\t<Segment num=\"0\" species=\"Oak\"/>\n"
                              "\t\t\t<Segment num=\"-4\" species=\"Oak\"/>\n"
                              "\t\t\t<Segment num=\"99999999999999999999\" species=\"Oak\"/>\n"
                              "\t\t\t<Segment num=\"12\" species=\"Yew\"/>\n"
                              "\t\t\t<Segments>12.000000</Segments>\n"
                              "\t\t\t<Species>Ash</Species>\n"
                              "\t\t</Flat>\n\t</Row>\n</Plan>\n")));
    CSegment& ring = *doc.GetFirstRow()->m_pSegment;
    for (int n = 1; n <= 11; ++n) {
        EXPECT_STREQ(ring.GetSegmentSpecies(n), "Ash") << n;
    }
    EXPECT_STREQ(ring.GetSegmentSpecies(12), "Yew");
}

// A ring has whole segments: a count is read as its nearest whole number, which the ring is cut
// and drawn with and the file then holds. Fault guarded: 2.999999 segments showed 3 in the panel
// and 2 in the summary.
TEST_F(ProjectFile, ACountIsReadAsItsNearestWholeNumber) {
    const struct {
        const char* text;
        double count;
    } cases[] = {{"2.999999", 3}, {"12.4", 12}, {"12.5", 13},
                 {"11.6", 12},    {"0.4", 0},   {"1e300", 1e300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        COstrandDoc doc;
        ASSERT_TRUE(Load(doc, ProjectText(std::string("<Plan name=\"P\" number=\"1\">\n"
                                                      "\t<Row number=\"1\">\n\t\t<VeneerRing>\n"
                                                      "\t\t\t<Segments>") +
                                          c.text +
                                          "</Segments>\n"
                                          "\t\t</VeneerRing>\n\t</Row>\n"
                                          "\t<Row number=\"2\">\n\t\t<Flat>\n"
                                          "\t\t\t<Segment num=\"12\" species=\"Yew\"/>\n"
                                          "\t\t\t<Segments>" +
                                          c.text +
                                          "</Segments>\n\t\t\t<Species>Ash</Species>\n"
                                          "\t\t</Flat>\n\t</Row>\n</Plan>\n")));
        for (const CRowCollection* row = doc.GetFirstRow(); row != nullptr; row = row->GetNext()) {
            EXPECT_EQ(row->m_dValues[0], c.count) << row->m_nType;
        }
        CSegment& flat = *doc.GetFirstRow()->GetNext()->m_pSegment;
        EXPECT_STREQ(flat.GetSegmentSpecies(12), c.count >= 12 ? "Yew" : "Ash");
    }
}

TEST_F(ProjectFile, TextsLoseLeadingBlanksAndCarriageReturns) {
    COstrandDoc doc;
    ASSERT_TRUE(Load(doc, ProjectText("<ProjectProperties>\n\t<Comment>\r\n   First\r\nSecond\r\n"
                                      "</Comment>\n</ProjectProperties>\n" +
                                      DiskRow("\t\t\t<Notes>\n\t  Note</Notes>\n"))));
    EXPECT_EQ(doc.m_strComment, "First\nSecond\n");
    EXPECT_STREQ(doc.GetFirstRow()->GetNotes(), "Note");
}

TEST_F(ProjectFile, OnlyTheSplinePointsMakeTheOverlay) {
    COstrandDoc doc;
    ASSERT_TRUE(Load(doc, ProjectText("<Spline nodes=\"2\" steps=\"8\" height=\"1e999\" "
                                      "diameter=\"nan\" dpi=\"inf\">\n"
                                      "\t<Point x=\"5\" y=\"6\" anchor=\"7\"/>\n"
                                      "\t<Point x=\"99999999999\" y=\"-3\"/>\n</Spline>\n"
                                      "<ThreeDProfile>\n\t<Point x=\"1\" y=\"2\" anchor=\"0\"/>\n"
                                      "</ThreeDProfile>\n")));
    ASSERT_EQ(doc.m_profile.size(), 2u);
    EXPECT_EQ(doc.m_profile.front().x, 5);
    EXPECT_EQ(doc.m_profile.front().anchor, 1);
    EXPECT_EQ(doc.m_profile.back().x, INT_MAX);
    EXPECT_EQ(doc.m_profile.back().y, -3);
    EXPECT_EQ(doc.m_nProfileNodes, 2);
    EXPECT_EQ(doc.m_nProfileSteps, 8);
    // Numbers are read as atof reads them: never NaN or infinity.
    EXPECT_EQ(doc.m_dProfileHeight, DBL_MAX);
    EXPECT_EQ(doc.m_dProfileDiameter, 0.0);
    EXPECT_EQ(doc.m_dProfileScale, 0.0);
}

TEST_F(ProjectFile, UnknownRowSpeciesJoinsTheUserSpeciesOnlyWithAColour) {
    COstrandDoc doc;
    ASSERT_TRUE(
        Load(doc, ProjectText("<Plan name=\"P\">\n"
                              "<Row><Disk><Species RGB=\"255\">Test Red</Species></Disk></Row>\n"
                              "<Row><Disk><Species RGB=\"99\">Ash</Species></Disk></Row>\n"
                              "<Row><Disk><Species>Test Plain</Species></Disk></Row>\n"
                              "</Plan>\n")));
    EXPECT_EQ(
        m_ui.Texts(),
        (std::vector<std::string>{"Adding new species \"Test Red\" to custom species list."}));
    ASSERT_NE(g_species.Find("Test Red"), g_species.m_species.end());
    EXPECT_EQ(g_species.Find("Test Red")->crColor, 255u);
    EXPECT_EQ(g_species.Find("Test Plain"), g_species.m_species.end());
    EXPECT_EQ(doc.GetFirstPlan()->GetRowCount(), 3);
    EXPECT_EQ(doc.GetFirstPlan()->m_strName, "P");
}

// Fault guarded here: every species name of a file was cut to the species dialog's 40
// characters, so two species alike up to there became one, and the second's colour, picture and
// segments were lost without a word. Names stay whole wherever the file names a species; a
// message shows a long one up to a bound; saving writes them back whole.
TEST_F(ProjectFile, SpeciesAlikeInTheirFirstFortyCharactersStayApartWhereverTheFileNamesThem) {
    const std::string alike(40, 'W');
    const std::string huge(1 << 20, 'H');
    const std::string text = ProjectText("<ProjectProperties>\n\t<VertSpecies>" + huge +
                                         "</VertSpecies>\n</ProjectProperties>\n<CustomSpecies>\n"
                                         "\t<Species name=\"" +
                                         alike +
                                         " burl\" RGB=\"1\" cx=\"1\" cy=\"1\">YWJj\n\t</Species>\n"
                                         "\t<Species name=\"" +
                                         alike +
                                         " burr\" RGB=\"2\" cx=\"1\" cy=\"1\">eHl6\n\t</Species>\n"
                                         "</CustomSpecies>\n<Plan name=\"P\">\n"
                                         "<Row><Flat><Segment num=\"2\" species=\"" +
                                         alike +
                                         " burr\"/><Segments>12</Segments>"
                                         "<Species RGB=\"255\">" +
                                         alike +
                                         " red</Species></Flat></Row>\n"
                                         "<Row><Disk><Species RGB=\"16711680\">" +
                                         alike +
                                         " blue</Species></Disk></Row>\n"
                                         "<Row><Disk><Species RGB=\"65280\">" +
                                         huge +
                                         "</Species></Disk></Row>\n"
                                         "<Row><Disk><Species>" +
                                         alike + " burl</Species></Disk></Row>\n</Plan>\n");
    COstrandDoc doc;
    ASSERT_TRUE(Load(doc, text));
    const std::string shown(cSpecies::kMaxShownNameLength, 'H');
    EXPECT_EQ(m_ui.Texts(),
              (std::vector<std::string>{
                  "Adding new species \"" + alike + " red\" to custom species list.",
                  "Adding new species \"" + alike + " blue\" to custom species list.",
                  "Adding new species \"" + shown + "\xE2\x80\xA6\" to custom species list."}));
    EXPECT_EQ(g_species.GetColor((alike + " red").c_str()), 255u);
    EXPECT_EQ(g_species.GetColor((alike + " blue").c_str()), 16711680u);
    EXPECT_EQ(g_species.GetColor(huge.c_str()), 65280u);
    const auto burl = g_species.Find((alike + " burl").c_str());
    const auto burr = g_species.Find((alike + " burr").c_str());
    ASSERT_NE(burl, g_species.m_species.end());
    ASSERT_NE(burr, g_species.m_species.end());
    EXPECT_EQ(ReadWholeFile(burl->strTexturePath), "abc");
    EXPECT_EQ(ReadWholeFile(burr->strTexturePath), "xyz");
    EXPECT_EQ(burr->crColor, 2u);

    std::vector<std::string> rows;
    for (const CRowCollection* row = doc.GetFirstRow(); row != nullptr; row = row->GetNext()) {
        rows.push_back(row->m_pSegment->GetSpecies());
    }
    EXPECT_EQ(rows,
              (std::vector<std::string>{alike + " red", alike + " blue", huge, alike + " burl"}));
    EXPECT_EQ(doc.GetFirstRow()->m_pSegment->GetSegmentSpecies(2), alike + " burr");
    EXPECT_EQ(doc.GetVertSpecies(), huge);

    // Written back and read again, on a machine that knows them now: the same species.
    const std::string saved = Save(doc);
    for (const std::string& written :
         {alike + " red<", alike + " blue<", huge + "<", "\"" + alike + " burr\""}) {
        EXPECT_NE(saved.find(written), std::string::npos) << written.substr(0, 50);
    }
    m_ui.Clear();
    COstrandDoc again;
    ASSERT_TRUE(Load(again, saved));
    EXPECT_TRUE(m_ui.Texts().empty());
    EXPECT_EQ(again.GetFirstRow()->m_pSegment->GetSegmentSpecies(2), alike + " burr");
    EXPECT_EQ(again.GetFirstRow()->GetNext()->m_pSegment->GetSpecies(), alike + " blue");
}

TEST_F(ProjectFile, MissingAttributesTakeTheirDefaults) {
    COstrandDoc doc;
    ASSERT_TRUE(
        Load(doc, ProjectText("<Plan>\n<Row><Disk/></Row>\n</Plan>\n"
                              "<Instruction>YWJj\n</Instruction>\n"
                              "<Photo>YWJj\n</Photo>\n"
                              "<Sponsor><Picture>YWJj\n</Picture></Sponsor>\n"
                              "<CustomSpecies><Species>YWJj\n</Species></CustomSpecies>\n")));
    EXPECT_EQ(doc.GetFirstPlan()->m_strName, "UNKNOWN PLAN");
    ASSERT_EQ(doc.m_supportingFiles.size(), 1u);
    EXPECT_EQ(doc.m_supportingFiles.front().m_strName, "UNKNOWN.DOC");
    EXPECT_EQ(ReadWholeFile(doc.m_supportingFiles.front().m_strPath), "abc");
    ASSERT_EQ(doc.m_photos.size(), 1u);
    EXPECT_EQ(doc.m_photos.front().m_strName, "UNKNOWN.jpg");
    EXPECT_EQ(doc.m_strSponsorPictureName, "UNKNOWN.jpg");
    EXPECT_EQ(ReadWholeFile(doc.m_strSponsorPicturePath), "abc");
    const auto unknown = g_species.Find("UNKNOWN");
    ASSERT_NE(unknown, g_species.m_species.end());
    EXPECT_EQ(unknown->crColor, 4210752u);
    EXPECT_EQ(unknown->dWidth, 0.0);
    EXPECT_EQ(ReadWholeFile(unknown->strTexturePath), "abc");
}

// ---------------------------------------------------------------------------------------------
// Writing what cannot be opened

// Fault guarded here: a save said "Discarding." and wrote the project without an attached file
// whose copy had gone, so that its only copy was lost. The user is asked first, once, naming
// each file (a species image once however many segments use it); No stops the save before
// anything is written.
TEST_F(ProjectFile, AttachedFilesWhoseCopiesAreGoneAreLeftOutOnlyWhenTheUserAgrees) {
    COstrandDoc doc;
    BuildFullProject(doc);
    doc.m_supportingFiles.push_front({"gone.pdf", m_files / "gone.pdf"});
    doc.m_strSponsorPicturePath = m_files / "gone.png";
    std::filesystem::remove(m_files / "grain.bmp");
    // Forty segments of the textured species whose image has gone.
    doc.AddPlan("More");
    CRowCollection* ring = AddRow(doc, 24921, {40, 0.75, 4.5, 2.75}, "Test <Burl> & \"Co\"");
    for (int n = 1; n <= 40; n += 2) {
        ring->m_pSegment->SetSegmentSpecies(n, "Test <Burl> & \"Co\"");
    }
    const std::string question =
        "These attached files can no longer be read: their copies in the program's temporary "
        "folder are missing or unreadable.\n\n"
        "    sponsor picture \"logo.png\" (" +
        (m_files / "gone.png") + ")\n    image of the species \"Test <Burl> & \"Co\"\" (" +
        (m_files / "grain.bmp") + ")\n    supporting file \"gone.pdf\" (" + (m_files / "gone.pdf") +
        ")\n\nSave the project without them?\nChoose No to leave the project file on disk as it "
        "is.";

    platform::MemoryArchive refused;
    EXPECT_THROW(doc.Serialize(refused), platform::SaveCancelled);  // No is the default answer
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(m_ui.Messages().front().text, question);
    EXPECT_EQ(m_ui.Messages().front().style,
              platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
    EXPECT_TRUE(refused.Data().empty());

    m_ui.Clear();
    m_ui.QueueAnswer(platform::IDYES);
    const std::string text = Save(doc);
    EXPECT_EQ(m_ui.Texts(), std::vector<std::string>{question});
    EXPECT_EQ(text.find("gone.pdf"), std::string::npos);
    EXPECT_NE(text.find("<Sponsor>\n\t<Name>Wood &amp; Co</Name>\n\t<Url>"), std::string::npos);
    EXPECT_EQ(text.find("<Picture"), std::string::npos);
    EXPECT_NE(text.find("<CustomSpecies>\n</CustomSpecies>\n"), std::string::npos);
    EXPECT_NE(text.find("<Instruction name=\"Cut list"), std::string::npos);
}

// A user species' image is the user's own file elsewhere, not a copy of the project's: its
// loss is told as before, and asks nothing.
TEST_F(ProjectFile, OneLostCopyIsNamedAloneInTheQuestionAndAUserSpeciesImageIsOnlyTold) {
    COstrandDoc doc;
    doc.OnNewDocument();
    doc.m_photos.push_back({"Front", m_files / "gone.jpg"});
    g_species.AddSpecies(cSpecies::CSPECIESNODE("Test Spalted", RGB(1, 2, 3),
                                                cSpecies::SPECIES_CUSTOM,
                                                (m_files / "spalted.png").c_str(), 1.0, 1.0));
    AddRow(doc, 24920, {0.5, 4.0}, "Test Spalted");
    m_ui.QueueAnswer(platform::IDYES);
    const std::string text = Save(doc);
    EXPECT_EQ(m_ui.Texts(),
              (std::vector<std::string>{
                  "The photo \"Front\" can no longer be read: its copy in the program's temporary "
                  "folder (" +
                      (m_files / "gone.jpg") +
                      ") is missing or unreadable.\n\nSave the project without it?\nChoose No to "
                      "leave the project file on disk as it is.",
                  "Unable to open " + (m_files / "spalted.png") + ".  Discarding."}));
    EXPECT_EQ(text.find("<Photo"), std::string::npos);
    EXPECT_NE(text.find(">Test Spalted</Species>"), std::string::npos);
}

// A copy whose path names a folder or a named pipe holds no file: it counts as lost, and the
// save neither waits on the pipe nor writes the folder as an attachment.
TEST_F(ProjectFile, ACopyThatIsNoRegularFileCountsAsLost) {
    COstrandDoc doc;
    doc.OnNewDocument();
    const std::string folder = m_files / "folder.jpg";
    const std::string pipe = m_files / "pipe.jpg";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    doc.m_photos.push_back({"Folder", folder});
    doc.m_photos.push_back({"Pipe", pipe});
    m_ui.QueueAnswer(platform::IDYES);
    const std::string text = Save(doc);
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_NE(m_ui.Texts()[0].find("photo \"Folder\" (" + folder + ")"), std::string::npos);
    EXPECT_NE(m_ui.Texts()[0].find("photo \"Pipe\" (" + pipe + ")"), std::string::npos);
    EXPECT_EQ(text.find("<Photo"), std::string::npos);
}

// Fault guarded here: an attachment named without an extension ("Glue-up notes") came back as
// an "INS….doc" whatever it held, and the desktop opened a text or a PDF with a word processor.
// The file keeps its name; only the copy's extension comes from its bytes.
TEST_F(ProjectFile, AttachmentsNamedWithoutAnExtensionComeBackNamedByTheirBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* ending;
    };
    const Case cases[] = {
        {"Glue-up notes", "%PDF-1.4\n1 0 obj << >> endobj\n%%EOF\n", ".pdf"},
        {"Glue-up notes", "Clamp the rings overnight.\nSand to 320.\n", ".txt"},
        {"Front", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01", 12) + RandomBytes(500, 13),
         ".jpg"},
        {"Odd", std::string("\x01\x02\x00\x03", 4) + RandomBytes(300, 14), ".doc"},
        {"notes.pdf", "A text whose name says PDF keeps its name.\n", ".pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + c.ending);
        COstrandDoc source;
        source.OnNewDocument();
        const std::string file = MakeFile("attached", c.bytes);
        source.m_supportingFiles.push_back({c.name, file});
        source.m_photos.push_back({c.name, file});
        source.m_strSponsorPictureName = c.name;
        source.m_strSponsorPicturePath = file;
        const std::string text = Save(source);
        EXPECT_NE(text.find("<Instruction name=\"" + std::string(c.name) + "\">"),
                  std::string::npos);

        COstrandDoc doc;
        ASSERT_TRUE(Load(doc, text));
        ASSERT_EQ(doc.m_supportingFiles.size(), 1u);
        ASSERT_EQ(doc.m_photos.size(), 1u);
        for (const std::string& path :
             {doc.m_supportingFiles.front().m_strPath, doc.m_photos.front().m_strPath,
              doc.m_strSponsorPicturePath}) {
            EXPECT_EQ(std::filesystem::path(path).parent_path(), doc.m_szTempDir);
            EXPECT_TRUE(path.ends_with(c.ending)) << path;
            EXPECT_EQ(ReadWholeFile(path), c.bytes);
        }
        EXPECT_EQ(doc.m_supportingFiles.front().m_strName, c.name);
        EXPECT_EQ(doc.m_strSponsorPictureName, c.name);
        // No placeholder of the first name is left behind.
        EXPECT_EQ(testsupport::ListFiles(doc.m_szTempDir).size(), 3u);
    }
}

// Free space the probe reports for the temporary folder in the tests below.
std::uint64_t g_reportedFreeSpace = 0;

// Fault guarded here: a compressed project of 1 MB wrote 700 MB of attached files into the
// temporary folder whatever room its disk had. A plain file is refused before anything is
// extracted (its size bounds its files); a compressed one as soon as its files pass the room
// there is, since its size tells nothing. Either way the open fails with a message and leaves
// nothing behind.
TEST_F(ProjectFile, AProjectWhoseAttachedFilesWouldFillTheDiskIsRefusedWithAMessage) {
    COstrandDoc source;
    source.OnNewDocument();
    const std::string big(4 * 1024 * 1024, '\0');
    source.m_supportingFiles.push_back({"zeros.pdf", MakeFile("zeros.pdf", big)});
    const std::string plain = m_files / "plain.tvo";
    const std::string compressed = m_files / "compressed.tvo";
    WriteWholeFile(plain, Save(source));
    source.m_bCompress = 1;
    WriteWholeFile(compressed, Save(source));
    ASSERT_LT(std::filesystem::file_size(compressed), 64u * 1024);

    struct ProbeScope {
        ProbeScope() {
            project_file::SetFreeSpaceProbe([](const std::string&) -> std::optional<std::uint64_t> {
                return g_reportedFreeSpace;
            });
        }
        ~ProbeScope() { project_file::SetFreeSpaceProbe(nullptr); }
    } probe;
    constexpr std::uint64_t kMegabyte = 1024 * 1024;
    const std::uint64_t roomy = project_file::kFreeSpaceReserve + 2 * kMegabyte;
    const std::string roomyText = std::to_string(roomy / kMegabyte) + ".0 MB";
    struct Case {
        const std::string& path;
        std::uint64_t free;
        std::string why;
    };
    const Case cases[] = {
        // base64 and its line feeds
        {plain, 3 * kMegabyte, "its attached files take up to 4.1 MB, and 3.0 MB is free"},
        {plain, roomy,
         "its attached files take more than the 2.0 MB that can be used there (" + roomyText +
             " is free)"},
        {compressed, roomy,
         "its attached files take more than the 2.0 MB that can be used there (" + roomyText +
             " is free)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.free));
        g_reportedFreeSpace = c.free;
        m_ui.Clear();
        COstrandDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(c.path));
        EXPECT_EQ(m_ui.Texts(),
                  std::vector<std::string>{
                      "Opening this project would leave the disk of the program's temporary "
                      "folder (" +
                      doc.m_szTempDir + ") full or nearly full: " + c.why +
                      ".\nThe project was not opened. Free some space on that disk and open it "
                      "again."});
        EXPECT_TRUE(doc.m_supportingFiles.empty());
        EXPECT_TRUE(testsupport::ListFiles(doc.m_szTempDir).empty());
    }

    g_reportedFreeSpace = project_file::kFreeSpaceReserve + 5 * kMegabyte;
    for (const std::string& path : {plain, compressed}) {
        m_ui.Clear();
        COstrandDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path));
        EXPECT_TRUE(m_ui.Messages().empty());
        ASSERT_EQ(doc.m_supportingFiles.size(), 1u);
        EXPECT_EQ(std::filesystem::file_size(doc.m_supportingFiles.front().m_strPath), big.size());
    }
    // A project without attached files opens on a disk all but full.
    source.m_supportingFiles.clear();
    source.m_bCompress = 0;
    const std::string bare = m_files / "bare.tvo";
    WriteWholeFile(bare, Save(source));
    g_reportedFreeSpace = 64 * 1024;
    m_ui.Clear();
    COstrandDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(bare));
    EXPECT_TRUE(m_ui.Messages().empty());
}

// ---------------------------------------------------------------------------------------------
// Damaged and hostile files

TEST_F(ProjectFile, MalformedFileShowsOneParserMessageAndKeepsWhatCameBefore) {
    const std::string text = ProjectText(DiskRow("\t\t\t<Species>Oak</Species>\n") +
                                         "<Plan name=\"Broken\">\n<Row>\n<Disk></Flat>\n"
                                         "</Row>\n</Plan>\n");
    for (const std::string& file : {text, Deflated(text)}) {
        m_ui.Clear();
        COstrandDoc doc;
        EXPECT_FALSE(Load(doc, file));
        EXPECT_EQ(m_ui.Texts(),
                  (std::vector<std::string>{"Error \"mismatched tag\" in document on line 14."}));
        ASSERT_NE(doc.GetFirstPlan(), nullptr);
        EXPECT_EQ(doc.GetFirstPlan()->GetRowCount(), 1);
        EXPECT_FALSE(doc.m_bShowSponsor);  // the completion steps were skipped
    }
}

TEST_F(ProjectFile, TruncatedFilesOfEveryLengthLoadWhatTheyHoldWithAtMostOneMessage) {
    COstrandDoc source;
    BuildFullProject(source);
    source.m_photos.clear();
    source.m_supportingFiles.clear();
    const std::string plain = Save(source);
    source.m_bCompress = 1;
    const std::string compressed = Save(source);
    COstrandDoc doc;
    for (const std::string* file : {&plain, &compressed}) {
        for (std::size_t length = 0; length < file->size(); length += 13) {
            m_ui.Clear();
            EXPECT_FALSE(Load(doc, file->substr(0, length))) << length;
            EXPECT_LE(m_ui.Messages().size(), 2u) << length;  // at most a species and a parser one
            for (const auto& a : doc.m_photos) {
                EXPECT_EQ(std::filesystem::path(a.m_strPath).parent_path(), doc.m_szTempDir);
            }
            ForgetAddedSpecies();
        }
    }
}

TEST_F(ProjectFile, BrokenCompressedStreamEndsTheTextWhereItBroke) {
    COstrandDoc source;
    source.OnNewDocument();
    source.m_bCompress = 1;
    std::string file = Save(source);
    file[file.size() / 2] ^= 0x55;
    file[file.size() / 2 + 1] ^= 0x55;
    COstrandDoc doc;
    EXPECT_FALSE(Load(doc, file));
    // The parser meets the garbage first, or the stream is found broken: one message either way.
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_TRUE(m_ui.Texts()[0].rfind("Error \"", 0) == 0 ||
                m_ui.Texts()[0].rfind("The project file is damaged (", 0) == 0)
        << m_ui.Texts()[0];
}

// Fault guarded here: a compressed project cut short was refused whole ("its compressed data
// end early"), where its plain twin cut at the same place opens with the rows before the cut and
// the parser's message. Both read as far as they hold and say the same; a stream cut only in its
// check sum, its text whole, is named as damage.
TEST_F(ProjectFile, ACutCompressedProjectIsReadAsFarAsItHoldsAsItsPlainTwin) {
    COstrandDoc source;
    source.OnNewDocument();
    // Notes of random letters, so that the rows spread over the compressed stream.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> letter('a', 'z');
    for (int i = 1; i <= 80; ++i) {
        const double d = 4.0 + i * 0.0625;
        std::string notes = "ring " + std::to_string(i) + " ";
        for (int k = 0; k < 60; ++k) {
            notes += static_cast<char>(letter(random));
        }
        AddRow(source, 24921, {12, 0.75, d, d - 1.5, 0}, i % 2 ? "Maple" : "Walnut",
               notes.c_str());
    }
    source.m_bCompress = 1;
    const std::string packed = Save(source);
    // What the first bytes of the stream unpack to: the plain twin cut at the same place.
    auto unpacked = [](const std::string& cut) {
        z_stream z{};
        EXPECT_EQ(inflateInit(&z), Z_OK);
        std::string text(1 << 20, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(cut.data() + 2));
        z.avail_in = static_cast<uInt>(cut.size() - 2);
        z.next_out = reinterpret_cast<Bytef*>(text.data());
        z.avail_out = static_cast<uInt>(text.size());
        inflate(&z, Z_SYNC_FLUSH);
        text.resize(z.total_out);
        inflateEnd(&z);
        return text;
    };
    auto rows = [](const COstrandDoc& doc) {
        std::vector<std::string> dump;
        for (const CPlan* plan = doc.GetFirstPlan(); plan != nullptr; plan = plan->GetNext()) {
            for (const CRowCollection* row = plan->GetFirstRow(); row; row = row->GetNext()) {
                dump.push_back(std::to_string(row->m_dValues[2]) + " " +
                               row->m_pSegment->GetSpecies() + " " + EmptyIfNull(row->GetNotes()));
            }
        }
        return dump;
    };
    struct Case {
        const char* what;
        std::size_t length;
    };
    const Case cases[] = {
        {"a quarter", packed.size() / 4},
        {"a half", packed.size() / 2},
        {"three quarters", packed.size() * 3 / 4},
    };
    for (const Case& c : cases) {
        const std::string cut = packed.substr(0, c.length);
        const std::string twin = unpacked(cut);
        ASSERT_GT(twin.size(), 0u) << c.what;
        platform::MemoryArchive check(ToBytes(cut));
        EXPECT_EQ(project_file::CheckFile(check).verdict, project_file::FileCheck::kSound)
            << c.what;

        m_ui.Clear();
        COstrandDoc plainDoc;
        EXPECT_FALSE(Load(plainDoc, twin)) << c.what;
        const std::vector<std::string> plainTexts = m_ui.Texts();
        m_ui.Clear();
        COstrandDoc doc;
        EXPECT_FALSE(Load(doc, cut)) << c.what;
        ASSERT_EQ(m_ui.Texts().size(), 1u) << c.what;
        EXPECT_EQ(m_ui.Texts()[0].rfind("Error \"", 0), 0u) << m_ui.Texts()[0];
        EXPECT_EQ(m_ui.Texts(), plainTexts) << c.what;
        const std::vector<std::string> read = rows(doc);
        EXPECT_EQ(read, rows(plainDoc)) << c.what;
        // The rows before the cut, none after it, the first plan current.
        EXPECT_GT(read.size(), 1u) << c.what;
        EXPECT_LT(read.size(), 81u) << c.what;
        EXPECT_EQ(doc.GetCurrentPlan(), doc.GetFirstPlan()) << c.what;
        EXPECT_EQ(doc.m_bCompress, 1) << c.what;
    }

    // Cut in its check sum only: every row is there, and the damage is named.
    m_ui.Clear();
    COstrandDoc doc;
    EXPECT_FALSE(Load(doc, packed.substr(0, packed.size() - 2)));
    EXPECT_EQ(m_ui.Texts(), (std::vector<std::string>{"The project file is damaged (its compressed "
                                                      "data end early); only what comes before "
                                                      "the damage was read."}));
    EXPECT_EQ(rows(doc).size(), 81u);
}

// A compressed project whose text is whole but whose stream is not: once read without a word,
// and then saved over the file.
TEST_F(ProjectFile, ADamagedCompressedStreamIsNamedAsDamage) {
    COstrandDoc source;
    source.OnNewDocument();
    source.GetCurrentPlan()->m_strName = "Walnut bowl";
    const std::string plain = Save(source);
    source.m_bCompress = 1;
    const std::string packed = Save(source);
    // Level 0: the text in stored blocks, the first one's length after the marker and the
    // block header byte.
    const std::string stored = Deflated(plain, 0);
    auto flipped = [](std::string bytes, std::size_t at) {
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* damage;
    };
    const Case cases[] = {
        {"check sum", flipped(packed, packed.size() - 1), "incorrect data check"},
        // A letter of the plan's name: the text stays well-formed, only the check sum tells.
        {"stored byte", flipped(stored, stored.find("Walnut")), "incorrect data check"},
        {"stored length", flipped(stored, 2 + 2 + 1 + 1), "invalid stored block lengths"},
    };
    for (const Case& c : cases) {
        m_ui.Clear();
        platform::MemoryArchive in(ToBytes(c.bytes));
        const project_file::FileCheck check = project_file::CheckFile(in);
        EXPECT_EQ(check.verdict, project_file::FileCheck::kDamaged) << c.name;
        EXPECT_EQ(check.detail, c.damage) << c.name;

        COstrandDoc doc;
        EXPECT_FALSE(Load(doc, c.bytes)) << c.name;
        EXPECT_EQ(
            m_ui.Texts(),
            (std::vector<std::string>{std::string("The project file is damaged (") + c.damage +
                                      "); only what comes before the damage was read."}))
            << c.name;
    }
    for (const std::string* sound : {&plain, &packed, &stored}) {
        platform::MemoryArchive in(ToBytes(*sound));
        EXPECT_EQ(project_file::CheckFile(in).verdict, project_file::FileCheck::kSound);
    }
}

TEST_F(ProjectFile, DocumentTypeDeclarationsAreRefusedSoEntitiesCannotExpand) {
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) {
            laughs += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
        }
        laughs += "\">\n";
    }
    laughs +=
        "]>\n<TornivoProject><ProjectProperties><Comment>&lol9;</Comment>"
        "</ProjectProperties></TornivoProject>\n";
    COstrandDoc doc;
    EXPECT_FALSE(Load(doc, laughs));
    EXPECT_EQ(m_ui.Texts(),
              (std::vector<std::string>{"Error \"parsing aborted\" in document on line 2."}));
    EXPECT_TRUE(doc.m_strComment.empty());
}

TEST_F(ProjectFile, DeepNestingStopsTheReadingWithOneMessage) {
    std::string deep = "<TornivoProject>";
    for (int i = 0; i < 100000; ++i) {
        deep += "<a>";
    }
    COstrandDoc doc;
    EXPECT_FALSE(Load(doc, deep));
    EXPECT_EQ(m_ui.Texts(),
              (std::vector<std::string>{"Error \"parsing aborted\" in document on line 1."}));
}

TEST_F(ProjectFile, LongNotesAreReadWholeAndOnlyATextBeyondTheCapIsCutSayingWhere) {
    // Far more than a person writes, and once said to be too little memory.
    const std::string notes(3 * 1024 * 1024, 'n');
    COstrandDoc doc;
    ASSERT_TRUE(Load(doc, ProjectText(DiskRow("\t\t\t<Species>Oak</Species>\n\t\t\t<Notes>" +
                                              notes + "</Notes>\n"))));
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_EQ(std::string(EmptyIfNull(doc.GetFirstRow()->GetNotes())), notes);

    const std::string huge(CXMLReadContext::kMaxText + 1000, 'x');
    EXPECT_FALSE(Load(doc, ProjectText("<ProjectProperties>\n<Comment>" + huge + "</Comment>\n" +
                                       "<Author>" + huge + "</Author>\n" + "<Unknown>" + huge +
                                       "</Unknown>\n"
                                       "</ProjectProperties>\n" +
                                       DiskRow("\t\t\t<Species>Oak</Species>\n"))));
    EXPECT_EQ(m_ui.Texts(), (std::vector<std::string>{"The text of Comment is longer than 16 MB; "
                                                      "only its first 16 MB are kept."}));
    EXPECT_EQ(doc.m_strComment, huge.substr(0, CXMLReadContext::kMaxText));
    EXPECT_STREQ(doc.GetFirstRow()->m_pSegment->GetSpecies(), "Oak");
}

TEST_F(ProjectFile, AnAttributeBeyondItsCapIsCutSayingWhichOne) {
    // Once read whole, it made every key that redrew the plan's name take seconds.
    const std::string name(8 * 1024 * 1024, 'p');
    // A two-byte character across the cap is not cut in half.
    const std::string accented = std::string(CXMLReadContext::kMaxAttribute - 1, 'q') + "\xC3\xA9";
    COstrandDoc doc;
    EXPECT_FALSE(Load(doc, ProjectText("<Plan name=\"" + name + "\" number=\"1\"></Plan>\n" +
                                       "<Plan name=\"" + accented + "\" number=\"2\"></Plan>\n")));
    EXPECT_EQ(m_ui.Texts(), (std::vector<std::string>{"The value of name in Plan is longer than "
                                                      "4 KB; only its first 4 KB are kept."}));
    ASSERT_NE(doc.GetFirstPlan(), nullptr);
    EXPECT_EQ(doc.GetFirstPlan()->m_strName, name.substr(0, CXMLReadContext::kMaxAttribute));
    ASSERT_NE(doc.GetFirstPlan()->GetNext(), nullptr);
    EXPECT_EQ(doc.GetFirstPlan()->GetNext()->m_strName, accented.substr(0, accented.size() - 2));

    // Longer than any text may be, the tag is not read to its end: the parser would read it
    // again from its start with every piece, for minutes.
    m_ui.Clear();
    const std::string absurd(CXMLReadContext::kMaxText + 1024 * 1024, 'p');
    EXPECT_FALSE(Load(doc, ProjectText(DiskRow("") + "<Plan name=\"" + absurd + "\"/>\n")));
    EXPECT_EQ(m_ui.Texts(), (std::vector<std::string>{
                                "A tag of the file is longer than 16 MB; reading stopped there."}));
    ASSERT_NE(doc.GetFirstPlan(), nullptr);
    EXPECT_EQ(doc.GetFirstPlan()->GetNext(), nullptr);
}

TEST_F(ProjectFile, AbsurdNumbersAreHeldAtTheirLimitsAndNeverNaN) {
    COstrandDoc doc;
    ASSERT_TRUE(
        Load(doc, ProjectText("<ProjectProperties>\n"
                              "\t<AutoCalcOpenSeg percent=\"1e999\">1</AutoCalcOpenSeg>\n"
                              "\t<AutoRepeat count=\"-99999999999999999999\">x</AutoRepeat>\n"
                              "</ProjectProperties>\n"
                              "<Plan name=\"P\"><Row><Flat>\n"
                              "<Segments>99999999999</Segments><Thickness>nan</Thickness>\n"
                              "<OutsideDiameter>1e999</OutsideDiameter>"
                              "<InsideDiameter>-inf</InsideDiameter>\n"
                              "</Flat></Row></Plan>\n")));
    EXPECT_EQ(doc.m_nOpenSegPercent, 1);
    EXPECT_TRUE(doc.m_bAutoCalcOpenSeg);
    EXPECT_EQ(doc.m_nRepeatCount, INT_MIN);
    EXPECT_EQ(doc.m_bAutoRepeat, 0);
    const CRowCollection* row = doc.GetFirstRow();
    EXPECT_EQ(row->m_dValues[0], 99999999999.0);
    EXPECT_EQ(row->m_dValues[1], 0.0);
    EXPECT_EQ(row->m_dValues[3], 0.0);
    // A huge segment count still saves at once: only the segments that exist are looked at.
    EXPECT_NE(Save(doc).find("<Segments>99999999999.000000</Segments>"), std::string::npos);
}

TEST_F(ProjectFile, RowsOutsideAnyPlanAndStrayElementsAreIgnored) {
    COstrandDoc doc;
    ASSERT_TRUE(Load(doc, ProjectText("<Row><Disk><Thickness>1</Thickness></Disk></Row>\n"
                                      "<Disk><Thickness>1</Thickness></Disk>\n"
                                      "<Whatever a=\"b\"><Row/></Whatever>\n"
                                      "<Plan name=\"P\"><Row><Disk><Flat></Flat></Disk></Row>"
                                      "</Plan>\n")));
    ASSERT_NE(doc.GetFirstPlan(), nullptr);
    EXPECT_EQ(doc.GetFirstPlan()->GetRowCount(), 1);
    EXPECT_EQ(doc.GetFirstRow()->m_nType, 24921);
}

TEST_F(ProjectFile, CraftedAttachmentNamesNeverLeaveTheTemporaryFolder) {
    // A temporary folder of the test's own, deep enough that a name climbing out of it would
    // land in folders the test watches.
    COstrandDoc doc;
    const std::string ownFolder = doc.m_szTempDir;
    const std::string temp = m_files / "a/b/temp";
    std::filesystem::create_directories(temp);
    doc.m_szTempDir = temp;
    const std::string absolute = m_files / "absolute.jpg";
    std::string body;
    for (const std::string& name :
         {std::string("../../x.jpg"), absolute, std::string("a/b/../../../c.jpg"),
          std::string(".."), std::string("."), std::string("x."), std::string("..\\..\\y.doc"),
          std::string("name.with.many.dots.tar.gz"), std::string("sub/dir/"),
          std::string("&#47;..&#47;z.png"), std::string("evil.j/../../pg")}) {
        const std::string escaped = EscapeXmlText(name);
        body += "<Instruction name=\"" + escaped + "\">YWJj\n</Instruction>\n";
        body += "<Photo name=\"" + escaped + "\">YWJj\n</Photo>\n";
        body += "<Sponsor><Picture name=\"" + escaped + "\">YWJj\n</Picture></Sponsor>\n";
    }
    const bool whole = Load(doc, ProjectText(body));
    doc.m_szTempDir = ownFolder;

    ASSERT_TRUE(whole);
    ASSERT_EQ(doc.m_photos.size(), 11u);
    std::vector<std::string> paths = {doc.m_strSponsorPicturePath};
    for (const auto& list : {doc.m_photos, doc.m_supportingFiles}) {
        for (const auto& a : list) {
            paths.push_back(a.m_strPath);
        }
    }
    for (const std::string& path : paths) {
        EXPECT_EQ(std::filesystem::path(path).parent_path().string(), temp) << path;
        EXPECT_EQ(ReadWholeFile(path), "abc") << path;
    }
    EXPECT_EQ(doc.m_photos.front().m_strName, "../../x.jpg");
    EXPECT_EQ(FolderEntries(m_files.Path()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(FolderEntries(m_files / "a"), (std::vector<std::string>{"b"}));
    EXPECT_EQ(FolderEntries(m_files / "a/b"), (std::vector<std::string>{"temp"}));
    for (const auto& entry : std::filesystem::directory_iterator(temp)) {
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
    }
}

TEST_F(ProjectFile, DamagedFileOpensUnboundFromItsPath) {
    const std::string path = m_files / "damaged.tvo";
    WriteWholeFile(path, ProjectText(DiskRow("")).substr(0, 150));
    COstrandDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_TRUE(doc.GetPathName().empty());
    EXPECT_TRUE(doc.IsModified());
    ASSERT_NE(doc.GetFirstPlan(), nullptr);

    WriteWholeFile(path, ProjectText(DiskRow("")));
    m_ui.Clear();
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_FALSE(doc.IsModified());
}

// ---------------------------------------------------------------------------------------------
// Failures while saving and extracting

// Takes the given number of bytes, then fails as a full disk would.
class FailingArchive : public platform::Archive {
public:
    explicit FailingArchive(std::size_t room) : m_room(room) {}
    bool IsStoring() const override { return true; }
    std::size_t Read(void*, std::size_t) override { return 0; }
    void Write(const void*, std::size_t count) override {
        if (count > m_room) {
            throw platform::FileException(platform::FileException::DiskFull, "Disk full.");
        }
        m_room -= count;
    }

private:
    std::size_t m_room;
};

TEST_F(ProjectFile, ArchiveErrorWhileWritingReachesTheFramework) {
    COstrandDoc doc;
    BuildFullProject(doc);
    for (int compress : {0, 1}) {
        doc.m_bCompress = compress;
        FailingArchive archive(1000);
        EXPECT_THROW(doc.Serialize(archive), platform::FileException);
    }
    EXPECT_TRUE(m_ui.Messages().empty());
}

voidpf RefuseMemory(voidpf, uInt, uInt) {
    return Z_NULL;
}

TEST_F(ProjectFile, CompressorThatCannotStartFailsTheSave) {
    COstrandDoc doc;
    doc.OnNewDocument();
    doc.m_bCompress = 1;
    project_file::SetCompressorAllocator(RefuseMemory, Z_NULL);
    platform::MemoryArchive out;
    try {
        doc.Serialize(out);
        FAIL() << "the save went on";
    } catch (const platform::FileException& e) {
        EXPECT_STREQ(e.what(), "deflateInit error: -4");
    }
    EXPECT_TRUE(out.Data().empty());
}

TEST_F(ProjectFile, FailedSaveKeepsTheOldFileByteForByteAndTheDocumentModified) {
    const std::string path = m_files / "project.tvo";
    COstrandDoc doc;
    doc.OnNewDocument();
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const std::string old = ReadWholeFile(path);

    doc.m_photos.push_back({"big.jpg", MakeFile("big.jpg", RandomBytes(400000, 9))});
    doc.SetModifiedFlag(true);
    {
        FileSizeLimit limit(64 * 1024);
        EXPECT_FALSE(doc.OnSaveDocument(path));
    }
    EXPECT_EQ(ReadWholeFile(path), old);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_NE(m_ui.Texts()[0].find("was not saved"), std::string::npos);
    EXPECT_EQ(FolderEntries(m_files.Path()), (std::vector<std::string>{"big.jpg", "project.tvo"}));
}

TEST_F(ProjectFile, NoTemporaryFolderReportsEachAttachmentAndLeavesItOut) {
    COstrandDoc source;
    BuildFullProject(source);
    const std::string file = Save(source);

    COstrandDoc doc;
    const std::string folder = doc.m_szTempDir;
    doc.m_szTempDir.clear();
    EXPECT_FALSE(Load(doc, file));
    doc.m_szTempDir = folder;

    const std::vector<std::string> texts = m_ui.Texts();
    for (const char* name : {"logo.png", "Test <Burl> & \"Co\"", "Cut list & <notes>.pdf",
                             "front \"1\".jpg", "empty.jpg", "line.jpg"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(),
                            "Unable to create " + std::string(name) + " for writing. Error #2."),
                  texts.end())
            << name;
    }
    EXPECT_TRUE(doc.m_supportingFiles.empty());
    EXPECT_TRUE(doc.m_photos.empty());
    EXPECT_TRUE(doc.m_strSponsorPicturePath.empty());
    EXPECT_EQ(doc.m_strSponsorName, "Wood & Co");
    // The species keeps its colour without its image.
    const auto burl = g_species.Find("Test <Burl> & \"Co\"");
    ASSERT_NE(burl, g_species.m_species.end());
    EXPECT_FALSE(burl->bTextured);
    EXPECT_EQ(burl->crColor, RGB(10, 20, 30));
    EXPECT_EQ(doc.GetFirstPlan()->GetNext()->GetRowCount(), 8);
}

TEST_F(ProjectFile, ExtractionWriteFailureDropsThatFileAndLoadsTheRest) {
    COstrandDoc source;
    source.OnNewDocument();
    source.m_photos.push_back({"big.jpg", MakeFile("big.jpg", RandomBytes(300000, 7))});
    source.m_photos.push_back({"small.jpg", MakeFile("small.jpg", RandomBytes(1000, 8))});
    const std::string file = Save(source);

    project_file::SetExtractRetryPause(NoPause);
    COstrandDoc doc;
    bool whole;
    {
        FileSizeLimit limit(100 * 1024);
        whole = Load(doc, file);
    }
    EXPECT_FALSE(whole);
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(m_ui.Texts()[0].rfind("Unable to create " + doc.m_szTempDir + "/PHO", 0), 0u);
    EXPECT_NE(m_ui.Texts()[0].find(".jpg for writing. Error #" + std::to_string(EFBIG) + "."),
              std::string::npos);
    ASSERT_EQ(doc.m_photos.size(), 1u);
    EXPECT_EQ(doc.m_photos.front().m_strName, "small.jpg");
    EXPECT_EQ(ReadWholeFile(doc.m_photos.front().m_strPath), ReadWholeFile(m_files / "small.jpg"));
    EXPECT_EQ(doc.GetFirstPlan()->GetRowCount(), 1);
}

}  // namespace
