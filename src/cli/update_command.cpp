// quillan-cli update PROJECT_DIR --ip ADDRESS [--item 0|1|2] [--read-back]: the device update of Step 6
// without the window.

#include "cli_output.h"
#include "core/base/clock.h"
#include "core/localisation/text_table.h"
#include "core/shell/program_start.h"
#include "core/shell/start_up.h"
#include "core/update/echo_client.h"
#include "core/update/ping_command.h"
#include "core/update/update_sequence.h"
#include "core/update/updater_parameters.h"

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

// Prints each step on standard output as it begins and ends, warnings and the reason of a failure on
// standard error.
class Cli_Update_Observer final : public Update_Observer {
public:
    void Step_Begun(Update_Step /*step*/, const QString& status) override {
        Print_Out(status + u'\n');
        // What was printed comes before anything the updater writes to the same output.
        std::fflush(stdout);
    }
    void Step_Done(Update_Step /*step*/, const QString& result) override { Print_Out(result + u'\n'); }
    void Warning(const QString& text) override {
        Print_Err(QStringLiteral("quillan-cli update: warning: %1\n").arg(text));
    }
    void Ended(const Update_Report& report) override {
        if (report.End != Update_End::Done) {
            Print_Err(QStringLiteral("quillan-cli update: %1\n").arg(report.Message));
        }
    }
};

} // namespace

// Checks every row the compile takes as its editor does, compiles and saves the banks, checks with ICMP
// echo (or the system's ping) that the address answers, writes Ethernet_Update.xml beside this program
// and runs the updater beside it, waiting for its end. Prints each step. Exit 0 when the updater ended
// with status 0, 1 with the reason for anything else, 2 for a usage error.
int Run_Update(const QStringList& args) {
    Update_Arguments parsed;
    if (const QString error = Parse(args, parsed); !error.isEmpty()) {
        return Usage_Error(Command, error);
    }
    const QString project = QDir(parsed.Project).absolutePath();
    const QString exe_path = QCoreApplication::applicationDirPath();
    const Text_Table texts; // the English texts
    Cli_Update_Observer observer;
    if (Prepare_Update(project, texts, observer).End != Update_End::Done) {
        return Exit_Failure;
    }
    System_Clock clock;
    System_Echo_Client echo(clock);
    System_Ping_Command ping;
    System_Program_Starter starter;
    Update_Means means{texts, echo, ping, clock, starter, Program_Wait_Limit};
    int ping_res = 0;
    const Update_Choice choice{parsed.Address, parsed.Item, parsed.Read_Back,
                               QDir(exe_path).filePath(Master_Folder_Name.toString()), project};
    return Deliver_Update(choice, exe_path, means, observer, ping_res).End == Update_End::Done ? Exit_Success
                                                                                               : Exit_Failure;
}

} // namespace quillan::cli
