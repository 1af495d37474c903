#pragma once

// The updater's side of the update protocol: carries out the operations of a plan over UDP, one
// acknowledged chunk at a time.

#include "core/update/update_plan.h"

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

// Carries out every operation in order; stops at the first failure and returns it.
std::optional<Transfer_Failure> Run_Update_Plan(const Update_Plan& plan, const Transfer_Settings& settings,
                                                Transfer_Observer& observer);

// "0x0000A000"
QString Hex_Address(std::uint32_t address);

} // namespace quillan
