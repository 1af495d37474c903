#pragma once

#include "core/shell/program_start.h"

#include <QString>
#include <chrono>

namespace quillan {

class Text_Table;

// What the end of an updater run means for the user: empty when the updater ended with status 0,
// otherwise a sentence from texts naming the program and what went wrong (it could not be started, it
// failed with its status, or the time limit passed while it still runs).
QString Updater_Problem(const Text_Table& texts, const QString& program, const Program_Run& run,
                        std::chrono::milliseconds limit);

} // namespace quillan
