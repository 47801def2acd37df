#include "app/sibling/sibling_server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include "platform/temp_files.h"

namespace {

constexpr int kProbeTimeoutMs = 1000;

}  // namespace

SiblingServer::SiblingServer(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_pServer(new QLocalServer(this)) {
    connect(m_pServer, &QLocalServer::newConnection, this, &SiblingServer::OnNewConnection);
}

SiblingServer::~SiblingServer() {
    Close();
}

bool SiblingServer::Listen(const std::string& name) {
    Close();
    m_bHeldByOtherUser = false;
    if (name.empty()) {
        return false;
    }
    const QString serverName = QString::fromStdString(name);
    // Where someone else could swap the socket for one of their own, this user's senders
    // would find that one. Nothing is looked at through a folder like that, not even who
    // listens there.
    if (!sibling::SocketFolderIsSafe(name)) {
        m_bHeldByOtherUser = true;
        return false;
    }
    // A running program keeps the name; this one goes without.
    {
        QLocalSocket probe;
        probe.connectToServer(serverName);
        if (probe.waitForConnected(kProbeTimeoutMs)) {
            m_bHeldByOtherUser =
                !sibling::PeerIsThisUser(static_cast<int>(probe.socketDescriptor()));
            probe.abort();
            return false;
        }
    }
    // What a program of this user's that ended without closing left behind may go; any other
    // file stays.
    const QByteArray path = QFile::encodeName(QString::fromStdString(sibling::SocketPath(name)));
    struct stat info {};
    if (::lstat(path.constData(), &info) == 0) {
        if (info.st_uid != ::geteuid()) {
            m_bHeldByOtherUser = true;
            return false;
        }
        if (!S_ISSOCK(info.st_mode)) {
            return false;
        }
        QLocalServer::removeServer(serverName);
    }
    // Only this user may reach the socket. In a folder nobody else may enter, that holds
    // already, and the socket's own mode follows; elsewhere Qt makes the socket in a folder of
    // its own first and moves it into place, at the cost of making and removing that folder.
    const bool privateFolder = sibling::SocketFolderIsPrivate(name);
    m_pServer->setSocketOptions(privateFolder ? QLocalServer::NoOptions
                                              : QLocalServer::UserAccessOption);
    if (!m_pServer->listen(serverName)) {
        return false;
    }
    if (privateFolder) {
        ::chmod(path.constData(), S_IRWXU);
    }
    return true;
}

bool SiblingServer::ListenInOwnFolder() {
    static constexpr char kPrefix[] = "tornivo-sibling-";
    static constexpr char kSocket[] = "sibling.sock";
    const std::optional<std::string> folder = platform::MakePrivateTempFolder(
        sibling::FolderForSockets(std::string(kPrefix) + "XXXXXX/" + kSocket), kPrefix);
    if (!folder) {
        return false;
    }
    if (!Listen(*folder + "/" + kSocket)) {
        platform::RemoveEmptyFolder(*folder);
        return false;
    }
    m_strOwnFolder = *folder;
    return true;
}

void SiblingServer::Close() {
    m_pServer->close();
    if (!m_strOwnFolder.empty()) {
        // The socket went with the close.
        platform::RemoveEmptyFolder(m_strOwnFolder);
        m_strOwnFolder.clear();
    }
    while (!m_connections.empty()) {
        QLocalSocket* socket = m_connections.begin()->first;
        m_connections.erase(m_connections.begin());
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

bool SiblingServer::IsListening() const {
    return m_pServer->isListening();
}

std::string SiblingServer::FullServerName() const {
    return m_pServer->fullServerName().toStdString();
}

void SiblingServer::OnNewConnection() {
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
        if (static_cast<int>(m_connections.size()) >= kMaxConnections ||
            !sibling::PeerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Connection& connection = m_connections[socket];
        connection.timer = new QTimer(socket);
        connection.timer->setSingleShot(true);
        connect(connection.timer, &QTimer::timeout, this, [this, socket] { Drop(socket); });
        connection.timer->start(m_nRecordTimeoutMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Forget(socket); });
        // Bytes may have come with the connection.
        OnReadyRead(socket);
    }
}

void SiblingServer::OnReadyRead(QLocalSocket* socket) {
    const auto it = m_connections.find(socket);
    if (it == m_connections.end() || it->second.handling) {
        return;
    }
    Connection& connection = it->second;
    while (socket->bytesAvailable() > 0) {
        const std::size_t wanted =
            connection.headerRead
                ? sibling::kHeaderBytes + connection.count - connection.bytes.size()
                : sibling::kHeaderBytes - connection.bytes.size();
        if (wanted == 0) {
            break;
        }
        const QByteArray chunk = socket->read(static_cast<qint64>(wanted));
        if (chunk.isEmpty()) {
            break;
        }
        connection.bytes.insert(connection.bytes.end(), chunk.begin(), chunk.end());
        if (!connection.headerRead && connection.bytes.size() == sibling::kHeaderBytes) {
            sibling::DecodeHeader(connection.bytes, connection.code, connection.count);
            if (connection.count > sibling::kMaxBlockBytes) {
                Drop(socket);
                return;
            }
            connection.headerRead = true;
            connection.bytes.reserve(sibling::kHeaderBytes + connection.count);
        }
    }
    if (connection.headerRead &&
        connection.bytes.size() == sibling::kHeaderBytes + connection.count) {
        Deliver(socket);
    }
}

void SiblingServer::Deliver(QLocalSocket* socket) {
    Connection& connection = m_connections.at(socket);
    connection.handling = true;
    connection.timer->stop();
    sibling::CopyData record;
    record.dwData = connection.code;
    record.block.assign(connection.bytes.begin() + sibling::kHeaderBytes, connection.bytes.end());
    connection.bytes.clear();
    connection.bytes.shrink_to_fit();

    // The handler may open a message box, whose loop can see the sender go away.
    QPointer<QLocalSocket> alive(socket);
    const std::int32_t result = m_handler ? m_handler(record) : 0;
    if (alive.isNull() || !m_connections.contains(socket)) {
        return;
    }
    const auto value = static_cast<std::uint32_t>(result);
    const char answer[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                            static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
    socket->write(answer, sizeof answer);
    // Out now, before the event loop runs any work the record asked for: an open that takes
    // longer than the sender waits would otherwise hold the answer back until the sender gave
    // up.
    socket->flush();
    socket->disconnectFromServer();
}

void SiblingServer::Drop(QLocalSocket* socket) {
    if (!m_connections.contains(socket)) {
        return;
    }
    Forget(socket);
    socket->abort();
}

void SiblingServer::Forget(QLocalSocket* socket) {
    if (m_connections.erase(socket) == 0) {
        return;
    }
    socket->disconnect(this);
    socket->deleteLater();
}
