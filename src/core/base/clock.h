#pragma once

#include <chrono>
#include <thread>

namespace quillan {

// The clock and sleep behind every wait measured in milliseconds, so that tests can run the waits on a
// clock of their own.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds of a steady clock (the system's tick count); only differences are meaningful.
    virtual std::chrono::milliseconds Tick() = 0;
    // Waits for the given time. A window's clock lets the window process its messages meanwhile; with
    // 0 ms it only does that.
    virtual void Sleep(std::chrono::milliseconds time) = 0;
};

class System_Clock : public Clock {
public:
    std::chrono::milliseconds Tick() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
    void Sleep(std::chrono::milliseconds time) override { std::this_thread::sleep_for(time); }
};

} // namespace quillan
