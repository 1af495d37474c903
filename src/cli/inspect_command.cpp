#include "cli_output.h"

namespace quillan::cli {

int Run_Inspect(const QStringList&) {
    Print_Err(QStringLiteral("quillan-cli inspect: not built yet\n"));
    return Exit_Failure;
}

} // namespace quillan::cli
