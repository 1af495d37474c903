/*
 * Simulates the gateway's memory for the update protocol: the constructor lays out three fixed
 * regions, and Answer turns each request into an acknowledgement, read data or an error answer.
 * Writes and reads both go through Region_For and share each region's Bytes buffer, which grows as
 * writes land and reads back 0xFF wherever nothing was written. Go_To_App requests only raise a
 * start counter.
 */
#include "core/update/gateway_memory.h"

#include "core/compiler/bank_layout.h"

namespace quillan {

namespace {

using bank_layout::Parameter_Bank_Address;
using bank_layout::Table_Bank_Address;
using bank_layout::Table_Bank_Capacity;

constexpr std::uint32_t Firmware_Address = 0x8000;
constexpr std::uint32_t Parameter_Bank_Capacity = 2048;

} // namespace

Gateway_Memory::Gateway_Memory() {
    Regions_.push_back(
        {QStringLiteral("firmware.bin"), Firmware_Address, Table_Bank_Address - Firmware_Address, {}});
    Regions_.push_back({QStringLiteral("bank1.bin"), Parameter_Bank_Address, Parameter_Bank_Capacity, {}});
    Regions_.push_back({QStringLiteral("bank2.bin"),
                        Table_Bank_Address,
                        static_cast<std::uint32_t>(Table_Bank_Capacity),
                        {}});
}

// Returns the first region, in construction order, that holds every byte of the range. A zero
// length matches even at Start + Capacity, so the callers refuse empty ranges themselves.
Memory_Region* Gateway_Memory::Region_For(std::uint32_t address, std::uint32_t length) {
    for (Memory_Region& region : Regions_) {
        // Compared in 64 bits so that a range running past 4 GiB never wraps into a region.
        const std::uint64_t end = std::uint64_t{address} + length;
        if (address >= region.Start && end <= std::uint64_t{region.Start} + region.Capacity) {
            return &region;
        }
    }
    return nullptr;
}

Update_Message Gateway_Memory::Answer(const Update_Message& request) {
    Update_Message answer;
    answer.Sequence = request.Sequence;
    answer.Address = request.Address;
    // Every answer, refusals included, echoes the request's sequence number and address.
    const auto refuse = [&answer](Update_Error_Code code) {
        answer.Type = Update_Message_Type::Error;
        answer.Code = code;
        return answer;
    };
    switch (request.Type) {
    case Update_Message_Type::Write: {
        Memory_Region* region = Region_For(request.Address, static_cast<std::uint32_t>(request.Data.size()));
        if (region == nullptr || request.Data.isEmpty()) {
            return refuse(Update_Error_Code::Address_Outside_Memory);
        }
        const qsizetype offset = request.Address - region->Start;
        const qsizetype end = offset + request.Data.size();
        // Bytes only grows to the end of the highest write; for example, a 4-byte write at Start +
        // 0x10 into an empty region makes 20 bytes, the first 16 of them 0xFF.
        if (region->Bytes.size() < end) {
            region->Bytes.resize(end, '\xFF');
        }
        std::copy(request.Data.constBegin(), request.Data.constEnd(), region->Bytes.begin() + offset);
        answer.Type = Update_Message_Type::Write_Ack;
        answer.Length = static_cast<std::uint16_t>(request.Data.size());
        return answer;
    }
    case Update_Message_Type::Read: {
        const Memory_Region* region = Region_For(request.Address, request.Length);
        if (region == nullptr || request.Length == 0) {
            return refuse(Update_Error_Code::Address_Outside_Memory);
        }
        const qsizetype offset = request.Address - region->Start;
        QByteArray data(request.Length, '\xFF');
        // Positions past the end of what was written keep the 0xFF fill, so a read beyond the
        // highest write still succeeds.
        for (qsizetype i = 0; i < request.Length && offset + i < region->Bytes.size(); ++i) {
            data[i] = region->Bytes[offset + i];
        }
        answer.Type = Update_Message_Type::Read_Data;
        answer.Data = data;
        answer.Length = request.Length;
        return answer;
    }
    case Update_Message_Type::Go_To_App:
        ++Application_Starts_;
        answer.Type = Update_Message_Type::Go_To_App_Ack;
        return answer;
    // Also reached by answer types such as Write_Ack when they are sent as if they were requests.
    default:
        return refuse(Update_Error_Code::Unsupported_Request);
    }
}

} // namespace quillan
