// One million recorded frames through the twin to a mosquitto on loopback, with Time_Poll 0 so that every
// frame publishes: frames per second from the first frame read to the last publish received, and the
// time from a frame's arrival to its publish reaching a subscriber on the same broker (median and 99th
// percentile). The recording is read as the twin reads it (line by line, a slice of frames per turn of
// the event loop), the model and the MQTT client are the twin's own. Run by hand:
//   build/bin/twin_bench

#include "../twin_fixture.h"
#include "mqtt_link.h"
#include "twin_model.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <mosquitto.h>

namespace {

using namespace quillan;
using namespace quillan::twin;

// Sizes both the recording and the receipt table; a received index outside 0 to Frame_Count - 1 is
// ignored.
constexpr int Frame_Count = 1'000'000;
constexpr int Slice = 256; // frames between turns of the event loop, as the twin feeds a recording

// Monotonic nanoseconds used by both the feeding loop and the watcher's callback, so arrival and
// receipt times subtract directly.
std::int64_t Steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Written by the watcher's network thread and read by the benchmark thread, hence atomics; At[i]
// stays 0 until the publish for frame i arrives, which is how missing frames are told apart later.
struct Receipts {
    std::vector<std::atomic<std::int64_t>> At = std::vector<std::atomic<std::int64_t>>(Frame_Count);
    std::atomic<int> Count{0};
    std::atomic<bool> Subscribed{false};
};

// The payload is parsed as a decimal frame number, and text that does not parse is skipped. The
// release increment of Count pairs with the acquire loads in the benchmark.
void On_Message(mosquitto*, void* data, const mosquitto_message* message) {
    auto* receipts = static_cast<Receipts*>(data);
    const QByteArray payload(static_cast<const char*>(message->payload), message->payloadlen);
    bool ok = false;
    const int index = payload.toInt(&ok);
    if (ok && index >= 0 && index < Frame_Count) {
        receipts->At[static_cast<std::size_t>(index)].store(Steady_ns(), std::memory_order_relaxed);
        receipts->Count.fetch_add(1, std::memory_order_release);
    }
}

void On_Subscribe(mosquitto*, void* data, int, int, const int*) {
    static_cast<Receipts*>(data)->Subscribed = true;
}

void BM_Twin_Million_Frames_To_Broker(benchmark::State& state) {
    QTemporaryDir dir;
    const QString program = QStandardPaths::findExecutable(
        QStringLiteral("mosquitto"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    if (program.isEmpty()) {
        state.SkipWithError("mosquitto is not installed");
        return;
    }
    // Listening on port 0 lets the system pick a free port; the probe closes when its scope ends,
    // leaving the port for mosquitto to bind.
    int port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    QFile conf(dir.filePath(QStringLiteral("mosquitto.conf")));
    conf.open(QIODevice::WriteOnly);
    conf.write(
        QStringLiteral("listener %1 127.0.0.1\nallow_anonymous true\npersistence false\nlog_dest none\n"
                       "user root\n")
            .arg(port)
            .toUtf8());
    conf.close();
    QProcess broker;
    broker.start(program, {QStringLiteral("-c"), conf.fileName()});
    // Polls for up to 100 tries of at most about 150 ms each until the broker accepts connections.
    for (int i = 0; i < 100; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        if (socket.waitForConnected(100)) {
            break;
        }
        QThread::msleep(50);
    }

    // One receive rule and one INT topic over its first four bytes, which carry the frame's number.
    twin::test::Twin_Project project;
    project.Receive = {twin::test::Receive_Row(QStringLiteral("127250"), QStringLiteral("3"), 0, 8)};
    project.Publish = {twin::test::Topic_Row(QStringLiteral("bench/n"), QStringLiteral("Int"), 4, 0,
                                             QStringLiteral("$VALUE$"))};
    const Twin_Config config = project.Config();

    const QString recording_path = dir.filePath(QStringLiteral("million.log"));
    {
        QFile recording(recording_path);
        recording.open(QIODevice::WriteOnly);
        QByteArray text;
        // About 45 bytes per candump line, reserved so the million lines are built without
        // repeated reallocation.
        text.reserve(Frame_Count * 45);
        for (int i = 0; i < Frame_Count; ++i) {
            Can_Frame frame;
            // The 29-bit NMEA 2000 identifier puts 2 in the priority bits, 127250 in the PGN bits
            // and 3 as source address, the same PGN and source as the receive rule above.
            frame.Id = (2u << 26) | (127250u << 8) | 3u;
            frame.Length = 8;
            for (int b = 0; b < 4; ++b) {
                // Bytes 0 to 3 hold i with the lowest byte first: frame 258 carries 2, 1, 0, 0.
                frame.Data[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(i >> (8 * b));
            }
            // Timestamps lie 1 ms apart from the same start later given to model.Start.
            frame.Time_us = std::int64_t{1'767'225'600'000'000} + i * 1000;
            text += Candump_Log_Line(frame, "can0") + '\n';
        }
        recording.write(text);
    }

    Receipts receipts;
    // After mosquitto_loop_start the watcher runs its network loop on its own thread; waiting for
    // Subscribed ensures no publish goes out before the subscription stands.
    mosquitto* watcher = mosquitto_new(nullptr, true, &receipts);
    mosquitto_message_callback_set(watcher, On_Message);
    mosquitto_subscribe_callback_set(watcher, On_Subscribe);
    mosquitto_connect(watcher, "127.0.0.1", port, 60);
    mosquitto_subscribe(watcher, nullptr, "bench/n", 0);
    mosquitto_loop_start(watcher);
    while (!receipts.Subscribed) {
        QThread::msleep(10);
    }

    const std::int64_t pace = state.range(0); // frames per second; 0: as fast as the broker takes them
    for (auto _ : state) {
        Twin_Model model(config);
        Mqtt_Link link(model.Config(), QStringLiteral("127.0.0.1"), port);
        bool connected = false;
        link.On_Connected = [&] { connected = true; };
        link.Prepare();
        link.Connect();
        while (!connected) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        std::vector<std::int64_t> arrival(Frame_Count);
        int index = 0;
        model.Publish = [&](const Publish_Message& m) {
            link.Publish(m.Topic_Name, m.Payload, m.QoS, m.Retained);
        };
        model.Start(std::int64_t{1'767'225'600'000'000});

        QFile recording(recording_path);
        recording.open(QIODevice::ReadOnly);
        // Each readLine stores at most 4095 bytes plus a terminating zero in this buffer.
        QByteArray line(4096, '\0');
        const std::int64_t start = Steady_ns();
        Can_Frame frame;
        while (true) {
            const qint64 size = recording.readLine(line.data(), line.size());
            if (size <= 0) {
                break;
            }
            // size - 1 leaves the trailing newline out of the parsed range.
            const char* end = line.constData() + size - 1;
            if (Parse_Candump_Line(line.constData(), end, frame) != Candump_Line::Frame) {
                continue;
            }
            if (pace > 0) {
                // The recording's frames at a fixed rate, the event loop served while waiting.
                const std::int64_t due = start + static_cast<std::int64_t>(index) * 1'000'000'000 / pace;
                while (Steady_ns() < due) {
                    QCoreApplication::processEvents();
                }
            }
            // Arrival is stamped after any pacing wait, so latency counts from when the frame is
            // handed to the model.
            arrival[static_cast<std::size_t>(index)] = Steady_ns();
            model.Advance(*frame.Time_us);
            model.Frame_In(frame, *frame.Time_us);
            // Every 256 frames the event loop runs at least once and keeps running while the link
            // reports a backlog, so reading pauses until queued publishes have gone out.
            if (++index % Slice == 0) {
                do {
                    QCoreApplication::processEvents();
                } while (link.Backlog());
            }
        }
        const std::int64_t fed = Steady_ns();
        // Gives the broker up to 60 seconds after the last frame to deliver the rest; any
        // shortfall shows in the received counter.
        while (receipts.Count.load(std::memory_order_acquire) < Frame_Count &&
               Steady_ns() - fed < 60'000'000'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        const int received = receipts.Count.load(std::memory_order_acquire);
        std::int64_t last = 0;
        std::vector<double> latency_ms;
        latency_ms.reserve(static_cast<std::size_t>(received));
        for (int i = 0; i < Frame_Count; ++i) {
            const std::int64_t at = receipts.At[static_cast<std::size_t>(i)].load(std::memory_order_relaxed);
            if (at != 0) {
                last = std::max(last, at);
                latency_ms.push_back(static_cast<double>(at - arrival[static_cast<std::size_t>(i)]) / 1e6);
            }
        }
        std::sort(latency_ms.begin(), latency_ms.end());
        // Elapsed time runs from the first read to the latest receipt and is also the manually
        // reported iteration time.
        const double seconds = static_cast<double>(last - start) / 1e9;
        state.SetIterationTime(seconds);
        state.counters["frames_per_s"] = static_cast<double>(Frame_Count) / seconds;
        state.counters["received"] = received;
        // Median and 99th percentile are taken by index in the sorted list, and are -1 when
        // nothing arrived: with all 1,000,000 received, p99 is element 990000.
        state.counters["median_ms"] = latency_ms.empty() ? -1 : latency_ms[latency_ms.size() / 2];
        state.counters["p99_ms"] = latency_ms.empty() ? -1 : latency_ms[latency_ms.size() * 99 / 100];
        link.Disconnect(2000);
    }
    mosquitto_disconnect(watcher);
    mosquitto_loop_stop(watcher, false);
    mosquitto_destroy(watcher);
    broker.terminate();
    broker.waitForFinished(3000);
}
// Runs unpaced and at 20000 and 95000 frames per second, one iteration each, timed by
// SetIterationTime rather than the wall clock.
BENCHMARK(BM_Twin_Million_Frames_To_Broker)
    ->Arg(0)
    ->Arg(20'000)
    ->Arg(95'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

// QCoreApplication gives the processEvents calls and the link an event loop to run on.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
