// The updater's side of the update protocol: an arbitrary datagram as the answer to a request. An answer
// the updater takes matches its request, and a read-back answer holds every byte asked for.

#include "core/update/update_protocol.h"
#include "core/update/update_transfer.h"
#include "fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillan;
    if (size < 8) {
        return 0;
    }
    // The first eight bytes choose the outstanding request (its type, sequence number, address and size)
    // and whether the datagram's checksum is made right.
    Update_Message request;
    Update_Message_Type expected = Update_Message_Type::Write_Ack;
    switch ((data[0] & 0x7F) % 3) {
    case 0:
        request.Type = Update_Message_Type::Write;
        request.Data = QByteArray(1 + (data[1] | (data[2] << 8)) % Update_Max_Chunk, '\x5A');
        break;
    case 1:
        request.Type = Update_Message_Type::Read;
        request.Length = static_cast<std::uint16_t>(1 + (data[1] | (data[2] << 8)) % Update_Max_Chunk);
        expected = Update_Message_Type::Read_Data;
        break;
    default:
        request.Type = Update_Message_Type::Go_To_App;
        expected = Update_Message_Type::Go_To_App_Ack;
        break;
    }
    request.Sequence = static_cast<std::uint16_t>(data[3] | (data[4] << 8));
    request.Address = static_cast<std::uint32_t>(data[5] | (data[6] << 8) | (data[7] << 16));
    QByteArray datagram = fuzz::Input_Bytes(data + 8, size - 8);
    if ((data[0] & 0x80) != 0) {
        fuzz::Reseal_Update_Checksum(datagram); // reach the fields behind the checksum
    }

    const Update_Answer answer = Take_Update_Answer(request, expected, datagram);
    switch (answer.Verdict) {
    case Update_Answer::Kind::Taken:
        if (answer.Message.Type != expected || answer.Message.Sequence != request.Sequence ||
            answer.Message.Address != request.Address ||
            (expected == Update_Message_Type::Read_Data && answer.Message.Data.size() != request.Length)) {
            std::abort();
        }
        break;
    case Update_Answer::Kind::Refused:
        if (answer.Reason.isEmpty()) {
            std::abort();
        }
        break;
    case Update_Answer::Kind::Ignored:
        break;
    }
    return 0;
}
