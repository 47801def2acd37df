#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The link by which the sibling design programs hand data to a running instance of this
// program: a local socket of the user's own, one record per connection. A record is an 8-byte
// header (the code, then the byte count of the block, both little-endian 32-bit) and the block
// byte for byte; the receiver answers with its 32-bit little-endian result and closes.
//
// This file needs Qt Core and Network and the plain part of the platform layer only, so the
// small sender program builds from them alone.
namespace sibling {

// The path of an exchange file whose profile becomes the overlay: one NUL-terminated string.
inline constexpr std::uint32_t kProfileFileCode = 1;
// A lamination: width and height in inches as decimal text, the bitmap's path and the building
// instructions, four NUL-terminated strings one after the other.
inline constexpr std::uint32_t kLaminationCode = 2;
// A project to open in the running program's window, as the desktop's open asks of a running
// program: its absolute path, one NUL-terminated UTF-8 string. Sent by a second start.
inline constexpr std::uint32_t kOpenFileCode = 3;

inline constexpr std::size_t kHeaderBytes = 8;
// No sibling sends anything near this; a larger count is refused before a byte of it is read.
inline constexpr std::uint32_t kMaxBlockBytes = 1024 * 1024;

// One received record: dwData is the code, the block's size its byte count.
struct CopyData {
    std::uint32_t dwData = 0;
    std::vector<std::uint8_t> block;
};

// Where this user's running program listens: $TORNIVO_SIBLING_SOCKET when set, else a socket
// named after the user id in the user's private runtime folder. Without a runtime folder it is
// in the folder "tornivo-<uid>" of FolderForSockets, made here when missing. Either folder is
// taken only when it is a real folder (a link there is never followed), the user's own and
// mode 0700. Empty when neither is: whatever holds that name is someone else's, and no program
// of this user's can be found by it.
std::string DefaultServerName();

// The folder in which a folder holding a socket is made, the socket at below inside it
// ("name/x.sock"): the temporary folder, unless the socket's path there would be longer than a
// socket's address holds (a deep $TMPDIR); then /tmp, where it fits.
std::string FolderForSockets(const std::string& below);

// The socket's full path: a name without a folder is in the temporary folder, as Qt puts it.
std::string SocketPath(const std::string& serverName);

// True when nobody but this user (and the system) can remove or replace what is in the folder
// of the socket: a real folder (a link in its place is never followed), this user's or root's,
// and writable by others only with the sticky bit, as the temporary folder is.
bool SocketFolderIsSafe(const std::string& serverName);
// Whether the socket's folder is a real folder of this user's that nobody else may enter.
bool SocketFolderIsPrivate(const std::string& serverName);

// True when the process at the other end of a connected local socket runs as this user. The
// path of a socket says nothing about who listens there: anyone may have made it first.
bool PeerIsThisUser(int descriptor);

// The header and the block, ready to be written.
std::vector<std::uint8_t> EncodeRecord(std::uint32_t code, std::span<const std::uint8_t> block);
// Reads a header; false when fewer than kHeaderBytes are given.
bool DecodeHeader(std::span<const std::uint8_t> bytes, std::uint32_t& code, std::uint32_t& count);

// The strings laid end to end, each followed by its NUL.
std::vector<std::uint8_t> JoinStrings(const std::vector<std::string>& strings);
// The first count NUL-terminated strings of a block (bytes after them are ignored); nothing when
// one of them does not end within the block.
std::optional<std::vector<std::string>> SplitStrings(std::span<const std::uint8_t> block,
                                                     std::size_t count);

// Why a record got no answer.
enum class SendFailure {
    kNone,
    kNoListener,  // nobody listens there
    kOtherUser,   // another user's program listens there, or another user could have made the
                  // socket there: it was sent nothing
    kTooLarge,
    kNoAnswer,  // the record could not be written or no answer came in time
};

// Sends one record to the program listening at serverName and waits for its answer. Nothing
// when nobody listens there, when the listener is not this user's or its folder is not safe
// (then not a byte is written),
// when the record is too large or no answer came within timeoutMs; failure, when given, says
// which. Blocks the calling thread: it needs no event loop, and must not be called on the
// receiver's.
std::optional<std::int32_t> SendCopyData(const std::string& serverName, std::uint32_t code,
                                         std::span<const std::uint8_t> block, int timeoutMs = 30000,
                                         SendFailure* failure = nullptr);

}  // namespace sibling
