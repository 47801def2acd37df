// The cutting summary of the 40 × 48 sample with an 8 MB note in one row, beside the same
// summary without it: each drawn by tornivo_render in a process of its own, started afresh, so
// that its processor time and its peak resident size (ru_maxrss) are its alone. Both sides run on
// the same path and the same clock, in turns.
//   tornivo_summary_note_bench     measures and prints; exit status 2 above a limit
// The limit: at most 3 times the plain summary's processor time plus 0.5 s, and under 150 MB.
// A smoke run draws each once with a note of 64 KB and judges nothing.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {

constexpr std::size_t kNoteBytes = 8u << 20;
constexpr int kRuns = 5;
constexpr double kTimesPlain = 3.0;
constexpr double kPlusSeconds = 0.5;
constexpr long kMemoryLimitKb = 150 * 1024;

struct ChildCost {
    double cpuSeconds = 0;
    long peakKb = 0;
};

// tornivo_render of the project's summary; nothing when it failed.
std::optional<ChildCost> Render(const std::string& project, const std::string& png) {
    const pid_t pid = fork();
    if (pid == 0) {
        execl(TORNIVO_RENDER, TORNIVO_RENDER, "--mode", "summary", "--size", "1600x1000",
              project.c_str(), png.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return ChildCost{seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    std::ifstream in(TORNIVO_SAMPLE_40X48, std::ios::binary);
    const std::string sample((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    const std::size_t flat = sample.find("</Flat>");
    if (flat == std::string::npos) {
        std::fprintf(stderr, "cannot read %s\n", TORNIVO_SAMPLE_40X48);
        return 1;
    }
    // A pasted note of words, on one line.
    const std::string words = "Glue and clamp overnight, then true the face. ";
    const std::size_t noteBytes = bench::SmokeRun() ? 64 * 1024 : kNoteBytes;
    std::string note;
    note.reserve(noteBytes + words.size());
    while (note.size() < noteBytes) {
        note += words;
    }
    std::string noted = sample;
    noted.insert(flat, "\t\t\t<Notes>" + note + "</Notes>\n\t\t");

    ScratchFolder folder;
    const std::string plainPath = folder / "plain.tvo";
    const std::string notedPath = folder / "noted.tvo";
    bench::WriteFile(plainPath, sample);
    bench::WriteFile(notedPath, noted);
    const std::string png = folder / "summary.png";

    std::vector<double> plainCpu;
    std::vector<double> notedCpu;
    long notedPeakKb = 0;
    long plainPeakKb = 0;
    const int runs = bench::SmokeRun() ? 1 : kRuns;
    for (int i = 0; i < runs; ++i) {
        // In turns, each side first every other time, so that a drift of the machine falls on
        // both alike.
        for (int k = 0; k < 2; ++k) {
            const bool notedSide = (k == 0) == (i % 2 == 0);
            const std::optional<ChildCost> cost = Render(notedSide ? notedPath : plainPath, png);
            if (!cost) {
                std::printf("Summary with an 8 MB note: tornivo_render failed\n");
                return 1;
            }
            (notedSide ? notedCpu : plainCpu).push_back(cost->cpuSeconds);
            long& peak = notedSide ? notedPeakKb : plainPeakKb;
            peak = std::max(peak, cost->peakKb);
        }
    }

    const double plainMs = Median(plainCpu) * 1e3;
    const double notedMs = Median(notedCpu) * 1e3;
    const double limitMs = kTimesPlain * plainMs + kPlusSeconds * 1e3;
    const bool timeOk = bench::SmokeRun() || notedMs <= limitMs;
    const bool memoryOk = bench::SmokeRun() || notedPeakKb < kMemoryLimitKb;
    const char* smoke = "(smoke run, not judged)";
    std::printf("\nProcessor time of tornivo_render's summary (median of %d), against the limit:\n",
                runs);
    std::printf("%-26s %8.2f ms  limit %8.2f ms  (3x the plain summary's %.2f ms + 500 ms) %s\n",
                "Summary with an 8 MB note", notedMs, limitMs, plainMs,
                bench::SmokeRun() ? smoke
                : timeOk          ? "ok"
                                  : "OVER");
    std::printf("Summary peak memory: with the note %.1f MB, without %.1f MB (limit %ld MB) %s\n",
                static_cast<double>(notedPeakKb) / 1024.0,
                static_cast<double>(plainPeakKb) / 1024.0, kMemoryLimitKb / 1024,
                bench::SmokeRun() ? smoke
                : memoryOk        ? "ok"
                                  : "ABOVE LIMIT");
    return timeOk && memoryOk ? 0 : 2;
}
