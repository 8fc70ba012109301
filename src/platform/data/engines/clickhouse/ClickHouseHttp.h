// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <memory>

class QTcpSocket;

// The one connection to a server kept open between requests (HTTP/1.1 keep-alive), so a
// load of many statements pays for one connect. A request takes it, and gives it back
// when its answer was read to the end and the server keeps it open too. Used by one
// thread at a time, as its engine connection is.
class TClickHouseKeepAlive {
public:
    TClickHouseKeepAlive();
    ~TClickHouseKeepAlive();
    TClickHouseKeepAlive(const TClickHouseKeepAlive&) = delete;
    TClickHouseKeepAlive& operator=(const TClickHouseKeepAlive&) = delete;

    // The idle connection, or null when there is none (or the server has closed it).
    std::unique_ptr<QTcpSocket> Take();
    void Keep(std::unique_ptr<QTcpSocket> Socket);

private:
    std::unique_ptr<QTcpSocket> FIdle;
};

// Where a ClickHouse server's HTTP interface is, and who asks. The password goes only into
// the request's Authorization header, never into a message.
struct TClickHouseEndpoint {
    QString Host;
    int Port = 8123;
    QString Database;
    QString User;
    QString Password;
    int TimeoutSeconds = 30;
    QString AliasName;  // for the context line of every error
    // Null: a connection of its own for every request.
    std::shared_ptr<TClickHouseKeepAlive> KeepAlive;
};

// One query sent to the server and its answer read as it arrives: the body comes line by
// line, so a result of any size streams through a buffer of one network read. The whole
// request, from connecting to the end of the body, is bounded by the endpoint's timeout,
// and what a server sends is capped (the head, each line of it, each row, the text of a
// refusal), so no server, however it misbehaves, holds the program longer or fills its
// memory. Closing (or destroying) the response before the body ended drops the
// connection, which is all the server needs to forget the query.
//
// A server that refuses the query (HTTP status other than 200) raises EDBEngineError with
// the first lines of the server's own text; so does a network failure, with the socket's
// text.
class TClickHouseResponse {
public:
    TClickHouseResponse(const TClickHouseEndpoint& Endpoint, const QByteArray& Query);
    ~TClickHouseResponse();
    TClickHouseResponse(const TClickHouseResponse&) = delete;
    TClickHouseResponse& operator=(const TClickHouseResponse&) = delete;

    // The next line of the body without its line break; false at the end of the body.
    bool ReadLine(QByteArray& Line);
    // The rest of the body, at most MaxBytes of it.
    QByteArray ReadRest(qsizetype MaxBytes);
    void Close();

    // The longest line (row) of a body taken, and the most bytes of a head.
    static constexpr qsizetype MaxLineBytes = qsizetype(64) << 20;
    static constexpr qsizetype MaxHeadBytes = 64 << 10;

private:
    void Connect();
    // Sends the request on the connection at hand; false when a kept connection turned
    // out closed by the server before it answered anything (so it may be sent again).
    bool Send(const QByteArray& Request, bool Reused);
    void ReadHead();
    int RemainingMs() const;
    // Appends decoded body bytes to FBody; false when the body has ended.
    bool FillBody();
    bool FillRaw();
    QByteArray RawLine();
    QByteArray RawBytes(qsizetype Count);
    [[noreturn]] void NetworkFailure(const QString& What) const;
    [[noreturn]] void Fail(const QString& Text, int Code = 0) const;

    const TClickHouseEndpoint& FEndpoint;
    QDeadlineTimer FDeadline;
    std::unique_ptr<QTcpSocket> FSocket;
    bool FKeepOpen = false;  // the server keeps the connection open after this answer
    QByteArray FRaw;         // bytes read from the socket, not yet decoded
    QByteArray FBody;        // decoded body bytes, not yet handed out
    qsizetype FBodyPos = 0;
    bool FChunked = false;
    qint64 FRemaining = -1;  // bytes left of the body or of the current chunk; -1 unknown
    bool FBodyEnded = false;
};

// The engine's code in one of its error texts ("Code: 60, e.displayText() = ..."), 0 when
// the text has none, and the text a person reads ("DB::Exception: Table ... doesn't exist").
// The first lines of a refusal's text, as an error box shows them: at most MaxLines lines
// and MaxChars characters, a last line saying that more was cut off.
QString FirstLinesOf(const QString& Text, int MaxLines = 20, int MaxChars = 4000);

int ClickHouseErrorCode(const QString& Text);
QString ClickHouseErrorText(const QString& Text);
