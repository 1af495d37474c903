#pragma once

// The reachability check of the device update: ICMP echo requests to the gateway's address.

#include "core/base/clock.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace quillan {

// Why an echo request could not be made.
enum class Echo_Failure {
    None,
    Not_An_Address, // the host text is not an IPv4 address
    No_Socket,      // this user may open no ICMP socket
    Send_Failed,    // the socket or the system's echo service refused the request
};

// Outcome of one echo request.
struct Echo_Reply {
    // The request could not be made. Error says why, in a sentence for logs and tests.
    bool Failed = false;
    QString Error;
    // Data bytes of the matching echo reply; 0 when none came within the time-out or the host was
    // reported unreachable.
    int Bytes_Received = 0;
    // For a failure: its kind and the system's own words (empty for an address).
    Echo_Failure Kind = Echo_Failure::None;
    QString Reason;
};

// Sends one echo request and waits for its answer or the time-out.
class Echo_Client {
public:
    virtual ~Echo_Client() = default;
    virtual Echo_Reply Ping(const QString& host, std::chrono::milliseconds timeout) = 0;
};

inline constexpr std::chrono::milliseconds Echo_Timeout{400};
inline constexpr std::chrono::milliseconds Ping_Window{5000};
inline constexpr std::chrono::milliseconds Ping_Step{10};
inline constexpr int Echo_Data_Size = 1024; // bytes of data after the 8-byte ICMP header
inline constexpr int Ping_Successes = 2;

// The dotted host text as an IPv4 address in host byte order: exactly four parts of one to three
// decimal digits, each at most 255 (leading zeros are decimal, blanks around a part are allowed).
// Anything else, host names included, gives nothing: the check never asks a name server.
std::optional<std::uint32_t> Parse_IPv4_Host(const QString& host);

// The reachability check. ping_res is 0 until a reply event came, then 1 for a reply with data and 2
// for a reply without (time-out, unreachable); it is not reset between attempts. Attempts follow each
// other until two replies with data were counted or more than 5000 ms have passed since the start;
// after each request the check sleeps in 10 ms steps while ping_res is 0 and no more than 400 ms have
// passed since the attempt. Returns true exactly when ping_res is 1 at the end. An echo client failure
// ends the check at once with false and ping_res as it was; error (when given) receives its text and
// failure (when given) the whole failed reply.
bool Send_Ping(const QString& host, Echo_Client& echo, Clock& clock, int& ping_res, QString* error = nullptr,
               Echo_Reply* failure = nullptr);

// Which ICMP socket the system echo client uses.
enum class Echo_Socket {
    Any,     // a raw socket, else an unprivileged ICMP datagram socket (Windows: the system's echo service)
    Raw,     // only a raw ICMP socket (needs the right to open one)
    Datagram // only an ICMP datagram socket (needs the group to be allowed by the system)
};

// The real echo client. It waits through the clock, so a window's clock keeps the window painted; each
// request carries 1024 bytes of data, and only an echo reply from the host with this client's
// identifier and the request's sequence number counts (a raw socket on loopback also sees the request).
class System_Echo_Client final : public Echo_Client {
public:
    explicit System_Echo_Client(Clock& clock, Echo_Socket socket = Echo_Socket::Any);
    ~System_Echo_Client() override;
    System_Echo_Client(const System_Echo_Client&) = delete;
    System_Echo_Client& operator=(const System_Echo_Client&) = delete;

    Echo_Reply Ping(const QString& host, std::chrono::milliseconds timeout) override;

private:
    struct Impl;
    std::unique_ptr<Impl> Impl_;
};

} // namespace quillan
