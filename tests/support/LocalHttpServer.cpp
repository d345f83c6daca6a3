/*
 * A loopback HTTP or HTTPS server on a system-chosen port for tests. Each connection's bytes
 * collect in a per-socket buffer until parseRequest finds a whole request, which is recorded and
 * then answered. The answer comes from the front of the reply queue, else from the handler, else a
 * plain-text 404. Reply kinds let a test withhold an answer, drop the connection, send raw bytes,
 * or send bytes and keep the socket for sendToHeld. Sockets are owned through m_buffers and
 * deleted on disconnect or destruction.
 */
#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <optional>

namespace {

// Supplies the status-line reason when a reply sets none; any status not listed gets "Status".
QByteArray reasonFor(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Parses one complete request from the front of `buffer`; nullopt while incomplete.
// `consumed` tells how many bytes it used.
std::optional<HttpRequestRecord> parseRequest(const QByteArray &buffer, qsizetype &consumed)
{
    // A request is incomplete until the blank line ending its head arrives. The head is split on
    // line feeds, and trimming removes the carriage returns.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    HttpRequestRecord r;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    r.method = requestLine.value(0);
    r.target = requestLine.value(1);
    const qsizetype q = r.target.indexOf('?');
    r.path = q < 0 ? r.target : r.target.left(q);
    r.query = q < 0 ? QByteArray() : r.target.mid(q + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines without a colon, or starting with one, are skipped. Repeated names are all kept in
        // order, and header() returns the first.
        if (colon > 0)
            r.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }

    qsizetype pos = headEnd + 4;
    if (r.header("Transfer-Encoding").toLower().contains("chunked")) {
        for (;;) {
            const qsizetype lineEnd = buffer.indexOf("\r\n", pos);
            if (lineEnd < 0)
                return std::nullopt;
            bool ok = false;
            // The hex size has any ";" extension dropped, so "1a;x=y" reads as 26. An unreadable
            // size returns nullopt like an incomplete request, so the buffer keeps waiting.
            const qsizetype size = buffer.mid(pos, lineEnd - pos).split(';').value(0).trimmed().toLongLong(&ok, 16);
            if (!ok)
                return std::nullopt;
            pos = lineEnd + 2;
            if (size == 0) {
                // Only the next CRLF after the zero-size chunk is consumed, which is the final
                // empty line when there are no trailers.
                const qsizetype trailerEnd = buffer.indexOf("\r\n", pos);
                if (trailerEnd < 0)
                    return std::nullopt;
                pos = trailerEnd + 2;
                break;
            }
            // A chunk's data and its closing CRLF must both be buffered; size 5 at pos 100 needs
            // at least 107 bytes.
            if (buffer.size() < pos + size + 2)
                return std::nullopt;
            r.body.append(buffer.mid(pos, size));
            pos += size + 2;
        }
    } else {
        // A missing or unreadable Content-Length reads as 0, so the request ends where the head
        // does.
        const qsizetype length = r.header("Content-Length").toLongLong();
        if (buffer.size() < pos + length)
            return std::nullopt;
        r.body = buffer.mid(pos, length);
        pos += length;
    }
    // consumed lets the caller drop exactly this request's bytes and keep anything sent after it.
    r.raw = buffer.left(pos);
    consumed = pos;
    return r;
}

} // namespace

bool HttpRequestRecord::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray HttpRequestRecord::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

QList<QPair<QString, QString>> HttpRequestRecord::queryItems() const
{
    QList<QPair<QString, QString>> items;
    if (query.isEmpty())
        return items;
    // Empty pairs, as in "a=1&&b=2", are skipped. A key without "=" gets an empty value. Both
    // parts are percent-decoded as UTF-8, and "+" stays "+".
    for (const QByteArray &pair : query.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        const QByteArray k = eq < 0 ? pair : pair.left(eq);
        const QByteArray v = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        items.append({QString::fromUtf8(QByteArray::fromPercentEncoding(k)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(v))});
    }
    return items;
}

QString HttpRequestRecord::queryValue(const QString &key) const
{
    // The first matching key wins; an absent key and an empty value both give an empty string.
    for (const auto &item : queryItems())
        if (item.first == key)
            return item.second;
    return {};
}

HttpScriptedReply HttpScriptedReply::json(const QByteArray &body, int status)
{
    return withContentType("application/json", body, status);
}

HttpScriptedReply HttpScriptedReply::withContentType(const QByteArray &contentType, const QByteArray &body, int status)
{
    HttpScriptedReply r;
    r.status = status;
    r.headers.append({"Content-Type", contentType});
    r.body = body;
    return r;
}

HttpScriptedReply HttpScriptedReply::noContentType(const QByteArray &body, int status)
{
    HttpScriptedReply r;
    r.status = status;
    r.body = body;
    return r;
}

HttpScriptedReply HttpScriptedReply::html(int status, const QByteArray &body)
{
    return withContentType("text/html; charset=utf-8", body, status);
}

HttpScriptedReply HttpScriptedReply::neverAnswer()
{
    HttpScriptedReply r;
    r.kind = Kind::NeverAnswer;
    return r;
}

HttpScriptedReply HttpScriptedReply::closeEarly()
{
    HttpScriptedReply r;
    r.kind = Kind::CloseEarly;
    return r;
}

HttpScriptedReply HttpScriptedReply::rawBytes(const QByteArray &bytes)
{
    HttpScriptedReply r;
    r.kind = Kind::Raw;
    r.raw = bytes;
    return r;
}

HttpScriptedReply HttpScriptedReply::rawThenHold(const QByteArray &bytes)
{
    HttpScriptedReply r;
    r.kind = Kind::RawThenHold;
    r.raw = bytes;
    return r;
}

LocalHttpServer::LocalHttpServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &LocalHttpServer::onNewConnection);
    // Port 0 makes the system pick a free port, which port() and baseUrl() read back.
    m_server->listen(QHostAddress::LocalHost, 0);
}

LocalHttpServer::LocalHttpServer(const QSslConfiguration &tls) : m_tls(true)
{
    auto *server = new QSslServer(this);
    server->setSslConfiguration(tls);
    m_server = server;
    // A connection is handed over once its handshake is done.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &LocalHttpServer::onNewConnection);
    m_server->listen(QHostAddress::LocalHost, 0);
}

LocalHttpServer::~LocalHttpServer()
{
    // Each socket is disconnected from this object before abort, so the disconnected lambda can't
    // run and delete it a second time.
    const auto sockets = m_buffers.keys();
    m_buffers.clear();
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
}

bool LocalHttpServer::isListening() const
{
    return m_server->isListening();
}

quint16 LocalHttpServer::port() const
{
    return m_server->serverPort();
}

QString LocalHttpServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? "https" : "http").arg(port());
}

void LocalHttpServer::enqueue(const HttpScriptedReply &reply)
{
    m_queue.push_back(reply);
}

void LocalHttpServer::setHandler(std::function<HttpScriptedReply(const HttpRequestRecord &)> handler)
{
    m_handler = std::move(handler);
}

bool LocalHttpServer::waitForRequests(int count, int timeoutMs)
{
    // qWaitFor runs the event loop, so connections are served while waiting. It returns false if
    // count isn't reached within timeoutMs.
    return QTest::qWaitFor([&] { return requestCount() >= count; }, timeoutMs);
}

void LocalHttpServer::sendToHeld(const QByteArray &bytes)
{
    for (QTcpSocket *socket : std::as_const(m_held))
        socket->write(bytes);
}

void LocalHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(nullptr); // owned through m_buffers
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_held.removeAll(socket);
            if (m_buffers.remove(socket))
                socket->deleteLater();
        });
    }
}

void LocalHttpServer::onReadyRead(QTcpSocket *socket)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return;
    it->append(socket->readAll());
    qsizetype consumed = 0;
    // Bytes after a whole request stay in the buffer for the next call.
    const std::optional<HttpRequestRecord> request = parseRequest(*it, consumed);
    if (!request)
        return;
    it->remove(0, consumed);
    m_requests.append(*request);
    reply(socket, *request);
}

void LocalHttpServer::reply(QTcpSocket *socket, const HttpRequestRecord &request)
{
    HttpScriptedReply r;
    // Queued replies go first, one per request in arrival order; the handler is consulted only
    // once the queue is empty.
    if (!m_queue.empty()) {
        r = m_queue.front();
        m_queue.pop_front();
    } else if (m_handler) {
        r = m_handler(request);
    } else {
        r = HttpScriptedReply::withContentType("text/plain", "no scripted reply", 404);
    }

    switch (r.kind) {
    // The socket stays open without an answer until the client closes it or the server is
    // destroyed.
    case HttpScriptedReply::Kind::NeverAnswer:
        return;
    case HttpScriptedReply::Kind::CloseEarly:
        socket->disconnectFromHost();
        return;
    case HttpScriptedReply::Kind::Raw:
        socket->write(r.raw);
        socket->disconnectFromHost();
        return;
    case HttpScriptedReply::Kind::RawThenHold:
        socket->write(r.raw);
        // The socket stays open so a test can send more bytes later through sendToHeld.
        m_held << socket;
        return;
    case HttpScriptedReply::Kind::Respond:
        break;
    }
    // A scripted reason replaces the table's; status 418 with none gives "HTTP/1.1 418 Status".
    QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + ' '
                     + (r.reason.isEmpty() ? reasonFor(r.status) : r.reason) + "\r\n";
    for (const auto &h : r.headers)
        out += h.first + ": " + h.second + "\r\n";
    // Content-Length is always computed from the body and added after the scripted headers, and
    // every reply closes the connection once written.
    out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += r.body;
    socket->write(out);
    socket->disconnectFromHost();
}
