// Peak memory of saving and opening a project of about 200 MB (150 MB of photos as base64),
// plain and compressed. Each save and each open runs in a process of its own, started afresh
// from this program, so that its peak resident size (ru_maxrss) is its alone.
//   tornivo_project_read_memory            measures and prints; exit status 2 above the limit
// A smoke run saves and opens a project of a few small photos and judges nothing.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "document/ostrand_doc.h"
#include "platform/ui.h"

namespace {

constexpr int kPhotoCount = 30;
constexpr std::size_t kPhotoBytes = 5 * 1024 * 1024;
constexpr long kReadLimitKb = 64 * 1024;

std::string PhotoPath(const std::string& folder, int i) {
    return folder + "/photo" + std::to_string(i) + ".jpg";
}

int PhotoCount() {
    return bench::SmokeRun() ? 3 : kPhotoCount;
}

int Save(const std::string& folder, int compress, const std::string& path) {
    COstrandDoc doc;
    doc.OnNewDocument();
    for (int i = 0; i < PhotoCount(); ++i) {
        doc.m_photos.push_back({"photo" + std::to_string(i) + ".jpg", PhotoPath(folder, i)});
    }
    doc.m_bCompress = compress;
    return doc.OnSaveDocument(path) ? 0 : 1;
}

int Open(const std::string& path) {
    COstrandDoc doc;
    const bool opened = doc.OnOpenDocument(path);
    return opened && static_cast<int>(doc.m_photos.size()) == PhotoCount() && !doc.IsModified() ? 0
                                                                                                : 1;
}

// A save or open of the project that takes longer than this has hung.
constexpr double kChildTimeoutSeconds = 300;

// Runs this program again with the arguments; the child's peak resident size in kB, or -1
// when it failed or did not end in time.
long RunChild(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        static std::string self = "/proc/self/exe";
        argv.push_back(self.data());
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0) {
        return -1;
    }
    if (!bench::WaitForChild(pid, kChildTimeoutSeconds, &status, &usage)) {
        std::printf("a child (%s) did not end within %d s\n", args.front().c_str(),
                    static_cast<int>(kChildTimeoutSeconds));
        return -1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--save") {
        return Save(argv[2], std::atoi(argv[3]), argv[4]);
    }
    if (argc == 3 && std::string(argv[1]) == "--open") {
        return Open(argv[2]);
    }

    ScratchFolder folder;
    const std::size_t photoBytes = bench::SmokeRun() ? 64 * 1024 : kPhotoBytes;
    for (int i = 0; i < PhotoCount(); ++i) {
        bench::WriteFile(PhotoPath(folder.Path(), i),
                         bench::RandomBytes(photoBytes, static_cast<std::uint64_t>(i + 7)));
    }
    bool met = true;
    for (int compress : {0, 1}) {
        const std::string path = folder / (compress ? "compressed.tvo" : "plain.tvo");
        const long saveKb = RunChild({"--save", folder.Path(), std::to_string(compress), path});
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        const long openKb = RunChild({"--open", path});
        if (saveKb < 0 || openKb < 0) {
            std::printf("%s project: the save or the open failed\n",
                        compress ? "compressed" : "plain");
            return 1;
        }
        const bool ok = bench::SmokeRun() || openKb < kReadLimitKb;
        met = met && ok;
        std::printf(
            "%-10s project of %6.1f MB: peak memory saving %6.1f MB, opening %6.1f MB "
            "(limit %ld MB) %s\n",
            compress ? "compressed" : "plain", static_cast<double>(size) / 1048576.0,
            static_cast<double>(saveKb) / 1024.0, static_cast<double>(openKb) / 1024.0,
            kReadLimitKb / 1024,
            bench::SmokeRun() ? "(smoke run, not judged)"
            : ok              ? "ok"
                              : "ABOVE LIMIT");
        std::filesystem::remove(path, ec);
    }
    return met ? 0 : 2;
}
