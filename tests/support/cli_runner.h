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

} // namespace quillan::test
