#pragma once

// One run of the twin: the model between a bus (a recording or a CAN interface) and the broker, the
// bus-out log, the status line once a second, and a clean end on --for or a stop signal.

#include "twin_config.h"

#include <QString>
#include <optional>

namespace quillan::twin {

struct Run_Options {
    QString Images_Dir;
    QString Broker_Host;
    int Broker_Port = 0;
    QString Bus_Log;
    double Speed = 1.0; // 0: as fast as possible
    QString Can;        // PLUGIN:INTERFACE
    QString Bus_Out;
    std::optional<double> For_Seconds;
    bool Verbose = false;
};

// Parses the command line after the program name; the problem text when it is not usable.
std::optional<Run_Options> Parse_Run_Options(const QStringList& args, QString& problem);

// Runs until --for passes or a stop signal comes (SIGTERM, SIGINT); the exit code. Needs a
// QCoreApplication.
int Run_Twin(const Twin_Config& config, const Run_Options& options);

} // namespace quillan::twin
