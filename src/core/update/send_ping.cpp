#include "core/update/echo_client.h"

#include "core/base/text_trim.h"

#include <QStringList>

namespace quillan {

std::optional<std::uint32_t> Parse_IPv4_Host(const QString& host) {
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4) {
        return std::nullopt;
    }
    std::uint32_t address = 0;
    for (const QString& part : parts) {
        const QStringView digits = Trim_Blanks_And_Controls(part);
        if (digits.isEmpty() || digits.size() > 3) {
            return std::nullopt;
        }
        std::uint32_t octet = 0;
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9') {
                return std::nullopt;
            }
            octet = octet * 10 + static_cast<std::uint32_t>(c.unicode() - u'0');
        }
        if (octet > 255) {
            return std::nullopt;
        }
        address = (address << 8) | octet;
    }
    return address;
}

bool Send_Ping(const QString& host, Echo_Client& echo, Clock& clock, int& ping_res, QString* error,
               Echo_Reply* failure) {
    ping_res = 0;
    const std::chrono::milliseconds start = clock.Tick();
    int successes = 0;
    for (;;) {
        const Echo_Reply reply = echo.Ping(host, Echo_Timeout);
        if (reply.Failed) {
            if (error != nullptr) {
                *error = reply.Error;
            }
            if (failure != nullptr) {
                *failure = reply;
            }
            return false;
        }
        // The reply event. The client answers only once the reply came or the time-out passed, so
        // ping_res is set here and the wait after the request is a single 10 ms step in which the
        // window processes its messages.
        ping_res = reply.Bytes_Received > 0 ? 1 : 2;
        clock.Sleep(Ping_Step);
        if (ping_res == 1) {
            ++successes;
        }
        if (successes >= Ping_Successes || clock.Tick() - start > Ping_Window) {
            break;
        }
    }
    return ping_res == 1;
}

} // namespace quillan
