// Pictures as a hostile sender makes them, drawn by the render tool as a process of its own and
// judged by its peak memory: a bowl of twenty species made of pictures of a few bytes that
// announce millions of pixels once took 1.1 GB for one paint, and an 8 KB PNG of
// 16384 × 4096 pixels shown as the project photo 547 MB. Each costs what its bytes hold and what
// is shown: little more than the same bowl in built-in woods.
#include <gtest/gtest.h>
#include <QProcessEnvironment>
#include <QStringList>

#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/row_collection.h"
#include "model/segment.h"
#include "model/species.h"
#include "tests/app/program_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tiny_pictures.h"

namespace {

constexpr int kSpeciesCount = 20;
// What the pictures may add to the drawing's own peak; whole, any one of them takes 256 MB.
constexpr long kPictureAllowanceKb = 64 * 1024;

// The render tool with these arguments in env; its exit code, its own peak resident size and
// processor time.
testsupport::MeasuredRun Render(const std::vector<std::string>& arguments,
                                const QProcessEnvironment& env) {
    return testsupport::RunMeasured(TORNIVO_RENDER_PATH, arguments, env);
}

std::string SpeciesName(int i) {
    return "Tiny " + std::to_string(i);
}

class PictureCostProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_scratch.Path().empty());
        m_env = testsupport::SandboxEnvironment(QString::fromStdString(m_scratch.Path()));
    }

    // The bowl with each ring in one species and its segments in turn in others, saved with the
    // species' pictures inside, as a project from someone else arrives. With pictures, each
    // species is the project's own, made of its picture.
    std::string SaveBowl(const std::vector<std::string>& species,
                         const std::vector<std::string>& pictures = {}) {
        COstrandDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(TORNIVO_SOURCE_DIR "/tests/data/projects/vessel_40x48.tvo"));
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            g_species.AddSpecies(cSpecies::CSPECIESNODE(species[i].c_str(), RGB(120, 80, 40),
                                                        cSpecies::SPECIES_PROJECT,
                                                        pictures[i].c_str(), 1.0, 1.0));
        }
        const auto count = static_cast<int>(species.size());
        int r = 0;
        for (CRowCollection* row = doc.GetFirstRow(); row != nullptr; row = row->GetNext(), ++r) {
            CSegment* segment = row->m_pSegment.get();
            segment->SetSpecies(species[r % count].c_str());
            for (int n = 1; n <= segment->GetSegmentCount(); ++n) {
                segment->SetSegmentSpecies(n, species[(r + n) % count].c_str());
            }
        }
        const std::string path = m_scratch / ("bowl" + std::to_string(++m_saved) + ".tvo");
        EXPECT_TRUE(doc.OnSaveDocument(path));
        g_species.PurgeProjectSpecies();
        return path;
    }

    testsupport::MeasuredRun RenderVessel(const std::string& project) {
        return Render({"--textures", TVOTEXTURE_LIBRARY_PATH, "--size", "1000x700", project,
                       m_scratch / "vessel.png"},
                      m_env);
    }

    ScratchFolder m_scratch;
    QProcessEnvironment m_env;
    int m_saved = 0;
};

TEST_F(PictureCostProcess, TwentyTinyPictureSpeciesCostLittleMoreThanBuiltInWoods) {
    const std::vector<std::string> pictures =
        testsupport::WriteTinyPictures(m_scratch.Path(), kSpeciesCount);
    std::vector<std::string> tiny;
    for (int i = 0; i < kSpeciesCount; ++i) {
        tiny.push_back(SpeciesName(i));
    }
    const std::string tinyBowl = SaveBowl(tiny, pictures);
    const std::string woodBowl = SaveBowl({"Walnut", "Maple", "Cherry", "Ash"});

    const testsupport::MeasuredRun wood = RenderVessel(woodBowl);
    ASSERT_EQ(wood.exitCode, 0);
    const testsupport::MeasuredRun pictured = RenderVessel(tinyBowl);
    ASSERT_EQ(pictured.exitCode, 0);
    EXPECT_LT(pictured.peakKb, wood.peakKb + kPictureAllowanceKb)
        << "built-in woods " << wood.peakKb / 1024 << " MB, tiny pictures "
        << pictured.peakKb / 1024 << " MB";
}

TEST_F(PictureCostProcess, ATinyPngAsTheProjectPhotoCostsWhatIsShown) {
    const std::string photo = m_scratch / "photo.png";
    std::ofstream(photo, std::ios::binary) << testsupport::OneColourPng(16384, 4096);
    const std::string woodBowl = SaveBowl({"Walnut"});
    const testsupport::MeasuredRun wood = RenderVessel(woodBowl);
    ASSERT_EQ(wood.exitCode, 0);
    const testsupport::MeasuredRun shown = Render({"--mode", "photo", "--photo", photo, "--size", "1000x700",
                                  woodBowl, m_scratch / "photo-view.png"},
                                 m_env);
    ASSERT_EQ(shown.exitCode, 0);
    EXPECT_LT(shown.peakKb, wood.peakKb + kPictureAllowanceKb)
        << "the vessel " << wood.peakKb / 1024 << " MB, the photo " << shown.peakKb / 1024 << " MB";
}

// A progressive JPEG of 150 bytes announcing 8000 × 8000 pixels took 433 MB and 2.5 s as the
// photo, and its twin of 100 KB in empty scans nearly a minute; a PNG of 140 KB in compressed
// texts 5 s and 500 MB. Each now costs about what the program costs without it.
TEST_F(PictureCostProcess, HostilePicturesAsTheProjectPhotoCostLittle) {
    const struct {
        const char* name;
        std::string bytes;
        int exitCode;  // 1: refused, as a picture that could not be loaded
    } cases[] = {
        {"hollow.jpg", testsupport::HollowProgressiveJpeg(8000, 8000, 1), 1},
        {"scans.jpg", testsupport::HollowProgressiveJpeg(8000, 8000, 10226), 1},
        {"texts.png", testsupport::PngFullOfText(1000, 100000), 0},
    };
    const std::string bowl = SaveBowl({"Walnut"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string photo = m_scratch / c.name;
        std::ofstream(photo, std::ios::binary) << c.bytes;
        const testsupport::MeasuredRun shown = Render({"--mode", "photo", "--photo", photo, "--size", "1000x700",
                                      bowl, m_scratch / "photo-view.png"},
                                     m_env);
        EXPECT_EQ(shown.exitCode, c.exitCode);
        EXPECT_LT(shown.peakKb, 150 * 1024);
        EXPECT_LT(shown.cpuSeconds, 2.0);
    }
}

}  // namespace
