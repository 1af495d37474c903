#pragma once

// The two NMEA 2000 frame tables at the start of the table bank (bank2.bin): which frames the gateway
// takes from the bus, which it sends, and where their data lies in its data arrays.

#include "core/compiler/bank_layout.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <span>
#include <vector>

namespace quillan {

struct Compile_Inputs;
class Parameter_Block;

// One 32-byte entry. The defaults are the pattern of an entry not in use.
struct Frame_Entry {
    std::uint32_t Frame_ID = bank_layout::Entry_Not_Set;
    std::uint32_t Send_Timer = bank_layout::Entry_Not_Set;
    std::uint32_t Rec_Timeout = bank_layout::Entry_Not_Set;
    std::uint16_t Data_Offset = 0;
    std::uint16_t Data_Start = 0;
    std::uint16_t Data_Length = 0;
    std::uint16_t Multi_Frame = 0;
    std::uint8_t Frame_Flags = 0;
};

struct Frame_Tables {
    std::vector<Frame_Entry> Rec = std::vector<Frame_Entry>(bank_layout::Frame_Entry_Count);
    std::vector<Frame_Entry> Send = std::vector<Frame_Entry>(bank_layout::Frame_Entry_Count);
};

// Bytes of both tables together.
inline constexpr int Frame_Tables_Size = bank_layout::MQTT_Block_Offset;

// Fills both tables from the receive and send rule files (each read only when it exists) and stores the
// table addresses, frame counts and data totals in the parameter block. A file with more rows than a
// table has entries, a fast-packet send row without TP_NByte, a priority, PGN or source address that
// does not fit its bits of the identifier (or is negative), a TP_NByte outside 0 to 65535, a rule whose
// data offset no longer fits its 16 bits, and a file that is not well-formed raise Project_Error naming
// the file, the row and the attribute; the tables are then not usable.
void Build_Frame_Tables(const QString& rec_path, const QString& send_path, const Compile_Inputs& inputs,
                        Frame_Tables& tables, Parameter_Block& block);

// A rule's number of data bytes as the compiler takes it: TP_NByte, or 8 when it is not an integer text.
std::int32_t Rule_Data_Length(QStringView tp_nbyte);

// Bytes [Offset, Offset + Length) of a data array.
struct Data_Span {
    std::int64_t Offset = 0;
    std::int64_t Length = 0;
    std::int64_t End() const { return Offset + Length; }
};

// Where each rule's data lies in its data array, as the compiler places it: every rule takes its data
// length (see Rule_Data_Length; a negative length counts as none) right after the rules before it. The
// receive rules fill the input data array this way and the send rules take the output data array.
std::vector<Data_Span> Rule_Data_Spans(std::span<const QStringView> tp_nbytes);

// Appends the receive table then the send table (Frame_Tables_Size bytes) to the image.
void Serialize_Frame_Tables(const Frame_Tables& tables, QByteArray& image);

} // namespace quillan
