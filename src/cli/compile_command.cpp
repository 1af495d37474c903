#include "cli_output.h"

namespace quillan::cli {

int Run_Compile(const QStringList&) {
    Print_Err(QStringLiteral("quillan-cli compile: not built yet\n"));
    return Exit_Failure;
}

} // namespace quillan::cli
