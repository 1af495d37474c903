#pragma once

#include "core/base/clock.h"
#include "core/update/echo_client.h"

#include <QStringList>
#include <chrono>
#include <deque>

namespace quillan::test {

// A clock that moves only when something sleeps on it or a scripted echo client waits on it.
class Fake_Clock final : public Clock {
public:
    std::chrono::milliseconds Tick() override { return Now; }
    void Sleep(std::chrono::milliseconds time) override {
        Now += time;
        ++Sleeps;
    }

    std::chrono::milliseconds Now{100000};
    int Sleeps = 0;
};

// An echo client that answers from a script: each request takes the next outcome, and the last one
// repeats once the script is used up. A silent answer takes the whole time-out on the fake clock.
class Scripted_Echo_Client final : public Echo_Client {
public:
    enum class Outcome { Reply, Silent, Error, No_Socket };

    explicit Scripted_Echo_Client(Fake_Clock& clock) : Clock_(clock) {}

    Echo_Reply Ping(const QString& host, std::chrono::milliseconds timeout) override {
        Hosts.append(host);
        Timeouts.push_back(timeout);
        Outcome outcome = Script.empty() ? Outcome::Silent : Script.front();
        if (Script.size() > 1) {
            Script.pop_front();
        }
        switch (outcome) {
        case Outcome::Reply:
            Clock_.Now += std::chrono::milliseconds(1);
            return {false, {}, Echo_Data_Size, Echo_Failure::None, {}};
        case Outcome::Silent:
            Clock_.Now += timeout;
            return {};
        case Outcome::Error:
            return {true, QStringLiteral("scripted failure"), 0, Echo_Failure::Send_Failed,
                    QStringLiteral("scripted failure")};
        case Outcome::No_Socket:
            return {true, QStringLiteral("cannot open an ICMP socket (scripted)"), 0, Echo_Failure::No_Socket,
                    QStringLiteral("Operation not permitted")};
        }
        return {};
    }

    std::deque<Outcome> Script;
    QStringList Hosts;
    std::vector<std::chrono::milliseconds> Timeouts;

private:
    Fake_Clock& Clock_;
};

} // namespace quillan::test
