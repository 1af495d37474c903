#include "core/update/updater_run.h"

#include "core/localisation/text_table.h"

#include <QDir>

namespace quillan {

QString Updater_Problem(const Text_Table& texts, const QString& program, const Program_Run& run,
                        std::chrono::milliseconds limit) {
    const QString name = QDir::toNativeSeparators(program);
    switch (run.Result) {
    case Program_Result::Not_Started:
        return texts[1043].arg(name, run.Reason); // "The updater %1 could not be started: %2."
    case Program_Result::Time_Limit:
        // "The updater %1 is still running after %2 seconds; ..."
        return texts[1044].arg(
            name, QString::number(std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
    case Program_Result::Ended:
        if (run.Exit_Status == 0 && run.Reason.isEmpty()) {
            return {};
        }
        if (!run.Reason.isEmpty()) {
            return texts[1045].arg(name, run.Reason); // "The updater %1 failed: %2."
        }
        return texts[1046].arg(name,
                               QString::number(run.Exit_Status)); // "The updater %1 failed with status %2."
    }
    return {};
}

} // namespace quillan
