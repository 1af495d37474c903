// Sleeps for the number of milliseconds given as its first argument, then writes a marker file named by
// its second argument (when given), so a test can tell whether it ran to its end.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

int main(int argc, char** argv) {
    const long ms = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    if (argc > 2) {
        std::ofstream(argv[2]) << "done\n";
    }
    return argc > 3 ? std::atoi(argv[3]) : 0;
}
