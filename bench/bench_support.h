#pragma once

// What the benchmarks share: the smoke run, timing a case beside its limit, a report that
// notices failed runs, a bounded wait for a child process, and for the project-file benchmarks
// random file contents, a scratch folder and archives over memory that neither copy the bytes up
// front nor keep what is written.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "tests/support/scratch_folder.h"

namespace bench {

// A smoke run (TORNIVO_BENCH_SMOKE set and not 0, as the tests' run sets it) only proves that each
// benchmark still builds and runs: one iteration of each, on small inputs, with no figure judged
// against its target.
inline bool SmokeRun() {
    const char* value = std::getenv("TORNIVO_BENCH_SMOKE");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// For BENCHMARK(...)->Apply(bench::ManualMilliseconds): every benchmark here times its
// iterations itself and reports milliseconds; in a smoke run it runs one iteration.
inline void ManualMilliseconds(benchmark::internal::Benchmark* benchmark) {
    benchmark->UseManualTime()->Unit(benchmark::kMillisecond);
    if (SmokeRun()) {
        benchmark->Iterations(1);
    }
}

// The console table, remembering whether any run failed (SkipWithError), so that the program can
// end with an error status when one did.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            m_bFailed = m_bFailed || run.error_occurred;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    bool Failed() const { return m_bFailed; }

private:
    bool m_bFailed = false;
};

inline double ClockSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Processor time of the process (system calls included): other work on the machine changes it
// far less than the clock does.
inline double CpuSeconds() {
    return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// Processor time of the calling thread only: what a paint holds its thread up for, without the
// work it handed to other threads.
inline double ThreadCpuSeconds() {
    return ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

inline void Nothing() {}

// Times measured and limit in turns, so that a drift of the machine's speed falls on both alike.
// The iteration time is the measured side's; the counters carry the limit's mean time and the
// ratio of the two. after runs after each turn, untimed, and may fail the measure
// (state.SkipWithError), which ends it; clock reads the time, the same for both sides.
template <typename Measured, typename Limit, typename After = void (*)()>
void TimeSideBySide(benchmark::State& state, Measured measured, Limit limit, After after = &Nothing,
                    double (*clock)() = &CpuSeconds) {
    double measuredTotal = 0;
    double limitTotal = 0;
    bool limitFirst = false;
    for (auto _ : state) {
        double spent[2];
        for (int k = 0; k < 2; ++k) {
            const bool isLimit = (k == 0) == limitFirst;
            const double start = clock();
            if (isLimit) {
                limit();
            } else {
                measured();
            }
            spent[isLimit ? 1 : 0] = clock() - start;
            after();
            if (state.error_occurred()) {
                return;
            }
        }
        limitFirst = !limitFirst;
        measuredTotal += spent[0];
        limitTotal += spent[1];
        state.SetIterationTime(spent[0]);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["limit_ms"] = limitTotal / n * 1e3;
    state.counters["ratio"] = limitTotal > 0 ? measuredTotal / limitTotal : 0.0;
}

// Waits for a child process to end, at most seconds long: false when it did not (it is then
// killed and reaped, so that a hung child fails the measure instead of hanging the benchmark).
// status and usage are wait4's.
inline bool WaitForChild(pid_t child, double seconds, int* status, rusage* usage) {
    const double deadline = ClockSeconds(CLOCK_MONOTONIC) + seconds;
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    for (;;) {
        const pid_t ended = wait4(child, status, WNOHANG, usage);
        if (ended == child) {
            if (handle >= 0) {
                close(handle);
            }
            return true;
        }
        if (ended < 0 && errno != EINTR) {
            if (handle >= 0) {
                close(handle);
            }
            return false;
        }
        const double left = deadline - ClockSeconds(CLOCK_MONOTONIC);
        if (left <= 0) {
            break;
        }
        // Woken when the child ends; without a process handle, a look every few milliseconds.
        pollfd ends{handle, POLLIN, 0};
        const int waitMs = handle >= 0 ? static_cast<int>(left * 1000) + 1 : 5;
        poll(handle >= 0 ? &ends : nullptr, handle >= 0 ? 1 : 0, std::min(waitMs, 1000));
    }
    kill(child, SIGKILL);
    while (wait4(child, status, 0, usage) < 0 && errno == EINTR) {
    }
    if (handle >= 0) {
        close(handle);
    }
    return false;
}

// Incompressible bytes, as a photo's are, made quickly.
inline std::string RandomBytes(std::size_t count, std::uint64_t seed) {
    std::string bytes(count, '\0');
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (std::size_t i = 0; i < count; i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::memcpy(bytes.data() + i, &state, std::min<std::size_t>(8, count - i));
    }
    return bytes;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Loading: reads from bytes it does not own. Storing: counts what it is given and drops it.
class SpanArchive : public platform::Archive {
public:
    SpanArchive(const std::string& bytes) : m_bytes(&bytes), m_storing(false) {}
    SpanArchive() : m_storing(true) {}

    bool IsStoring() const override { return m_storing; }
    std::size_t Read(void* buffer, std::size_t count) override {
        const std::size_t n = std::min(count, m_bytes->size() - m_position);
        std::memcpy(buffer, m_bytes->data() + m_position, n);
        m_position += n;
        return n;
    }
    void Write(const void* buffer, std::size_t count) override {
        m_last = count > 0 ? static_cast<const std::uint8_t*>(buffer)[count - 1] : 0;
        m_written += count;
    }
    std::size_t Written() const { return m_written; }

private:
    const std::string* m_bytes = nullptr;
    bool m_storing;
    std::size_t m_position = 0;
    std::size_t m_written = 0;
    std::uint8_t m_last = 0;
};

}  // namespace bench
