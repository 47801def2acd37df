#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

struct stat;

namespace platform {

// What a save does with a target that is a named pipe or a character device (a terminal,
// /dev/null, /dev/full) the user named.
enum class PipeTargets {
    Refuse,  // a project or the settings: only a file can be replaced whole or not at all
    Stream,  // an export: the bytes go straight into it, as a shell's redirection would send them
};

// The safe save: everything goes into a new file beside the target, and only a complete,
// synced file is renamed over it. Until Commit succeeds the target is not touched, and a
// writer that is abandoned or destroyed uncommitted removes its new file.
//
// Nothing but a regular file (or no file at all) is ever replaced: a named pipe or a character
// device is streamed into or refused, as the caller chose, and a folder, a socket or a block
// device is refused, each with a text saying what it is.
//
// After the first failure every further call fails; Error() keeps the text of that first
// failure for the user's message.
class AtomicFileWriter : public ByteSink {
public:
    static constexpr std::size_t kBufferSize = 256 * 1024;
    // How long a stream may take no bytes before the save gives up on it: a reader that stopped
    // reading must not hold the window for ever.
    static constexpr int kStreamPatienceMs = 10000;

    AtomicFileWriter() = default;
    // Sends the bytes to output instead of the new file, which is still made, committed and
    // cleaned up as usual. Lets a test make writing fail (a failing sink, /dev/full).
    explicit AtomicFileWriter(ByteSink& output) : m_output(&output) {}
    ~AtomicFileWriter() override;

    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the new file in the target's folder (mode 0600 while it is written). When the
    // target is a symbolic link, the file it points to is the one replaced. Abandons a save
    // still open. A named pipe or character device is opened without waiting when pipes is
    // Stream (a pipe nobody reads is refused), and refused otherwise.
    bool Begin(const std::string& targetPath, PipeTargets pipes = PipeTargets::Refuse);

    // Buffered: bytes reach the file when the buffer fills and at Commit.
    bool Write(std::string_view text);
    // The sink form, for writers that stream into a ByteSink: count, or -1 after a failure.
    std::ptrdiff_t Write(const std::uint8_t* bytes, std::size_t count) override;

    // Writes out the buffer, gives the file the target's permission bits (or 0644 less the
    // umask for a new target), syncs it, closes it and renames it over the target, then syncs
    // the folder. On any failure the new file is removed and the target stays as it was.
    // A stream is written out and closed.
    bool Commit();
    // Removes the new file; the target stays as it was. A stream is closed.
    void Abandon();

    bool IsOpen() const { return m_open; }
    bool Failed() const { return m_failed; }
    // True while the bytes go straight into a named pipe or device.
    bool IsStream() const { return m_streaming; }
    // The text for the first failure ("No space left on device", "it is a socket, not a
    // file"); empty when none.
    const std::string& Error() const { return m_error; }
    int ErrorNumber() const { return m_errno; }
    // Where the bytes go until Commit; empty when no save is open, and for a stream.
    const std::string& TempPath() const { return m_tempPath; }

    // For tests: how long a stream may take no bytes.
    void SetStreamPatience(int milliseconds) { m_patienceMs = milliseconds; }

private:
    enum class StreamOpen { Opened, Refused, IsAFile };

    StreamOpen BeginStream(struct stat& info);
    bool FlushBuffer();
    bool WriteThrough(const std::uint8_t* bytes, std::size_t count);
    bool WaitUntilWritable();
    // Keeps the first failure: the system's text for errorNumber, or what, when given.
    void Fail(int errorNumber, const char* what = nullptr);
    void Refuse(unsigned mode);

    ByteSink* m_output = nullptr;
    File m_file;
    std::vector<std::uint8_t> m_buffer;
    std::string m_targetPath;
    std::string m_tempPath;
    unsigned m_finalMode = 0644;
    bool m_open = false;
    bool m_streaming = false;
    int m_patienceMs = kStreamPatienceMs;
    bool m_failed = false;
    int m_errno = 0;
    std::string m_error;
};

}  // namespace platform
