#pragma once

#include "core/base/clock.h"

#include <QString>
#include <chrono>

namespace quillan {

// How a program start ended. The configurator itself ignores it; tests and logs read it.
enum class Program_Result {
    Not_Started, // the program could not be launched
    Ended,       // the program ran to its end within the limit
    Time_Limit,  // the limit passed; the program is left running
};

inline constexpr std::chrono::milliseconds Program_Wait_Limit{150000};

// How a program start ended, with what a caller needs to tell the user.
struct Program_Run {
    Program_Result Result = Program_Result::Not_Started;
    // Ended: the program's exit status; a program ended by a signal gives 128 + the signal number.
    int Exit_Status = 0;
    // Not_Started: why the launch failed; Ended by a signal: which signal.
    QString Reason;
};

// Starts the program NomeSW directly (never through a shell) with the command line Parameter (may be
// empty; split into arguments as a command line, double quotes group), its window hidden when tipo is
// true, and waits until it ends or the limit has passed, polling every 10 ms through the clock (a
// window's clock keeps the window painted meanwhile). A program still running at the limit keeps
// running and is reaped by a later call.
Program_Run Run_Program(const QString& NomeSW, const QString& Parameter, bool tipo,
                        std::chrono::milliseconds limit, Clock& clock);

inline Program_Result Start_Program(const QString& NomeSW, const QString& Parameter, bool tipo,
                                    std::chrono::milliseconds limit = Program_Wait_Limit) {
    System_Clock clock;
    return Run_Program(NomeSW, Parameter, tipo, limit, clock).Result;
}

// The seam through which windows start programs, so that tests substitute their own.
class Program_Starter {
public:
    virtual ~Program_Starter() = default;
    virtual Program_Run Start(const QString& NomeSW, const QString& Parameter, bool tipo,
                              std::chrono::milliseconds limit, Clock& clock) = 0;
};

class System_Program_Starter final : public Program_Starter {
public:
    Program_Run Start(const QString& NomeSW, const QString& Parameter, bool tipo,
                      std::chrono::milliseconds limit, Clock& clock) override {
        return Run_Program(NomeSW, Parameter, tipo, limit, clock);
    }
};

} // namespace quillan
