// The real echo client, only ever aimed at loopback addresses.
#include "core/update/echo_client.h"

#include <QFile>
#include <gtest/gtest.h>
#include <thread>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace quillan {
namespace {

using namespace std::chrono_literals;

// Generous: on a loaded machine the answer may take a while, and a time-out here would be a false failure.
constexpr auto Patient_Timeout = 3000ms;

TEST(System_Echo_Client, Loopback_Answers_Every_Request_With_All_Its_Data) {
    System_Clock clock;
    System_Echo_Client echo(clock);
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        const Echo_Reply reply = echo.Ping(QStringLiteral("127.0.0.1"), Patient_Timeout);
        if (reply.Failed && reply.Error.startsWith(QStringLiteral("cannot open an ICMP socket"))) {
            GTEST_SKIP() << "this system allows this user no ICMP socket: " << reply.Error.toStdString();
        }
        EXPECT_FALSE(reply.Failed) << reply.Error.toStdString();
        EXPECT_EQ(reply.Bytes_Received, Echo_Data_Size);
    }
}

TEST(System_Echo_Client, A_Text_That_Is_No_Address_Fails_Without_Sending) {
    System_Clock clock;
    System_Echo_Client echo(clock);
    for (const char* host : {"1.2.3.400", "10.0.0", "localhost", "..."}) {
        SCOPED_TRACE(host);
        const Echo_Reply reply = echo.Ping(QString::fromUtf8(host), Patient_Timeout);
        EXPECT_TRUE(reply.Failed);
        EXPECT_TRUE(reply.Error.contains(QString::fromUtf8(host))) << reply.Error.toStdString();
    }
}

#ifdef Q_OS_LINUX

bool Write_Sysctl(const char* path, const QByteArray& value) {
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::WriteOnly) && file.write(value) == value.size();
}

// Runs work on a thread of its own inside a new network namespace, which has nothing but a loopback
// interface: whatever the work sends cannot leave the machine. Returns why the namespace could not be
// made, or an empty text.
template <typename Work> std::string In_Private_Network(Work work) {
    std::string failure;
    std::thread thread([&] {
        // Only this thread moves into the new namespace; sockets it opens belong to it.
        if (unshare(CLONE_NEWNET) != 0) {
            failure = std::string("cannot create a network namespace: ") + std::strerror(errno);
            return;
        }
        const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ifreq request{};
        std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
        const bool up = control >= 0 && ioctl(control, SIOCGIFFLAGS, &request) == 0 &&
                        (request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP),
                         ioctl(control, SIOCSIFFLAGS, &request) == 0);
        if (control >= 0) {
            close(control);
        }
        // The namespace's own settings: datagram echo sockets allowed for this user's group.
        const QByteArray group = QByteArray::number(getgid());
        if (!up || !Write_Sysctl("/proc/sys/net/ipv4/ping_group_range", group + ' ' + group)) {
            failure = "cannot set up the namespace's loopback interface";
            return;
        }
        work();
    });
    thread.join();
    return failure;
}

TEST(System_Echo_Client, Both_Sockets_Answer_And_An_Address_That_Ignores_Echoes_Stays_Silent) {
    const std::string failure = In_Private_Network([] {
        System_Clock clock;
        System_Echo_Client datagram(clock, Echo_Socket::Datagram);
        System_Echo_Client raw(clock, Echo_Socket::Raw);
        for (System_Echo_Client* echo : {&datagram, &raw}) {
            SCOPED_TRACE(echo == &raw ? "raw" : "datagram");
            const Echo_Reply reply = echo->Ping(QStringLiteral("127.0.0.2"), Patient_Timeout);
            EXPECT_FALSE(reply.Failed) << reply.Error.toStdString();
            EXPECT_EQ(reply.Bytes_Received, Echo_Data_Size);
        }

        // Now nothing in the namespace answers an echo. The raw socket still receives its own request on
        // loopback (from 127.0.0.1 whatever the destination), which must not pass for an answer.
        ASSERT_TRUE(Write_Sysctl("/proc/sys/net/ipv4/icmp_echo_ignore_all", "1"));
        for (System_Echo_Client* echo : {&datagram, &raw}) {
            for (const char* host : {"127.0.0.1", "127.0.0.2"}) {
                SCOPED_TRACE(std::string(echo == &raw ? "raw, silent " : "datagram, silent ") + host);
                const Echo_Reply reply = echo->Ping(QString::fromUtf8(host), 400ms);
                EXPECT_FALSE(reply.Failed) << reply.Error.toStdString();
                EXPECT_EQ(reply.Bytes_Received, 0);
            }
        }
    });
    if (!failure.empty()) {
        GTEST_SKIP() << failure;
    }
}

#endif

} // namespace
} // namespace quillan
