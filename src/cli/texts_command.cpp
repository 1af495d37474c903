#include "cli_output.h"

namespace quillan::cli {

int Run_Texts(const QStringList&) {
    Print_Err(QStringLiteral("quillan-cli texts: not built yet\n"));
    return Exit_Failure;
}

} // namespace quillan::cli
