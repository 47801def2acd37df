#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace platform {

// The safe save: everything goes into a new file beside the target, and only a complete,
// synced file is renamed over it. Until Commit succeeds the target is not touched, and a
// writer that is abandoned or destroyed uncommitted removes its new file.
//
// After the first failure every further call fails; Error() keeps the system's text of that
// first failure for the user's message.
class AtomicFileWriter : public ByteSink {
public:
    static constexpr std::size_t kBufferSize = 256 * 1024;

    AtomicFileWriter() = default;
    // Sends the bytes to output instead of the new file, which is still made, committed and
    // cleaned up as usual. Lets a test make writing fail (a failing sink, /dev/full).
    explicit AtomicFileWriter(ByteSink& output) : m_output(&output) {}
    ~AtomicFileWriter() override;

    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the new file in the target's folder (mode 0600 while it is written). When the
    // target is a symbolic link, the file it points to is the one replaced. Abandons a save
    // still open.
    bool Begin(const std::string& targetPath);

    // Buffered: bytes reach the file when the buffer fills and at Commit.
    bool Write(std::string_view text);
    // The sink form, for writers that stream into a ByteSink: count, or -1 after a failure.
    std::ptrdiff_t Write(const std::uint8_t* bytes, std::size_t count) override;

    // Writes out the buffer, gives the file the target's permission bits (or 0644 less the
    // umask for a new target), syncs it, closes it and renames it over the target, then syncs
    // the folder. On any failure the new file is removed and the target stays as it was.
    bool Commit();
    // Removes the new file; the target stays as it was.
    void Abandon();

    bool IsOpen() const { return m_open; }
    bool Failed() const { return m_failed; }
    // The system's text for the first failure ("No space left on device"); empty when none.
    const std::string& Error() const { return m_error; }
    int ErrorNumber() const { return m_errno; }
    // Where the bytes go until Commit; empty when no save is open.
    const std::string& TempPath() const { return m_tempPath; }

private:
    bool FlushBuffer();
    bool WriteThrough(const std::uint8_t* bytes, std::size_t count);
    void Fail(int errorNumber);

    ByteSink* m_output = nullptr;
    File m_file;
    std::vector<std::uint8_t> m_buffer;
    std::string m_targetPath;
    std::string m_tempPath;
    unsigned m_finalMode = 0644;
    bool m_open = false;
    bool m_failed = false;
    int m_errno = 0;
    std::string m_error;
};

}  // namespace platform
