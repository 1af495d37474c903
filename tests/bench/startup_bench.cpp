// The configurator's start-up as a whole process: settings read, text table and language file loaded,
// every window created, the main window shown; then it quits at once. Timed against empty_window.
#include "gui/shell/configurator_run.h"

int main(int argc, char** argv) {
    return quillan::Run_Configurator(argc, argv, quillan::Run_Mode::Quit_When_Shown);
}
