// What reading a file costs follows the bytes it holds, never what it announces, and a file that
// holds no project is refused before the open project is given up.
//
// Faults guarded here: a tag whose value was 40 MB of '>' took 10-17 s, a processing
// instruction of 40 MB 25 s and a comment of 1 GB over a minute and 662 MB, since the parser
// read each unfinished construct again with every piece; a 4 MB compressed file unpacking to
// 4 GB of blanks took half a minute; a CSV opened by mistake emptied the window and left an
// "Untitled" in place of the open project.
#include <gtest/gtest.h>
#include <time.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "document/project_file.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/file_archive.h"
#include "platform/ui.h"
#include "tests/platform/scratch_folder.h"
#include "tests/support/blanks_bomb.h"

namespace {

using project_file::FileCheck;
using project_file::MarkupFeeder;

constexpr std::size_t kMegabyte = 1024 * 1024;

std::string ProjectText(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<TornivoProject>\n" + body + "</TornivoProject>\n";
}

std::string Compressed(const std::string& text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    EXPECT_EQ(
        compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()), 9),
        Z_OK);
    out.resize(size);
    return "\xB5\x01" + out;
}

FileCheck Check(const std::string& bytes) {
    platform::MemoryArchive in(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return project_file::CheckFile(in);
}

bool Load(COstrandDoc& doc, const std::string& bytes) {
    doc.DeleteContents();
    platform::MemoryArchive in(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return project_file::ReadProject(doc, in);
}

// The processor time this thread spends on work, in seconds: the work done, not how busy the
// machine is.
template <typename Work>
double ThreadSeconds(Work&& work) {
    timespec start{};
    timespec end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    work();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return static_cast<double>(end.tv_sec - start.tv_sec) +
           static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e9;
}

class ReadingCost : public testing::Test {
protected:
    platform::ScriptedUi m_ui;
    platform::ScopedUi m_scope{m_ui};
    ScratchFolder m_files;
};

// ---------------------------------------------------------------------------------------------
// Markup reaches the parser whole

// Where the feeder handed text on; none of these may fall inside a construct.
struct HandedOn {
    std::string text;
    std::vector<std::size_t> cuts;
};

void Collect(const char* text, std::size_t count, void* context) {
    auto* out = static_cast<HandedOn*>(context);
    out->text.append(text, count);
    out->cuts.push_back(out->text.size());
}

TEST(MarkupFeeder, HandsOnEveryByteOnceAndNeverCutsAConstruct) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> constructs;  // must each reach the parser in one piece
    };
    const Case cases[] = {
        {"'>' in attribute values",
         "<a x=\"1>2\" y='>>'>text</a>",
         {"<a x=\"1>2\" y='>>'>", "</a>"}},
        {"comment with '>' and dashes", "a<!-- x > y -- - -->b", {"<!-- x > y -- - -->"}},
        {"instruction with '>'", "<?pi a > b ? c?>d", {"<?pi a > b ? c?>"}},
        {"references", "x &amp; y &#62; z", {"&amp;", "&#62;"}},
        {"CDATA with '<'", "<![CDATA[ a < b ]]><c/>", {"<![CDATA[", "<c/>"}},
        {"declaration", "<!DOCTYPE p SYSTEM \"x\"><p/>", {"<!DOCTYPE p SYSTEM \"x\">", "<p/>"}},
        {"text with references and tags in either order",
         "ab &lt; cd <p>e &amp;</p> f &#38;<q/>",
         {"&lt;", "<p>", "&amp;", "</p>", "&#38;", "<q/>"}},
    };
    for (const Case& c : cases) {
        for (const std::size_t piece :
             {std::size_t{1}, std::size_t{2}, std::size_t{5}, c.text.size()}) {
            MarkupFeeder feeder;
            HandedOn out;
            for (std::size_t at = 0; at < c.text.size(); at += piece) {
                const std::size_t n = std::min(piece, c.text.size() - at);
                ASSERT_TRUE(feeder.Feed(c.text.data() + at, n, &Collect, &out));
            }
            feeder.Finish(&Collect, &out);
            EXPECT_EQ(out.text, c.text) << c.name;
            EXPECT_EQ(feeder.BytesHandedOn(), c.text.size()) << c.name;
            for (const std::string& construct : c.constructs) {
                const std::size_t from = c.text.find(construct);
                for (const std::size_t cut : out.cuts) {
                    EXPECT_FALSE(cut > from && cut < from + construct.size())
                        << c.name << ": " << construct << " cut at " << cut << ", pieces of "
                        << piece;
                }
            }
        }
    }
}

// The cap counts every byte of a construct, whatever it holds: '>' inside an attribute value,
// a comment or an instruction once let a tag grow without end.
TEST(MarkupFeeder, AConstructPastTheCapIsNotHandedOn) {
    const std::size_t length = MarkupFeeder::kMaxConstruct + 2 * kMegabyte;
    const struct {
        const char* name;
        std::string open;
        char fill;
    } cases[] = {
        {"attribute value of '>'", "<Plan name=\"", '>'},
        {"comment of '>'", "<!--", '>'},
        {"instruction of '>'", "<?pi ", '>'},
        {"tag", "<Plan ", 'p'},
    };
    for (const auto& c : cases) {
        const std::string fill(length, c.fill);
        MarkupFeeder feeder;
        HandedOn out;
        const std::string before = "<TornivoProject>";
        ASSERT_TRUE(feeder.Feed(before.data(), before.size(), &Collect, &out));
        ASSERT_TRUE(feeder.Feed(c.open.data(), c.open.size(), &Collect, &out));
        bool fed = true;
        std::size_t at = 0;
        for (; fed && at < fill.size(); at += 64 * 1024) {
            fed = feeder.Feed(fill.data() + at, 64 * 1024, &Collect, &out);
        }
        EXPECT_FALSE(fed) << c.name;
        EXPECT_LE(at, MarkupFeeder::kMaxConstruct + kMegabyte) << c.name;
        EXPECT_EQ(out.text.size(), before.size()) << c.name;
        EXPECT_FALSE(feeder.Feed("/>", 2, &Collect, &out)) << c.name;
        EXPECT_EQ(feeder.BytesHandedOn(), before.size()) << c.name;
    }
}

// The parser meets each byte once: a construct four times as long costs no more than a few
// times as much, where it cost sixteen times before.
TEST_F(ReadingCost, ReadingTimeFollowsTheBytesWhateverTheyHold) {
    auto tagOf = [](std::size_t megabytes) {
        return ProjectText("<Plan name=\"" + std::string(megabytes * kMegabyte, '>') +
                           "\" number=\"1\"></Plan>\n");
    };
    const std::string ten = tagOf(10);
    COstrandDoc doc;
    const double tenSeconds = ThreadSeconds([&] { Load(doc, ten); });
    ASSERT_NE(doc.GetFirstPlan(), nullptr);  // read whole, its name cut
    EXPECT_EQ(doc.GetFirstPlan()->m_strName.size(), CXMLReadContext::kMaxAttribute);

    const std::string stopped = "A tag of the file is longer than 16 MB; reading stopped there.";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"a tag of 40 MB of '>'", tagOf(40)},
        {"an instruction of 40 MB",
         ProjectText("<?pi " + std::string(40 * kMegabyte, '>') + "?>\n")},
        {"a comment of 40 MB", ProjectText("<!-- " + std::string(40 * kMegabyte, '>') + " -->\n")},
    };
    for (const auto& c : cases) {
        m_ui.Clear();
        const double seconds = ThreadSeconds([&] { EXPECT_FALSE(Load(doc, c.text)) << c.name; });
        EXPECT_EQ(m_ui.Texts(), (std::vector<std::string>{stopped})) << c.name;
        EXPECT_LT(seconds, 6 * tenSeconds + 0.5)
            << c.name << ": " << seconds << " s against " << tenSeconds << " s";
    }
}

// Fault guarded here: each row read walked its plan from the bottom to append itself, so 100k
// rows took 26 s. Reading a plan steps over no row already read.
TEST_F(ReadingCost, ReadingRowsStepsOverNoRowAlreadyRead) {
    constexpr int kRows = 3000;
    std::string plans;
    for (const char* name : {"Base", "Lid"}) {
        plans += std::string("<Plan name=\"") + name + "\">\n";
        for (int i = 0; i < kRows; ++i) {
            plans +=
                "\t<Row><Flat><Segments>12</Segments><Thickness>0.75</Thickness>"
                "<OutsideDiameter>4.5</OutsideDiameter><InsideDiameter>2.75</InsideDiameter>"
                "<Species>Ash</Species></Flat></Row>\n";
        }
        plans += "</Plan>\n";
    }
    COstrandDoc doc;
    ASSERT_TRUE(Load(doc, ProjectText(plans)));
    int read = 0;
    for (const CPlan* plan = doc.GetFirstPlan(); plan != nullptr; plan = plan->GetNext()) {
        ++read;
        EXPECT_LE(plan->StepsWalked(), 2u) << plan->m_strName;
        EXPECT_EQ(plan->GetRowCount(), kRows) << plan->m_strName;
    }
    EXPECT_EQ(read, 2);
    EXPECT_TRUE(m_ui.Messages().empty());
}

// ---------------------------------------------------------------------------------------------
// Compressed projects unpack to what a project can be

TEST(UnpackLimit, IsARatioOfTheFileAboveAFloorAndBelowACeiling) {
    using project_file::UnpackLimit;
    EXPECT_EQ(UnpackLimit(std::nullopt), project_file::kUnpackFloor);
    EXPECT_EQ(UnpackLimit(1000), project_file::kUnpackFloor);
    EXPECT_EQ(UnpackLimit(4 * kMegabyte), 4 * kMegabyte * project_file::kUnpackRatio);
    EXPECT_EQ(UnpackLimit(1ull << 40), project_file::kUnpackCeiling);
    EXPECT_EQ(UnpackLimit(UINT64_MAX), project_file::kUnpackCeiling);
}

// 4 MB that unpack to 4 GB of blanks: refused once what came out passed the limit, and the
// open project stays.
TEST_F(ReadingCost, ACompressedFileUnpackingPastTheLimitIsRefusedAndTheOpenProjectStays) {
    const std::string path = m_files / "blanks.tvo";
    WriteWholeFile(path, testsupport::BlanksBomb(4096));
    const std::uint64_t size = std::filesystem::file_size(path);
    ASSERT_LT(size, 8 * kMegabyte);
    const std::uint64_t limit = project_file::UnpackLimit(size);

    platform::File file;
    ASSERT_TRUE(file.OpenForReading(path));
    platform::FileLoadArchive in(file, path);
    const FileCheck check = project_file::CheckFile(in);
    EXPECT_EQ(check.verdict, FileCheck::kTooLarge);
    EXPECT_LE(check.nInflated, limit + kMegabyte);
    EXPECT_LT(check.nInflated, std::uint64_t{1} << 30);

    COstrandDoc doc;
    doc.OnNewDocument();
    doc.GetCurrentPlan()->m_strName = "Open bowl";
    const std::string open = m_files / "open.tvo";
    ASSERT_TRUE(doc.OnSaveDocument(open));
    m_ui.Clear();
    EXPECT_FALSE(doc.OnOpenDocument(path));
    EXPECT_EQ(m_ui.Texts(),
              (std::vector<std::string>{"Cannot open " + path + ": it unpacks to more than " +
                                        check.detail + ", more than any project holds."}));
    EXPECT_EQ(doc.GetPathName(), open);
    EXPECT_FALSE(doc.IsModified());
    ASSERT_NE(doc.GetFirstPlan(), nullptr);
    EXPECT_EQ(doc.GetFirstPlan()->m_strName, "Open bowl");

    // Read without the look first, the reader stops at the same limit.
    m_ui.Clear();
    EXPECT_FALSE(Load(doc, ReadWholeFile(path)));
    ASSERT_EQ(m_ui.Texts().size(), 1u);
    EXPECT_EQ(m_ui.Texts()[0].rfind("The project file unpacks to more than ", 0), 0u)
        << m_ui.Texts()[0];
}

// ---------------------------------------------------------------------------------------------
// A file that holds no project

TEST_F(ReadingCost, AFileWhoseTextIsNoProjectIsToldApartFromAProject) {
    const std::string project = ProjectText("<Plan name=\"P\" number=\"0\">\n</Plan>\n");
    const struct {
        const char* name;
        std::string bytes;
        FileCheck::Verdict verdict;
    } cases[] = {
        {"a CSV", "Row,Ring,Segments\n1,Disk,1\n2,Flat,12\n", FileCheck::kNotAProject},
        {"a CSV, compressed", Compressed("Row,Ring\n1,Disk\n"), FileCheck::kNotAProject},
        {"another program's XML", "<?xml version=\"1.0\"?>\n<svg><g/></svg>\n",
         FileCheck::kNotAProject},
        {"a picture", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), FileCheck::kNotAProject},
        {"an empty file", "", FileCheck::kNotAProject},
        {"only a declaration", "<?xml version=\"1.0\"?>\n", FileCheck::kNotAProject},
        {"a document type first", "<!DOCTYPE TornivoProject><TornivoProject/>",
         FileCheck::kNotAProject},
        {"a project", project, FileCheck::kSound},
        {"a project, compressed", Compressed(project), FileCheck::kSound},
        {"a project with a fault further on", ProjectText("<Plan name=\"P\"><Row></Plan>\n"),
         FileCheck::kSound},
        {"a project behind a byte-order mark", "\xEF\xBB\xBF" + project, FileCheck::kSound},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Check(c.bytes).verdict, c.verdict) << c.name;
    }
}

TEST_F(ReadingCost, OpeningAFileThatIsNoProjectKeepsTheOpenProject) {
    COstrandDoc doc;
    doc.OnNewDocument();
    doc.GetCurrentPlan()->m_strName = "Open bowl";
    const std::string open = m_files / "open.tvo";
    ASSERT_TRUE(doc.OnSaveDocument(open));
    for (const char* name : {"rings.csv", "rings.tvo"}) {
        const std::string path = m_files / name;
        WriteWholeFile(path, "Row,Ring,Segments\n1,Disk,1\n");
        m_ui.Clear();
        EXPECT_FALSE(doc.OnOpenDocument(path));
        EXPECT_EQ(m_ui.Texts(), (std::vector<std::string>{"Cannot open " + path +
                                                          ": it is not a Tornivo project."}));
        EXPECT_EQ(doc.GetPathName(), open);
        EXPECT_FALSE(doc.IsModified());
        ASSERT_NE(doc.GetFirstPlan(), nullptr);
        EXPECT_EQ(doc.GetFirstPlan()->m_strName, "Open bowl");
    }

    // A project with a fault further on keeps what came before it, unbound from its file.
    const std::string faulty = m_files / "faulty.tvo";
    WriteWholeFile(faulty, ProjectText("<Plan name=\"Kept\" number=\"0\">\n</Plan>\n<Plan <\n"));
    m_ui.Clear();
    EXPECT_TRUE(doc.OnOpenDocument(faulty));
    ASSERT_EQ(m_ui.Texts().size(), 1u);
    EXPECT_EQ(m_ui.Texts()[0].rfind("Error \"", 0), 0u) << m_ui.Texts()[0];
    ASSERT_NE(doc.GetFirstPlan(), nullptr);
    EXPECT_EQ(doc.GetFirstPlan()->m_strName, "Kept");
    EXPECT_TRUE(doc.GetPathName().empty());
}

}  // namespace
