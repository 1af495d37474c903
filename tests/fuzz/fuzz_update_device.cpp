// The device side of the update protocol over arbitrary datagrams: a datagram that decodes encodes back
// to the same bytes, and every answer of the memory is a message the updater can decode.

#include "core/update/gateway_memory.h"
#include "core/update/update_protocol.h"
#include "fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillan;
    // The input is a run of datagrams, each after its size in two bytes, so that one memory takes several
    // requests in a row (writes, then read-backs of what they wrote). The top bit of the size asks for the
    // checksum to be made right, so that the fields behind it are reached as well.
    Gateway_Memory memory;
    std::size_t at = 0;
    while (at + 2 <= size) {
        const bool reseal = (data[at + 1] & 0x80) != 0;
        const std::size_t length =
            std::min<std::size_t>(data[at] | ((data[at + 1] & 0x7F) << 8), size - at - 2);
        QByteArray datagram = fuzz::Input_Bytes(data + at + 2, length);
        at += 2 + length;
        if (reseal) {
            fuzz::Reseal_Update_Checksum(datagram);
        }
        QString reason;
        const std::optional<Update_Message> request = Decode_Update_Message(datagram, &reason);
        if (!request) {
            if (reason.isEmpty()) {
                std::abort(); // a refusal always says why
            }
            continue;
        }
        if (Encode_Update_Message(*request) != datagram) {
            std::abort();
        }
        const Update_Message answer = memory.Answer(*request);
        if (answer.Sequence != request->Sequence || answer.Address != request->Address) {
            std::abort();
        }
        const QByteArray sent = Encode_Update_Message(answer);
        const std::optional<Update_Message> decoded = Decode_Update_Message(sent);
        if (!decoded || *decoded != answer || sent.size() > Update_Max_Message) {
            std::abort();
        }
        if (answer.Type == Update_Message_Type::Read_Data && answer.Data.size() != request->Length) {
            std::abort();
        }
    }
    for (const Memory_Region& region : memory.Regions()) {
        if (region.Bytes.size() > region.Capacity) {
            std::abort();
        }
    }
    return 0;
}
