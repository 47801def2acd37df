#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Makes a system call again for as long as a signal interrupts it (-1 with errno EINTR), and
// gives its last answer. Every call of this layer that a signal can cut short goes through it.
template <typename Call>
auto RetryOnInterrupt(Call call) -> decltype(call()) {
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}

// Anything bytes can be written to. Write makes one attempt and reports how many bytes it took,
// or -1 on failure with errno telling why; callers decide whether to try again.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual std::ptrdiff_t Write(const std::uint8_t* bytes, std::size_t count) = 0;
};

// Owns one file descriptor and closes it when it goes. Every failing call keeps its errno so
// the caller can tell the user why (LastError).
class File : public ByteSink {
public:
    File() = default;
    // Takes ownership of an already open descriptor (a device, a pipe, one end of a test).
    explicit File(int descriptor) : m_fd(descriptor) {}
    ~File() override;

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes what was open first. False when the file cannot be opened, and when the path names
    // something other than a regular file (a named pipe, a device, a folder), which is refused
    // without waiting for it; LastError then says what it is.
    bool OpenForReading(const std::string& path);
    // Creates or truncates a file for writing, mode 0600. A symbolic link at the path is
    // refused rather than followed, so a link planted there cannot redirect the write.
    bool Create(const std::string& path);

    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }
    // Gives up ownership without closing.
    int Release();

    // Back to the file's first byte; false when the file cannot seek.
    bool Rewind();
    // Bytes read (0 at the end of the file), or -1.
    std::ptrdiff_t Read(void* buffer, std::size_t count);
    // One write call (repeated only when a signal interrupts it); bytes written, or -1.
    std::ptrdiff_t Write(const std::uint8_t* bytes, std::size_t count) override;
    // Pushes the file's data to the disk (fsync). The object holds no buffer of its own, so
    // Flush and Sync are the same.
    bool Sync();
    bool Flush() { return Sync(); }
    // Closes the descriptor; a close error (data that never reached the disk) gives false.
    // Closing a file that is not open gives true.
    bool Close();

    int LastErrorNumber() const { return m_errno; }
    // The system's text for the last failure, e.g. "No space left on device"; empty when none.
    std::string LastError() const;

private:
    bool OpenWith(const std::string& path, int flags, unsigned mode);
    void Fail();

    int m_fd = -1;
    int m_errno = 0;
    const char* m_pNotAFile = nullptr;  // what the path named, when it was no regular file
};

// The system's text for an errno value.
std::string ErrorText(int errorNumber);

// What a path that is no regular file names instead, by its stat mode, for the user's message:
// "it is a named pipe, not a file".
const char* DescribeNonRegular(unsigned mode);

}  // namespace platform
