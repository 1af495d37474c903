// quillan-cli: the configurator's core from the command line.

#include "cli_output.h"
#include "core/base/program_version.h"
#include "core/base/project_error.h"

#include <QCoreApplication>
#include <csignal>
#include <exception>

namespace {

using namespace quillan::cli;

// Goes to standard output for --help and to standard error, with exit status 2, when no command is
// given. Each command listed here matches a branch in Run.
const QString Help_Text = QStringLiteral(
    "Usage: quillan-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  texts [--language NAME] [--language-dir DIR]\n"
    "        Print the text table as the configurator loads it at start-up: one line per entry,\n"
    "        the index, a tab and the text (backslash, tab, CR and LF written as \\\\, \\t, \\r, \\n).\n"
    "        NAME defaults to English, DIR to LANGUAGE beside this program.\n"
    "  compile PROJECT_DIR\n"
    "        Compile a configuration project into PROJECT_DIR/bin/bank1.bin and bank2.bin.\n"
    "  inspect FILE [--json]\n"
    "        Decode a parameter bank (bank1.bin) or a table bank (bank2.bin).\n"
    "  update PROJECT_DIR --ip ADDRESS [--item 0|1|2] [--read-back]\n"
    "        Compile the project, check with ICMP echo that ADDRESS answers, write Ethernet_Update.xml\n"
    "        beside this program and run the updater beside it, waiting for its end. Item 0 writes\n"
    "        firmware and configuration (the default), 1 the firmware, 2 the configuration.\n"
    "  check PROJECT_DIR\n"
    "        Check each project file as its editor does on OK: one line per file, its name, \": \" and\n"
    "        \"not present\", \"OK\", the editor's message or \"cannot be loaded\". Exit 1 when one fails.\n"
    "  pgn NUMBER|WORDS [--json]\n"
    "        Print the NMEA 2000 PGN definitions of a PGN (decimal or hexadecimal) or of the PGNs whose\n"
    "        name holds every word. Exit 1 when nothing matches.\n"
    "  lint PROJECT_DIR [--json]\n"
    "        Warn about what the editors let pass: PGNs unknown to the catalogue, frame flags or byte\n"
    "        counts that disagree with it, duplicate receive rules, topics and rules whose bytes nothing\n"
    "        fills, topics both published and subscribed. Exit 1 with warnings.\n"
    "  replay PROJECT_DIR LOGFILE [--json]\n"
    "        Replay a candump recording through the receive rules: frames, messages, placed bytes and\n"
    "        rate per rule, then the PGNs on the bus that no rule takes.\n"
    "  diff OLD NEW [--json]\n"
    "        Compare two parameter banks or two table banks field by field, texts by their content.\n"
    "        Exit 0 when they are the same, 1 when they differ, 2 when they cannot be compared.\n"
    "  map PROJECT_DIR [--svg FILE]\n"
    "        List where each rule and topic lies in the input and output data arrays, in byte order,\n"
    "        with the bytes nothing fills, nothing reads or two topics fill; --svg FILE also draws it.\n"
    "\n"
    "Options:\n"
    "  --help       Show this text.\n"
    "  --version    Show the program version.\n"
    "\n"
    "Exit status: 0 success, 1 a refused or failed operation, 2 a usage error.\n");

// Dispatches on the first argument and passes the rest to the command unchanged. Help and version
// are checked before any command, and only in first place. Whatever follows them is ignored, so
// "--help compile" prints the help.
int Run(const QStringList& arguments) {
    if (arguments.isEmpty()) {
        Print_Err(Help_Text);
        return Exit_Usage;
    }
    const QString command = arguments.front();
    const QStringList rest = arguments.mid(1);
    // -h is accepted as well as --help, but only --version shows the version.
    if (command == u"--help" || command == u"-h") {
        Print_Out(Help_Text);
        return Exit_Success;
    }
    if (command == u"--version") {
        Print_Out(QStringLiteral("quillan-cli %1\n").arg(quillan::Program_Version));
        return Exit_Success;
    }
    if (command == u"texts") {
        return Run_Texts(rest);
    }
    if (command == u"compile") {
        return Run_Compile(rest);
    }
    if (command == u"inspect") {
        return Run_Inspect(rest);
    }
    if (command == u"update") {
        return Run_Update(rest);
    }
    if (command == u"check") {
        return Run_Check(rest);
    }
    if (command == u"pgn") {
        return Run_Pgn(rest);
    }
    if (command == u"lint") {
        return Run_Lint(rest);
    }
    if (command == u"replay") {
        return Run_Replay(rest);
    }
    if (command == u"diff") {
        return Run_Diff(rest);
    }
    if (command == u"map") {
        return Run_Map(rest);
    }
    // The unknown word takes the place of the command name, e.g. "quillan-cli foo: unknown
    // command", with exit status 2.
    return Usage_Error(command, QStringLiteral("unknown command"));
}

} // namespace

int main(int argc, char** argv) {
#ifdef SIGPIPE
    // A reader that went away (quillan-cli ... | head) is a failed write like a full disk: exit status 1
    // with the reason on standard error, not death by the signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // QCoreApplication::arguments needs the application object. mid(1) drops the program name.
    QCoreApplication app(argc, argv);
    // Stays Exit_Failure when a command throws, so a caught exception ends with status 1 after its
    // message.
    int status = Exit_Failure;
    try {
        status = Run(QCoreApplication::arguments().mid(1));
    } catch (const quillan::Project_Error& error) {
        Print_Err(QStringLiteral("quillan-cli: %1\n").arg(error.Message()));
    } catch (const std::exception& error) {
        Print_Err(QStringLiteral("quillan-cli: %1\n").arg(QString::fromUtf8(error.what())));
    }
    // Runs on every path, including after an exception, so a failed write to standard output still
    // yields status 1.
    return Finish_Output(status);
}
