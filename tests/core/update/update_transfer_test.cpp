#include "core/update/gateway_memory.h"
#include "core/update/update_protocol.h"
#include "core/update/update_transfer.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace quillan {
namespace {

using namespace std::chrono_literals;

// How the scripted device answers each request.
enum class Answer_Fault {
    None,
    From_Another_Address, // the answer port, but 127.0.0.2
    From_Another_Port,    // the device address, but the request port
    Stale_Sequence,       // the sequence number of the request before
    Damaged_Checksum,
    Wrong_Length, // acknowledges one byte less than was written
    Error_Reply,  // refuses the request: the address lies outside the memory
    Silent,
    Stale_Then_Right, // an answer to an earlier request first, then the right one
};

// A device on loopback that answers the updater's requests as the memory would, with one fault. It runs
// on a thread of its own, because the updater waits for each answer on its socket without an event loop.
class Scripted_Device {
public:
    explicit Scripted_Device(Answer_Fault fault) : Fault_(fault) {
        std::promise<std::pair<quint16, quint16>> ports;
        auto bound = ports.get_future();
        Thread_ = std::thread([this, &ports] { Run(ports); });
        std::tie(Request_Port, Answer_Port) = bound.get();
    }
    ~Scripted_Device() {
        Stop_ = true;
        Thread_.join();
    }
    Scripted_Device(const Scripted_Device&) = delete;
    Scripted_Device& operator=(const Scripted_Device&) = delete;

    int Requests() const { return Requests_; }

    quint16 Request_Port = 0;
    quint16 Answer_Port = 0;

private:
    void Run(std::promise<std::pair<quint16, quint16>>& ports) {
        const QHostAddress device(QStringLiteral("127.0.0.1"));
        QUdpSocket requests;
        QUdpSocket answers;
        QUdpSocket stranger;
        const bool bound = requests.bind(device, 0) && answers.bind(device, 0) &&
                           stranger.bind(QHostAddress(QStringLiteral("127.0.0.2")), answers.localPort());
        ports.set_value(bound ? std::pair{requests.localPort(), answers.localPort()}
                              : std::pair<quint16, quint16>{});
        Gateway_Memory memory;
        while (bound && !Stop_) {
            if (!requests.waitForReadyRead(20)) {
                continue;
            }
            while (requests.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = requests.receiveDatagram(Update_Max_Message + 1);
                ++Requests_;
                const std::optional<Update_Message> request = Decode_Update_Message(datagram.data());
                if (!request || Fault_ == Answer_Fault::Silent) {
                    continue;
                }
                Update_Message answer = memory.Answer(*request);
                const Update_Message right = answer;
                QUdpSocket* from = &answers;
                switch (Fault_) {
                case Answer_Fault::From_Another_Address:
                    from = &stranger;
                    break;
                case Answer_Fault::From_Another_Port:
                    from = &requests;
                    break;
                case Answer_Fault::Stale_Sequence:
                case Answer_Fault::Stale_Then_Right:
                    answer.Sequence = static_cast<std::uint16_t>(answer.Sequence - 1);
                    break;
                case Answer_Fault::Wrong_Length:
                    answer.Length = static_cast<std::uint16_t>(answer.Length - 1);
                    break;
                case Answer_Fault::Error_Reply:
                    answer = Update_Message{};
                    answer.Type = Update_Message_Type::Error;
                    answer.Code = Update_Error_Code::Address_Outside_Memory;
                    answer.Sequence = right.Sequence;
                    answer.Address = right.Address;
                    break;
                default:
                    break;
                }
                QByteArray bytes = Encode_Update_Message(answer);
                if (Fault_ == Answer_Fault::Damaged_Checksum) {
                    bytes[bytes.size() - 1] = static_cast<char>(bytes[bytes.size() - 1] ^ 0x01);
                }
                from->writeDatagram(bytes, datagram.senderAddress(),
                                    static_cast<quint16>(datagram.senderPort()));
                if (Fault_ == Answer_Fault::Stale_Then_Right) {
                    answers.writeDatagram(Encode_Update_Message(right), datagram.senderAddress(),
                                          static_cast<quint16>(datagram.senderPort()));
                }
            }
        }
    }

    const Answer_Fault Fault_;
    std::atomic<bool> Stop_{false};
    std::atomic<int> Requests_{0};
    std::thread Thread_;
};

class Quiet_Observer final : public Transfer_Observer {
public:
    void Log(const QString&) override {}
    void Progress(int, qint64, qint64) override {}
};

// Only an answer from the device's address and answer port, to the outstanding request, of its type and
// size, is taken; anything else is ignored while the wait goes on, so the updater ends with a time-out
// after every attempt. An error answer ends the operation at once, naming the device's reason.
TEST(Update_Transfer, Answers_From_A_Scripted_Device) {
    Transfer_Settings settings;
    settings.Answer_Timeout = 400ms;
    settings.Attempts = 2;
    const auto time_out = [&settings](quint16 answer_port) {
        return QStringLiteral("time-out: no answer to the write of 10 bytes from 127.0.0.1 port %1 after %2 "
                              "attempts of %3 ms")
            .arg(answer_port)
            .arg(settings.Attempts)
            .arg(settings.Answer_Timeout.count());
    };
    const QString refused = QStringLiteral("the device refused the write: ") +
                            Update_Error_Text(Update_Error_Code::Address_Outside_Memory);
    const struct {
        const char* Name;
        Answer_Fault Fault;
        bool Times_Out; // otherwise: Refused, or success when empty
        QString Refused;
        int Requests;
    } cases[] = {
        {"right answer", Answer_Fault::None, false, {}, 1},
        {"an answer to an earlier request, then the right one", Answer_Fault::Stale_Then_Right, false, {}, 1},
        {"from another address", Answer_Fault::From_Another_Address, true, {}, 2},
        {"from another port", Answer_Fault::From_Another_Port, true, {}, 2},
        {"stale sequence number", Answer_Fault::Stale_Sequence, true, {}, 2},
        {"damaged checksum", Answer_Fault::Damaged_Checksum, true, {}, 2},
        {"wrong length", Answer_Fault::Wrong_Length, true, {}, 2},
        {"silence", Answer_Fault::Silent, true, {}, 2},
        {"error answer: no retry", Answer_Fault::Error_Reply, false, refused, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Scripted_Device device(c.Fault);
        EXPECT_NE(device.Answer_Port, 0) << "the scripted device could not bind its sockets";
        Update_Plan plan;
        Update_Operation& op = plan.Operations.emplace_back();
        op.Number = 1;
        op.File_Name = QStringLiteral("bank1.bin");
        op.Data = QByteArray("0123456789");
        op.Device = QHostAddress(QStringLiteral("127.0.0.1"));
        op.Port = device.Request_Port;
        op.Answer_Port = device.Answer_Port;
        op.Start_Address = 0x7000;
        Quiet_Observer observer;
        const std::optional<Transfer_Failure> failure = Run_Update_Plan(plan, settings, observer);
        if (!c.Times_Out && c.Refused.isEmpty()) {
            EXPECT_FALSE(failure.has_value()) << (failure ? failure->Reason.toStdString() : std::string());
        } else {
            const QString reason = c.Times_Out ? time_out(device.Answer_Port) : c.Refused;
            EXPECT_EQ(failure.value_or(Transfer_Failure{}).Reason, reason);
            EXPECT_EQ(failure.value_or(Transfer_Failure{}).Address, 0x7000U);
            EXPECT_EQ(failure.value_or(Transfer_Failure{}).Text(plan),
                      QStringLiteral("Operation 1 (bank1.bin) failed at address 0x00007000: ") + reason);
        }
        EXPECT_EQ(device.Requests(), c.Requests);
    }
}

} // namespace
} // namespace quillan
