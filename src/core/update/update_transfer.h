#pragma once

// The updater's side of the update protocol: carries out the operations of a plan over UDP, one
// acknowledged chunk at a time.

#include "core/update/update_plan.h"
#include "core/update/update_protocol.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

namespace quillan {

struct Transfer_Settings {
    // How long one attempt waits for its answer, and how many attempts a request gets.
    std::chrono::milliseconds Answer_Timeout{500};
    int Attempts = 8;
    // The whole run stops with a failure after this time, so that it ends before the configurator
    // stops waiting for it (150 s).
    std::chrono::milliseconds Run_Limit{140000};
};

// What the updater shows while it works. Idle is called at least every 20 ms while it waits for an
// answer, so that a window stays painted.
class Transfer_Observer {
public:
    virtual ~Transfer_Observer() = default;
    virtual void Log(const QString& line) = 0;
    // Operation index (0-based) and the bytes written and read back so far out of all to do.
    virtual void Progress(int operation, qint64 done, qint64 total) = 0;
    virtual void Idle() {}
};

struct Transfer_Failure {
    int Operation = 0;         // 1-based
    std::uint32_t Address = 0; // where it failed
    QString Reason;

    // "Operation 2 (FILE) failed at address 0x00007000: REASON"
    QString Text(const Update_Plan& plan) const;
};

// What the updater makes of a datagram that came from the device's address and answer port while it
// waits for the answer to request: an answer to take, the device's refusal of the request (Reason says
// why), or anything else (damaged, an answer to an earlier request, of another type or size), which is
// ignored while the wait goes on.
struct Update_Answer {
    enum class Kind { Ignored, Taken, Refused };
    Kind Verdict = Kind::Ignored;
    Update_Message Message; // when Taken
    QString Reason;         // when Refused
};
Update_Answer Take_Update_Answer(const Update_Message& request, Update_Message_Type expected,
                                 const QByteArray& datagram);

// Carries out every operation in order; stops at the first failure and returns it.
std::optional<Transfer_Failure> Run_Update_Plan(const Update_Plan& plan, const Transfer_Settings& settings,
                                                Transfer_Observer& observer);

// "0x0000A000"
QString Hex_Address(std::uint32_t address);

} // namespace quillan
