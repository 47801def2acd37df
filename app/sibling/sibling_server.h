#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/sibling/sibling_link.h"

class QLocalServer;
class QLocalSocket;
class QTimer;

// Receives the sibling programs' records on the user's local socket and hands each complete
// one to the handler, on the user-interface thread, one record at a time. The handler's result
// is written out to the sender before control returns to the event loop, so work the handler
// leaves to the loop (an open, a dialog) never holds the answer back.
//
// Every byte comes from outside: a count above sibling::kMaxBlockBytes, a record that is not
// complete within the record timeout, a connection from another user and connections beyond
// kMaxConnections are dropped without an answer.
class SiblingServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<std::int32_t(const sibling::CopyData&)>;

    static constexpr int kRecordTimeoutMs = 5000;
    static constexpr int kMaxConnections = 8;

    explicit SiblingServer(Handler handler, QObject* parent = nullptr);
    ~SiblingServer() override;

    SiblingServer(const SiblingServer&) = delete;
    SiblingServer& operator=(const SiblingServer&) = delete;

    // Listens at name (a path, or a name in the temporary folder). False when name is empty,
    // when another program already answers there, when something other than a stale socket of
    // this user's holds the path, when the folder lets other users replace what is in it (or a
    // link stands in its place), or when the socket cannot be made.
    bool Listen(const std::string& name);
    // After a false Listen: the name is another user's (their program answers there, their file
    // holds the path, or their folder or link holds it), so no program of this user's can be
    // there.
    bool HeldByOtherUser() const { return m_bHeldByOtherUser; }
    // Listens in a new folder of this user's own in sibling::FolderForSockets, which Close
    // removes again. For a program whose usual name is another user's.
    bool ListenInOwnFolder();
    void Close();
    bool IsListening() const;
    // The socket's full path while listening.
    std::string FullServerName() const;

    void SetRecordTimeout(int milliseconds) { m_nRecordTimeoutMs = milliseconds; }

private:
    struct Connection {
        std::vector<std::uint8_t> bytes;
        std::uint32_t code = 0;
        std::uint32_t count = 0;
        bool headerRead = false;
        bool handling = false;
        QTimer* timer = nullptr;
    };

    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);
    void Deliver(QLocalSocket* socket);
    void Drop(QLocalSocket* socket);
    void Forget(QLocalSocket* socket);

    Handler m_handler;
    QLocalServer* m_pServer;
    std::map<QLocalSocket*, Connection> m_connections;
    int m_nRecordTimeoutMs = kRecordTimeoutMs;
    bool m_bHeldByOtherUser = false;
    std::string m_strOwnFolder;
};
