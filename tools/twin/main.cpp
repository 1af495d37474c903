// quillan-twin IMAGES_DIR [--broker HOST:PORT] (--bus-log FILE [--speed FACTOR] | --can PLUGIN:INTERFACE)
//              [--bus-out FILE] [--for SECONDS] [--verbose]
// Runs the gateway's two images (bank1.bin, bank2.bin) as a gateway on this computer: frames from a bus
// recording or a CAN interface go to the broker as the publish topics say, and messages on the subscribe
// topics become frames on the bus and in the --bus-out log. Exit 0 after --for or a stop signal, 1 when
// the images or the files cannot be used, 2 for a wrong command line.

#include "twin_config.h"
#include "twin_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString problem;
    std::optional<quillan::twin::Run_Options> options =
        quillan::twin::Parse_Run_Options(QCoreApplication::arguments().mid(1), problem);
    if (!options) {
        std::fprintf(
            stderr,
            "quillan-twin: %s\nusage: quillan-twin IMAGES_DIR [--broker HOST:PORT] (--bus-log FILE "
            "[--speed FACTOR] | --can PLUGIN:INTERFACE) [--bus-out FILE] [--for SECONDS] [--verbose]\n",
            qPrintable(problem));
        return 2;
    }
    const quillan::twin::Config_Load load = quillan::twin::Load_Twin_Config(options->Images_Dir);
    if (!load.Config) {
        std::fprintf(stderr, "quillan-twin: the images in %s cannot be run:\n",
                     qPrintable(QDir::toNativeSeparators(options->Images_Dir)));
        for (const QString& line : load.Problems) {
            std::fprintf(stderr, "  %s\n", qPrintable(line));
        }
        return 1;
    }
    for (const QString& line : load.Config->Warnings) {
        std::printf("%s\n", qPrintable(line));
    }
    if (options->Broker_Host.isEmpty()) {
        options->Broker_Host = load.Config->Server_Address;
        options->Broker_Port = load.Config->Server_Port;
        if (options->Broker_Host.isEmpty() || options->Broker_Port == 0) {
            std::fprintf(stderr, "quillan-twin: the images name no broker; give --broker HOST:PORT\n");
            return 2;
        }
    }
    return quillan::twin::Run_Twin(*load.Config, *options);
}
