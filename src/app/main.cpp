/*
 * Starts the configurator in interactive mode and returns its exit status.
 */
#include "gui/shell/configurator_run.h"

int main(int argc, char** argv) {
    return quillan::Run_Configurator(argc, argv, quillan::Run_Mode::Interactive);
}
