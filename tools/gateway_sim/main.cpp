// quillan-gateway-sim [--address A.B.C.D] [--memory-dir DIR] [--drop-percent N] [--corrupt-read-back]
//                     [--silent] [--help]
// Plays the gateway's boot loader on loopback: takes update requests on port 2008 at its address,
// answers from port 2007, keeps the device memory and, on SIGINT or SIGTERM, saves firmware.bin,
// bank1.bin and bank2.bin into the memory folder and exits 0.

#include "core/base/file_write.h"
#include "core/base/project_error.h"
#include "core/update/gateway_memory.h"
#include "core/update/update_protocol.h"
#include "core/update/update_transfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>
#include <csignal>
#include <cstdio>
#include <random>

namespace {

// Written only by the signal handler and polled by the stop timer. A volatile sig_atomic_t is the
// kind of object a handler may write portably.
volatile std::sig_atomic_t Stop_Requested = 0;

// Only sets the flag, because Qt calls are not safe inside a signal handler.
extern "C" void On_Stop_Signal(int) {
    Stop_Requested = 1;
}

// Requests are read on 2008 and answers are sent from a socket bound to 2007, so replies reach the
// sender with 2007 as their source port.
constexpr quint16 Request_Port = 2008;
constexpr quint16 Answer_Port = 2007;

struct Options {
    QHostAddress Address{QStringLiteral("127.0.0.1")};
    QString Memory_Dir = QStringLiteral(".");
    int Drop_Percent = 0;
    bool Corrupt_Read_Back = false;
    bool Silent = false;
    bool Help = false;
};

// Flushes after every line so a reader on a pipe, such as a test waiting for "listening", sees
// each line at once.
void Print(const QString& line) {
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

constexpr const char* Usage_Line = "usage: quillan-gateway-sim [--address A.B.C.D] [--memory-dir DIR] "
                                   "[--drop-percent N] [--corrupt-read-back] [--silent] [--help]\n";

// Exits with 2 for a bad command line, kept apart from 1 for a socket or save failure.
int Usage(const QString& problem) {
    std::fprintf(stderr, "quillan-gateway-sim: %s\n%s", qPrintable(problem), Usage_Line);
    return 2;
}

// --help: what the simulator does and takes, on standard output.
int Help() {
    std::fputs(Usage_Line, stdout);
    std::fputs("Plays the gateway's boot loader on loopback: takes update requests on port 2008 and answers\n"
               "from port 2007; on SIGINT or SIGTERM saves firmware.bin, bank1.bin and bank2.bin into the\n"
               "memory folder and exits 0.\n"
               "  --address A.B.C.D    IPv4 loopback address to listen on (default 127.0.0.1)\n"
               "  --memory-dir DIR     folder for the saved memory (default: the current folder)\n"
               "  --drop-percent N     drop N percent of requests and answers at random (0 to 100)\n"
               "  --corrupt-read-back  change one byte of every read-back answer\n"
               "  --silent             answer nothing\n"
               "  --help, -h           show this text and exit\n",
               stdout);
    std::fflush(stdout);
    return 0;
}

// Starts at index 1 to skip the program name. It returns the first problem found, or an empty text
// on success. --help ends parsing at once, so arguments after it are not checked.
QString Parse(const QStringList& args, Options& options) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool takes_value = arg == u"--address" || arg == u"--memory-dir" || arg == u"--drop-percent";
        // Checked before the ++i below, so the value read there always exists.
        if (takes_value && i + 1 >= args.size()) {
            return QStringLiteral("%1 needs a value").arg(arg);
        }
        if (arg == u"--address") {
            const QString value = args[++i];
            if (!options.Address.setAddress(value) ||
                options.Address.protocol() != QAbstractSocket::IPv4Protocol ||
                !options.Address.isLoopback()) {
                return QStringLiteral("--address takes an IPv4 loopback address (127.x.y.z), not \"%1\"")
                    .arg(value);
            }
        } else if (arg == u"--memory-dir") {
            options.Memory_Dir = args[++i];
        } else if (arg == u"--drop-percent") {
            bool ok = false;
            // toInt fails on text such as "ten" or "5%", which leaves ok false.
            options.Drop_Percent = args[++i].toInt(&ok);
            if (!ok || options.Drop_Percent < 0 || options.Drop_Percent > 100) {
                return QStringLiteral("--drop-percent takes a number from 0 to 100, not \"%1\"").arg(args[i]);
            }
        } else if (arg == u"--corrupt-read-back") {
            options.Corrupt_Read_Back = true;
        } else if (arg == u"--silent") {
            options.Silent = true;
        } else if (arg == u"--help" || arg == u"-h") {
            options.Help = true;
            return {};
        } else {
            return QStringLiteral("unknown argument %1").arg(arg);
        }
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
#ifdef SIGPIPE
    // A log reader that went away must not end the simulator before it has saved the memory.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    QCoreApplication app(argc, argv);
    Options options;
    if (const QString problem = Parse(app.arguments(), options); !problem.isEmpty()) {
        return Usage(problem);
    }
    if (options.Help) {
        return Help();
    }
    const QDir memory_dir(options.Memory_Dir);
    // mkpath also creates any missing parent folders.
    if (!memory_dir.exists() && !QDir().mkpath(options.Memory_Dir)) {
        return Usage(QStringLiteral("cannot create the memory folder %1")
                         .arg(QDir::toNativeSeparators(options.Memory_Dir)));
    }

    QUdpSocket requests;
    QUdpSocket answers;
    // If the first bind fails, the second is never tried, so its error text may be empty.
    if (!requests.bind(options.Address, Request_Port) || !answers.bind(options.Address, Answer_Port)) {
        std::fprintf(stderr, "quillan-gateway-sim: cannot listen on %s ports %u and %u: %s%s\n",
                     qPrintable(options.Address.toString()), Request_Port, Answer_Port,
                     qPrintable(requests.errorString()), qPrintable(answers.errorString()));
        return 1;
    }

    quillan::Gateway_Memory memory;
    // A fixed seed makes the drop pattern repeat from run to run for the same sequence of
    // datagrams.
    std::mt19937 random(0x40217U);
    std::uniform_int_distribution<int> percent(0, 99);
    // percent draws 0 to 99, so N=100 drops everything. With N=0 no number is drawn at all.
    const auto dropped = [&] { return options.Drop_Percent > 0 && percent(random) < options.Drop_Percent; };
    long long requests_taken = 0;

    QObject::connect(&requests, &QUdpSocket::readyRead, &app, [&] {
        while (requests.hasPendingDatagrams()) {
            // Reading one byte more than the largest message keeps an oversized datagram longer
            // than the limit, instead of handing the decoder a copy cut to the limit.
            const QNetworkDatagram datagram = requests.receiveDatagram(quillan::Update_Max_Message + 1);
            // Dropped and silenced datagrams are still read, so the socket's queue keeps emptying.
            if (options.Silent || dropped()) {
                continue;
            }
            QString reason;
            const std::optional<quillan::Update_Message> request =
                quillan::Decode_Update_Message(datagram.data(), &reason);
            if (!request) {
                Print(QStringLiteral("ignored a datagram from %1: %2")
                          .arg(datagram.senderAddress().toString(), reason));
                continue;
            }
            // The memory changes here even if the answer is dropped below: the request takes
            // effect, but the sender hears nothing. requests_taken counts such requests too.
            quillan::Update_Message answer = memory.Answer(*request);
            ++requests_taken;
            if (answer.Type == quillan::Update_Message_Type::Read_Data && options.Corrupt_Read_Back &&
                !answer.Data.isEmpty()) {
                // XOR with the nonzero 0x5A always changes the middle byte. For 8 data bytes that
                // is index 4; for a single byte it is that byte.
                answer.Data[answer.Data.size() / 2] =
                    static_cast<char>(answer.Data[answer.Data.size() / 2] ^ 0x5A);
            }
            if (answer.Type == quillan::Update_Message_Type::Go_To_App_Ack) {
                Print(QStringLiteral("starting the application"));
            } else if (answer.Type == quillan::Update_Message_Type::Error) {
                Print(QStringLiteral("refused a %1 at %2: %3")
                          .arg(quillan::Update_Message_Name(request->Type),
                               quillan::Hex_Address(request->Address),
                               quillan::Update_Error_Text(answer.Code)));
            }
            // A second, independent draw. With N=50, a request is answered only 0.5 × 0.5 = 25% of
            // the time.
            if (dropped()) {
                continue;
            }
            answers.writeDatagram(quillan::Encode_Update_Message(answer), datagram.senderAddress(),
                                  static_cast<quint16>(datagram.senderPort()));
        }
    });

    std::signal(SIGINT, On_Stop_Signal);
    std::signal(SIGTERM, On_Stop_Signal);
    QTimer stop_check;
    // Quitting the event loop cannot happen inside the signal handler, so this 20 ms timer notices
    // the flag and quits from the loop itself.
    QObject::connect(&stop_check, &QTimer::timeout, &app, [&app] {
        if (Stop_Requested != 0) {
            app.quit();
        }
    });
    stop_check.start(20);

    Print(QStringLiteral("gateway simulator listening on %1 port %2, answering from port %3")
              .arg(options.Address.toString())
              .arg(Request_Port)
              .arg(Answer_Port));
    // Returns once the stop timer calls quit. Only then is the memory saved.
    app.exec();

    // Each region is saved on its own; a file that cannot be written (a link in its place is refused)
    // does not keep the others from being saved.
    bool all_saved = true;
    for (const quillan::Memory_Region& region : memory.Regions()) {
        const QString path = memory_dir.filePath(region.File_Name);
        try {
            quillan::Write_File(path, region.Bytes);
            Print(QStringLiteral("saved %1 bytes from %2 to %3")
                      .arg(region.Bytes.size())
                      .arg(quillan::Hex_Address(region.Start), QDir::toNativeSeparators(path)));
        } catch (const quillan::Project_Error& error) {
            std::fprintf(stderr, "quillan-gateway-sim: %s\n", error.what());
            all_saved = false;
        }
    }
    // Exits with 1 if any region failed, after all the others have been tried. The summary line is
    // printed only when every region was saved.
    if (!all_saved) {
        return 1;
    }
    Print(QStringLiteral("%1 requests answered; stopped").arg(requests_taken));
    return 0;
}
