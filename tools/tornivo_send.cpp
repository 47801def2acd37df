// tornivo_send: hands a record to the running program as the sibling design programs do, for
// their Linux builds, for scripts and for the tests.
//
//   tornivo_send [--socket NAME] profile EXCHANGE-FILE
//   tornivo_send [--socket NAME] lamination WIDTH HEIGHT BITMAP INSTRUCTIONS-FILE
//   tornivo_send [--socket NAME] raw CODE BLOCK-FILE
//
// Paths are sent in full. An instructions or block file of "-" is read from standard input.
// Exit status: 0 when the program took the record, 1 when it answered that it did not, 2 when
// it could not be reached or the arguments were wrong.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/sibling/sibling_link.h"

namespace {

constexpr int kUsageStatus = 2;

int Usage() {
    std::fputs(
        "usage: tornivo_send [--socket NAME] profile EXCHANGE-FILE\n"
        "       tornivo_send [--socket NAME] lamination WIDTH HEIGHT BITMAP INSTRUCTIONS-FILE\n"
        "       tornivo_send [--socket NAME] raw CODE BLOCK-FILE\n",
        stderr);
    return kUsageStatus;
}

std::string FullPath(const QString& path) {
    return QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString();
}

// The whole file, or nothing when it cannot be read or would not fit in a record.
std::optional<std::vector<std::uint8_t>> ReadAll(const QString& path) {
    QFile file;
    const bool opened = path == QStringLiteral("-")
                            ? file.open(stdin, QIODevice::ReadOnly)
                            : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        std::fprintf(stderr, "tornivo_send: cannot read %s\n", qPrintable(path));
        return std::nullopt;
    }
    const QByteArray bytes = file.read(sibling::kMaxBlockBytes + 1);
    if (bytes.size() > static_cast<qsizetype>(sibling::kMaxBlockBytes)) {
        std::fprintf(stderr, "tornivo_send: %s is too large\n", qPrintable(path));
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    std::string server = sibling::DefaultServerName();
    if (args.size() >= 2 && args[0] == QStringLiteral("--socket")) {
        server = args[1].toStdString();
        args = args.mid(2);
    }
    if (args.isEmpty()) {
        return Usage();
    }

    std::uint32_t code = 0;
    std::vector<std::uint8_t> block;
    const QString kind = args[0];
    if (kind == QStringLiteral("profile") && args.size() == 2) {
        code = sibling::kProfileFileCode;
        block = sibling::JoinStrings({FullPath(args[1])});
    } else if (kind == QStringLiteral("lamination") && args.size() == 5) {
        const auto instructions = ReadAll(args[4]);
        if (!instructions) {
            return kUsageStatus;
        }
        code = sibling::kLaminationCode;
        block =
            sibling::JoinStrings({args[1].toStdString(), args[2].toStdString(), FullPath(args[3]),
                                  std::string(instructions->begin(), instructions->end())});
    } else if (kind == QStringLiteral("raw") && args.size() == 3) {
        const std::string text = args[1].toStdString();
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
        if (error != std::errc() || end != text.data() + text.size()) {
            return Usage();
        }
        auto bytes = ReadAll(args[2]);
        if (!bytes) {
            return kUsageStatus;
        }
        block = std::move(*bytes);
    } else {
        return Usage();
    }

    if (block.size() > sibling::kMaxBlockBytes) {
        std::fputs("tornivo_send: the record is too large\n", stderr);
        return kUsageStatus;
    }
    if (server.empty()) {
        std::fprintf(stderr,
                     "tornivo_send: the socket's usual folder is not private; nothing was sent\n");
        return kUsageStatus;
    }
    sibling::SendFailure failure = sibling::SendFailure::kNone;
    const std::optional<std::int32_t> answer =
        sibling::SendCopyData(server, code, block, 30000, &failure);
    if (!answer) {
        if (failure == sibling::SendFailure::kOtherUser) {
            std::fprintf(stderr, "tornivo_send: %s belongs to another user; nothing was sent\n",
                         server.c_str());
        } else {
            std::fprintf(stderr, "tornivo_send: no answer from %s\n", server.c_str());
        }
        return kUsageStatus;
    }
    return *answer != 0 ? 0 : 1;
}
