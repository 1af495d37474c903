#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quillan::test {

struct Cli_Result {
    int Exit_Code = -1;
    QByteArray Out;
    QByteArray Err;
};

// Runs the built quillan-cli with the arguments and collects its exit code and output. A crash fails the
// calling test.
Cli_Result Run_Cli(const QStringList& args, const QString& working_dir = {});

// The same for a copy of quillan-cli at program (a copy finds its own files beside itself).
Cli_Result Run_Cli_At(const QString& program, const QStringList& args, const QString& working_dir = {});

} // namespace quillan::test
