// Transferring a 256 KiB firmware image and both banks of a maximal project through the update protocol
// over loopback, against sending the same bytes in the same chunks through a plain UDP request-and-answer
// loop. Both answer from a thread of this process.
//
//   update_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "core/compiler/bank_compiler.h"
#include "core/update/gateway_memory.h"
#include "core/update/update_protocol.h"
#include "core/update/update_transfer.h"
#include "support/project_fixture.h"

#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <atomic>
#include <benchmark/benchmark.h>
#include <thread>

namespace {

using namespace quillan;

// Both sides bind to this IPv4 loopback address, so every datagram in the benchmarks stays on this
// host.
const QHostAddress Loopback(QStringLiteral("127.0.0.1"));

// A device answering from its own thread: the gateway's boot loader, or a plain echo of 4 bytes.
class Responder {
public:
    // Starts the serving thread and spins until it has bound both sockets, so Request_Port and
    // Answer_Port are valid as soon as construction returns.
    explicit Responder(bool protocol) : Protocol_(protocol) {
        Thread_ = std::thread([this] { Serve(); });
        while (!Ready_.load()) {
            std::this_thread::yield();
        }
    }
    // Stop_ is read between waits of at most 20 ms, so join returns shortly after the flag is set.
    ~Responder() {
        Stop_ = true;
        Thread_.join();
    }
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    quint16 Request_Port() const { return Request_Port_.load(); }
    quint16 Answer_Port() const { return Answer_Port_.load(); }

private:
    void Serve() {
        QUdpSocket requests;
        QUdpSocket answers;
        requests.bind(Loopback, 0);
        answers.bind(Loopback, 0);
        Request_Port_ = requests.localPort();
        // In echo mode the acknowledgement goes back from the request socket, so the answer port
        // is the request port; in protocol mode answers leave from the second socket.
        Answer_Port_ = Protocol_ ? answers.localPort() : requests.localPort();
        Ready_ = true;
        // One memory serves the thread's whole life, so what earlier requests wrote is still there
        // for later requests and later benchmark iterations.
        Gateway_Memory memory;
        const QByteArray ack("ack!");
        while (!Stop_.load()) {
            // Waits only when nothing is queued, and the short timeout bounds how long a stop
            // request goes unseen.
            if (!requests.hasPendingDatagrams() && !requests.waitForReadyRead(20)) {
                continue;
            }
            while (requests.hasPendingDatagrams()) {
                // Reading one byte past the largest message means an oversized datagram is not cut
                // to exactly the maximum length.
                const QNetworkDatagram d = requests.receiveDatagram(Update_Max_Message + 1);
                if (!Protocol_) {
                    requests.writeDatagram(ack, d.senderAddress(), static_cast<quint16>(d.senderPort()));
                } else if (const std::optional<Update_Message> request = Decode_Update_Message(d.data())) {
                    answers.writeDatagram(Encode_Update_Message(memory.Answer(*request)), d.senderAddress(),
                                          static_cast<quint16>(d.senderPort()));
                }
            }
        }
    }

    bool Protocol_;
    std::atomic<bool> Ready_{false};
    std::atomic<bool> Stop_{false};
    std::atomic<quint16> Request_Port_{0};
    std::atomic<quint16> Answer_Port_{0};
    std::thread Thread_;
};

// Drops every log line and progress report, so the timings include no output.
class Silent_Observer final : public Transfer_Observer {
public:
    void Log(const QString&) override {}
    void Progress(int, qint64, qint64) override {}
};

// The firmware image and the two banks of a maximal project, once per run.
const std::vector<QByteArray>& Images() {
    // Built on the first call and kept for the process; the temporary project directory is removed
    // once the banks are built.
    static const std::vector<QByteArray> images = [] {
        QTemporaryDir dir;
        test::Write_Maximal_Project(dir.path(), 64);
        const Compiled_Banks banks = Build_Banks(dir.path());
        QByteArray firmware(256 * 1024, '\0');
        for (qsizetype i = 0; i < firmware.size(); ++i) {
            // Fills the image with a changing byte pattern; for example i = 1 gives 131 >> 3 = 16.
            firmware[i] = static_cast<char>((i * 131) >> 3);
        }
        return std::vector<QByteArray>{firmware, banks.Bank1, banks.Bank2};
    }();
    return images;
}

void BM_Update_Protocol_Transfer(benchmark::State& state) {
    Responder device(true);
    Update_Plan plan;
    const std::uint32_t starts[] = {0x8000, 0x07000, 0x80000};
    // One operation per image, in the order Images() returns them: firmware, then bank 1, then
    // bank 2, each with its own start address.
    for (std::size_t i = 0; i < 3; ++i) {
        Update_Operation op;
        op.Number = static_cast<int>(i) + 1;
        op.File_Name = QStringLiteral("image%1").arg(i);
        op.Data = Images()[i];
        op.Device = Loopback;
        op.Port = device.Request_Port();
        op.Answer_Port = device.Answer_Port();
        op.Start_Address = starts[i];
        plan.Operations.push_back(op);
    }
    Silent_Observer observer;
    qint64 bytes = 0;
    for (auto _ : state) {
        // A true result ends the benchmark with an error, and the pass that failed adds no bytes.
        if (Run_Update_Plan(plan, Transfer_Settings{}, observer)) {
            state.SkipWithError("the transfer failed");
            break;
        }
        for (const QByteArray& image : Images()) {
            bytes += image.size();
        }
    }
    state.SetBytesProcessed(bytes);
}

void BM_Plain_Udp_Request_Answer(benchmark::State& state) {
    Responder device(false);
    QUdpSocket socket;
    socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0);
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const QByteArray& image : Images()) {
            // Sends the image in chunks of Update_Max_Chunk; mid returns fewer bytes for the last
            // chunk when the size is not a multiple of it.
            for (qsizetype offset = 0; offset < image.size(); offset += Update_Max_Chunk) {
                socket.writeDatagram(image.mid(offset, Update_Max_Chunk), Loopback, device.Request_Port());
                // Each chunk waits for its 4-byte acknowledgement before the next is sent, so only
                // one datagram is in flight at a time.
                while (!socket.hasPendingDatagrams()) {
                    socket.waitForReadyRead(500);
                }
                // Reads the acknowledgement and keeps the compiler from discarding the read.
                benchmark::DoNotOptimize(socket.receiveDatagram(64));
            }
            bytes += image.size();
        }
    }
    state.SetBytesProcessed(bytes);
}

BENCHMARK(BM_Plain_Udp_Request_Answer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Update_Protocol_Transfer)->Unit(benchmark::kMillisecond);

} // namespace

// The Qt application object is created before any benchmark opens a socket and lives until main
// returns.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
