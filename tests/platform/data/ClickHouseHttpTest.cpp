// SPDX-License-Identifier: MIT
// The ClickHouse HTTP client against a server of the test's own that misbehaves on
// purpose: whatever it sends, the request ends within the alias's timeout with a message,
// and memory stays bounded. And against one that behaves: one connection carries many
// requests, and a connection the server closed is replaced unseen.
#include "platform/data/DBError.h"
#include "platform/data/engines/clickhouse/ClickHouseHttp.h"

#include <QElapsedTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using ::testing::HasSubstr;

namespace {

// A server on a loopback port that answers each request by Answer(socket, request
// number), on a thread of its own, for at most ten seconds in all.
class TFakeServer {
public:
    using TAnswer = std::function<void(TFakeServer&, int Socket, int Request)>;
    explicit TFakeServer(TAnswer Answer) : FAnswer(std::move(Answer))
    {
        FListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(FListen, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(FListen, 8), 0);
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length);
        FPort = ntohs(address.sin_port);
        FThread = std::thread([this] { Serve(); });
    }
    ~TFakeServer()
    {
        FStop = true;
        FThread.join();
        ::close(FListen);
    }
    int Port() const { return FPort; }
    int Connections() const { return FConnections.load(); }
    bool Stopping() const { return FStop.load() || std::chrono::steady_clock::now() > FEnd; }
    // Sends all of Bytes; false once the client has gone.
    bool Send(int Socket, const QByteArray& Bytes)
    {
        qsizetype sent = 0;
        while (sent < Bytes.size() && !Stopping()) {
            const ssize_t n = ::send(Socket, Bytes.constData() + sent, size_t(Bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return sent == Bytes.size();
    }

private:
    // Reads one request (head and body); false when the client closed first.
    bool ReadRequest(int Socket)
    {
        QByteArray bytes;
        char buffer[4096];
        qsizetype bodyStart = -1;
        qsizetype length = 0;
        while (!Stopping()) {
            if (bodyStart < 0 && (bodyStart = bytes.indexOf("\r\n\r\n")) >= 0) {
                bodyStart += 4;
                const qsizetype at = bytes.indexOf("Content-Length: ");
                length = at < 0 ? 0 : bytes.mid(at + 16, bytes.indexOf('\r', at) - at - 16).toLongLong();
            }
            if (bodyStart >= 0 && bytes.size() >= bodyStart + length)
                return true;
            pollfd fd{Socket, POLLIN, 0};
            if (::poll(&fd, 1, 100) <= 0)
                continue;
            const ssize_t n = ::recv(Socket, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            bytes.append(buffer, n);
        }
        return false;
    }
    void Serve()
    {
        int request = 0;
        while (!Stopping()) {
            pollfd fd{FListen, POLLIN, 0};
            if (::poll(&fd, 1, 100) <= 0)
                continue;
            const int socket = ::accept(FListen, nullptr, nullptr);
            if (socket < 0)
                continue;
            ++FConnections;
            while (ReadRequest(socket)) {
                FAnswer(*this, socket, request++);
                if (FCloseAfterAnswer)
                    break;
            }
            ::close(socket);
        }
    }

    TAnswer FAnswer;
    int FListen = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::atomic<int> FConnections{0};
    const std::chrono::steady_clock::time_point FEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::thread FThread;

public:
    bool FCloseAfterAnswer = false;
};

TClickHouseEndpoint EndpointOf(const TFakeServer& Server, int TimeoutSeconds)
{
    TClickHouseEndpoint endpoint;
    endpoint.Host = QStringLiteral("127.0.0.1");
    endpoint.Port = Server.Port();
    endpoint.TimeoutSeconds = TimeoutSeconds;
    endpoint.AliasName = QStringLiteral("FAKE");
    endpoint.KeepAlive = std::make_shared<TClickHouseKeepAlive>();
    return endpoint;
}

// Sends a query and reads every line of the answer; the error it ended with, if any.
QString ReadAnswer(const TClickHouseEndpoint& Endpoint)
{
    try {
        TClickHouseResponse response(Endpoint, "SELECT 1");
        QByteArray line;
        while (response.ReadLine(line)) {
        }
    } catch (const EDBEngineError& e) {
        return e.Message();
    }
    return {};
}

void Sleep(int Ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
}

TEST(ClickHouseFakeServer, AMisbehavingServerIsBoundedByTheTimeoutAndTheCaps)
{
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    struct TCase {
        const char* Name;
        TFakeServer::TAnswer Answer;
        const char* Message;
    };
    const TCase cases[] = {
        {"endless short header lines",
         [&](TFakeServer& s, int socket, int) {
             if (s.Send(socket, ok))
                 while (s.Send(socket, "X-Filler: 1\r\n")) {
                 }
         },
         "a head of more than 65536 bytes or 200 lines"},
        {"one endless header line",
         [&](TFakeServer& s, int socket, int) {
             if (s.Send(socket, ok + "X-Filler: "))
                 while (s.Send(socket, QByteArray(4096, 'x'))) {
                 }
         },
         "a line of its head longer than 16384 bytes"},
        {"a trickle of a byte at a time",
         [&](TFakeServer& s, int socket, int) {
             for (const char c : ok + "Content-Length: 100\r\n\r\n" + QByteArray(100, 'x'))
                 if (!s.Send(socket, QByteArray(1, c)))
                     return;
                 else
                     Sleep(150);
         },
         "The database server did not answer within 2 s"},
        {"a body without a line break",
         [&](TFakeServer& s, int socket, int) {
             if (s.Send(socket, ok + "Connection: close\r\n\r\n"))
                 while (s.Send(socket, QByteArray(1 << 16, 'x'))) {
                 }
         },
         "The ClickHouse server sent a row longer than 64 MB"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeServer server(c.Answer);
        QElapsedTimer clock;
        clock.start();
        const QString message = ReadAnswer(EndpointOf(server, 2));
        EXPECT_LT(clock.elapsed(), 3500);
        EXPECT_THAT(message.toStdString(), HasSubstr(c.Message));
        EXPECT_THAT(message.toStdString(), HasSubstr("\nAlias: FAKE"));
    }
}

TEST(ClickHouseFakeServer, AHugeRefusalShowsItsFirstLines)
{
    QByteArray text;
    for (int i = 0; text.size() < (5 << 20); ++i)
        text += "Code: 62. DB::Exception: Syntax error, line " + QByteArray::number(i) + "\n";
    TFakeServer server([&](TFakeServer& s, int socket, int) {
        s.Send(socket,
               "HTTP/1.1 400 Bad Request\r\nContent-Length: " + QByteArray::number(text.size()) + "\r\n\r\n" + text);
    });
    const QString message = ReadAnswer(EndpointOf(server, 5));
    const QStringList lines = message.split(u'\n');
    EXPECT_EQ(lines.size(), 22) << message.left(300).toStdString();
    EXPECT_EQ(lines.value(0), QStringLiteral("Code: 62. DB::Exception: Syntax error, line 0"));
    EXPECT_EQ(lines.value(20), QStringLiteral("(the server's message goes on)"));
    EXPECT_EQ(lines.value(21), QStringLiteral("Alias: FAKE"));
}

// Keep-alive: three requests go over one connection; once the server closed it while it
// was idle, the next request connects again without the caller seeing anything.
TEST(ClickHouseFakeServer, OneConnectionCarriesTheRequestsAndAClosedOneIsReplaced)
{
    // The server closes the connection after its answer to the fourth request.
    TFakeServer server([&](TFakeServer& s, int socket, int request) {
        const QByteArray body = "row " + QByteArray::number(request) + "\n";
        if (request % 2 == 0)
            s.Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        else
            s.Send(socket, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                               QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n0\r\n\r\n");
        s.FCloseAfterAnswer = request == 3;
    });
    const TClickHouseEndpoint endpoint = EndpointOf(server, 5);
    auto ask = [&] {
        TClickHouseResponse response(endpoint, "SELECT 1");
        QByteArray line;
        QByteArrayList lines;
        while (response.ReadLine(line))
            lines << line;
        return lines.join('|');
    };
    EXPECT_EQ(ask(), "row 0");
    EXPECT_EQ(ask(), "row 1");
    EXPECT_EQ(ask(), "row 2");
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_EQ(ask(), "row 3");
    Sleep(200);
    EXPECT_EQ(ask(), "row 4");
    EXPECT_EQ(server.Connections(), 2);

    // A response given up halfway leaves no connection to reuse: its rest would be read
    // as the next answer.
    {
        TClickHouseResponse response(endpoint, "SELECT 1");
    }
    EXPECT_EQ(ask(), "row 6");
    EXPECT_EQ(server.Connections(), 3);
}

}  // namespace
