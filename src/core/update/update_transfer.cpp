/*
 * Carries out an update plan over UDP. Each operation's file is written to its device in chunks of
 * at most Update_Max_Chunk bytes, optionally read back and compared, and optionally followed by a
 * jump to the application. Update_Link owns the one socket and the sequence counter shared by all
 * requests; it resends each request after every time-out and matches answers through
 * Take_Update_Answer. Socket, device and comparison failures are all thrown as Link_Failure, and
 * Run_Update_Plan turns the first one into a Transfer_Failure that ends the plan.
 */
#include "core/update/update_transfer.h"

#include "core/update/update_protocol.h"

#include <QDir>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace quillan {

namespace {

// The address where the run stopped (0 when none applies, as for the socket) and the text for the
// user.
struct Link_Failure {
    std::uint32_t Address;
    QString Reason;
};

// One socket towards the device; sends a request, resends it after each time-out and returns the
// matching answer. Answers from elsewhere, damaged ones and answers to earlier requests are ignored.
class Update_Link {
public:
    Update_Link(const Transfer_Settings& settings, Transfer_Observer& observer, const QElapsedTimer& run)
        : Settings_(settings), Observer_(observer), Run_(run) {
        // Port 0 lets the system pick the local port; answers are recognised by the device's
        // address and Answer_Port instead.
        if (!Socket_.bind(QHostAddress(QHostAddress::AnyIPv4), 0)) {
            throw Link_Failure{0, QStringLiteral("cannot open a UDP socket: %1").arg(Socket_.errorString())};
        }
    }

    Update_Message Request(const Update_Operation& op, Update_Message request, Update_Message_Type expected) {
        // Resends keep the request's sequence number, and each new request gets the next one,
        // starting at 1 and wrapping to 0 after 65535. A late answer to an earlier request
        // therefore fails the sequence test.
        request.Sequence = ++Sequence_;
        const QByteArray datagram = Encode_Update_Message(request);
        const auto timeout = Settings_.Answer_Timeout.count();
        for (int attempt = 1; attempt <= Settings_.Attempts; ++attempt) {
            // The limit for the whole plan is checked in milliseconds before every attempt, so a
            // run can pass it by at most one time-out.
            if (Run_.elapsed() > Settings_.Run_Limit.count()) {
                throw Link_Failure{request.Address, QStringLiteral("the update took longer than %1 s")
                                                        .arg(Settings_.Run_Limit.count() / 1000)};
            }
            if (Socket_.writeDatagram(datagram, op.Device, op.Port) != datagram.size()) {
                throw Link_Failure{
                    request.Address,
                    QStringLiteral("cannot send to %1: %2").arg(op.Device.toString(), Socket_.errorString())};
            }
            QElapsedTimer wait;
            wait.start();
            // Waits in slices of at most 20 ms so the observer's Idle runs regularly while nothing
            // arrives.
            while (wait.elapsed() < timeout) {
                if (!Socket_.hasPendingDatagrams()) {
                    Socket_.waitForReadyRead(
                        static_cast<int>(std::min<qint64>(20, timeout - wait.elapsed())));
                    Observer_.Idle();
                }
                while (Socket_.hasPendingDatagrams()) {
                    // Taking one byte more than the largest message means an oversized datagram
                    // reaches the decoder too long and is refused. Otherwise it would be cut to a
                    // size that could look valid.
                    const QNetworkDatagram received = Socket_.receiveDatagram(Update_Max_Message + 1);
                    if (std::optional<Update_Message> answer = Match(op, request, expected, received)) {
                        return *std::move(answer);
                    }
                }
            }
        }
        // Reached only when every attempt timed out.
        throw Link_Failure{
            request.Address,
            QStringLiteral("time-out: no answer to the %1 of %2 bytes from %3 port %4 after %5 "
                           "attempts of %6 ms")
                .arg(Update_Message_Name(request.Type))
                .arg(request.Type == Update_Message_Type::Write ? request.Data.size() : request.Length)
                .arg(op.Device.toString())
                .arg(op.Answer_Port)
                .arg(Settings_.Attempts)
                .arg(timeout)};
    }

private:
    // Datagrams from another address or port are skipped before decoding; an IPv4-mapped IPv6
    // sender counts as its IPv4 address. A device refusal aborts the run; an ignored answer lets
    // the wait go on.
    static std::optional<Update_Message> Match(const Update_Operation& op, const Update_Message& request,
                                               Update_Message_Type expected,
                                               const QNetworkDatagram& received) {
        if (!received.senderAddress().isEqual(op.Device, QHostAddress::ConvertV4MappedToIPv4) ||
            received.senderPort() != op.Answer_Port) {
            return std::nullopt;
        }
        Update_Answer answer = Take_Update_Answer(request, expected, received.data());
        switch (answer.Verdict) {
        case Update_Answer::Kind::Taken:
            return std::move(answer.Message);
        case Update_Answer::Kind::Refused:
            throw Link_Failure{request.Address, answer.Reason};
        case Update_Answer::Kind::Ignored:
            break;
        }
        return std::nullopt;
    }

    const Transfer_Settings& Settings_;
    Transfer_Observer& Observer_;
    const QElapsedTimer& Run_;
    QUdpSocket Socket_;
    std::uint16_t Sequence_ = 0;
};

void Run_Operation(Update_Link& link, const Update_Operation& op, int index, Transfer_Observer& observer) {
    const qint64 size = op.Data.size();
    // With read-back the progress total counts every byte twice, once written and once read.
    const qint64 total = op.Read_Back ? 2 * size : size;
    qint64 done = 0;
    observer.Progress(index, 0, total);
    // A 2500-byte file is sent as writes at offsets 0, 1024 and 2048 of 1024, 1024 and 452 bytes,
    // with mid giving the shorter last chunk.
    for (qint64 offset = 0; offset < size; offset += Update_Max_Chunk) {
        Update_Message write;
        write.Type = Update_Message_Type::Write;
        // The plan reader refuses files that run past the 32-bit address space, so this sum stays
        // within it.
        write.Address = op.Start_Address + static_cast<std::uint32_t>(offset);
        write.Data = op.Data.mid(offset, Update_Max_Chunk);
        link.Request(op, write, Update_Message_Type::Write_Ack);
        done += write.Data.size();
        observer.Progress(index, done, total);
    }
    observer.Log(QStringLiteral("Operation %1: wrote %2 bytes at %3")
                     .arg(op.Number)
                     .arg(size)
                     .arg(Hex_Address(op.Start_Address)));
    if (op.Read_Back) {
        for (qint64 offset = 0; offset < size; offset += Update_Max_Chunk) {
            Update_Message read;
            read.Type = Update_Message_Type::Read;
            read.Address = op.Start_Address + static_cast<std::uint32_t>(offset);
            // The last read asks only for what remains: 452 bytes for a 2500-byte file.
            read.Length = static_cast<std::uint16_t>(std::min<qint64>(Update_Max_Chunk, size - offset));
            const Update_Message answer = link.Request(op, read, Update_Message_Type::Read_Data);
            // The answer holds exactly read.Length bytes, because Take_Update_Answer took it only
            // with that Length and the decoder matched Length to the data. The first differing
            // byte ends the run with its own address.
            for (qint64 i = 0; i < read.Length; ++i) {
                const auto wrote = static_cast<std::uint8_t>(op.Data[offset + i]);
                const auto got = static_cast<std::uint8_t>(answer.Data[i]);
                if (wrote != got) {
                    const std::uint32_t at = read.Address + static_cast<std::uint32_t>(i);
                    throw Link_Failure{at, QStringLiteral("read-back differs at %1: wrote 0x%2, read 0x%3")
                                               .arg(Hex_Address(at))
                                               .arg(static_cast<uint>(wrote), 2, 16, QLatin1Char('0'))
                                               .arg(static_cast<uint>(got), 2, 16, QLatin1Char('0'))};
                }
            }
            done += read.Length;
            observer.Progress(index, done, total);
        }
        observer.Log(QStringLiteral("Operation %1: read back %2 bytes, they match").arg(op.Number).arg(size));
    }
    if (op.Go_To_App_After) {
        Update_Message jump;
        jump.Type = Update_Message_Type::Go_To_App;
        // The answer must echo the start address, but its Length is not compared.
        jump.Address = op.Start_Address;
        link.Request(op, jump, Update_Message_Type::Go_To_App_Ack);
        observer.Log(QStringLiteral("Operation %1: the device starts its application").arg(op.Number));
    }
}

} // namespace

// An answer that does not decode, or carries another sequence or address, is passed over. Only an
// Error that matches both becomes a refusal, so a stale error cannot abort the run.
Update_Answer Take_Update_Answer(const Update_Message& request, Update_Message_Type expected,
                                 const QByteArray& datagram) {
    Update_Answer verdict;
    std::optional<Update_Message> answer = Decode_Update_Message(datagram);
    if (!answer || answer->Sequence != request.Sequence || answer->Address != request.Address) {
        return verdict;
    }
    if (answer->Type == Update_Message_Type::Error) {
        verdict.Verdict = Update_Answer::Kind::Refused;
        verdict.Reason = QStringLiteral("the device refused the %1: %2")
                             .arg(Update_Message_Name(request.Type), Update_Error_Text(answer->Code));
        return verdict;
    }
    // An answer of another type, such as a Write_Ack to a Read, is passed over rather than
    // refused.
    if (answer->Type != expected) {
        return verdict;
    }
    // A write is acknowledged with its size and a read-back answered with the bytes asked for (the
    // decoder has checked that Length is the size of the data that came).
    const qsizetype size = request.Type == Update_Message_Type::Write ? request.Data.size() : request.Length;
    if (expected != Update_Message_Type::Go_To_App_Ack && answer->Length != size) {
        return verdict;
    }
    verdict.Verdict = Update_Answer::Kind::Taken;
    verdict.Message = *std::move(answer);
    return verdict;
}

// Eight upper-case hex digits with leading zeros: 0x1F00 gives 0x00001F00.
QString Hex_Address(std::uint32_t address) {
    return QStringLiteral("0x") + QString::number(address, 16).toUpper().rightJustified(8, u'0');
}

QString Transfer_Failure::Text(const Update_Plan& plan) const {
    QString file;
    // Operation is 1-based, and the file name is added only when it names an operation of the
    // plan.
    if (Operation >= 1 && Operation <= static_cast<int>(plan.Operations.size())) {
        file =
            QStringLiteral(" (%1)").arg(QDir::toNativeSeparators(plan.Operations[Operation - 1].File_Name));
    }
    return QStringLiteral("Operation %1%2 failed at address %3: %4")
        .arg(Operation)
        .arg(file, Hex_Address(Address), Reason);
}

std::optional<Transfer_Failure> Run_Update_Plan(const Update_Plan& plan, const Transfer_Settings& settings,
                                                Transfer_Observer& observer) {
    QElapsedTimer run;
    run.start();
    // Declared outside the try so the catch can name the operation that failed.
    int current = 0;
    try {
        Update_Link link(settings, observer, run);
        for (const Update_Operation& op : plan.Operations) {
            current = op.Number;
            observer.Log(QStringLiteral("Operation %1: %2 (%3 bytes) to %4 port %5 at %6%7")
                             .arg(op.Number)
                             .arg(QDir::toNativeSeparators(op.File_Name))
                             .arg(op.Data.size())
                             .arg(op.Device.toString())
                             .arg(op.Port)
                             .arg(Hex_Address(op.Start_Address))
                             .arg(op.Read_Back ? QStringLiteral(", with read-back") : QString()));
            Run_Operation(link, op, current - 1, observer);
        }
    } catch (const Link_Failure& failure) {
        // A failure before the first operation, such as the socket not opening, is reported
        // against operation 1.
        return Transfer_Failure{std::max(current, 1), failure.Address, failure.Reason};
    }
    return std::nullopt;
}

} // namespace quillan
