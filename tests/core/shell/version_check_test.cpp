/*
 * Checks the version query: the parsing of the version text, the two maker page addresses, and the
 * HTTP exchange that Check_Version runs through a Tcp_Http_Get against a Local_Http_Server on the
 * local machine. Check_Version reports through a callback that must fire only from the event loop,
 * so each exchange test drives Qt events until the answer arrives. The server records every
 * request it receives, which lets the tests require exactly one fixed GET per check. Tcp_Http_Get
 * takes a Deadline hook, so one test can end the wait by hand instead of waiting on a timer.
 */
#include "core/shell/version_check.h"
#include "support/local_http_server.h"

#include <QTcpServer>
#include <gtest/gtest.h>
#include <optional>

namespace quillan::test {
namespace {

// This is the request byte for byte, header order and final blank line included. Any extra header,
// such as a returned cookie, makes the comparison fail.
const QByteArray Expected_Request =
    "GET /home/download/GetversionSW.asp?nomesw=KR40217 HTTP/1.0\r\n"
    "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
    "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
    "\r\n";

TEST(Version_Check, Version_Texts_And_Answers) {
    struct Case {
        const char* Text;
        int Value;  // Conv_Version
        bool Newer; // Is_Newer_Version, the program being 1.000
    };
    // Conv_Version gives the whole part times 1000 plus a fraction of exactly three digits, so
    // "1.001" gives 1001; a shorter or non-digit fraction gives -1. It accepts VER. in either case
    // and extra spaces after it, and the separator need not be a dot ("1x002" gives 1002).
    // Is_Newer_Version trims first, so a padded answer that Conv_Version refuses still counts as
    // newer than 1000.
    const Case cases[] = {
        {"VER. 0.000", 0, false},
        {"ver. 0.000", 0, false},
        {"", -1, false},
        {"VER. 1.000", 1000, false},
        {"VER. 0.999", 999, false},
        {"VER. 1.001", 1001, true},
        {"VER. 2.000", 2000, true},
        {"VER. 1.2", -1, false},
        {"1.002", 1002, true},
        {"  VER. 1.002\r\n", -1, true /* the answer is trimmed first */},
        {"VER. 1x002", 1002, true},
        {"VER. 1.0a2", -1, false},
        {"VER. 1.00", -1, false},
        {"<html>Not found</html>", -1, false},
        {"VER.  1.500 ", 1500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Conv_Version(QString::fromUtf8(c.Text)), c.Value);
        EXPECT_EQ(Is_Newer_Version(QString::fromUtf8(c.Text)), c.Newer);
    }
}

TEST(Version_Check, Maker_Addresses_Name_One_Reserved_Host) {
    EXPECT_EQ(Maker_Home_Page_Url().toString(),
              u"http://www.velmora.example/HOME/default.asp?frompg=KR40217");
    EXPECT_EQ(Maker_Download_Page_Url().toString(),
              u"http://www.velmora.example/Home/download/download.asp#GW40217");
}

// Runs Check_Version against the local server and returns its answer once it arrives.
std::optional<bool> Run_Check(Http_Get& http) {
    std::optional<bool> result;
    Check_Version(http, [&result](bool newer) { result = newer; });
    // This check runs right after the call, so a callback run inside Check_Version itself would be
    // caught.
    EXPECT_FALSE(result.has_value()) << "the answer must come from the event loop";
    EXPECT_TRUE(Run_Events_Until([&] { return result.has_value(); }));
    return result;
}

TEST(Version_Check, Sends_Exactly_One_Http_1_0_Get_And_Reads_The_Answer) {
    struct Case {
        const char* Name;
        QByteArray Answer;
        bool Newer;
    };
    // Only a 200 status whose body reads above 1000 gives true. Content-Length limits the body
    // ("and more" is never read), and a body shorter than its stated length gives false. Any other
    // status, a missing status line or a redirect gives false, and the Location is not followed.
    const Case cases[] = {
        {"newer", "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nVER. 1.001\r\n", true},
        {"same", "HTTP/1.1 200 OK\r\n\r\nVER. 1.000", false},
        {"content length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nVER. 1.002 and more", true},
        {"cut short", "HTTP/1.0 200 OK\r\nContent-Length: 40\r\n\r\nVER. 1.002", false},
        {"error status", "HTTP/1.0 500 Internal Server Error\r\n\r\nVER. 2.000", false},
        {"not found", "HTTP/1.0 404 Not Found\r\n\r\nVER. 2.000", false},
        {"no status line", "VER. 2.000", false},
        {"redirect", "HTTP/1.0 302 Found\r\nLocation: /home/download/new.asp\r\n\r\nVER. 2.000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Local_Http_Server server;
        server.Answer = c.Answer;
        // Each case gets its own server and client, so the recorded requests belong to that case
        // alone.
        Tcp_Http_Get http(QStringLiteral("127.0.0.1"), server.Port());
        EXPECT_EQ(Run_Check(http), c.Newer);
        // Nothing follows the first answer: no redirect, no second try.
        QCoreApplication::processEvents();
        EXPECT_EQ(server.Requests, QList<QByteArray>{Expected_Request});
    }
}

// One client checks twice. The second request must equal the first, showing that the Set-Cookie
// answer left no Cookie header behind.
TEST(Version_Check, A_Cookie_Is_Not_Sent_Back) {
    Local_Http_Server server;
    server.Answer = "HTTP/1.0 200 OK\r\nSet-Cookie: session=42; Path=/\r\n\r\nVER. 1.001";
    Tcp_Http_Get http(QStringLiteral("127.0.0.1"), server.Port());
    EXPECT_EQ(Run_Check(http), true);
    EXPECT_EQ(Run_Check(http), true);
    EXPECT_EQ(server.Requests, (QList<QByteArray>{Expected_Request, Expected_Request}));
}

TEST(Version_Check, A_Server_That_Never_Answers_Gives_No_Newer_Version_At_The_Time_Bound) {
    Local_Http_Server server; // accepts and reads, never answers
    std::function<void()> expire;
    // The Deadline hook keeps the bound's callback instead of starting a timer, so the test
    // decides when the bound passes.
    const Tcp_Http_Get::Deadline fake_clock = [&expire](QObject*, std::function<void()> e) { expire = e; };
    Tcp_Http_Get http(QStringLiteral("127.0.0.1"), server.Port(), fake_clock);

    std::optional<bool> result;
    Check_Version(http, [&result](bool newer) { result = newer; });
    // Once the request has reached the server, the client must already have handed its expiry
    // callback to the hook.
    ASSERT_TRUE(server.Wait_For_Requests(1));
    ASSERT_TRUE(expire);
    QCoreApplication::processEvents();
    EXPECT_FALSE(result.has_value()); // still waiting: the bound has not passed
    // Firing the bound by hand makes the pending check answer false through the event loop.
    expire();
    EXPECT_TRUE(Run_Events_Until([&] { return result.has_value(); }));
    EXPECT_EQ(result, false);
}

TEST(Version_Check, The_Real_Bound_Ends_A_Silent_Server_And_Nobody_Listening_Is_No_Newer_Version) {
    Local_Http_Server server;
    // Here a real timer bound built from Timer_Deadline(50) ends the wait on the server that never
    // answers.
    Tcp_Http_Get silent(QStringLiteral("127.0.0.1"), server.Port(), Tcp_Http_Get::Timer_Deadline(50));
    EXPECT_EQ(Run_Check(silent), false);

    // Listening briefly yields a free port. Closing the probe at the end of the block leaves
    // nobody there, so connecting to it is refused.
    quint16 closed_port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closed_port = probe.serverPort();
    }
    Tcp_Http_Get refused(QStringLiteral("127.0.0.1"), closed_port);
    EXPECT_EQ(Run_Check(refused), false);
}

// The client is destroyed while its request is still open. The events processed afterwards must
// not run the callback, which captures a local that outlives the client.
TEST(Version_Check, A_Request_Still_Running_When_The_Client_Goes_Away_Calls_Nobody) {
    Local_Http_Server server;
    bool called = false;
    {
        Tcp_Http_Get http(QStringLiteral("127.0.0.1"), server.Port());
        Check_Version(http, [&called](bool) { called = true; });
        ASSERT_TRUE(server.Wait_For_Requests(1));
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

} // namespace
} // namespace quillan::test
