#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QTcpSocket;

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
};

// One query sent to the server and its answer read as it arrives: the body comes line by
// line, so a result of any size streams through a buffer of one network read. Every wait
// on the server is bounded by the endpoint's timeout. Closing (or destroying) the response
// drops the connection, which is all the server needs to forget the query.
//
// A server that refuses the query (HTTP status other than 200) raises EDBEngineError with
// the server's own text; so does a network failure, with the socket's text.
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

private:
    void Connect();
    void ReadHead();
    // Appends decoded body bytes to FBody; false when the body has ended.
    bool FillBody();
    bool FillRaw();
    QByteArray RawLine();
    QByteArray RawBytes(qsizetype Count);
    [[noreturn]] void NetworkFailure(const QString& What) const;
    [[noreturn]] void Fail(const QString& Text, int Code = 0) const;

    const TClickHouseEndpoint& FEndpoint;
    std::unique_ptr<QTcpSocket> FSocket;
    QByteArray FRaw;   // bytes read from the socket, not yet decoded
    QByteArray FBody;  // decoded body bytes, not yet handed out
    qsizetype FBodyPos = 0;
    bool FChunked = false;
    qint64 FRemaining = -1;  // bytes left of the body or of the current chunk; -1 unknown
    bool FBodyEnded = false;
};

// The engine's code in one of its error texts ("Code: 60, e.displayText() = ..."), 0 when
// the text has none, and the text a person reads ("DB::Exception: Table ... doesn't exist").
int ClickHouseErrorCode(const QString& Text);
QString ClickHouseErrorText(const QString& Text);
