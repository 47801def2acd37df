#include "app/sibling/sibling_link.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <algorithm>
#include <optional>

#include "platform/byte_order.h"
#include "platform/temp_files.h"

namespace sibling {
namespace {

void PutUInt32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.resize(out.size() + 4);
    platform::PutLittleU32(out.data() + out.size() - 4, value);
}

std::string SocketFolder(const std::string& serverName) {
    return QFile::encodeName(QFileInfo(QString::fromStdString(SocketPath(serverName))).path())
        .toStdString();
}

bool IsPrivateFolder(const QString& folder) {
    return platform::IsPrivateFolder(QFile::encodeName(folder).toStdString());
}

}  // namespace

std::string DefaultServerName() {
    const QByteArray chosen = qgetenv("TORNIVO_SIBLING_SOCKET");
    if (!chosen.isEmpty()) {
        return chosen.toStdString();
    }
    // In a folder of the user's alone no one else reaches the socket, nor puts one of their own
    // in its place. Qt gives no runtime folder when another user made the one of its choice
    // first; then a folder of this user's own in the shared temporary folder holds it, never the
    // shared folder itself, where anyone could make the socket's name first. A link planted in
    // that folder's place would lead there, or wherever its maker turns it.
    const auto uid = static_cast<qulonglong>(::getuid());
    const QString socket = QStringLiteral("tornivo-%1.sock").arg(uid);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !IsPrivateFolder(folder)) {
        const QString own = QStringLiteral("tornivo-%1").arg(uid);
        const std::string parent =
            FolderForSockets(QFile::encodeName(own + '/' + socket).toStdString());
        folder = QDir(QFile::decodeName(QByteArray::fromStdString(parent))).filePath(own);
        // Fails harmlessly when something of that name exists; it is looked at below.
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
        if (!IsPrivateFolder(folder)) {
            return {};
        }
    }
    return QDir(folder).filePath(socket).toStdString();
}

std::string FolderForSockets(const std::string& below) {
    const std::string temp = QFile::encodeName(QDir::tempPath()).toStdString();
    // The address holds the path and its terminating NUL.
    return temp.size() + 1 + below.size() < sizeof(sockaddr_un{}.sun_path) ? temp : "/tmp";
}

std::string SocketPath(const std::string& serverName) {
    const QString name = QString::fromStdString(serverName);
    return (name.startsWith(QLatin1Char('/')) ? name : QDir(QDir::tempPath()).filePath(name))
        .toStdString();
}

bool SocketFolderIsSafe(const std::string& serverName) {
    const auto info = platform::FolderStatus(SocketFolder(serverName));
    return info && (info->st_uid == ::geteuid() || info->st_uid == 0) &&
           ((info->st_mode & (S_IWGRP | S_IWOTH)) == 0 || (info->st_mode & S_ISVTX) != 0);
}

bool SocketFolderIsPrivate(const std::string& serverName) {
    return platform::IsPrivateFolder(SocketFolder(serverName));
}

bool PeerIsThisUser(int descriptor) {
#ifdef SO_PEERCRED
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return false;
    }
    return credentials.uid == ::geteuid();
#else
    (void)descriptor;
    return false;
#endif
}

std::vector<std::uint8_t> EncodeRecord(std::uint32_t code, std::span<const std::uint8_t> block) {
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderBytes + block.size());
    PutUInt32(out, code);
    PutUInt32(out, static_cast<std::uint32_t>(block.size()));
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

bool DecodeHeader(std::span<const std::uint8_t> bytes, std::uint32_t& code, std::uint32_t& count) {
    if (bytes.size() < kHeaderBytes) {
        return false;
    }
    code = platform::LittleU32(bytes.data());
    count = platform::LittleU32(bytes.data() + 4);
    return true;
}

std::vector<std::uint8_t> JoinStrings(const std::vector<std::string>& strings) {
    std::vector<std::uint8_t> out;
    for (const std::string& text : strings) {
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }
    return out;
}

std::optional<std::vector<std::string>> SplitStrings(std::span<const std::uint8_t> block,
                                                     std::size_t count) {
    std::vector<std::string> strings;
    std::size_t start = 0;
    while (strings.size() < count) {
        const auto end = std::find(block.begin() + static_cast<std::ptrdiff_t>(start), block.end(),
                                   std::uint8_t{0});
        if (end == block.end()) {
            return std::nullopt;
        }
        const auto stop = static_cast<std::size_t>(end - block.begin());
        strings.emplace_back(reinterpret_cast<const char*>(block.data()) + start, stop - start);
        start = stop + 1;
    }
    return strings;
}

std::optional<std::int32_t> SendCopyData(const std::string& serverName, std::uint32_t code,
                                         std::span<const std::uint8_t> block, int timeoutMs,
                                         SendFailure* failure) {
    SendFailure ignored = SendFailure::kNone;
    SendFailure& why = failure != nullptr ? *failure : ignored;
    why = SendFailure::kTooLarge;
    if (block.size() > kMaxBlockBytes) {
        return std::nullopt;
    }
    why = SendFailure::kNoListener;
    if (serverName.empty()) {
        return std::nullopt;
    }
    // Not even a connection through a folder someone else could have set up; a folder that is
    // not there holds no listener.
    if (!SocketFolderIsSafe(serverName)) {
        struct stat info {};
        if (::lstat(SocketFolder(serverName).c_str(), &info) == 0) {
            why = SendFailure::kOtherUser;
        }
        return std::nullopt;
    }
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(serverName));
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        return std::nullopt;
    }
    // Paths and texts go only to this user's own program.
    if (!PeerIsThisUser(static_cast<int>(socket.socketDescriptor()))) {
        why = SendFailure::kOtherUser;
        socket.abort();
        return std::nullopt;
    }
    why = SendFailure::kNoAnswer;
    const std::vector<std::uint8_t> record = EncodeRecord(code, block);
    if (socket.write(reinterpret_cast<const char*>(record.data()),
                     static_cast<qint64>(record.size())) != static_cast<qint64>(record.size())) {
        return std::nullopt;
    }
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() ||
            !socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
            return std::nullopt;
        }
    }
    // The receiver answers and closes; an answer may already wait when the close is seen.
    QByteArray reply;
    while (reply.size() < 4) {
        reply += socket.read(4 - reply.size());
        if (reply.size() == 4) {
            break;
        }
        if (socket.state() != QLocalSocket::ConnectedState || deadline.hasExpired() ||
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            reply += socket.read(4 - reply.size());
            if (reply.size() < 4) {
                return std::nullopt;
            }
        }
    }
    why = SendFailure::kNone;
    return platform::LittleI32(reply.constData());
}

}  // namespace sibling
