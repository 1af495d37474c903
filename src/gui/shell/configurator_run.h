#pragma once

namespace quillan {

enum class Run_Mode {
    Interactive,    // run until the main window closes
    Quit_When_Shown // quit as soon as the main window is shown (start-up benchmark)
};

// The whole program: the application with its failure guard, every window created once in its order
// (the main window first, beside the executable's folder), the main window shown, the event loop.
int Run_Configurator(int& argc, char** argv, Run_Mode mode);

} // namespace quillan
