// Reading and writing a project with 20 MB of photos, plain and compressed, each beside its
// limit: the work on the same bytes that no reader or writer can avoid. Reading's limit is
// inflate, expat with handlers that do nothing but feed the photos' text to the base64 decoder,
// and the decoding itself; writing's limit is base64 encoding of the photos and, compressed,
// deflate at level 9 of that text. Then reading a project of 100k rows, plans or project
// species beside one of 10k: ten times the count may cost at most twelve times the processor
// time, so that no count a file carries costs its square. At the end the ratios are printed
// against their targets.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "document/base64_codec.h"
#include "document/ostrand_doc.h"
#include "document/project_file.h"
#include "model/settings.h"
#include "model/species.h"

namespace {

constexpr int kPhotoCount = 10;
constexpr std::size_t kPhotoBytes = 2 * 1024 * 1024;
constexpr std::size_t kPiece = 64 * 1024;

class NullSink : public platform::ByteSink {
public:
    std::ptrdiff_t Write(const std::uint8_t* bytes, std::size_t count) override {
        benchmark::DoNotOptimize(bytes);
        return static_cast<std::ptrdiff_t>(count);
    }
};

struct Project {
    ScratchFolder folder;
    std::vector<std::string> photos;
    COstrandDoc source;
    std::string plain;
    std::string compressed;

    Project() {
        source.OnNewDocument();
        const int count = bench::SmokeRun() ? 2 : kPhotoCount;
        const std::size_t size = bench::SmokeRun() ? 64 * 1024 : kPhotoBytes;
        for (int i = 0; i < count; ++i) {
            photos.push_back(bench::RandomBytes(size, static_cast<std::uint64_t>(i + 1)));
            const std::string path = folder / ("photo" + std::to_string(i) + ".jpg");
            bench::WriteFile(path, photos.back());
            source.m_photos.push_back({"photo" + std::to_string(i) + ".jpg", path});
        }
        plain = Save(0);
        compressed = Save(1);
    }

    std::string Save(int compress) {
        source.m_bCompress = compress;
        platform::MemoryArchive out;
        source.Serialize(out);
        return std::string(out.Data().begin(), out.Data().end());
    }
};

Project& TheProject() {
    static Project project;
    return project;
}

// --- One run of each ---

void ReadProjectOnce(COstrandDoc& doc, const std::string& bytes) {
    doc.DeleteContents();
    bench::SpanArchive in(bytes);
    benchmark::DoNotOptimize(project_file::ReadProject(doc, in));
}

struct LimitParse {
    CBase64Decoder decoder;
    NullSink sink;
    bool embedded = false;
};

void XMLCALL LimitStart(void* context, const XML_Char* name, const XML_Char**) {
    auto& parse = *static_cast<LimitParse*>(context);
    if (std::strcmp(name, "Photo") == 0) {
        parse.decoder.Begin(parse.sink);
        parse.embedded = true;
    }
}

void XMLCALL LimitEnd(void* context, const XML_Char*) {
    auto& parse = *static_cast<LimitParse*>(context);
    if (parse.embedded) {
        parse.decoder.Flush();
        parse.embedded = false;
    }
}

void XMLCALL LimitText(void* context, const XML_Char* text, int count) {
    auto& parse = *static_cast<LimitParse*>(context);
    if (parse.embedded) {
        parse.decoder.Decode(text, static_cast<std::size_t>(count));
    }
}

void ReadLimitOnce(const std::string& bytes, bool compressed) {
    static std::vector<char> block(kPiece);
    LimitParse parse;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &parse);
    XML_SetElementHandler(parser, LimitStart, LimitEnd);
    XML_SetCharacterDataHandler(parser, LimitText);
    if (!compressed) {
        for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
            const std::size_t n = std::min(kPiece, bytes.size() - at);
            XML_Parse(parser, bytes.data() + at, static_cast<int>(n), XML_FALSE);
        }
    } else {
        z_stream z{};
        inflateInit(&z);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + 2));
        z.avail_in = static_cast<uInt>(bytes.size() - 2);
        int result;
        do {
            z.next_out = reinterpret_cast<Bytef*>(block.data());
            z.avail_out = static_cast<uInt>(block.size());
            result = inflate(&z, Z_NO_FLUSH);
            XML_Parse(parser, block.data(), static_cast<int>(block.size() - z.avail_out),
                      XML_FALSE);
        } while (result == Z_OK);
        inflateEnd(&z);
    }
    XML_Parse(parser, "", 0, XML_TRUE);
    XML_ParserFree(parser);
}

std::size_t WriteProjectOnce(Project& project, bool compressed) {
    project.source.m_bCompress = compressed ? 1 : 0;
    bench::SpanArchive out;
    project.source.Serialize(out);
    return out.Written();
}

struct LimitWrite {
    bool compressed;
    z_stream z{};
    std::vector<Bytef> block = std::vector<Bytef>(kPiece);
    std::size_t written = 0;

    void Deflate(const char* text, std::size_t count, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text));
        z.avail_in = static_cast<uInt>(count);
        int result;
        do {
            z.next_out = block.data();
            z.avail_out = static_cast<uInt>(block.size());
            result = deflate(&z, flush);
            written += block.size() - z.avail_out;
            benchmark::DoNotOptimize(block.data());
        } while (z.avail_out == 0 && result != Z_STREAM_END);
    }
};

void WriteLimitOnce(Project& project, bool compressed) {
    LimitWrite limit{compressed};
    if (compressed) {
        deflateInit(&limit.z, 9);
    }
    auto sink = [](const char* text, std::size_t count, void* context) {
        auto& l = *static_cast<LimitWrite*>(context);
        if (l.compressed) {
            l.Deflate(text, count, Z_NO_FLUSH);
        } else {
            benchmark::DoNotOptimize(text);
            l.written += count;
        }
    };
    CBase64Encoder encoder;
    for (const std::string& photo : project.photos) {
        encoder.Begin(sink, &limit);
        encoder.Encode(reinterpret_cast<const std::uint8_t*>(photo.data()), photo.size());
        encoder.Finish();
    }
    if (compressed) {
        limit.Deflate(nullptr, 0, Z_FINISH);
        deflateEnd(&limit.z);
    }
    benchmark::DoNotOptimize(limit.written);
}

// --- Side by side ---

template <typename Measured, typename Limit>
void SideBySide(benchmark::State& state, std::size_t bytes, Measured measured, Limit limit) {
    bench::TimeSideBySide(state, measured, limit);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
}

void Read(benchmark::State& state, bool compressed) {
    Project& project = TheProject();
    const std::string& bytes = compressed ? project.compressed : project.plain;
    COstrandDoc doc;
    SideBySide(
        state, bytes.size(), [&] { ReadProjectOnce(doc, bytes); },
        [&] { ReadLimitOnce(bytes, compressed); });
}

void Write(benchmark::State& state, bool compressed) {
    Project& project = TheProject();
    const std::size_t bytes = WriteProjectOnce(project, compressed);
    SideBySide(
        state, bytes, [&] { WriteProjectOnce(project, compressed); },
        [&] { WriteLimitOnce(project, compressed); });
}

// --- Reading ten times the count ---

enum class Count { kRows, kPlans, kSpecies };

std::string CountedProjectText(Count what, int count) {
    std::string text = "<?xml version=\"1.0\"?>\n<TornivoProject>\n<CustomSpecies>\n";
    if (what == Count::kSpecies) {
        for (int i = 0; i < count; ++i) {
            text += "\t<Species name=\"Wood " + std::to_string(i) +
                    "\" RGB=\"255\" cx=\"1.000000\" cy=\"1.000000\">AAAA\n\t</Species>\n";
        }
    }
    text += "</CustomSpecies>\n";
    const std::string row =
        "\t<Row number=\"1\">\n\t\t<Flat>\n\t\t\t<Segments>12.000000</Segments>\n"
        "\t\t\t<Thickness>0.750000</Thickness>\n\t\t\t<OutsideDiameter>4.500000"
        "</OutsideDiameter>\n\t\t\t<InsideDiameter>2.750000</InsideDiameter>\n"
        "\t\t\t<Species>Ash</Species>\n\t\t</Flat>\n\t</Row>\n";
    const int plans = what == Count::kPlans ? count : 1;
    const int rows = what == Count::kRows ? count : 1;
    for (int p = 0; p < plans; ++p) {
        text += "<Plan name=\"Plan " + std::to_string(p) + "\" number=\"" + std::to_string(rows) +
                "\">\n";
        for (int r = 0; r < rows; ++r) {
            text += row;
        }
        text += "</Plan>\n";
    }
    return text + "</TornivoProject>\n";
}

// A folder below /dev/shm, removed with what it holds.
class MemoryFolder {
public:
    MemoryFolder() {
        std::string pattern = "/dev/shm/tornivo-bench.XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~MemoryFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    MemoryFolder(const MemoryFolder&) = delete;
    MemoryFolder& operator=(const MemoryFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// A read with what it leaves behind let go again, so that neither side pays for the other's.
void ReadAndLetGo(COstrandDoc& doc, const std::string& bytes) {
    ReadProjectOnce(doc, bytes);
    doc.DeleteContents();
    g_species.PurgeProjectSpecies();
}

void ReadTenfold(benchmark::State& state, Count what) {
    const int small = bench::SmokeRun() ? 100 : 10'000;
    const std::string tenth = CountedProjectText(what, small);
    const std::string whole = CountedProjectText(what, small * 10);
    // The species' images are extracted into a folder in memory where there is one: what a
    // disk's folder of 100k files costs grows with the folder, and is the file system's, not
    // the reader's.
    const std::string temp = g_settings.m_szTempPath;
    std::optional<MemoryFolder> memory;
    if (std::filesystem::is_directory("/dev/shm")) {
        memory.emplace();
        if (!memory->Path().empty()) {
            g_settings.m_szTempPath = memory->Path() + "/";
        }
    }
    COstrandDoc doc;
    g_settings.m_szTempPath = temp;
    // Once each untimed: the first read of the larger one would also pay for the memory the
    // process takes from the system, which later reads reuse.
    ReadAndLetGo(doc, whole);
    ReadAndLetGo(doc, tenth);
    bench::TimeSideBySide(
        state, [&] { ReadAndLetGo(doc, whole); }, [&] { ReadAndLetGo(doc, tenth); });
}

BENCHMARK_CAPTURE(Read, plain, false)->Apply(bench::ManualMilliseconds);
BENCHMARK_CAPTURE(Read, compressed, true)->Apply(bench::ManualMilliseconds);
BENCHMARK_CAPTURE(Write, plain, false)->Apply(bench::ManualMilliseconds);
BENCHMARK_CAPTURE(Write, compressed, true)->Apply(bench::ManualMilliseconds);
// Several runs of each, whatever the command line asks: one run of a side is too few to judge.
void SeveralRuns(benchmark::internal::Benchmark* benchmark) {
    bench::ManualMilliseconds(benchmark);
    if (!bench::SmokeRun()) {
        benchmark->MinTime(3.0);
    }
}

BENCHMARK_CAPTURE(ReadTenfold, rows, Count::kRows)->Apply(SeveralRuns);
BENCHMARK_CAPTURE(ReadTenfold, plans, Count::kPlans)->Apply(SeveralRuns);
BENCHMARK_CAPTURE(ReadTenfold, species, Count::kSpecies)->Apply(bench::ManualMilliseconds);

// Prints the usual table, then each measurement against its limit and target.
class RatioReporter : public bench::Reporter {
public:
    // With repetitions, the median counts.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Iteration && m_medians.count(name) == 0) || median) {
                m_results[name] = {run.GetAdjustedRealTime(), run.counters.at("limit_ms"),
                                   run.counters.at("ratio")};
                if (median) {
                    m_medians[name] = true;
                }
            }
        }
        bench::Reporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        if (bench::SmokeRun()) {
            return;
        }
        std::printf("\nProcessor time per run, against the limit:\n");
        Compare("Read/plain", 1.5);
        Compare("Read/compressed", 1.5);
        Compare("Write/plain", 1.3);
        Compare("Write/compressed", 1.3);
        std::printf("\nReading 100k against 10k, processor time per run:\n");
        Compare("ReadTenfold/rows", 12.0);
        Compare("ReadTenfold/plans", 12.0);
        Compare("ReadTenfold/species", 12.0);
        std::fflush(stdout);
    }

    bool Met() const { return m_bMet; }

private:
    struct Result {
        double ms;
        double limitMs;
        double ratio;
    };

    void Compare(const std::string& name, double target) {
        const auto found = m_results.find(name);
        if (found == m_results.end()) {
            return;
        }
        const Result& r = found->second;
        const bool ok = r.ratio <= target;
        std::printf("%-19s %8.1f ms  limit %8.1f ms  ratio %.2fx  (target %.1fx) %s\n",
                    name.c_str(), r.ms, r.limitMs, r.ratio, target, ok ? "ok" : "ABOVE TARGET");
        m_bMet = m_bMet && ok;
    }

    std::map<std::string, Result> m_results;
    std::map<std::string, bool> m_medians;
    bool m_bMet = true;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.Failed()) {
        return 1;
    }
    return reporter.Met() || bench::SmokeRun() ? 0 : 2;
}
