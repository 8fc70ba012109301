// SPDX-License-Identifier: MIT
#include "ClickHouseHttp.h"

#include "platform/data/DBError.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>
#include <QUrlQuery>

#include <algorithm>
#include <cstring>

namespace {

// A refusal's text is short; a body of more is not worth reading for a message.
constexpr qsizetype MaxErrorBytes = 64 * 1024;
// A head line longer than this, or more lines than this, is no server's honest answer.
constexpr qsizetype MaxHeadLineBytes = 16 * 1024;
constexpr int MaxHeadLines = 200;

}  // namespace

TClickHouseKeepAlive::TClickHouseKeepAlive() = default;
TClickHouseKeepAlive::~TClickHouseKeepAlive() = default;

std::unique_ptr<QTcpSocket> TClickHouseKeepAlive::Take()
{
    std::unique_ptr<QTcpSocket> socket = std::move(FIdle);
    // One that sent something unasked, or that another thread made, is no use. A server
    // may also have closed it while it was idle: the request finds that out, and goes on
    // a new connection.
    if (socket && (socket->thread() != QThread::currentThread() || socket->state() != QAbstractSocket::ConnectedState ||
                   socket->bytesAvailable() > 0))
        socket.reset();
    return socket;
}

void TClickHouseKeepAlive::Keep(std::unique_ptr<QTcpSocket> Socket)
{
    FIdle = std::move(Socket);
}

TClickHouseResponse::TClickHouseResponse(const TClickHouseEndpoint& Endpoint, const QByteArray& Query)
    : FEndpoint(Endpoint), FDeadline(qint64(Endpoint.TimeoutSeconds) * 1000)
{
    QUrlQuery parameters;
    if (!FEndpoint.Database.isEmpty())
        parameters.addQueryItem(QStringLiteral("database"), FEndpoint.Database);
    // The server's own waits on its shards are asked to end before ours and not to be
    // tried again, so a shard that is down is reported by the engine, naming the shard;
    // a shard that takes the connection and never answers is bounded by our own timer.
    const int serverWait = qMax(1, FEndpoint.TimeoutSeconds - 1);
    parameters.addQueryItem(QStringLiteral("connect_timeout"), QString::number(serverWait));
    parameters.addQueryItem(QStringLiteral("receive_timeout"), QString::number(serverWait));
    parameters.addQueryItem(QStringLiteral("send_timeout"), QString::number(serverWait));
    parameters.addQueryItem(QStringLiteral("connections_with_failover_max_tries"), QStringLiteral("1"));
    const QByteArray target = "/?" + parameters.toString(QUrl::FullyEncoded).toUtf8();
    QByteArray request = "POST " + target + " HTTP/1.1\r\n";
    request += "Host: " + FEndpoint.Host.toUtf8() + ':' + QByteArray::number(FEndpoint.Port) + "\r\n";
    if (!FEndpoint.User.isEmpty() || !FEndpoint.Password.isEmpty())
        request += "Authorization: Basic " + (FEndpoint.User + u':' + FEndpoint.Password).toUtf8().toBase64() + "\r\n";
    request += "Content-Type: text/plain; charset=UTF-8\r\n";
    request += "Content-Length: " + QByteArray::number(Query.size()) + "\r\n";
    request += FEndpoint.KeepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    request += Query;
    if (FEndpoint.KeepAlive)
        FSocket = FEndpoint.KeepAlive->Take();
    // A kept connection the server closed meanwhile has not seen the request: it goes
    // once more, on a new connection.
    if (FSocket && Send(request, true))
        return;
    FRaw.clear();
    Connect();
    Send(request, false);
}

TClickHouseResponse::~TClickHouseResponse()
{
    Close();
}

void TClickHouseResponse::Close()
{
    if (!FSocket)
        return;
    // Only a connection whose answer was read to its end can carry the next request.
    if (FBodyEnded && FKeepOpen && FRaw.isEmpty() && FEndpoint.KeepAlive &&
        FSocket->state() == QAbstractSocket::ConnectedState) {
        FEndpoint.KeepAlive->Keep(std::move(FSocket));
    } else {
        FSocket->abort();
        FSocket.reset();
    }
    FBodyEnded = true;
}

int TClickHouseResponse::RemainingMs() const
{
    const qint64 left = FDeadline.remainingTime();
    if (left == 0)
        Fail(QStringLiteral("The database server did not answer within %1 s").arg(FEndpoint.TimeoutSeconds));
    return static_cast<int>(std::min<qint64>(left, 1000000000));
}

void TClickHouseResponse::Connect()
{
    FSocket = std::make_unique<QTcpSocket>();
    FSocket->connectToHost(FEndpoint.Host, static_cast<quint16>(FEndpoint.Port));
    if (!FSocket->waitForConnected(RemainingMs()))
        NetworkFailure(QStringLiteral("connect"));
}

bool TClickHouseResponse::Send(const QByteArray& Request, bool Reused)
{
    FSocket->write(Request);
    while (FSocket->bytesToWrite() > 0)
        if (!FSocket->waitForBytesWritten(RemainingMs())) {
            if (Reused && FSocket->error() != QAbstractSocket::SocketTimeoutError)
                return false;
            NetworkFailure(QStringLiteral("send the query"));
        }
    if (Reused) {
        // The server's answer, or its closing of a connection it had given up.
        if (!FillRaw())
            return false;
    }
    ReadHead();
    return true;
}

void TClickHouseResponse::NetworkFailure(const QString& What) const
{
    QString text;
    if ((FSocket && FSocket->error() == QAbstractSocket::SocketTimeoutError) || FDeadline.hasExpired())
        text = QStringLiteral("The database server did not answer within %1 s").arg(FEndpoint.TimeoutSeconds);
    else
        text = QStringLiteral("Could not %1 to the ClickHouse server at %2:%3: %4")
                   .arg(What == u"connect" ? What : QStringLiteral("talk"), FEndpoint.Host)
                   .arg(FEndpoint.Port)
                   .arg(FSocket ? FSocket->errorString() : QStringLiteral("no connection"));
    Fail(text);
}

void TClickHouseResponse::Fail(const QString& Text, int Code) const
{
    throw EDBEngineError(EngineErrorLines(Text, Code, {QStringLiteral("Alias: ") + FEndpoint.AliasName}), Code);
}

bool TClickHouseResponse::FillRaw()
{
    if (!FSocket)
        return false;
    if (FSocket->bytesAvailable() == 0) {
        if (FSocket->state() != QAbstractSocket::ConnectedState)
            return false;
        if (!FSocket->waitForReadyRead(RemainingMs())) {
            if (FSocket->error() == QAbstractSocket::RemoteHostClosedError ||
                FSocket->state() != QAbstractSocket::ConnectedState)
                return FSocket->bytesAvailable() > 0 ? FillRaw() : false;
            NetworkFailure(QStringLiteral("read"));
        }
    }
    FRaw += FSocket->readAll();
    return true;
}

QByteArray TClickHouseResponse::RawLine()
{
    for (;;) {
        const qsizetype end = FRaw.indexOf("\r\n");
        if (end >= 0) {
            if (end > MaxHeadLineBytes)
                break;
            QByteArray line = FRaw.left(end);
            FRaw.remove(0, end + 2);
            return line;
        }
        if (FRaw.size() > MaxHeadLineBytes)
            break;
        if (!FillRaw())
            Fail(QStringLiteral("The ClickHouse server closed the connection before it answered"));
    }
    Fail(QStringLiteral("The ClickHouse server sent a malformed answer (a line of its head longer than %1 bytes)")
             .arg(MaxHeadLineBytes));
}

QByteArray TClickHouseResponse::RawBytes(qsizetype Count)
{
    while (FRaw.size() < Count)
        if (!FillRaw())
            Fail(QStringLiteral("The ClickHouse server closed the connection in the middle of an answer"));
    QByteArray bytes = FRaw.left(Count);
    FRaw.remove(0, Count);
    return bytes;
}

void TClickHouseResponse::ReadHead()
{
    const QByteArray status = RawLine();
    const QList<QByteArray> parts = status.split(' ');
    if (parts.size() < 2 || !parts[0].startsWith("HTTP/"))
        Fail(QStringLiteral("The server at %1:%2 does not speak HTTP").arg(FEndpoint.Host).arg(FEndpoint.Port));
    const int code = parts[1].toInt();
    FKeepOpen = parts[0] == "HTTP/1.1";
    qsizetype headBytes = status.size();
    int lines = 0;
    for (QByteArray header = RawLine(); !header.isEmpty(); header = RawLine()) {
        headBytes += header.size() + 2;
        if (++lines > MaxHeadLines || headBytes > MaxHeadBytes)
            Fail(QStringLiteral("The ClickHouse server sent a malformed answer (a head of more than %1 bytes or %2 "
                                "lines)")
                     .arg(MaxHeadBytes)
                     .arg(MaxHeadLines));
        const qsizetype colon = header.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = header.left(colon).trimmed().toLower();
        const QByteArray value = header.mid(colon + 1).trimmed().toLower();
        if (name == "transfer-encoding" && value.contains("chunked"))
            FChunked = true;
        else if (name == "content-length")
            FRemaining = value.toLongLong();
        else if (name == "connection")
            FKeepOpen = value.contains("keep-alive") || (FKeepOpen && !value.contains("close"));
    }
    if (FChunked)
        FRemaining = 0;  // no chunk begun yet
    else if (FRemaining < 0)
        FKeepOpen = false;  // the body ends where the connection does
    if (code == 200)
        return;
    FKeepOpen = false;
    QString text = QString::fromUtf8(ReadRest(MaxErrorBytes)).trimmed();
    if (text.isEmpty())
        text = QStringLiteral("The ClickHouse server refused the query (HTTP status %1)").arg(code);
    Fail(FirstLinesOf(ClickHouseErrorText(text)), ClickHouseErrorCode(text));
}

bool TClickHouseResponse::FillBody()
{
    if (FBodyEnded)
        return false;
    if (!FChunked) {
        if (FRemaining == 0) {
            FBodyEnded = true;
            return false;
        }
        if (FRaw.isEmpty() && !FillRaw()) {
            FBodyEnded = true;
            if (FRemaining > 0)
                Fail(QStringLiteral("The ClickHouse server closed the connection in the middle of an answer"));
            return false;
        }
        const qsizetype take = FRemaining < 0 ? FRaw.size() : qMin<qsizetype>(FRaw.size(), FRemaining);
        FBody += FRaw.left(take);
        FRaw.remove(0, take);
        if (FRemaining > 0)
            FRemaining -= take;
        return true;
    }
    if (FRemaining == 0) {
        // A chunk's size line; a chunk of size 0 ends the body.
        const QByteArray sizeLine = RawLine();
        bool ok = false;
        const qint64 size = sizeLine.split(';').front().trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            Fail(QStringLiteral("The ClickHouse server sent a malformed answer"));
        if (size == 0) {
            // Trailer lines, if any, up to the empty line that ends the answer.
            for (int trailers = 0; !RawLine().isEmpty(); ++trailers)
                if (trailers > MaxHeadLines)
                    Fail(QStringLiteral("The ClickHouse server sent a malformed answer"));
            FBodyEnded = true;
            return false;
        }
        FRemaining = size;
    }
    if (FRaw.isEmpty() && !FillRaw())
        Fail(QStringLiteral("The ClickHouse server closed the connection in the middle of an answer"));
    const qsizetype take = qMin<qsizetype>(FRaw.size(), FRemaining);
    FBody += FRaw.left(take);
    FRaw.remove(0, take);
    FRemaining -= take;
    if (FRemaining == 0)
        RawBytes(2);  // the line break after the chunk
    return true;
}

bool TClickHouseResponse::ReadLine(QByteArray& Line)
{
    for (;;) {
        const qsizetype end = FBody.indexOf('\n', FBodyPos);
        if (end >= 0) {
            // Copied into the caller's buffer, whose room the next line reuses.
            Line.resize(end - FBodyPos);
            std::memcpy(Line.data(), FBody.constData() + FBodyPos, static_cast<size_t>(end - FBodyPos));
            FBodyPos = end + 1;
            // Drop what was handed out once it is a good share of the buffer, so the buffer
            // stays about one network read long however long the body is.
            if (FBodyPos > 65536) {
                FBody.remove(0, FBodyPos);
                FBodyPos = 0;
            }
            return true;
        }
        if (FBody.size() - FBodyPos > MaxLineBytes) {
            Close();
            Fail(QStringLiteral("The ClickHouse server sent a row longer than %1 MB").arg(MaxLineBytes >> 20));
        }
        if (!FillBody()) {
            if (FBodyPos >= FBody.size())
                return false;
            Line = FBody.mid(FBodyPos);
            FBodyPos = FBody.size();
            return true;
        }
    }
}

QByteArray TClickHouseResponse::ReadRest(qsizetype MaxBytes)
{
    while (FBody.size() - FBodyPos < MaxBytes && FillBody()) {
    }
    QByteArray rest = FBody.mid(FBodyPos, MaxBytes);
    FBodyPos = FBody.size();
    return rest;
}

QString FirstLinesOf(const QString& Text, int MaxLines, int MaxChars)
{
    QStringList lines = Text.split(u'\n');
    bool cut = false;
    if (lines.size() > MaxLines) {
        lines.resize(MaxLines);
        cut = true;
    }
    QString shown = lines.join(u'\n');
    if (shown.size() > MaxChars) {
        shown.truncate(MaxChars);
        cut = true;
    }
    if (cut)
        shown += QStringLiteral("\n(the server's message goes on)");
    return shown;
}

int ClickHouseErrorCode(const QString& Text)
{
    static const QRegularExpression code(QStringLiteral("^Code: (\\d+)"));
    const auto match = code.match(Text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString ClickHouseErrorText(const QString& Text)
{
    // "Code: 279, e.displayText() = DB::NetException: All connection tries failed. Log: \n\n
    //  Code: 210, e.displayText() = DB::NetException: Connection refused (...), e.what() = ...\n
    //  ..., e.what() = DB::NetException": the display texts, each once, in order.
    static const QRegularExpression wrapped(
        QStringLiteral("^(?:Code: \\d+, )?e\\.displayText\\(\\) = (.*?)(?:, e\\.what\\(\\) = .*)?$"));
    QStringList lines;
    for (const QString& raw : Text.split(u'\n')) {
        QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String(", e.what() = ")))
            continue;
        const auto match = wrapped.match(line);
        if (match.hasMatch())
            line = match.captured(1).trimmed();
        if (!line.isEmpty() && !lines.contains(line))
            lines << line;
    }
    return lines.join(u'\n');
}
