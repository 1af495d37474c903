#pragma once

// The device side of the update protocol: the gateway's memory regions and the answer to each request.
// The gateway simulator runs it behind its sockets; tests and benchmarks run it in process.

#include "core/update/update_protocol.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillan {

struct Memory_Region {
    QString File_Name; // where the simulator saves it: firmware.bin, bank1.bin, bank2.bin
    std::uint32_t Start = 0;
    std::uint32_t Capacity = 0;
    QByteArray Bytes; // from Start up to the end of the highest write; gaps read as 0xFF
};

class Gateway_Memory {
public:
    // The firmware region from 0x8000, the parameter bank at 0x07000 and the table bank at 0x80000.
    Gateway_Memory();

    // The answer to one request: its acknowledgement or data, or an error answer (also for a message that
    // is not a request).
    Update_Message Answer(const Update_Message& request);

    const std::vector<Memory_Region>& Regions() const { return Regions_; }
    int Application_Starts() const { return Application_Starts_; }

private:
    Memory_Region* Region_For(std::uint32_t address, std::uint32_t length);

    std::vector<Memory_Region> Regions_;
    int Application_Starts_ = 0;
};

} // namespace quillan
