#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// A file error with its own text for the user, thrown by archives and the document base.
class FileException : public std::runtime_error {
public:
    enum Cause { Generic, FileNotFound, AccessDenied, EndOfFile, DiskFull, BadFormat };

    FileException(Cause cause, const std::string& message)
        : std::runtime_error(message), m_cause(cause) {}

    Cause GetCause() const { return m_cause; }

private:
    Cause m_cause;
};

// A stream of raw bytes to or from a file, in one direction. The project file and the
// exchange file use nothing but raw reads and writes.
class Archive {
public:
    virtual ~Archive() = default;

    virtual bool IsStoring() const = 0;

    // Reads up to count bytes; fewer only at the end of the data. Throws FileException on a
    // read error, and when called on a storing archive.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    // Writes all bytes or throws FileException.
    virtual void Write(const void* buffer, std::size_t count) = 0;
    // How many bytes a loading archive holds in all, when that is known.
    virtual std::optional<std::uint64_t> Size() const { return std::nullopt; }

    // Reads exactly count bytes or throws FileException(EndOfFile).
    void ReadExactly(void* buffer, std::size_t count);
    std::int32_t ReadInt32();
    std::uint8_t ReadByte();
    std::uint16_t ReadUInt16();
    std::uint32_t ReadUInt32();
    void WriteInt32(std::int32_t value);
    void WriteByte(std::uint8_t value);
    // A length-prefixed string in the archive's format (one length byte below 255, else 0xFF
    // and a 16-bit length, else 0xFF 0xFFFF and a 32-bit length; 0xFF 0xFFFE first marks
    // 16-bit characters, returned as UTF-8).
    std::string ReadString();
    // As ReadString, but a string announced longer than maxLength characters is left unread:
    // nullopt, only its length taken from the archive.
    std::optional<std::string> ReadString(std::uint32_t maxLength);
    void WriteString(const std::string& text);
};

// An archive over bytes in memory, for tests, the fuzzer and benchmarks.
class MemoryArchive : public Archive {
public:
    // A loading archive over a copy of the bytes.
    explicit MemoryArchive(std::vector<std::uint8_t> bytes);
    // A storing archive; the bytes written collect in Data().
    MemoryArchive();

    bool IsStoring() const override { return m_storing; }
    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::optional<std::uint64_t> Size() const override { return m_bytes.size(); }

    const std::vector<std::uint8_t>& Data() const { return m_bytes; }

private:
    bool m_storing;
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

}  // namespace platform
