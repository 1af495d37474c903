/*
 * Runs the twin as a Qt event-loop program. It checks the output and recording files, wires the
 * model's sinks to a bus log, a CAN link and the broker link, and then connects to the broker; the
 * bus clock starts only on the first broker connection. Twin time comes from an anchor pair (twin
 * time and steady time) scaled by a rate, or, while a recording plays at speed 0, from the frames'
 * own timestamps. Timers drive the model: a 5 ms tick advances it, a single-shot feed timer plays
 * the recording, a one-second status timer prints counts and flushes the bus log, and a 20 ms
 * check turns a signal into an orderly stop. Parse_Run_Options turns the command line into the
 * options that Run_Twin takes.
 */
#include "twin_runner.h"

#include "can_link.h"
#include "mqtt_link.h"
#include "twin_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>

namespace quillan::twin {

namespace {

// Set only by the signal handler and polled by Stop_Check_ every 20 ms, so the handler does
// nothing beyond one sig_atomic_t write.
volatile std::sig_atomic_t Stop_Requested = 0;

// Installed for SIGINT and SIGTERM; it only raises the flag and leaves the real stop to the event
// loop.
extern "C" void On_Stop_Signal(int) {
    Stop_Requested = 1;
}

// Monotonic microseconds with an arbitrary epoch, so the value is only ever compared with
// Anchor_Steady_ to measure elapsed time.
std::int64_t Steady_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Microseconds since 1970 from the system clock; it seeds the twin clock when no recording
// supplies a first timestamp.
std::int64_t Wall_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Print(const QString& line) {
    // Flushed after every line so status output shows at once even when stdout is a pipe.
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

// A file the twin writes must be a regular file where it is named, or not exist yet: a link, a device,
// a pipe or a folder in its place is refused.
QString Output_Path_Problem(const QString& path) {
    const QFileInfo info(path);
    // Checked first because QFileInfo's exists and isFile follow links, so a link to a regular
    // file would otherwise pass.
    if (info.isSymLink()) {
        return QStringLiteral("%1 is a symbolic link").arg(QDir::toNativeSeparators(path));
    }
    if (info.exists() && !info.isFile()) {
        return QStringLiteral("%1 is not a regular file").arg(QDir::toNativeSeparators(path));
    }
    // An empty string means no problem, which includes a path that does not exist yet.
    return {};
}

// The twin itself: owns the model, the broker link, the bus and the clock.
class Twin_Run {
public:
    // Mqtt_ takes Model_.Config() rather than config; this relies on Model_ being declared, and so
    // constructed, before Mqtt_.
    Twin_Run(const Twin_Config& config, const Run_Options& options)
        : Options_(options), Model_(config),
          Mqtt_(Model_.Config(), options.Broker_Host, options.Broker_Port) {}

    int Start();

private:
    // For example, with the anchor at T, 2,000,000 µs of steady time since the anchor and Rate_ 4,
    // the twin time is T + 8,000,000 µs.
    std::int64_t Now() const {
        if (Fast_Feeding_) {
            return Fast_Now_;
        }
        return Anchor_Twin_ +
               static_cast<std::int64_t>(static_cast<double>(Steady_us() - Anchor_Steady_) * Rate_);
    }
    void Begin_Bus();
    void Feed();
    bool Read_Next_Frame();
    void Log_Ended();
    void Status(bool final_line);
    void Stop();
    void Flush_Bus_Out();

    Run_Options Options_;
    Twin_Model Model_;
    Mqtt_Link Mqtt_;
    // Null without --can, in which case Frame_Out only writes the bus log.
    std::unique_ptr<Can_Link> Can_;
    QFile Log_;
    QFile Bus_Out_;
    QByteArray Bus_Out_Buffer_;
    // Written into every bus-log line; replaced by the CAN link's interface name once one opens.
    QByteArray Interface_ = QByteArrayLiteral("twin");
    QTimer Feed_Timer_;
    QTimer Tick_;
    QTimer Status_Timer_;
    QTimer Stop_Check_;
    QTimer End_Timer_;

    bool Started_ = false;
    // True only while a recording plays at speed 0; Now() then returns Fast_Now_, and the tick
    // leaves the model to Feed.
    bool Fast_Feeding_ = false;
    bool Log_Done_ = false;
    // Highest recording timestamp seen so far while fast feeding; it never moves backwards.
    std::int64_t Fast_Now_ = 0;
    std::int64_t Anchor_Twin_ = 0;
    std::int64_t Anchor_Steady_ = 0;
    double Rate_ = 1.0;
    bool Seen_Time_ = false;

    // The next recorded frame, read but not yet given to the model; it survives between Feed calls
    // while it waits for its time.
    std::optional<Can_Frame> Pending_;
    std::int64_t Log_Lines_ = 0;
    // Every damaged line is counted, but only the first five are printed.
    std::int64_t Damaged_Lines_ = 0;
    std::int64_t Not_Sent_ = 0;
    QByteArray Line_;
};

// Any setup failure returns 1 before the event loop starts; otherwise the result is what exec
// returns, which is 0 after Stop.
int Twin_Run::Start() {
    if (!Options_.Bus_Out.isEmpty()) {
        const QString problem = Output_Path_Problem(Options_.Bus_Out);
        Bus_Out_.setFileName(Options_.Bus_Out);
        // Because of the short circuit, a refused path is never opened, so it is never truncated;
        // the path problem takes precedence in the message.
        if (!problem.isEmpty() || !Bus_Out_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "quillan-twin: cannot write the bus log: %s\n",
                         qPrintable(problem.isEmpty() ? Bus_Out_.errorString() : problem));
            return 1;
        }
    }
    if (!Options_.Bus_Log.isEmpty()) {
        const QFileInfo info(Options_.Bus_Log);
        Log_.setFileName(Options_.Bus_Log);
        // A missing file reports the open error, while a folder or device in its place reports the
        // fixed reason.
        if (!info.isFile() || !Log_.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "quillan-twin: cannot read the recording %s: %s\n",
                         qPrintable(QDir::toNativeSeparators(Options_.Bus_Log)),
                         info.exists() && !info.isFile() ? "it is not a regular file"
                                                         : qPrintable(Log_.errorString()));
            return 1;
        }
    }

    // Lines are buffered and written once the buffer passes 64 KiB, on each status tick, or on
    // stop, rather than once per frame.
    Model_.Frame_Out = [this](const Can_Frame& frame) {
        if (Bus_Out_.isOpen()) {
            Bus_Out_Buffer_ += Candump_Log_Line(frame, Interface_);
            Bus_Out_Buffer_ += '\n';
            if (Bus_Out_Buffer_.size() > 65536) {
                Flush_Bus_Out();
            }
        }
        if (Can_) {
            Can_->Send(frame);
        }
    };
    Model_.Publish = [this](const Publish_Message& message) {
        // A false return from the broker link counts as a publish not sent; the message is still
        // printed when verbose.
        if (!Mqtt_.Publish(message.Topic_Name, message.Payload, message.QoS, message.Retained)) {
            ++Not_Sent_;
        }
        if (Options_.Verbose) {
            Print(QStringLiteral("publish %1: %2")
                      .arg(QString::fromUtf8(message.Topic_Name), QString::fromUtf8(message.Payload)));
        }
    };
    Model_.Refused = [this](const QByteArray& topic, const QString& why) {
        if (Options_.Verbose) {
            Print(QStringLiteral("refused a message on %1: %2").arg(QString::fromUtf8(topic), why));
        }
    };
    Mqtt_.Report = [](const QString& line) { Print(line); };
    Mqtt_.On_Message = [this](const QByteArray& topic, const QByteArray& payload) {
        Model_.Message_In(topic, payload, Now());
    };
    // Only the first connection starts the bus; later reconnections leave the clock and the
    // recording where they are.
    Mqtt_.On_Connected = [this] {
        if (!Started_) {
            Begin_Bus();
        }
    };
    if (const QString problem = Mqtt_.Prepare(); !problem.isEmpty()) {
        std::fprintf(stderr, "quillan-twin: %s\n", qPrintable(problem));
        return 1;
    }

    if (!Options_.Can.isEmpty()) {
        Can_ = std::make_unique<Can_Link>();
        Can_->Report = [](const QString& line) { Print(line); };
        Can_->Received = [this](const Can_Frame& frame) {
            // Frames that arrive before the broker connection are dropped, because the model's
            // clocks have not been started.
            if (Started_) {
                Model_.Frame_In(frame, Now());
            }
        };
        if (const QString problem = Can_->Open(Options_.Can, Model_.Config().Bitrate); !problem.isEmpty()) {
            std::fprintf(stderr, "quillan-twin: %s\n", qPrintable(problem));
            return 1;
        }
        Interface_ = Can_->Interface_Name();
    }

    std::signal(SIGINT, On_Stop_Signal);
    std::signal(SIGTERM, On_Stop_Signal);
    QObject::connect(&Stop_Check_, &QTimer::timeout, &Stop_Check_, [this] {
        if (Stop_Requested != 0) {
            Stop();
        }
    });
    Stop_Check_.start(20);
    if (Options_.For_Seconds) {
        End_Timer_.setSingleShot(true);
        QObject::connect(&End_Timer_, &QTimer::timeout, &End_Timer_, [this] { Stop(); });
        // --for is capped at 2e6 seconds, so at most 2,000,000,000 ms, which still fits in an int.
        End_Timer_.start(static_cast<int>(*Options_.For_Seconds * 1000));
    }
    QObject::connect(&Status_Timer_, &QTimer::timeout, &Status_Timer_, [this] {
        Status(false);
        Flush_Bus_Out();
    });
    Status_Timer_.start(1000);
    QObject::connect(&Tick_, &QTimer::timeout, &Tick_, [this] {
        // Does nothing while fast feeding, because Feed advances the model on recording time and a
        // real-time tick would mix the two clocks.
        if (Started_ && !Fast_Feeding_) {
            Model_.Advance(Now());
        }
    });
    // Single shot: each Feed call re-arms it for the next slice or for the next frame's due time.
    Feed_Timer_.setSingleShot(true);
    QObject::connect(&Feed_Timer_, &QTimer::timeout, &Feed_Timer_, [this] { Feed(); });

    Print(QStringLiteral(
              "twin of %1: %2 receive and %3 send entries, %4 publish and %5 subscribe topics; broker %6 "
              "port %7")
              .arg(QDir::toNativeSeparators(Options_.Images_Dir))
              .arg(Model_.Config().Receive.size())
              .arg(Model_.Config().Send.size())
              .arg(Model_.Config().Publish.size())
              .arg(Model_.Config().Subscribe.size())
              .arg(Options_.Broker_Host)
              .arg(Options_.Broker_Port));
    // Only the connection starts here; the bus begins later in On_Connected, through Begin_Bus.
    Mqtt_.Connect();
    return QCoreApplication::exec();
}

// The bus starts with the first connection to the broker, so that no publish of a recording is lost.
void Twin_Run::Begin_Bus() {
    // Without a recording, the clock starts at wall time with rate 1. With one, it starts at the
    // first frame's timestamp and either runs scaled by --speed or, at speed 0, follows the
    // frames.
    Started_ = true;
    Anchor_Steady_ = Steady_us();
    Anchor_Twin_ = Wall_us();
    Rate_ = 1.0;
    if (Log_.isOpen()) {
        // If the first frame has no timestamp, the anchor stays at wall time. If the recording
        // holds no frame, Pending_ stays empty and the first Feed call ends the recording.
        if (Read_Next_Frame() && Pending_->Time_us) {
            Anchor_Twin_ = *Pending_->Time_us;
        }
        if (Options_.Speed > 0) {
            Rate_ = Options_.Speed;
        } else {
            Fast_Feeding_ = true;
            Fast_Now_ = Anchor_Twin_;
        }
    }
    // The model's send timers, time-outs and poll therefore count from the recording's first
    // timestamp when there is one.
    Model_.Start(Anchor_Twin_);
    Tick_.start(5);
    if (Log_.isOpen()) {
        Feed_Timer_.start(0);
    }
}

// Reads lines until one parses as a frame and leaves that frame in Pending_. Returns false at end
// of file or on a read error. Damaged lines are counted, and lines of any other kind are skipped
// silently.
bool Twin_Run::Read_Next_Frame() {
    Pending_.reset();
    Can_Frame frame;
    while (true) {
        // readLine stores at most 4095 bytes plus a terminating zero, so a longer line comes back
        // over several reads.
        Line_.resize(4096);
        const qint64 size = Log_.readLine(Line_.data(), Line_.size());
        // 0 means end of file and -1 means an error; both end the recording.
        if (size <= 0) {
            return false;
        }
        ++Log_Lines_;
        const char* begin = Line_.constData();
        const char* end = begin + size;
        // Strips both CR and LF, so files with CRLF line endings parse the same.
        while (end > begin && (end[-1] == '\n' || end[-1] == '\r')) {
            --end;
        }
        const Candump_Line kind = Parse_Candump_Line(begin, end, frame);
        if (kind == Candump_Line::Frame) {
            Pending_ = frame;
            return true;
        }
        if (kind == Candump_Line::Damaged) {
            if (++Damaged_Lines_ <= 5) {
                Print(QStringLiteral("recording line %1 is no CAN frame; skipped").arg(Log_Lines_));
            }
        }
    }
}

void Twin_Run::Feed() {
    if (Fast_Feeding_) {
        // A slice at a time, so that the broker's socket is served between slices, and none while the
        // last slice's publishes still wait for the socket.
        if (Mqtt_.Backlog()) {
            Feed_Timer_.start(0);
            return;
        }
        // Up to 256 frames per slice. Before each frame, the model is advanced to the recording
        // clock so that time-outs and send timers due before it run first.
        for (int count = 0; count < 256; ++count) {
            if (!Pending_ && !Read_Next_Frame()) {
                Log_Ended();
                return;
            }
            const Can_Frame frame = *Pending_;
            Pending_.reset();
            if (frame.Time_us) {
                // The max keeps the clock monotonic when timestamps step backwards, while the
                // frame itself is still handed over with its own timestamp.
                Fast_Now_ = std::max(Fast_Now_, *frame.Time_us);
            }
            Model_.Advance(Fast_Now_);
            // A frame without a timestamp takes the current twin time.
            Model_.Frame_In(frame, frame.Time_us.value_or(Fast_Now_));
        }
        Feed_Timer_.start(0);
        return;
    }
    while (true) {
        if (!Pending_ && !Read_Next_Frame()) {
            Log_Ended();
            return;
        }
        const std::int64_t now = Now();
        // A frame that is ahead of the clock waits for the scaled difference. For example, 500,000
        // µs ahead at rate 2 gives 250 ms and a 251 ms timer; the +1 avoids waking just short of
        // the due time. The 60 s cap makes a long gap get rechecked.
        if (Pending_->Time_us && *Pending_->Time_us > now) {
            const double wait_ms = static_cast<double>(*Pending_->Time_us - now) / Rate_ / 1000.0;
            Feed_Timer_.start(static_cast<int>(std::min(wait_ms, 60000.0)) + 1);
            return;
        }
        const Can_Frame frame = *Pending_;
        Pending_.reset();
        // Advance runs before Frame_In, with the same ordering as the fast path.
        Model_.Advance(now);
        Model_.Frame_In(frame, frame.Time_us.value_or(now));
    }
}

void Twin_Run::Log_Ended() {
    if (Log_Done_) {
        return;
    }
    Log_Done_ = true;
    // The clock runs on from the end of the recording, at the recording's pace (real time after --speed 0).
    Anchor_Twin_ = Now();
    Anchor_Steady_ = Steady_us();
    Rate_ = Options_.Speed > 0 ? Options_.Speed : 1.0;
    Fast_Feeding_ = false;
    Print(QStringLiteral("recording played: %1 lines, %2 frames in, %3 damaged lines")
              .arg(Log_Lines_)
              .arg(Model_.Counts().Frames_In)
              .arg(Damaged_Lines_));
}

void Twin_Run::Status(bool final_line) {
    const Twin_Counts& c = Model_.Counts();
    Print(QStringLiteral(
              "%1frames in %2, frames out %3, publishes %4 (%5 not sent), messages in %6, refusals %7; "
              "broker %8")
              .arg(final_line ? QStringLiteral("stopped: ") : QString())
              .arg(c.Frames_In)
              .arg(c.Frames_Out)
              .arg(c.Publishes)
              .arg(Not_Sent_)
              .arg(c.Messages_In)
              .arg(c.Refusals)
              .arg(Mqtt_.Connected() ? QStringLiteral("connected") : QStringLiteral("not connected")));
}

void Twin_Run::Flush_Bus_Out() {
    if (Bus_Out_.isOpen() && !Bus_Out_Buffer_.isEmpty()) {
        Bus_Out_.write(Bus_Out_Buffer_);
        Bus_Out_.flush();
        Bus_Out_Buffer_.clear();
    }
}

// Timers stop first so that no feed or tick runs while the broker link disconnects; the bus log is
// flushed and closed before the final status line, and exit(0) makes exec in Start return 0.
void Twin_Run::Stop() {
    Stop_Check_.stop();
    Feed_Timer_.stop();
    Tick_.stop();
    Status_Timer_.stop();
    Flush_Bus_Out();
    Bus_Out_.close();
    Mqtt_.Disconnect(2000);
    Status(true);
    QCoreApplication::exit(0);
}

bool Parse_Host_Port(const QString& text, QString& host, int& port) {
    // Splits at the last colon so that a bracketed IPv6 host works: "[::1]:1883" gives host "::1"
    // and port 1883. A colon at index 0 or no colon at all is refused.
    qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0) {
        return false;
    }
    host = text.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']')) {
        host = host.mid(1, host.size() - 2);
    }
    bool ok = false;
    port = text.mid(colon + 1).toInt(&ok);
    return ok && port > 0 && port <= 65535 && !host.isEmpty();
}

} // namespace

// Returns the options, or nullopt with problem set. The first bare argument is the images folder;
// a second bare argument or an unknown "--" option is refused. Afterwards, exactly one of
// --bus-log and --can must be given, and --speed only goes with --bus-log.
std::optional<Run_Options> Parse_Run_Options(const QStringList& args, QString& problem) {
    Run_Options options;
    bool speed_given = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool takes_value = arg == u"--broker" || arg == u"--bus-log" || arg == u"--speed" ||
                                 arg == u"--can" || arg == u"--bus-out" || arg == u"--for";
        // Checked before args[++i] so a trailing option never reads past the list.
        if (takes_value && i + 1 >= args.size()) {
            problem = QStringLiteral("%1 needs a value").arg(arg);
            return std::nullopt;
        }
        if (arg == u"--broker") {
            if (!Parse_Host_Port(args[++i], options.Broker_Host, options.Broker_Port)) {
                problem = QStringLiteral("--broker takes HOST:PORT, not \"%1\"").arg(args[i]);
                return std::nullopt;
            }
        } else if (arg == u"--bus-log") {
            options.Bus_Log = args[++i];
        } else if (arg == u"--speed") {
            bool ok = false;
            options.Speed = args[++i].toDouble(&ok);
            // The negated comparison also rejects NaN, which fails every comparison.
            if (!ok || !(options.Speed >= 0) || options.Speed > 1e6) {
                problem = QStringLiteral("--speed takes a factor of 0 or more, not \"%1\"").arg(args[i]);
                return std::nullopt;
            }
            speed_given = true;
        } else if (arg == u"--can") {
            options.Can = args[++i];
        } else if (arg == u"--bus-out") {
            options.Bus_Out = args[++i];
        } else if (arg == u"--for") {
            bool ok = false;
            const double seconds = args[++i].toDouble(&ok);
            if (!ok || !(seconds > 0) || seconds > 2e6) {
                problem = QStringLiteral("--for takes a number of seconds above 0, not \"%1\"").arg(args[i]);
                return std::nullopt;
            }
            options.For_Seconds = seconds;
        } else if (arg == u"--verbose") {
            options.Verbose = true;
        } else if (arg.startsWith(u"--") || !options.Images_Dir.isEmpty()) {
            problem = QStringLiteral("unknown argument \"%1\"").arg(arg);
            return std::nullopt;
        } else {
            options.Images_Dir = arg;
        }
    }
    if (options.Images_Dir.isEmpty()) {
        problem = QStringLiteral("the folder of bank1.bin and bank2.bin is missing");
    } else if (options.Bus_Log.isEmpty() == options.Can.isEmpty()) {
        problem = QStringLiteral("give either --bus-log FILE or --can PLUGIN:INTERFACE");
    } else if (speed_given && options.Bus_Log.isEmpty()) {
        problem = QStringLiteral("--speed goes with --bus-log");
    }
    if (!problem.isEmpty()) {
        return std::nullopt;
    }
    return options;
}

int Run_Twin(const Twin_Config& config, const Run_Options& options) {
    // Lives on the stack for the whole run, since Start returns only after the event loop ends.
    Twin_Run run(config, options);
    return run.Start();
}

} // namespace quillan::twin
