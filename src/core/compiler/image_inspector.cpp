/*
 * Decodes a gateway image whose kind follows from its size, and collects every mismatch as a
 * message instead of stopping. A parameter bank is read field by field and checked against the
 * values the compiler writes, including a freshly reset Parameter_Block for its fixed regions. A
 * table bank is split into two frame tables, decoded here, and the MQTT block, which goes to
 * Decode_MQTT_Block. Decoded fields are returned even when problems are found, so the result shows
 * both what the image holds and where it departs from the layout.
 */
#include "core/compiler/image_inspector.h"

#include "core/compiler/bank_layout.h"
#include "core/compiler/image_view.h"
#include "core/compiler/mqtt_block_decoder.h"
#include "core/compiler/parameter_block.h"

#include <QByteArrayView>
#include <algorithm>
#include <span>

namespace quillan {

namespace {

namespace L = bank_layout;

// The lower bound guarantees room for the frame tables plus the MQTT header, so that slicing at
// MQTT_Block_Offset always leaves a complete header.
constexpr qsizetype Table_Bank_Min_Size = L::MQTT_Block_Offset + L::MQTT_Header_Size; // 32,942
constexpr qsizetype Table_Bank_Max_Size = L::Table_Bank_Capacity;                     // 524,288

// ---- Parameter bank ------------------------------------------------------------------------------

// A parameter block as every compile starts it: its fixed regions hold what every image must hold.
QByteArray Expected_Fixed_Parameter_Bytes() {
    // A block that has only been reset and finished holds exactly the fixed bytes every compile
    // starts from. Those bytes are the reference for Parameter_Fixed_Regions.
    Parameter_Block reset;
    return reset.Finish();
}

// Reads every field before any check runs, so the returned fields are complete whatever problems
// are appended.
Parameter_Bank_Fields Decode_Parameter_Bank(const Byte_View& bank, QStringList& problems) {
    Parameter_Bank_Fields f;
    f.NMEA2000_Bitrate = bank.U32(L::NMEA2000_Bitrate);
    f.NMEA2000_Bitrate_2 = bank.U32(L::NMEA2000_Bitrate_2);
    f.Ethernet_IP = bank.Octets(L::Ethernet_IP);
    f.Ethernet_Mask = bank.Octets(L::Ethernet_Mask);
    f.Ethernet_Gateway = bank.Octets(L::Ethernet_Gateway);
    f.Ethernet_DNS = bank.Octets(L::Ethernet_DNS);
    f.Rec_Data_Size = bank.U32(L::Rec_Data_Size);
    f.Send_Data_Size = bank.U32(L::Send_Data_Size);
    f.Rec_Frame_Count = bank.U32(L::Rec_Frame_Count);
    f.Send_Frame_Count = bank.U32(L::Send_Frame_Count);
    f.NMEA2000_Options = bank.U32(L::NMEA2000_Options);
    f.Rec_Table_Address = bank.U32(L::Rec_Table_Address);
    f.Send_Table_Address = bank.U32(L::Send_Table_Address_Field);
    f.MQTT_Block_Address = bank.U32(L::MQTT_Block_Address_Field);
    f.Stored_Checksum = bank.U32(L::Checksum);
    // The checksum is the plain sum of the bytes before the Checksum field. For example, bytes
    // 0x01 and 0xFF with all others 0 give 0x100.
    for (int offset = 0; offset < L::Checksum; ++offset) {
        f.Computed_Checksum += bank.U8(offset);
    }

    if (!f.Checksum_Matches()) {
        problems.append(
            QStringLiteral("Checksum: stored %1 (%2), computed %3 (%4): the bank has been altered.")
                .arg(f.Stored_Checksum)
                .arg(Hex(f.Stored_Checksum))
                .arg(f.Computed_Checksum)
                .arg(Hex(f.Computed_Checksum)));
    }
    // The bit rate must be one of the values listed in NMEA2000_Bitrates. Any other value is
    // reported but still returned.
    if (std::find(std::begin(L::NMEA2000_Bitrates), std::end(L::NMEA2000_Bitrates), f.NMEA2000_Bitrate) ==
        std::end(L::NMEA2000_Bitrates)) {
        problems.append(QStringLiteral("NMEA2000_Bitrate: %1 bit/s is not a bit rate of the bus.")
                            .arg(f.NMEA2000_Bitrate));
    }
    // The second bit-rate field is expected to repeat the first.
    if (f.NMEA2000_Bitrate_2 != f.NMEA2000_Bitrate) {
        problems.append(
            QStringLiteral("NMEA2000_Bitrate_2: %1 bit/s differs from NMEA2000_Bitrate (%2 bit/s).")
                .arg(f.NMEA2000_Bitrate_2)
                .arg(f.NMEA2000_Bitrate));
    }
    // Only the peer-to-peer bit may be set. For example, options 0x03 are reported because bit 1
    // is set.
    if ((f.NMEA2000_Options & ~L::Peer_To_Peer_Bit) != 0) {
        problems.append(QStringLiteral("NMEA2000_Options: %1 sets bits other than peer-to-peer (bit 0).")
                            .arg(Hex(f.NMEA2000_Options)));
    }
    const struct {
        const char16_t* Name;
        std::uint32_t Value;
    } counts[] = {{u"Rec_Frame_Count", f.Rec_Frame_Count}, {u"Send_Frame_Count", f.Send_Frame_Count}};
    for (const auto& count : counts) {
        // A count above the table size could not have come from the builders, because
        // Check_Row_Count caps the rows.
        if (count.Value > L::Frame_Entry_Count) {
            problems.append(QStringLiteral("%1: %2 is more than the %3 entries of a frame table.")
                                .arg(QStringView(count.Name))
                                .arg(count.Value)
                                .arg(L::Frame_Entry_Count));
        }
    }
    const struct {
        const char16_t* Name;
        std::uint32_t Value;
        std::uint32_t Expected;
    } addresses[] = {
        {u"Rec_Table_Address", f.Rec_Table_Address, L::Table_Bank_Address},
        {u"Send_Table_Address", f.Send_Table_Address, L::Send_Table_Address},
        {u"MQTT_Block_Address", f.MQTT_Block_Address, L::MQTT_Block_Address},
    };
    // Each stored address is compared with the constant address the table bank layout gives it.
    for (const auto& address : addresses) {
        if (address.Value != address.Expected) {
            problems.append(QStringLiteral("%1: %2, but the table bank places it at %3.")
                                .arg(QStringView(address.Name), Hex(address.Value), Hex(address.Expected)));
        }
    }
    // Built once per bank and used for every fixed region.
    const QByteArray expected = Expected_Fixed_Parameter_Bytes();
    for (const L::Byte_Range& region : L::Parameter_Fixed_Regions) {
        for (int offset = region.Offset; offset < region.Offset + region.Length; ++offset) {
            const auto wanted = static_cast<std::uint8_t>(expected[offset]);
            if (bank.U8(offset) != wanted) {
                problems.append(
                    QStringLiteral("Fixed bytes %1 to %2 differ from this product's values: byte %3 "
                                   "is %4, expected %5.")
                        .arg(Hex(static_cast<std::uint32_t>(region.Offset), 3),
                             Hex(static_cast<std::uint32_t>(region.Offset + region.Length - 1), 3),
                             Hex(static_cast<std::uint32_t>(offset), 3), Hex(bank.U8(offset), 2),
                             Hex(wanted, 2)));
                break; // one message per region
            }
        }
    }
    return f;
}

// ---- Frame tables --------------------------------------------------------------------------------

struct Flag_Name {
    std::uint8_t Bit;
    const char16_t* Name;
};
// The receive table knows only two flags. The send table names the transport bit Multi_Packet and
// adds the send and trigger bits.
constexpr Flag_Name Receive_Flags[] = {{L::Flag_Transport, u"Transport_Protocol"},
                                       {L::Flag_Fast_Packet, u"Fast_Packet"}};
constexpr Flag_Name Send_Flags[] = {
    {L::Flag_Send, u"Send"},
    {L::Flag_Transport, u"Multi_Packet"},
    {L::Flag_Fast_Packet, u"Fast_Packet"},
    {L::Flag_On_Timer, u"On_Timer"},
    {L::Flag_On_Data_Change, u"On_Data_Change"},
    {L::Flag_On_Request, u"On_Request"},
};

std::vector<Frame_Entry_Fields> Decode_Frame_Table(const Byte_View& bank, int table_offset, bool send,
                                                   QStringList& problems) {
    // An entry that equals this pattern byte for byte counts as unused. It is skipped, and total
    // does not grow, so the offset check assumes unused entries hold no data.
    const QByteArrayView default_entry(L::Default_Frame_Entry.data(), L::Frame_Entry_Size);
    std::vector<Frame_Entry_Fields> entries;
    std::uint64_t total = 0; // data bytes of the entries before, for the offset check
    for (int index = 0; index < L::Frame_Entry_Count; ++index) {
        // Entries lie back to back from table_offset, Frame_Entry_Size bytes apart.
        const qsizetype at = table_offset + static_cast<qsizetype>(index) * L::Frame_Entry_Size;
        if (bank.Mid(at, L::Frame_Entry_Size) == default_entry) {
            continue;
        }
        const QString where = QStringLiteral("%1 entry %2")
                                  .arg(send ? QStringLiteral("Send") : QStringLiteral("Receive"))
                                  .arg(index);
        Frame_Entry_Fields e;
        // Keeping the table index lets skipped entries show as gaps in the indices.
        e.Index = index;
        e.Frame_ID = bank.U32(at + L::Entry_Frame_ID);
        e.Send_Timer = bank.U32(at + L::Entry_Send_Timer);
        e.Rec_Timeout = bank.U32(at + L::Entry_Rec_Timeout);
        e.Data_Offset = bank.U16(at + L::Entry_Data_Offset);
        e.Data_Start = bank.U16(at + L::Entry_Data_Start);
        e.Data_Length = bank.U16(at + L::Entry_Data_Length);
        e.Multi_Frame = bank.U16(at + L::Entry_Multi_Frame);
        e.Frame_Flags = bank.U8(at + L::Entry_Frame_Flags);
        constexpr std::uint32_t pgn_mask = (1u << L::PGN_Bits) - 1;
        constexpr std::uint32_t priority_mask = (1u << L::Priority_Bits) - 1;
        // The source address is the low byte of the identifier in both tables, even though a
        // peer-to-peer receive entry leaves it 0.
        e.Source_Address = static_cast<std::uint8_t>(e.Frame_ID);
        if (send) {
            // Send identifiers are split into masked priority and PGN fields, the reverse of how
            // Build_Send_Table packs them.
            e.Priority = static_cast<std::uint8_t>((e.Frame_ID >> (L::Source_Address_Bits + L::PGN_Bits)) &
                                                   priority_mask);
            e.PGN = (e.Frame_ID >> L::Source_Address_Bits) & pgn_mask;
            // Any bit above the 29-bit identifier is reported. It cannot be produced by three
            // parts that each fit their bits.
            if ((e.Frame_ID >> L::Frame_ID_Bits) != 0) {
                problems.append(QStringLiteral("%1: Frame_ID %2 is longer than a 29-bit CAN identifier.")
                                    .arg(where, Hex(e.Frame_ID)));
            }
        } else {
            // Receive PGNs take everything above the source address, unmasked, matching
            // Build_Rec_Table's PGN shifted left.
            e.PGN = e.Frame_ID >> L::Source_Address_Bits;
        }

        // known gathers the bits of this table's flag list. Whatever remains in Frame_Flags is
        // unknown, and each such bit is listed by its hex value.
        std::uint8_t known = 0;
        for (const Flag_Name& flag :
             send ? std::span<const Flag_Name>(Send_Flags) : std::span<const Flag_Name>(Receive_Flags)) {
            known |= flag.Bit;
            if ((e.Frame_Flags & flag.Bit) != 0) {
                e.Flag_Names.append(QString::fromUtf16(flag.Name));
            }
        }
        const auto unknown = static_cast<std::uint8_t>(e.Frame_Flags & ~known);
        if (unknown != 0) {
            for (int bit = 0; bit < 8; ++bit) {
                if ((unknown & (1u << bit)) != 0) {
                    e.Flag_Names.append(Hex(1u << bit, 2));
                }
            }
            problems.append(QStringLiteral("%1: Frame_Flags %2 has bits without meaning in this table (%3).")
                                .arg(where, Hex(e.Frame_Flags, 2), Hex(unknown, 2)));
        }

        const struct {
            int Offset;
            int Width;
            std::uint32_t Expected;
        } fixed[] = {{L::Entry_Fixed_18, 2, L::Entry_Fixed_18_Value},
                     {L::Entry_Fixed_20, 4, L::Entry_Fixed_20_Value},
                     {L::Entry_Fixed_24, 4, L::Entry_Fixed_24_Value},
                     {L::Entry_Fixed_31, 1, L::Entry_Fixed_31_Value}};
        // The width picks the reader, so 2-byte and 1-byte fixed fields are not compared with
        // bytes that belong to neighbouring fields.
        for (const auto& field : fixed) {
            const std::uint32_t value = field.Width == 4   ? bank.U32(at + field.Offset)
                                        : field.Width == 2 ? bank.U16(at + field.Offset)
                                                           : bank.U8(at + field.Offset);
            if (value != field.Expected) {
                problems.append(QStringLiteral("%1: the fixed field at byte %2 holds %3, expected %4.")
                                    .arg(where)
                                    .arg(field.Offset)
                                    .arg(Hex(value, field.Width * 2), Hex(field.Expected, field.Width * 2)));
            }
        }
        // Offsets run on from entry to entry, and the 16-bit field must reach the data.
        if (total > L::Max_Data_Offset) {
            problems.append(QStringLiteral("%1: the entries before it hold %2 data bytes, more than its "
                                           "16-bit Data_Offset reaches (%3).")
                                .arg(where)
                                .arg(total)
                                .arg(L::Max_Data_Offset));
        } else if (e.Data_Offset != total) {
            // Mirrors the compiler's placement. After entries holding 8 and 12 bytes, the next
            // entry must have Data_Offset 20.
            problems.append(
                QStringLiteral("%1: Data_Offset %2, but the entries before it hold %3 data bytes.")
                    .arg(where)
                    .arg(e.Data_Offset)
                    .arg(total));
        }
        // The running sum uses the stored lengths even after a mismatch, so each later entry is
        // compared with the true sum rather than with an offset that is already wrong.
        total += e.Data_Length;
        entries.push_back(std::move(e));
    }
    return entries;
}

} // namespace

// Any code is cast to the enum, and a value that matches no case falls through to the empty text.
QString Data_Type_Name(std::uint32_t code) {
    switch (static_cast<L::Data_Type>(code)) {
    case L::Data_Type::String:
        return QStringLiteral("STRING");
    case L::Data_Type::Int:
        return QStringLiteral("INT");
    case L::Data_Type::Float:
        return QStringLiteral("FLOAT");
    case L::Data_Type::Base64:
        return QStringLiteral("BASE64");
    }
    return {};
}

Image_Inspection Inspect_Image(const QByteArray& image) {
    Image_Inspection result;
    result.File_Size_ = image.size();
    const Byte_View bytes{QByteArrayView(image)};
    // Only the exact parameter bank size is taken as a parameter bank. Any size within the table
    // bank range is decoded as a table bank.
    if (image.size() == L::Parameter_Bank_Size) {
        result.Kind_ = Image_Kind::Parameter_Bank;
        result.Parameter_Bank_ = Decode_Parameter_Bank(bytes, result.Problems_);
    } else if (image.size() >= Table_Bank_Min_Size && image.size() <= Table_Bank_Max_Size) {
        result.Kind_ = Image_Kind::Table_Bank;
        Table_Bank_Fields table_bank;
        table_bank.Receive_Entries = Decode_Frame_Table(bytes, L::Rec_Table_Offset, false, result.Problems_);
        table_bank.Send_Entries = Decode_Frame_Table(bytes, L::Send_Table_Offset, true, result.Problems_);
        // The MQTT decoder receives everything from MQTT_Block_Offset to the end of the image,
        // which is at least MQTT_Header_Size bytes because of the size check above.
        table_bank.MQTT_Block =
            Decode_MQTT_Block(QByteArrayView(image).sliced(L::MQTT_Block_Offset), result.Problems_);
        result.Table_Bank_ = std::move(table_bank);
    } else {
        result.Problems_.append(
            QStringLiteral(
                "The file has %1 bytes, the size of neither image: a parameter bank (bank1.bin) has "
                "%2 bytes, a table bank (bank2.bin) %3 to %4 bytes (the frame tables, %5 bytes, "
                "then an MQTT configuration block of at least %6 bytes).")
                .arg(image.size())
                .arg(L::Parameter_Bank_Size)
                .arg(Table_Bank_Min_Size)
                .arg(Table_Bank_Max_Size)
                .arg(L::MQTT_Block_Offset)
                .arg(L::MQTT_Header_Size));
    }
    return result;
}

} // namespace quillan
