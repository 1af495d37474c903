#include "core/update/echo_client.h"
#include "support/scripted_echo.h"

#include <gtest/gtest.h>

namespace quillan {
namespace {

using namespace std::chrono_literals;
using Outcome = test::Scripted_Echo_Client::Outcome;

class Send_Ping_Test : public testing::Test {
protected:
    bool Ping(const QString& host = QStringLiteral("192.168.2.205")) {
        Start = Clock.Now;
        return Send_Ping(host, Echo, Clock, ping_res, &Error);
    }

    test::Fake_Clock Clock;
    test::Scripted_Echo_Client Echo{Clock};
    std::chrono::milliseconds Start{};
    int ping_res = -1;
    QString Error;
};

TEST_F(Send_Ping_Test, A_Host_That_Always_Answers_Takes_Two_Requests) {
    Echo.Script = {Outcome::Reply};
    EXPECT_TRUE(Ping(QStringLiteral("192.168.002.205")));
    EXPECT_EQ(ping_res, 1);
    EXPECT_EQ(Echo.Hosts, QStringList(2, QStringLiteral("192.168.002.205")));
    EXPECT_EQ(Echo.Timeouts, std::vector(2, 400ms));
    EXPECT_EQ(Clock.Sleeps, 2); // one 10 ms step after each request
}

TEST_F(Send_Ping_Test, A_Host_That_Falls_Silent_Is_Tried_Until_The_Window_Ends) {
    Echo.Script = {Outcome::Reply, Outcome::Silent};
    EXPECT_FALSE(Ping());
    EXPECT_EQ(ping_res, 2); // the last answer was a reply without data: "Device Not Found!"
    // 1 ms for the answer, then 410 ms per silent attempt: the attempt that passes 5000 ms is the last.
    EXPECT_GT(Clock.Now - Start, 5000ms);
    EXPECT_LE(Clock.Now - Start, 5000ms + 410ms);
    EXPECT_EQ(Echo.Hosts.size(), 1 + 13);
}

TEST_F(Send_Ping_Test, A_Late_Second_Answer_Still_Counts) {
    // ping_res is not reset between attempts: silence between two answers only costs time.
    Echo.Script = {Outcome::Reply, Outcome::Silent, Outcome::Silent, Outcome::Reply};
    EXPECT_TRUE(Ping());
    EXPECT_EQ(Echo.Hosts.size(), 4);
}

TEST_F(Send_Ping_Test, An_Echo_Failure_Ends_The_Check_At_Once) {
    Echo.Script = {Outcome::Error};
    EXPECT_FALSE(Ping(QStringLiteral("1.2.3.400")));
    EXPECT_EQ(ping_res, 0); // "Error!!! Check the Ip Address"
    EXPECT_EQ(Echo.Hosts.size(), 1);
    EXPECT_EQ(Clock.Now, Start);
    EXPECT_EQ(Error, QStringLiteral("scripted failure"));

    // After an answer, a failure keeps the last outcome.
    Echo.Script = {Outcome::Reply, Outcome::Error};
    EXPECT_FALSE(Ping());
    EXPECT_EQ(ping_res, 1);
}

TEST(Parse_IPv4_Host, Takes_Four_Decimal_Octets_Only) {
    struct Case {
        const char* Host;
        std::optional<std::uint32_t> Address;
    };
    const Case cases[] = {
        {"127.0.0.1", 0x7F000001},
        {"192.168.002.205", 0xC0A802CD},
        {"010.0.0.8", 0x0A000008},
        {" 10 . 0.0.1 ", 0x0A000001},
        {"255.255.255.255", 0xFFFFFFFF},
        {"1.2.3.400", std::nullopt},
        {"10.0.0", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"gateway.local.lan.x", std::nullopt},
        {"1..2.3", std::nullopt},
        {"0x1.2.3.4", std::nullopt},
        {"1.2.3.0004", std::nullopt},
        {"-1.2.3.4", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Host);
        EXPECT_EQ(Parse_IPv4_Host(QString::fromUtf8(c.Host)), c.Address);
    }
}

} // namespace
} // namespace quillan
