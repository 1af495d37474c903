#include "core/update/echo_client.h"

#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <vector>

#ifdef Q_OS_WIN
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <icmpapi.h>
// clang-format on
#else
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace quillan {

namespace {

// Longest wait of one step while an answer is awaited; the clock lets a window process its messages
// between steps.
constexpr std::chrono::milliseconds Wait_Step{5};

std::array<unsigned char, Echo_Data_Size> Echo_Data() {
    std::array<unsigned char, Echo_Data_Size> data{};
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<unsigned char>('A' + i % 26);
    }
    return data;
}

Echo_Reply Failure(Echo_Failure kind, const QString& reason, const QString& error) {
    return {true, error, 0, kind, reason};
}

Echo_Reply Not_An_Address(const QString& host) {
    return Failure(Echo_Failure::Not_An_Address, {},
                   QStringLiteral("\"%1\" is not an IPv4 address").arg(host));
}

} // namespace

#ifdef Q_OS_WIN

// The system's echo service (IcmpSendEcho2), asked asynchronously so that the wait goes through the
// clock.
struct System_Echo_Client::Impl {
    explicit Impl(Clock& c) : clock(c) {}
    ~Impl() {
        if (icmp != INVALID_HANDLE_VALUE) {
            IcmpCloseHandle(icmp);
        }
        if (event != nullptr) {
            CloseHandle(event);
        }
    }

    Clock& clock;
    HANDLE icmp = INVALID_HANDLE_VALUE;
    HANDLE event = nullptr;
    // Large enough for one reply with all its data, as the service requires: the reply record, the data,
    // 8 bytes for an ICMP error and room for the status block of an asynchronous request.
    std::vector<unsigned char> reply =
        std::vector<unsigned char>(sizeof(ICMP_ECHO_REPLY) + Echo_Data_Size + 8 + 64);
};

namespace {

QString System_Error(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    QString text = length > 0 ? QString::fromWCharArray(buffer, static_cast<qsizetype>(length)).trimmed()
                              : QStringLiteral("system error %1").arg(code);
    LocalFree(buffer);
    return text;
}

} // namespace

System_Echo_Client::System_Echo_Client(Clock& clock, Echo_Socket /*socket*/)
    : Impl_(std::make_unique<Impl>(clock)) {}

System_Echo_Client::~System_Echo_Client() = default;

Echo_Reply System_Echo_Client::Ping(const QString& host, std::chrono::milliseconds timeout) {
    const std::optional<std::uint32_t> address = Parse_IPv4_Host(host);
    if (!address) {
        return Not_An_Address(host);
    }
    Impl& impl = *Impl_;
    if (impl.icmp == INVALID_HANDLE_VALUE) {
        impl.icmp = IcmpCreateFile();
        if (impl.icmp == INVALID_HANDLE_VALUE) {
            const QString reason = System_Error(GetLastError());
            return Failure(Echo_Failure::Send_Failed, reason,
                           QStringLiteral("cannot use the echo service: %1").arg(reason));
        }
    }
    if (impl.event == nullptr) {
        impl.event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (impl.event == nullptr) {
            const QString reason = System_Error(GetLastError());
            return Failure(Echo_Failure::Send_Failed, reason,
                           QStringLiteral("cannot use the echo service: %1").arg(reason));
        }
    }
    ResetEvent(impl.event);
    const IPAddr destination = htonl(*address);
    static const std::array<unsigned char, Echo_Data_Size> data = Echo_Data();
    const DWORD reply_size = static_cast<DWORD>(impl.reply.size());
    const DWORD sent =
        IcmpSendEcho2(impl.icmp, impl.event, nullptr, nullptr, destination,
                      const_cast<unsigned char*>(data.data()), static_cast<WORD>(data.size()), nullptr,
                      impl.reply.data(), reply_size, static_cast<DWORD>(timeout.count()));
    if (sent == 0 && GetLastError() != ERROR_IO_PENDING) {
        const QString reason = System_Error(GetLastError());
        return Failure(Echo_Failure::Send_Failed, reason,
                       QStringLiteral("cannot send an echo request to %1: %2").arg(host, reason));
    }
    // The service ends the request itself at the time-out; the margin only guards against a request
    // that never completes.
    const std::chrono::milliseconds start = impl.clock.Tick();
    while (WaitForSingleObject(impl.event, 0) != WAIT_OBJECT_0) {
        if (impl.clock.Tick() - start > timeout + std::chrono::milliseconds(2000)) {
            // Closing the handle cancels the request; a fresh one serves the next.
            IcmpCloseHandle(impl.icmp);
            impl.icmp = INVALID_HANDLE_VALUE;
            return {};
        }
        impl.clock.Sleep(Wait_Step);
    }
    if (IcmpParseReplies(impl.reply.data(), reply_size) == 0) {
        return {}; // time-out or unreachable
    }
    const auto* echo = reinterpret_cast<const ICMP_ECHO_REPLY*>(impl.reply.data());
    if (echo->Status != IP_SUCCESS || echo->Address != destination) {
        return {};
    }
    return {false, {}, static_cast<int>(echo->DataSize), Echo_Failure::None, {}};
}

#else

struct System_Echo_Client::Impl {
    Impl(Clock& c, Echo_Socket k) : clock(c), kind(k) {}
    ~Impl() {
        if (socket_fd >= 0) {
            ::close(socket_fd);
        }
    }

    // Opens the socket on first use; returns the reason when none could be opened.
    QString Open();
    // Reads every datagram waiting; returns the outcome once the answer to the request came.
    std::optional<int> Read_Answers(in_addr_t destination);
    // The outcome a received ICMP message gives, when it answers the current request.
    std::optional<int> Answer(const unsigned char* icmp, std::size_t length, in_addr_t source,
                              in_addr_t destination) const;

    Clock& clock;
    Echo_Socket kind;
    int socket_fd = -1;
    QString open_reason; // the system's words for the last socket that could not be opened
    bool raw = false;
    std::uint16_t identifier = 0;
    std::uint16_t sequence = 0;
};

namespace {

constexpr std::size_t Icmp_Header_Size = 8;
constexpr unsigned char Icmp_Echo_Reply = 0;
constexpr unsigned char Icmp_Unreachable = 3;
constexpr unsigned char Icmp_Echo_Request = 8;
constexpr unsigned char Icmp_Time_Exceeded = 11;

QString Errno_Text(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

std::uint16_t Read_16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

void Write_16(unsigned char* bytes, std::uint16_t value) {
    bytes[0] = static_cast<unsigned char>(value >> 8);
    bytes[1] = static_cast<unsigned char>(value & 0xFF);
}

std::uint16_t Internet_Checksum(const unsigned char* bytes, std::size_t length) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < length; i += 2) {
        sum += Read_16(bytes + i);
    }
    if (length % 2 != 0) {
        sum += static_cast<std::uint32_t>(bytes[length - 1]) << 8;
    }
    while (sum >> 16 != 0) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<std::uint16_t>(~sum & 0xFFFF);
}

// Length of the IPv4 header at the start of a raw datagram, or 0 when it is not one.
std::size_t IPv4_Header_Length(const unsigned char* bytes, std::size_t length) {
    if (length < 20 || (bytes[0] >> 4) != 4) {
        return 0;
    }
    const std::size_t header = static_cast<std::size_t>(bytes[0] & 0x0F) * 4;
    return header >= 20 && header <= length ? header : 0;
}

} // namespace

QString System_Echo_Client::Impl::Open() {
    if (socket_fd >= 0) {
        return {};
    }
    QString reasons;
    if (kind != Echo_Socket::Datagram) {
        socket_fd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (socket_fd >= 0) {
            raw = true;
            identifier = static_cast<std::uint16_t>(QRandomGenerator::global()->bounded(1, 0x10000));
            return {};
        }
        open_reason = Errno_Text(errno);
        reasons = QStringLiteral("raw ICMP socket: %1").arg(open_reason);
    }
    if (kind != Echo_Socket::Raw) {
        socket_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (socket_fd >= 0) {
            raw = false;
            return {};
        }
        if (!reasons.isEmpty()) {
            reasons += QStringLiteral("; ");
        }
        open_reason = Errno_Text(errno);
        reasons += QStringLiteral("ICMP datagram socket: %1").arg(open_reason);
    }
    return QStringLiteral("cannot open an ICMP socket (%1)").arg(reasons);
}

std::optional<int> System_Echo_Client::Impl::Answer(const unsigned char* icmp, std::size_t length,
                                                    in_addr_t source, in_addr_t destination) const {
    if (length < Icmp_Header_Size) {
        return std::nullopt;
    }
    const unsigned char type = icmp[0];
    if (type == Icmp_Echo_Reply) {
        // Our own request, another program's echo, or an old answer: none of them counts.
        if (icmp[1] != 0 || source != destination || Read_16(icmp + 4) != identifier ||
            Read_16(icmp + 6) != sequence) {
            return std::nullopt;
        }
        return static_cast<int>(length - Icmp_Header_Size);
    }
    if (raw && (type == Icmp_Unreachable || type == Icmp_Time_Exceeded)) {
        // The message quotes the IP header and the first 8 bytes of the request it is about.
        const unsigned char* quoted = icmp + Icmp_Header_Size;
        const std::size_t quoted_length = length - Icmp_Header_Size;
        const std::size_t header = IPv4_Header_Length(quoted, quoted_length);
        if (header == 0 || quoted_length < header + Icmp_Header_Size || quoted[9] != IPPROTO_ICMP) {
            return std::nullopt;
        }
        in_addr_t quoted_destination = 0;
        std::memcpy(&quoted_destination, quoted + 16, sizeof(quoted_destination));
        const unsigned char* request = quoted + header;
        if (quoted_destination == destination && request[0] == Icmp_Echo_Request &&
            Read_16(request + 4) == identifier && Read_16(request + 6) == sequence) {
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<int> System_Echo_Client::Impl::Read_Answers(in_addr_t destination) {
    // Larger than any answer to a request of this client; longer messages are not for it.
    std::array<unsigned char, 4096> buffer{};
    for (;;) {
        sockaddr_in from{};
        socklen_t from_length = sizeof(from);
        const ssize_t received = ::recvfrom(socket_fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                            reinterpret_cast<sockaddr*>(&from), &from_length);
        if (received < 0) {
            return std::nullopt; // nothing more waiting (or a queued error, which a time-out covers)
        }
        const auto length = static_cast<std::size_t>(received);
        std::size_t offset = 0;
        if (raw) {
            offset = IPv4_Header_Length(buffer.data(), length);
            if (offset == 0) {
                continue;
            }
        }
        if (const std::optional<int> answer =
                Answer(buffer.data() + offset, length - offset, from.sin_addr.s_addr, destination)) {
            return answer;
        }
    }
}

System_Echo_Client::System_Echo_Client(Clock& clock, Echo_Socket socket)
    : Impl_(std::make_unique<Impl>(clock, socket)) {}

System_Echo_Client::~System_Echo_Client() = default;

Echo_Reply System_Echo_Client::Ping(const QString& host, std::chrono::milliseconds timeout) {
    const std::optional<std::uint32_t> address = Parse_IPv4_Host(host);
    if (!address) {
        return Not_An_Address(host);
    }
    Impl& impl = *Impl_;
    if (const QString error = impl.Open(); !error.isEmpty()) {
        return Failure(Echo_Failure::No_Socket, impl.open_reason, error);
    }
    // Answers to earlier requests that came after their time-out are of no interest.
    impl.sequence = static_cast<std::uint16_t>(impl.sequence + 1);
    const in_addr_t destination = htonl(*address);

    static const std::array<unsigned char, Echo_Data_Size> data = Echo_Data();
    std::array<unsigned char, Icmp_Header_Size + Echo_Data_Size> packet{};
    packet[0] = Icmp_Echo_Request;
    Write_16(packet.data() + 4, impl.identifier);
    Write_16(packet.data() + 6, impl.sequence);
    std::copy(data.begin(), data.end(), packet.begin() + Icmp_Header_Size);
    Write_16(packet.data() + 2, Internet_Checksum(packet.data(), packet.size()));

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = destination;
    if (::sendto(impl.socket_fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                 sizeof(to)) < 0) {
        const QString reason = Errno_Text(errno);
        return Failure(Echo_Failure::Send_Failed, reason,
                       QStringLiteral("cannot send an echo request to %1: %2").arg(host, reason));
    }
    if (!impl.raw) {
        // A datagram socket puts its own identifier into the request: its local port.
        sockaddr_in local{};
        socklen_t local_length = sizeof(local);
        if (::getsockname(impl.socket_fd, reinterpret_cast<sockaddr*>(&local), &local_length) == 0) {
            impl.identifier = ntohs(local.sin_port);
        }
    }

    const std::chrono::milliseconds start = impl.clock.Tick();
    for (;;) {
        if (const std::optional<int> answer = impl.Read_Answers(destination)) {
            return {false, {}, *answer, Echo_Failure::None, {}};
        }
        const std::chrono::milliseconds waited = impl.clock.Tick() - start;
        if (waited >= timeout) {
            return {};
        }
        pollfd readable{impl.socket_fd, POLLIN, 0};
        ::poll(&readable, 1, static_cast<int>(std::min(Wait_Step, timeout - waited).count()));
        impl.clock.Sleep(std::chrono::milliseconds(0));
    }
}

#endif

} // namespace quillan
