#pragma once

// The system's ping program: the reachability check's way out when this user may open no ICMP socket
// (a Linux user outside net.ipv4.ping_group_range, without cap_net_raw).

#include "core/base/clock.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace quillan {

enum class Ping_Outcome {
    Answered, // both echoes came back
    Silent,   // the program ran, and not every echo came back within its deadline
    Failed,   // the program is missing, could not run, or could not send (Reason says why)
};

struct Ping_Run {
    Ping_Outcome Outcome = Ping_Outcome::Failed;
    QString Reason;
};

// Runs one ping of two echoes to the address (host byte order) and reports how it ended.
class Ping_Command {
public:
    virtual ~Ping_Command() = default;
    virtual Ping_Run Run(std::uint32_t address, Clock& clock) = 0;
};

// The arguments given to the system's ping: two echoes of 1024 data bytes within 5 seconds, the address
// in plain dotted decimal (a leading zero would read as octal to some ping programs).
QStringList System_Ping_Arguments(std::uint32_t address);

// The ping found on PATH. It waits through the clock, so that a window keeps painting; a ping that is
// still running well after its own deadline is ended.
class System_Ping_Command final : public Ping_Command {
public:
    Ping_Run Run(std::uint32_t address, Clock& clock) override;
};

} // namespace quillan
