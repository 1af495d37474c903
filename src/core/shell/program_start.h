#pragma once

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

// Starts the program NomeSW directly (never through a shell) with the command line Parameter (may be
// empty; split into arguments as a command line, double quotes group), its window hidden when tipo is
// true, and waits until it ends or the limit has passed, polling every 10 ms. A program still running at
// the limit keeps running and is reaped by a later call.
Program_Result Start_Program(const QString& NomeSW, const QString& Parameter, bool tipo,
                             std::chrono::milliseconds limit = Program_Wait_Limit);

// The seam through which windows start programs, so that tests substitute their own.
class Program_Starter {
public:
    virtual ~Program_Starter() = default;
    virtual Program_Result Start(const QString& NomeSW, const QString& Parameter, bool tipo,
                                 std::chrono::milliseconds limit) = 0;
};

class System_Program_Starter final : public Program_Starter {
public:
    Program_Result Start(const QString& NomeSW, const QString& Parameter, bool tipo,
                         std::chrono::milliseconds limit) override {
        return Start_Program(NomeSW, Parameter, tipo, limit);
    }
};

} // namespace quillan
