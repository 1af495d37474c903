#include "core/update/updater_run.h"

#include <QDir>

namespace quillan {

QString Updater_Problem(const QString& program, const Program_Run& run, std::chrono::milliseconds limit) {
    const QString name = QDir::toNativeSeparators(program);
    switch (run.Result) {
    case Program_Result::Not_Started:
        return QStringLiteral("The updater %1 could not be started: %2.").arg(name, run.Reason);
    case Program_Result::Time_Limit:
        return QStringLiteral("The updater %1 is still running after %2 seconds; it is no longer awaited and "
                              "its result is unknown.")
            .arg(name)
            .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
    case Program_Result::Ended:
        if (run.Exit_Status == 0 && run.Reason.isEmpty()) {
            return {};
        }
        if (!run.Reason.isEmpty()) {
            return QStringLiteral("The updater %1 failed: %2.").arg(name, run.Reason);
        }
        return QStringLiteral("The updater %1 failed with status %2.").arg(name).arg(run.Exit_Status);
    }
    return {};
}

} // namespace quillan
