// One paint of each display mode into a 1600 × 1000 image, beside its limit: the same drawing
// recorded through a recording surface and replayed straight to QPainter (the same polygons,
// pens, brushes and texture tiles, with none of the drawing surface's bookkeeping). Both draw
// the same pixels' worth, so the ratio is what the program's own drawing costs on top. Both
// sides of every ratio are timed on one clock, the processor time of the thread that paints,
// and drawn through one path: a case painted as the window paints on screen has a limit recorded
// as that paint draws, and is set beside a twin painted on screen too.
//
// Cases: the 40-row, 48-segment vessel at display quality 0, 1 and 2, its cutaway, one step of
// continuous rotation (turn 1° and paint) at quality 2, the same vessel stacked to 200 rows, the
// cutting summary of the 200 rows, the ring view of a 48-segment ring, and the vessel painted
// with a user species made from a 4000 × 3000 photo at 1" (and at 0.1"). Then, painted as the
// window paints on screen, the vessel in a built-in wood and its first paint with the photo
// species after the photo's file changed: the picture is decoded beside the paint, which shows
// the wood's colour, and the view repaints once it has landed. At the end each case is printed
// with its limit and the ratio against its target, with the absolute targets (quality 2 and a
// rotation step under 16 ms; the photo vessel within 1.5× of the same vessel in a built-in wood,
// warm, and at its first paint on screen; the photo's texture shown within 100 ms of that first
// paint; a crafted 9 × 5,439,488 bitmap painted in well under a second or refused).
#include <benchmark/benchmark.h>

#include <time.h>
#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/paint_replay.h"
#include "document/ostrand_doc.h"
#include "model/row_collection.h"
#include "model/segment.h"
#include "model/settings.h"
#include "model/species.h"
#include "model/texture_bitmap.h"
#include "platform/qt/background_qt.h"
#include "platform/qt/image_file_qt.h"
#include "platform/qt/qpainter_dc.h"
#include "platform/texture_library.h"
#include "platform/ui.h"
#include "tests/support/paint_scenes.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
const char* const kPhotoSpecies = "Bench Photo";
const char* const kFinePhotoSpecies = "Bench Photo Fine";
const char* const kCraftedSpecies = "Bench Crafted";

ScratchFolder& Scratch() {
    static ScratchFolder folder;
    return folder;
}

// A photo-like picture of wood: bands with noise, so it compresses as a photo does. Made on
// first use, for the cases that paint with it.
const std::string& Photo() {
    static const std::string path = [] {
        constexpr int kPhotoWidth = 4000;
        constexpr int kPhotoHeight = 3000;
        QImage image(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
        std::uint32_t state = 12345;
        for (int y = 0; y < kPhotoHeight; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < kPhotoWidth; ++x) {
                state = state * 1664525u + 1013904223u;
                const int band = (x / 7 + y / 40) % 48;
                const int grain = (band < 24 ? band : 48 - band) + static_cast<int>(state >> 28);
                row[x] = qRgb(150 + grain, 100 + grain / 2, 60 + grain / 3);
            }
        }
        const std::string file = Scratch() / "photo.jpg";
        image.save(QString::fromStdString(file), "JPG", 90);
        return file;
    }();
    return path;
}

// 1 bit per pixel, 9 × 5,439,488 pixels, in 82 bytes: the header promises far more rows than
// the file holds.
std::string MakeCraftedBmp() {
    const std::string path = Scratch() / "crafted.bmp";
    unsigned char bytes[82] = {};
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
        }
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, sizeof bytes);
    put32(10, 62);
    put32(14, 40);
    put32(18, 9);
    put32(22, 5439488);
    bytes[26] = 1;        // planes
    bytes[28] = 1;        // bits per pixel
    put32(54, 0);         // black
    put32(58, 0xFFFFFF);  // white
    for (int i = 62; i < 82; ++i) {
        bytes[i] = 0x55;
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return path;
}

void AddSpecies(const char* name, const std::string& path, double inches) {
    g_species.m_species.push_back(cSpecies::CSPECIESNODE(
        name, RGB(150, 100, 60), cSpecies::SPECIES_CUSTOM, path.c_str(), inches, inches * 0.75));
}

// Every segment of every row in one species.
void PaintAllWith(COstrandDoc& doc, const char* species) {
    for (CRowCollection* row = doc.GetFirstRow(); row != nullptr; row = row->GetNext()) {
        CSegment* segment = row->m_pSegment.get();
        segment->SetSpecies(species);
        for (int n = 1; n <= segment->GetSegmentCount(); ++n) {
            segment->SetSegmentSpecies(n, species);
        }
    }
}

struct Case {
    std::string project;  // file under tests/data/projects
    int mode = VIEW_VESSEL;
    int quality = 1;
    int row = 0;
    const char* species = nullptr;  // every segment painted with it
    bool rotate = false;            // turn 1° before each paint
    bool changed = false;           // the species' picture file has changed before each paint
    // Painted as the window paints on screen (the view's own paint event), where a picture is
    // decoded beside the paint; after the paint, untimed, until the picture has landed and the
    // view has repainted with it.
    bool onScreen = false;
};

// Longest wait for a picture decoded in the background to show: beyond it the measure fails.
constexpr int kShownTimeoutMs = 10000;
// The target of the time from the first paint with a photo species until its texture shows.
constexpr double kShownTargetMs = 100.0;

// Lets events through until done() holds, at most timeoutMs: false when it never did.
template <typename Done>
bool WaitUntil(Done done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // A tick wakes the wait often enough to notice the deadline when nothing else happens.
    QTimer tick;
    tick.start(10);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The photo's file changes (as when it is saved again), and the catalogue lets go of the
// texture it made from it: the next paint is the first with the picture.
void ChangePhoto(const char* species) {
    static auto written = std::filesystem::file_time_type::clock::now();
    written += std::chrono::seconds(1);
    std::filesystem::last_write_time(Photo(), written);
    g_species.ForgetTexture(species);
}

// One case's scene, image and recorded limit, made once.
struct Prepared {
    paintscenes::Scene scene;
    Case spec;
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
    QImage limitImage{kWidth, kHeight, QImage::Format_RGB32};
    std::shared_ptr<bench::PaintRecording> recording = std::make_shared<bench::PaintRecording>();
    // Why the case cannot be measured; empty when it can.
    std::string error;

    // From the start of the last paint on screen until its pictures showed, in seconds.
    double untilShown = 0;
    int shownCount = 0;
    std::chrono::steady_clock::time_point paintStart;

    void Paint() {
        if (spec.rotate) {
            scene.View().Rotate(1);
        }
        if (spec.onScreen) {
            paintStart = std::chrono::steady_clock::now();
            g_settings.m_nDisplayQuality = spec.quality;
            scene.Doc().m_nViewMode = spec.mode;
            scene.View().viewport()->render(&image);
            return;
        }
        scene.Paint(image, spec.mode, spec.quality);
    }
    void Limit() { recording->Replay(limitImage); }

    // Until the pictures decoded in the background for the last paint have landed and the view
    // (shown off screen) has painted with them by itself; false when that did not happen in
    // time.
    bool UntilLanded() {
        if (CTextureBitmap::DecodesInBackground() == 0) {
            return true;
        }
        paintscenes::PaintsAfterLanding paints;
        QWidget* viewport = scene.View().viewport();
        viewport->installEventFilter(&paints);
        const bool shown = WaitUntil([&paints] { return paints.count > 0; }, kShownTimeoutMs);
        viewport->removeEventFilter(&paints);
        return shown;
    }

    // Untimed: after a paint on screen, until its pictures show, so that no decode piles up
    // for the next; then the photo's file changes, so that the next paint is again the first
    // with it.
    void AfterPaint() {
        if (!spec.onScreen || paintStart == std::chrono::steady_clock::time_point{}) {
            return;
        }
        if (!UntilLanded()) {
            error = "the picture decoded beside the paint did not show within " +
                    std::to_string(kShownTimeoutMs / 1000) + " s";
        }
        untilShown +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - paintStart).count();
        ++shownCount;
        paintStart = {};
        if (spec.changed) {
            ChangePhoto(spec.species);
        }
    }
};

// Emptied before the application ends: a view shown on screen cannot outlive it.
std::map<std::string, std::unique_ptr<Prepared>>& AllPrepared() {
    static std::map<std::string, std::unique_ptr<Prepared>> prepared;
    return prepared;
}

Prepared& Prepare(const std::string& name, const Case& spec) {
    auto& slot = AllPrepared()[name];
    if (!slot) {
        slot = std::make_unique<Prepared>();
        slot->spec = spec;
        if (!slot->scene.Open(std::string(TORNIVO_PROJECTS) + "/" + spec.project)) {
            std::fprintf(stderr, "cannot open %s\n", spec.project.c_str());
            std::exit(1);
        }
        if (spec.row > 0) {
            slot->scene.Doc().SelectOnlyRow(spec.row);
        }
        if (spec.species != nullptr) {
            Photo();
            PaintAllWith(slot->scene.Doc(), spec.species);
        }
        slot->image.fill(Qt::white);
        slot->limitImage.fill(Qt::white);
        COstrandView& view = slot->scene.View();
        if (spec.onScreen) {
            // The viewport exactly as large as the image: the vessel fits it, so no scroll bar
            // shows, and the window's paint draws what the recording below draws.
            view.show();
            QCoreApplication::processEvents();
            const QSize frame = view.size() - view.viewport()->size();
            view.resize(kWidth + frame.width(), kHeight + frame.height());
            QCoreApplication::processEvents();
        }
        // Warm: the first paint loads the textures the later ones find cached.
        slot->scene.Paint(slot->image, spec.mode, spec.quality);
        // The limit draws what a timed paint draws: on screen straight into the window's own
        // surface, and at a first paint after the picture changed, with the picture not in yet.
        if (spec.changed) {
            ChangePhoto(spec.species);
        }
        std::unique_ptr<CDC> recorder =
            bench::CreateRecordingDC(slot->recording, kWidth, kHeight, spec.onScreen);
        if (spec.onScreen) {
            recorder->SetLandingWaiter(view.GetLandingWaiter());
        }
        slot->scene.Paint(recorder.get(), kWidth, kHeight, spec.mode, spec.quality);
        if (spec.onScreen && !slot->UntilLanded()) {
            slot->error = "the picture decoded beside the recorded paint did not show within " +
                          std::to_string(kShownTimeoutMs / 1000) + " s";
        }
        if (spec.changed) {
            ChangePhoto(spec.species);
        }
    }
    return *slot;
}

void SideBySide(benchmark::State& state, const std::string& name, const Case& spec) {
    Prepared& p = Prepare(name, spec);
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    p.untilShown = 0;
    p.shownCount = 0;
    bench::TimeSideBySide(
        state, [&p] { p.Paint(); }, [&p] { p.Limit(); },
        [&p, &state] {
            p.AfterPaint();
            if (!p.error.empty()) {
                state.SkipWithError(p.error.c_str());
            }
        },
        &bench::ThreadCpuSeconds);
    if (p.shownCount > 0) {
        state.counters["shown_ms"] = p.untilShown / p.shownCount * 1e3;
    }
}

const Case kVessel{"vessel_40x48.tvo"};
const Case kVessel200{"vessel_200x48.tvo"};

// A paint takes milliseconds: a second of them, unless a smoke run wants one.
void AtLeastASecond(benchmark::internal::Benchmark* benchmark) {
    if (!bench::SmokeRun()) {
        benchmark->MinTime(1.0);
    }
}

#define PAINT_CASE(name, ...)                        \
    void name(benchmark::State& state) {             \
        SideBySide(state, #name, Case{__VA_ARGS__}); \
    }                                                \
    BENCHMARK(name)->Apply(bench::ManualMilliseconds)->Apply(AtLeastASecond)

PAINT_CASE(VesselQ0, "vessel_40x48.tvo", VIEW_VESSEL, 0);
PAINT_CASE(VesselQ1, "vessel_40x48.tvo", VIEW_VESSEL, 1);
PAINT_CASE(VesselQ2, "vessel_40x48.tvo", VIEW_VESSEL, 2);
PAINT_CASE(Cutaway, "vessel_40x48.tvo", VIEW_CUTAWAY, 1);
PAINT_CASE(RotateStepQ2, "vessel_40x48.tvo", VIEW_VESSEL, 2, 0, nullptr, true);
PAINT_CASE(Vessel200Q1, "vessel_200x48.tvo", VIEW_VESSEL, 1);
PAINT_CASE(Vessel200Q2, "vessel_200x48.tvo", VIEW_VESSEL, 2);
PAINT_CASE(Summary200, "vessel_200x48.tvo", VIEW_SUMMARY, 1);
PAINT_CASE(Ring48, "vessel_40x48.tvo", VIEW_RING, 1, 2);
PAINT_CASE(BuiltInWoodQ2, "vessel_40x48.tvo", VIEW_VESSEL, 2, 0, "Walnut");
PAINT_CASE(PhotoWoodQ2, "vessel_40x48.tvo", VIEW_VESSEL, 2, 0, kPhotoSpecies);
PAINT_CASE(FinePhotoWoodQ2, "vessel_40x48.tvo", VIEW_VESSEL, 2, 0, kFinePhotoSpecies);
PAINT_CASE(BuiltInWoodOnScreenQ2, "vessel_40x48.tvo", VIEW_VESSEL, 2, 0, "Walnut", false, false,
           true);
PAINT_CASE(FirstPhotoPaintQ2, "vessel_40x48.tvo", VIEW_VESSEL, 2, 0, kPhotoSpecies, false, true,
           true);

// Prints the usual table, then each case against its limit and its targets.
class RatioReporter : public bench::Reporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                const std::string name = run.run_name.function_name;
                const auto shown = run.counters.find("shown_ms");
                m_results[name].push_back(
                    {run.GetAdjustedRealTime(), run.counters.at("limit_ms"),
                     run.counters.at("ratio"),
                     shown != run.counters.end() ? shown->second.value : 0.0});
            }
        }
        bench::Reporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        if (bench::SmokeRun()) {
            return;
        }
        std::printf(
            "\nProcessor time of the painting thread per paint, both sides alike (median of "
            "repetitions), against the limit:\n");
        Compare("VesselQ0", 1.5);
        Compare("VesselQ1", 1.5);
        Compare("VesselQ2", 1.5, 16.0);
        Compare("Cutaway", 1.5);
        Compare("RotateStepQ2", 1.5, 16.0);
        Compare("Vessel200Q1", 1.5);
        Compare("Vessel200Q2", 1.5);
        Compare("Summary200", 1.5);
        Compare("Ring48", 1.5);
        Compare("BuiltInWoodQ2", 1.5);
        Compare("PhotoWoodQ2", 1.5);
        Compare("FinePhotoWoodQ2", 1.5);
        Compare("BuiltInWoodOnScreenQ2", 1.5);
        AgainstBuiltInWood("PhotoWoodQ2", "BuiltInWoodQ2", "Photo/built-in");
        AgainstBuiltInWood("FirstPhotoPaintQ2", "BuiltInWoodOnScreenQ2", "First photo/wood");
        Shown("FirstPhotoPaintQ2", "First photo shown");
        std::fflush(stdout);
    }

private:
    // The case against the same vessel in Walnut, painted the same way.
    void AgainstBuiltInWood(const std::string& name, const std::string& twin, const char* label) {
        const Result* photo = Find(name);
        if (photo == nullptr) {
            return;
        }
        const double photoMs = photo->ms;
        const Result* wood = Find(twin);
        if (wood != nullptr && wood->ms > 0) {
            const double ratio = photoMs / wood->ms;
            std::printf("%-22s %8.2f ms  built-in wood %6.2f ms  ratio %.2fx  (target 1.5x) %s\n",
                        label, photoMs, wood->ms, ratio, ratio <= 1.5 ? "ok" : "OVER");
        }
    }

    // From the first paint with the photo species until its texture shows, wall-clock time.
    void Shown(const std::string& name, const char* label) {
        const Result* r = Find(name);
        if (r == nullptr || r->shownMs <= 0) {
            return;
        }
        std::printf(
            "%-22s %8.2f ms  from that paint until its texture shows  (target %.0f ms) %s\n", label,
            r->shownMs, kShownTargetMs, r->shownMs <= kShownTargetMs ? "ok" : "OVER");
    }

    struct Result {
        double ms;
        double limitMs;
        double ratio;
        double shownMs;
    };

    const Result* Find(const std::string& name) {
        auto found = m_results.find(name);
        if (found == m_results.end() || found->second.empty()) {
            return nullptr;
        }
        // The median by the measured time.
        std::vector<Result>& all = found->second;
        std::sort(all.begin(), all.end(),
                  [](const Result& a, const Result& b) { return a.ms < b.ms; });
        m_median = all[all.size() / 2];
        std::vector<double> ratios;
        for (const Result& r : all) {
            ratios.push_back(r.ratio);
        }
        std::sort(ratios.begin(), ratios.end());
        m_median.ratio = ratios[ratios.size() / 2];
        std::vector<double> limits;
        for (const Result& r : all) {
            limits.push_back(r.limitMs);
        }
        std::sort(limits.begin(), limits.end());
        m_median.limitMs = limits[limits.size() / 2];
        std::vector<double> shown;
        for (const Result& r : all) {
            shown.push_back(r.shownMs);
        }
        std::sort(shown.begin(), shown.end());
        m_median.shownMs = shown[shown.size() / 2];
        m_stored[name] = m_median;
        return &m_stored[name];
    }

    void Compare(const std::string& name, double target, double absoluteMs = 0) {
        const Result* r = Find(name);
        if (r == nullptr) {
            return;
        }
        const bool ok = r->ratio <= target && (absoluteMs == 0 || r->ms < absoluteMs);
        std::printf("%-22s %8.2f ms  limit %8.2f ms  ratio %.2fx  (target %.1fx%s) %s\n",
                    name.c_str(), r->ms, r->limitMs, r->ratio, target,
                    absoluteMs > 0 ? ", < 16 ms" : "", ok ? "ok" : "OVER");
    }

    std::map<std::string, std::vector<Result>> m_results;
    std::map<std::string, Result> m_stored;
    Result m_median{};
};

// One paint of the vessel with every segment in a species made from the crafted bitmap.
void CraftedBitmap() {
    paintscenes::Scene scene;
    if (!scene.Open(std::string(TORNIVO_PROJECTS) + "/vessel_40x48.tvo")) {
        return;
    }
    PaintAllWith(scene.Doc(), kCraftedSpecies);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const auto start = std::chrono::steady_clock::now();
    scene.Paint(image, VIEW_VESSEL, 2);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::vector<std::string> refused = CTextureBitmap::TakeRefusals();
    std::printf(
        "Crafted 9 x 5439488 BMP as a species: one paint %.3f s (target well under 1 s)%s\n",
        seconds, refused.empty() ? "" : ", refused");
    for (const std::string& text : refused) {
        std::printf("  %s\n", text.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    platform::InstallScreenDevice();
    platform::InstallQtImageFileLoader();
    platform::InstallQtBackgroundRunner();
    platform::SetTextureLibraryPath(TORNIVO_TEXTURE_LIBRARY);
    platform::ScriptedUi ui;
    platform::ScopedUi scopedUi(ui);

    AddSpecies(kPhotoSpecies, Scratch() / "photo.jpg", 1.0);
    AddSpecies(kFinePhotoSpecies, Scratch() / "photo.jpg", 0.1);
    AddSpecies(kCraftedSpecies, MakeCraftedBmp(), 1.0);

    // --crafted paints the crafted bitmap once after the benchmarks.
    bool crafted = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--crafted") {
            crafted = true;
            std::copy(argv + i + 1, argv + argc + 1, argv + i);
            --argc;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    AllPrepared().clear();
    if (crafted) {
        CraftedBitmap();
    }
    for (const auto& message : ui.Messages()) {
        std::printf("Message: %s\n", message.text.c_str());
    }
    return reporter.Failed() ? 1 : 0;
}
