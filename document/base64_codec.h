#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file.h"

// The text form of the files a project carries inside it: base64 in lines of 76 characters
// ending in a line feed. Both directions stream: the encoder takes the file in pieces as it is
// read, the decoder takes the text in whatever pieces the XML parser hands over.

namespace base64 {

// The pause between failed write attempts. Tests put in one that does not sleep.
using RetryPause = void (*)(std::chrono::milliseconds delay);
void SleepPause(std::chrono::milliseconds delay);

}  // namespace base64

class CBase64Encoder {
public:
    // Receives the text in order, in chunks of up to about 8 KiB and a last one at Finish, so
    // a large file costs a sink call per few kilobytes rather than one per group.
    using Sink = void (*)(const char* text, std::size_t count, void* context);

    CBase64Encoder() = default;
    CBase64Encoder(const CBase64Encoder&) = delete;
    CBase64Encoder& operator=(const CBase64Encoder&) = delete;

    // Starts a new piece of text. The encoder owns neither the sink nor its context.
    void Begin(Sink sink, void* context);
    // The same with any callable taking (const char*, std::size_t); it must outlive the text.
    template <typename Callable>
    void Begin(Callable& callable) {
        Begin([](const char* text, std::size_t count,
                 void* context) { (*static_cast<Callable*>(context))(text, count); },
              &callable);
    }

    // Any number of times; a count of 0 does nothing.
    void Encode(const std::uint8_t* bytes, std::size_t count);
    // Encodes what is pending, ends the text with a line feed and hands everything over.
    void Finish();

private:
    static constexpr std::size_t kLineChars = 76;      // characters of a full line
    static constexpr std::size_t kOutSize = 77 * 106;  // whole lines, about 8 KiB

    void PutGroup(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2);
    void PutChars(const char* chars);  // four characters, no line feed
    void Deliver();

    std::uint8_t m_pending[2] = {0, 0};
    std::uint8_t m_nState = 1;  // 1: no byte pending; 2: one; 3: two
    int m_nColumn = 0;
    Sink m_pfnSink = nullptr;
    void* m_pSinkContext = nullptr;
    std::size_t m_nOut = 0;
    char m_out[kOutSize];
};

class CBase64Decoder {
public:
    static constexpr std::size_t kBlockSize = 256;

    CBase64Decoder() = default;
    CBase64Decoder(const CBase64Decoder&) = delete;
    CBase64Decoder& operator=(const CBase64Decoder&) = delete;

    // Starts decoding into file, which the caller opened and will close after Flush. Clears a
    // failure recorded for the previous file.
    void Begin(platform::ByteSink& file);
    // Does nothing while inactive: before Begin and after a group ending in '='.
    void Decode(const char* text, std::size_t count);
    // Writes the bytes still held and ends the decoding.
    void Flush();

    bool IsActive() const { return m_bActive; }

    // True once a write gave up after its retries: the file lacks bytes. Decoding goes on so
    // the rest of the project still loads, but nothing more is written to this file.
    bool Failed() const { return m_bFailed; }
    // The system's text for the write failure, e.g. "No space left on device".
    const std::string& Error() const { return m_strError; }
    int ErrorNumber() const { return m_nError; }

    void SetRetryPause(base64::RetryPause pause) { m_pfnPause = pause; }

private:
    void WriteBlock();

    bool m_bActive = false;
    std::uint8_t m_quad[4] = {0, 0, 0, 0};
    int m_nCount = 0;
    platform::ByteSink* m_hFile = nullptr;
    std::uint8_t m_block[kBlockSize];
    std::uint8_t* m_pWrite = m_block;
    base64::RetryPause m_pfnPause = base64::SleepPause;
    bool m_bFailed = false;
    int m_nError = 0;
    std::string m_strError;
};

// Writes count bytes to file, trying again after a failed write (or one that wrote nothing) up
// to 16 times in all, with a 100 ms pause before each new try. Returns the bytes written:
// count, or fewer when the retries ran out, errno then telling why the last try failed.
std::size_t WriteFileRetry(platform::ByteSink& file, const std::uint8_t* bytes, std::size_t count,
                           base64::RetryPause pause = base64::SleepPause);
