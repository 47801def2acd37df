// Fault guarded here: the cutting summary laid out a row's whole note; with an 8 MB note the
// summary of the 40 × 48 sample took 5.5 s and 316 MB where it takes 0.15 s without. The real
// tornivo_render draws both summaries here, each its own child process; its own peak resident
// size tells, not the clock.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/app/program_process.h"

namespace {

// Beyond what the plain summary's process holds: the file's 8 MB, the document's copy and
// the note as drawn, with room for the sanitizer's bookkeeping.
constexpr long kNoteCostMiB = 64;

// tornivo_render's summary of project into png in the sandbox; its own peak resident size in kB,
// or -1 when it did not end well.
long RenderSummary(testsupport::ProgramSandbox& sandbox, const std::string& project,
                   const std::string& png) {
    const testsupport::MeasuredRun run = testsupport::RunMeasured(
        TORNIVO_RENDER_PATH, {"--mode", "summary", "--size", "1600x1000", project, png},
        sandbox.Environment());
    return run.exitCode == 0 ? run.peakKb : -1;
}

TEST(SummaryNote, AnEightMegabyteNoteCostsTheSummaryWhatItHolds) {
    testsupport::ProgramSandbox sandbox;
    const std::filesystem::path sample =
        std::filesystem::path(TORNIVO_SAMPLE_PROJECT).parent_path() / "vessel_40x48.tvo";
    std::ifstream in(sample, std::ios::binary);
    std::string project((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string plainPath = sandbox.Path("work/plain.tvo").toStdString();
    std::ofstream(plainPath, std::ios::binary) << project;

    std::string note;
    while (note.size() < (8u << 20)) {
        note += "Glue and clamp overnight, then true the face. ";
    }
    const std::size_t flat = project.find("</Flat>");
    ASSERT_NE(flat, std::string::npos);
    project.insert(flat, "<Notes>" + note + "</Notes>");
    const std::string notedPath = sandbox.Path("work/noted.tvo").toStdString();
    std::ofstream(notedPath, std::ios::binary) << project;

    const std::string png = sandbox.Path("work/summary.png").toStdString();
    const long plainKb = RenderSummary(sandbox, plainPath, png);
    ASSERT_GT(plainKb, 0);
    const long notedKb = RenderSummary(sandbox, notedPath, png);
    ASSERT_GT(notedKb, 0);
    EXPECT_LT((notedKb - plainKb) / 1024, kNoteCostMiB)
        << "MiB: " << notedKb / 1024 << " with the note, " << plainKb / 1024 << " without";
    EXPECT_FALSE(QImage(QString::fromStdString(png)).isNull());
}

}  // namespace
