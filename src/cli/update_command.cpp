// quillan-cli update PROJECT_DIR --ip ADDRESS [--item 0|1|2] [--read-back]: the device update of Step 6
// without the window.

#include "cli_output.h"
#include "core/base/clock.h"
#include "core/compiler/bank_compiler.h"
#include "core/localisation/text_table.h"
#include "core/shell/program_start.h"
#include "core/update/echo_client.h"
#include "core/update/updater_parameters.h"
#include "core/update/updater_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace quillan::cli {

namespace {

const QString Command = QStringLiteral("update");

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

struct Update_Arguments {
    QString Project;
    QString Address;
    int Item = 0;
    bool Read_Back = false;
};

// Parses the arguments; returns the usage error, or an empty text.
QString Parse(const QStringList& args, Update_Arguments& parsed) {
    bool have_address = false;
    for (qsizetype index = 0; index < args.size(); ++index) {
        const QString& arg = args[index];
        if (arg == u"--ip" || arg == u"--item") {
            if (index + 1 >= args.size()) {
                return QStringLiteral("%1 needs a value").arg(arg);
            }
            const QString value = args[++index];
            if (arg == u"--ip") {
                parsed.Address = value;
                have_address = true;
            } else if (value.size() == 1 && value[0] >= u'0' && value[0] < QChar(u'0' + Update_Item_Count)) {
                parsed.Item = value[0].unicode() - u'0';
            } else {
                return QStringLiteral("--item takes 0 (firmware and configuration), 1 (firmware) or 2 "
                                      "(configuration), not \"%1\"")
                    .arg(value);
            }
        } else if (arg == u"--read-back") {
            parsed.Read_Back = true;
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            return QStringLiteral("unknown option %1").arg(arg);
        } else if (parsed.Project.isEmpty()) {
            parsed.Project = arg;
        } else {
            return QStringLiteral("expects exactly one PROJECT_DIR");
        }
    }
    if (parsed.Project.isEmpty()) {
        return QStringLiteral("missing PROJECT_DIR");
    }
    if (!have_address) {
        return QStringLiteral("missing --ip ADDRESS");
    }
    if (!QFileInfo(parsed.Project).isDir()) {
        return QStringLiteral("%1 is not a project folder").arg(Native(parsed.Project));
    }
    return {};
}

int Fail(const QString& reason) {
    Print_Err(QStringLiteral("quillan-cli update: %1\n").arg(reason));
    return Exit_Failure;
}

} // namespace

// Compiles and saves the banks, checks with ICMP echo that the address answers, writes
// Ethernet_Update.xml beside this program and runs the updater beside it, waiting for its end. Prints
// each step. Exit 0 when the updater ended with status 0, 1 with the reason for anything else, 2 for a
// usage error. A project that cannot be compiled raises Project_Error, which main reports (exit 1).
int Run_Update(const QStringList& args) {
    Update_Arguments parsed;
    if (const QString error = Parse(args, parsed); !error.isEmpty()) {
        return Usage_Error(Command, error);
    }
    const QString project = QDir(parsed.Project).absolutePath();
    const QString exe_path = QCoreApplication::applicationDirPath();

    Print_Out(QStringLiteral("Compiling %1\n").arg(Native(project)));
    const Compiled_Banks banks = Build_Banks(project);
    Save_Banks(project, banks);
    Print_Out(QStringLiteral("Wrote %1 (%2 bytes) and %3 (%4 bytes)\n")
                  .arg(Native(Bank1_Path(project)))
                  .arg(banks.Bank1.size())
                  .arg(Native(Bank2_Path(project)))
                  .arg(banks.Bank2.size()));

    Print_Out(QStringLiteral("Checking that %1 answers ICMP echo\n").arg(parsed.Address));
    System_Clock clock;
    System_Echo_Client echo(clock);
    int ping_res = 0;
    QString echo_error;
    if (!Send_Ping(parsed.Address, echo, clock, ping_res, &echo_error)) {
        if (ping_res == 2) {
            return Fail(English_Default_Text(1036)); // "Device Not Found!"
        }
        return Fail(QStringLiteral("%1 (%2)").arg(English_Default_Text(1037),
                                                  echo_error)); // "Error!!! Check the Ip Address"
    }
    Print_Out(QStringLiteral("%1 answers\n").arg(parsed.Address));

    const QString parameter_file = Ethernet_Update_File(exe_path);
    Write_Ethernet_Update_File(parameter_file, {parsed.Address, parsed.Item, parsed.Read_Back,
                                                QDir(exe_path).filePath(QStringLiteral("MASTER")), project});
    Print_Out(QStringLiteral("Wrote %1\n").arg(Native(parameter_file)));

    const QString updater = Updater_Program(exe_path);
    Print_Out(QStringLiteral("Running %1 and waiting for it to end (at most %2 seconds)\n")
                  .arg(Native(updater))
                  .arg(std::chrono::duration_cast<std::chrono::seconds>(Program_Wait_Limit).count()));
    // What was printed comes before anything the updater writes to the same output.
    std::fflush(stdout);
    const Program_Run run = Run_Program(updater, QString(), false, Program_Wait_Limit, clock);
    if (const QString problem = Updater_Problem(updater, run, Program_Wait_Limit); !problem.isEmpty()) {
        return Fail(problem);
    }
    Print_Out(QStringLiteral("The updater ended with status 0\n"));
    return Exit_Success;
}

} // namespace quillan::cli
