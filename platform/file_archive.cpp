/*
 * Connects the Archive interface to files and byte sinks. Each class serves one direction and
 * throws FileException when used in the other. A File may read less, and a ByteSink take less,
 * than asked in one call, so both transfer loops go on from where the last call stopped, and
 * failures become exceptions that name the path.
 */
#include "platform/file_archive.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/ui.h"

namespace platform {

FileLoadArchive::FileLoadArchive(File& file, std::string path)
    : m_file(file), m_path(std::move(path)) {}

std::size_t FileLoadArchive::Read(void* buffer, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const std::ptrdiff_t got = m_file.Read(out + done, count - done);
        if (got < 0) {
            throw FileException(FileException::Generic,
                                FormatMessage("An error occurred while reading %s: %s.",
                                              {m_path, m_file.LastError()}));
        }
        // The end of the file is not an error: the caller sees it as a count smaller than it asked
        // for.
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::optional<std::uint64_t> FileLoadArchive::Size() const {
    struct stat info {};
    // A pipe or device has no meaningful st_size, so the size is given as unknown.
    if (::fstat(m_file.Descriptor(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

void FileLoadArchive::Write(const void* /*buffer*/, std::size_t /*count*/) {
    throw FileException(FileException::Generic, "The archive is not open for writing.");
}

SinkStoreArchive::SinkStoreArchive(ByteSink& sink, std::string path,
                                   std::string (*describe)(ByteSink&))
    : m_sink(sink), m_path(std::move(path)), m_describe(describe) {}

std::size_t SinkStoreArchive::Read(void* /*buffer*/, std::size_t /*count*/) {
    throw FileException(FileException::Generic, "The archive is not open for reading.");
}

void SinkStoreArchive::Write(const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const std::ptrdiff_t n = m_sink.Write(bytes + done, count - done);
        // Zero counts as failure too; a sink that takes nothing would keep this loop running
        // forever.
        if (n <= 0) {
            const std::string why = m_describe != nullptr ? m_describe(m_sink) : std::string();
            throw FileException(
                FileException::Generic,
                FormatMessage("An error occurred while writing %s: %s.", {m_path, why}));
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace platform
