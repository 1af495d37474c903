#include "core/compiler/image_inspector.h"

#include "core/compiler/bank_layout.h"
#include "core/compiler/parameter_block.h"

#include <QByteArrayView>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <span>

namespace quillan {

namespace {

namespace L = bank_layout;

constexpr qsizetype Table_Bank_Min_Size = L::MQTT_Block_Offset + L::MQTT_Header_Size; // 32,942
constexpr qsizetype Table_Bank_Max_Size = L::Table_Bank_Capacity;                     // 524,288

QString Hex(std::uint32_t value, int digits = 8) {
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

// Little-endian reads that never leave the bytes they are given: a read outside gives 0. Callers check
// the room first, so the fallback only guards against a mistake.
class Byte_View {
public:
    explicit Byte_View(QByteArrayView bytes) : Bytes_(bytes) {}

    qsizetype Size() const noexcept { return Bytes_.size(); }
    bool Has(qsizetype offset, qsizetype width) const noexcept {
        return offset >= 0 && width >= 0 && offset <= Bytes_.size() - width;
    }
    std::uint8_t U8(qsizetype offset) const noexcept {
        return Has(offset, 1) ? static_cast<std::uint8_t>(Bytes_[offset]) : 0;
    }
    std::uint16_t U16(qsizetype offset) const noexcept {
        if (!Has(offset, 2)) {
            return 0;
        }
        return static_cast<std::uint16_t>(U8(offset) | (U8(offset + 1) << 8));
    }
    std::uint32_t U32(qsizetype offset) const noexcept {
        if (!Has(offset, 4)) {
            return 0;
        }
        return static_cast<std::uint32_t>(U8(offset)) | (static_cast<std::uint32_t>(U8(offset + 1)) << 8) |
               (static_cast<std::uint32_t>(U8(offset + 2)) << 16) |
               (static_cast<std::uint32_t>(U8(offset + 3)) << 24);
    }
    IPv4_Octets Octets(qsizetype offset) const noexcept {
        return {U8(offset), U8(offset + 1), U8(offset + 2), U8(offset + 3)};
    }
    QByteArrayView Mid(qsizetype offset, qsizetype length) const noexcept {
        return Has(offset, length) ? Bytes_.sliced(offset, length) : QByteArrayView();
    }

private:
    QByteArrayView Bytes_;
};

// ---- Parameter bank ------------------------------------------------------------------------------

// The bytes this product always writes outside its named fields.
struct Fixed_Region {
    int Offset;
    int Length;
};
constexpr Fixed_Region Parameter_Fixed_Regions[] = {
    {0x008, 4},  {0x00C, 4},   {0x010, 24}, {0x034, 6},   {0x03A, 58},  {0x07C, 20},
    {0x09C, 48}, {0x0D4, 224}, {0x1B4, 8},  {0x1BC, 976}, {0x594, 616},
};

// A parameter block as every compile starts it: its fixed regions hold what every image must hold.
QByteArray Expected_Fixed_Parameter_Bytes() {
    Parameter_Block reset;
    return reset.Finish();
}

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
    if (std::find(std::begin(L::NMEA2000_Bitrates), std::end(L::NMEA2000_Bitrates), f.NMEA2000_Bitrate) ==
        std::end(L::NMEA2000_Bitrates)) {
        problems.append(QStringLiteral("NMEA2000_Bitrate: %1 bit/s is not a bit rate of the bus.")
                            .arg(f.NMEA2000_Bitrate));
    }
    if (f.NMEA2000_Bitrate_2 != f.NMEA2000_Bitrate) {
        problems.append(
            QStringLiteral("NMEA2000_Bitrate_2: %1 bit/s differs from NMEA2000_Bitrate (%2 bit/s).")
                .arg(f.NMEA2000_Bitrate_2)
                .arg(f.NMEA2000_Bitrate));
    }
    if ((f.NMEA2000_Options & ~L::Peer_To_Peer_Bit) != 0) {
        problems.append(QStringLiteral("NMEA2000_Options: %1 sets bits other than peer-to-peer (bit 0).")
                            .arg(Hex(f.NMEA2000_Options)));
    }
    const struct {
        const char16_t* Name;
        std::uint32_t Value;
    } counts[] = {{u"Rec_Frame_Count", f.Rec_Frame_Count}, {u"Send_Frame_Count", f.Send_Frame_Count}};
    for (const auto& count : counts) {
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
    for (const auto& address : addresses) {
        if (address.Value != address.Expected) {
            problems.append(QStringLiteral("%1: %2, but the table bank places it at %3.")
                                .arg(QStringView(address.Name), Hex(address.Value), Hex(address.Expected)));
        }
    }
    const QByteArray expected = Expected_Fixed_Parameter_Bytes();
    for (const Fixed_Region& region : Parameter_Fixed_Regions) {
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

QByteArray Default_Frame_Entry() {
    QByteArray entry(L::Frame_Entry_Size, '\0');
    for (int offset = 0; offset < 12; ++offset) {
        entry[offset] = '\xFF';
    }
    for (int offset = L::Entry_Fixed_20; offset < L::Entry_Fixed_20 + 4; ++offset) {
        entry[offset] = '\xFF';
    }
    return entry;
}

struct Flag_Name {
    std::uint8_t Bit;
    const char16_t* Name;
};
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
    static const QByteArray default_entry = Default_Frame_Entry();
    std::vector<Frame_Entry_Fields> entries;
    std::uint32_t total = 0; // data bytes of the entries before, for the offset check
    for (int index = 0; index < L::Frame_Entry_Count; ++index) {
        const qsizetype at = table_offset + static_cast<qsizetype>(index) * L::Frame_Entry_Size;
        if (bank.Mid(at, L::Frame_Entry_Size) == QByteArrayView(default_entry)) {
            continue;
        }
        const QString where = QStringLiteral("%1 entry %2")
                                  .arg(send ? QStringLiteral("Send") : QStringLiteral("Receive"))
                                  .arg(index);
        Frame_Entry_Fields e;
        e.Index = index;
        e.Frame_ID = bank.U32(at + L::Entry_Frame_ID);
        e.Send_Timer = bank.U32(at + L::Entry_Send_Timer);
        e.Rec_Timeout = bank.U32(at + L::Entry_Rec_Timeout);
        e.Data_Offset = bank.U16(at + L::Entry_Data_Offset);
        e.Data_Start = bank.U16(at + L::Entry_Data_Start);
        e.Data_Length = bank.U16(at + L::Entry_Data_Length);
        e.Multi_Frame = bank.U16(at + L::Entry_Multi_Frame);
        e.Frame_Flags = bank.U8(at + L::Entry_Frame_Flags);
        e.Source_Address = static_cast<std::uint8_t>(e.Frame_ID & 0xFF);
        if (send) {
            e.Priority = static_cast<std::uint8_t>((e.Frame_ID >> 26) & 0x07);
            e.PGN = (e.Frame_ID >> 8) & 0x3FFFF;
            if ((e.Frame_ID >> 29) != 0) {
                problems.append(QStringLiteral("%1: Frame_ID %2 is longer than a 29-bit CAN identifier.")
                                    .arg(where, Hex(e.Frame_ID)));
            }
        } else {
            e.PGN = e.Frame_ID >> 8;
        }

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
        } fixed[] = {{L::Entry_Fixed_18, 2, 0},
                     {L::Entry_Fixed_20, 4, 0xFFFFFFFF},
                     {L::Entry_Fixed_24, 4, 0},
                     {L::Entry_Fixed_31, 1, 0}};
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
        // Offsets run on from entry to entry; the stored offset keeps the low 16 bits.
        if (e.Data_Offset != (total & 0xFFFF)) {
            problems.append(
                QStringLiteral("%1: Data_Offset %2, but the entries before it hold %3 data bytes.")
                    .arg(where)
                    .arg(e.Data_Offset)
                    .arg(total));
        }
        total += e.Data_Length;
        entries.push_back(std::move(e));
    }
    return entries;
}

// ---- MQTT configuration block --------------------------------------------------------------------

class Block_Decoder {
public:
    Block_Decoder(QByteArrayView block, QStringList& problems) : Block_(block), Problems_(problems) {
        // Next_Zero_[i]: the first 0 byte at or after i (the block size when there is none). Every text
        // lookup is then one step, however many pointers a damaged block holds.
        Next_Zero_.resize(static_cast<std::size_t>(block.size()) + 1);
        qsizetype next = block.size();
        Next_Zero_[static_cast<std::size_t>(next)] = next;
        for (qsizetype i = block.size() - 1; i >= 0; --i) {
            if (block[i] == '\0') {
                next = i;
            }
            Next_Zero_[static_cast<std::size_t>(i)] = next;
        }
    }

    MQTT_Block_Fields Decode();

private:
    void Problem(const QString& where, const QString& message) {
        Problems_.append(QStringLiteral("MQTT block, %1: %2").arg(where, message));
    }
    QString Block_Range() const {
        return QStringLiteral("%1 to %2")
            .arg(Hex(L::MQTT_Block_Address),
                 Hex(L::MQTT_Block_Address + static_cast<std::uint32_t>(Block_.Size() - 1)));
    }
    std::optional<qsizetype> Offset_Of(std::uint32_t pointer) const {
        if (pointer < L::MQTT_Block_Address || pointer - L::MQTT_Block_Address >= Block_.Size()) {
            return std::nullopt;
        }
        return static_cast<qsizetype>(pointer - L::MQTT_Block_Address);
    }

    Image_Text Read_Text(const QString& name, std::uint32_t pointer, std::optional<std::uint32_t> length);
    Image_Text Plain_Text(const QString& name, qsizetype field) {
        return Read_Text(name, Block_.U32(field), {});
    }
    Image_Text Text_With_Length(const QString& name, qsizetype field, qsizetype length_field) {
        return Read_Text(name, Block_.U32(field), Block_.U32(length_field));
    }
    Image_Text MQTT_String(const QString& name, qsizetype field);
    std::uint32_t Array_Room(const QString& array, const QString& count_name, std::uint32_t count,
                             std::uint32_t pointer, int entry_size);
    void Expect(const QString& name, std::uint32_t value, std::uint32_t expected) {
        if (value != expected) {
            Problem(name, QStringLiteral("%1, expected %2.").arg(value).arg(expected));
        }
    }
    void Expect_ID(const QString& name, const QByteArray& value, const QByteArray& expected) {
        if (value != expected) {
            Problem(name, QStringLiteral("bytes %1, expected %2 (\"%3\").")
                              .arg(QString::fromLatin1(value.toHex(' ').toUpper()),
                                   QString::fromLatin1(expected.toHex(' ').toUpper()),
                                   QString::fromLatin1(expected)));
        }
    }
    void Check_Data_Type(const QString& name, std::uint32_t code) {
        if (Data_Type_Name(code).isEmpty()) {
            Problem(name,
                    QStringLiteral("data type code %1 is none of STRING (0), INT (1), FLOAT (2), BASE64 (3).")
                        .arg(code));
        }
    }

    Byte_View Block_;
    QStringList& Problems_;
    std::vector<qsizetype> Next_Zero_;
    QHash<qsizetype, QString> Text_Ends_;       // the 0 byte ending each non-empty text read, and who read it
    qsizetype Text_Budget_ = 2 * Block_.Size(); // text bytes still to be shown
};

Image_Text Block_Decoder::Read_Text(const QString& name, std::uint32_t pointer,
                                    std::optional<std::uint32_t> length) {
    Image_Text text;
    text.Pointer = pointer;
    text.Length = length;
    const std::optional<qsizetype> start = Offset_Of(pointer);
    if (!start) {
        Problem(name,
                QStringLiteral("pointer %1 lies outside the block (%2).").arg(Hex(pointer), Block_Range()));
        return text;
    }
    const qsizetype end = Next_Zero_[static_cast<std::size_t>(*start)];
    if (end == Block_.Size()) {
        Problem(
            name,
            QStringLiteral("the text at %1 has no 0 byte before the end of the block.").arg(Hex(pointer)));
        return text;
    }
    if (end > *start) {
        // Every text has bytes of its own: texts that share bytes mean a damaged block.
        const auto earlier = Text_Ends_.constFind(end);
        if (earlier != Text_Ends_.constEnd()) {
            Problem(name,
                    QStringLiteral("the text at %1 overlaps the text of %2.").arg(Hex(pointer), *earlier));
        } else {
            Text_Ends_.insert(end, name);
        }
        // A damaged block may point many times into one long text; what is shown stays within a bound.
        if (end - *start > Text_Budget_) {
            Problem(name, QStringLiteral("the text at %1 is not shown: the texts read before it already "
                                         "fill twice the block.")
                              .arg(Hex(pointer)));
            return text;
        }
        Text_Budget_ -= end - *start;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    text.Text = decoder.decode(Block_.Mid(*start, end - *start));
    text.Decoded = true;
    if (decoder.hasError()) {
        Problem(name, QStringLiteral("the text at %1 is not valid UTF-8.").arg(Hex(pointer)));
    }
    if (length && *length != static_cast<std::uint64_t>(end - *start)) {
        Problem(name, QStringLiteral("the length field says %1 bytes, but its text has %2 bytes.")
                          .arg(*length)
                          .arg(end - *start));
    }
    return text;
}

Image_Text Block_Decoder::MQTT_String(const QString& name, qsizetype field) {
    const std::uint32_t pointer = Block_.U32(field);
    const std::uint32_t length = Block_.U32(field + 4);
    const std::uint32_t pointer_2 = Block_.U32(field + 8);
    if (pointer_2 != pointer) {
        Problem(name,
                QStringLiteral("its two pointers differ (%1 and %2).").arg(Hex(pointer), Hex(pointer_2)));
    }
    if (pointer == 0) { // no text
        Image_Text none;
        none.Length = length;
        none.Decoded = true;
        if (length != 0) {
            Problem(name, QStringLiteral("the length field says %1 bytes, but the pointer is 0 (no text).")
                              .arg(length));
        }
        return none;
    }
    return Read_Text(name, pointer, length);
}

// How many entries of an array lie inside the block: the count, or fewer when the array is not inside.
std::uint32_t Block_Decoder::Array_Room(const QString& array, const QString& count_name, std::uint32_t count,
                                        std::uint32_t pointer, int entry_size) {
    if (count == 0) {
        return 0;
    }
    const std::optional<qsizetype> start = Offset_Of(pointer);
    if (!start) {
        Problem(array,
                QStringLiteral("pointer %1 lies outside the block (%2); none of its entries (%3 %4) decodes.")
                    .arg(Hex(pointer), Block_Range(), count_name)
                    .arg(count));
        return 0;
    }
    const qsizetype room = (Block_.Size() - *start) / entry_size;
    if (count > room) {
        Problem(count_name, QStringLiteral("%1 would run past the end of the block: %2 at %3 has room for %4 "
                                           "entries of %5 bytes.")
                                .arg(count)
                                .arg(array, Hex(pointer))
                                .arg(room)
                                .arg(entry_size));
        return static_cast<std::uint32_t>(room);
    }
    return count;
}

MQTT_Block_Fields Block_Decoder::Decode() {
    MQTT_Block_Fields f;
    f.Block_Length = static_cast<std::uint32_t>(Block_.Size());
    f.Mode = Block_.U32(L::MQTT_Mode);
    f.Time_Poll = Block_.U32(L::MQTT_Time_Poll);
    f.Server_Address = Plain_Text(QStringLiteral("Server_Address"), L::MQTT_Server_Address);
    f.Server_Port = Block_.U16(L::MQTT_Server_Port);
    f.Connect_Struct_ID = Block_.Mid(L::MQTT_Connect_Struct_ID, 4).toByteArray();
    f.Connect_Struct_Version = Block_.U32(L::MQTT_Connect_Struct_Version);
    f.MQTT_Version = Block_.U8(L::MQTT_Version);
    f.Client_ID = MQTT_String(QStringLiteral("Client_ID"), L::MQTT_Client_ID);
    f.Keep_Alive_Interval = Block_.U16(L::MQTT_Keep_Alive_Interval);
    f.Clean_Session = Block_.U8(L::MQTT_Clean_Session);
    f.Will_Flag = Block_.U8(L::MQTT_Will_Flag);
    f.Will_Struct_ID = Block_.Mid(L::MQTT_Will_Struct_ID, 4).toByteArray();
    f.Will_Struct_Version = Block_.U32(L::MQTT_Will_Struct_Version);
    f.Will_Topic_Name = MQTT_String(QStringLiteral("Will_Topic_Name"), L::MQTT_Will_Topic_Name);
    f.Will_Message = MQTT_String(QStringLiteral("Will_Message"), L::MQTT_Will_Message);
    f.Will_Retained = Block_.U8(L::MQTT_Will_Retained);
    f.Will_QoS = Block_.U8(L::MQTT_Will_QoS);
    f.Username = MQTT_String(QStringLiteral("Username"), L::MQTT_Username);
    f.Password = MQTT_String(QStringLiteral("Password"), L::MQTT_Password);
    f.Topic_Filter_Count = Block_.U32(L::MQTT_Topic_Filter_Count);
    f.Topic_Filters_Address = Block_.U32(L::MQTT_Topic_Filters);
    f.Topic_Filter_QoS_Address = Block_.U32(L::MQTT_Topic_Filter_QoS);
    f.Subscribe_Data_Address = Block_.U32(L::MQTT_Subscribe_Data);
    f.Publish_Topic_Count = Block_.U32(L::MQTT_Publish_Topic_Count);
    f.Publish_Data_Address = Block_.U32(L::MQTT_Publish_Data);
    f.TLS_Flag = Block_.U32(L::MQTT_TLS_Flag);
    f.TLS_Server_Authentication = Block_.U32(L::MQTT_TLS_Server_Authentication);
    f.TLS_Server_Cert = Text_With_Length(QStringLiteral("TLS_Server_Cert"), L::MQTT_TLS_Server_Cert,
                                         L::MQTT_TLS_Server_Cert_Len);
    f.TLS_Client_Authentication = Block_.U32(L::MQTT_TLS_Client_Authentication);
    f.TLS_Client_Cert = Text_With_Length(QStringLiteral("TLS_Client_Cert"), L::MQTT_TLS_Client_Cert,
                                         L::MQTT_TLS_Client_Cert_Len);
    f.TLS_Client_Key = Text_With_Length(QStringLiteral("TLS_Client_Key"), L::MQTT_TLS_Client_Key,
                                        L::MQTT_TLS_Client_Key_Len);
    f.TLS_Client_Key_Password = Block_.U32(L::MQTT_TLS_Client_Key_Password);
    f.TLS_Client_Key_Pass = Plain_Text(QStringLiteral("TLS_Client_Key_Pass"), L::MQTT_TLS_Client_Key_Pass);
    f.NTP_Server_Address = Plain_Text(QStringLiteral("NTP_Server_Address"), L::MQTT_NTP_Server_Address);
    f.NTP_Server_Poll = Block_.U32(L::MQTT_NTP_Server_Poll);

    Expect_ID(QStringLiteral("Connect_Struct_ID"), f.Connect_Struct_ID, QByteArrayLiteral("MQTC"));
    Expect(QStringLiteral("Connect_Struct_Version"), f.Connect_Struct_Version, 0);
    Expect(QStringLiteral("MQTT_Version"), f.MQTT_Version, 4);
    Expect_ID(QStringLiteral("Will_Struct_ID"), f.Will_Struct_ID, QByteArrayLiteral("MQTW"));
    Expect(QStringLiteral("Will_Struct_Version"), f.Will_Struct_Version, 0);
    Expect(QStringLiteral("TLS_Client_Key_Password"), f.TLS_Client_Key_Password, 0);
    Expect(QStringLiteral("the empty text at offset 173"), Block_.U8(L::MQTT_Empty_Text), 0);

    // Subscribe topics: entry i of the filter, QoS and subscribe arrays. Each array is decoded as far as
    // it lies inside the block; the counts are never trusted further.
    const QString subscribe_count_name = QStringLiteral("Topic_Filter_Count");
    const std::uint32_t filters =
        Array_Room(QStringLiteral("Topic_Filters"), subscribe_count_name, f.Topic_Filter_Count,
                   f.Topic_Filters_Address, L::MQTT_String_Size);
    const std::uint32_t qos = Array_Room(QStringLiteral("Topic_Filter_QoS"), subscribe_count_name,
                                         f.Topic_Filter_Count, f.Topic_Filter_QoS_Address, 4);
    const std::uint32_t data =
        Array_Room(QStringLiteral("Subscribe_Data"), subscribe_count_name, f.Topic_Filter_Count,
                   f.Subscribe_Data_Address, L::Subscribe_Entry_Size);
    const std::uint32_t subscribe_count = std::max({filters, qos, data});
    f.Subscribe_Topics.resize(subscribe_count);
    for (std::uint32_t i = 0; i < subscribe_count; ++i) {
        Subscribe_Topic_Fields& topic = f.Subscribe_Topics[i];
        topic.Index = static_cast<int>(i);
        const QString where = QStringLiteral("subscribe topic %1 ").arg(i);
        if (i < filters) {
            topic.Topic =
                MQTT_String(where + QStringLiteral("Topic"),
                            *Offset_Of(f.Topic_Filters_Address) + qsizetype{i} * L::MQTT_String_Size);
        }
        if (i < qos) {
            topic.QoS = Block_.U32(*Offset_Of(f.Topic_Filter_QoS_Address) + qsizetype{i} * 4);
        }
        if (i < data) {
            const qsizetype at =
                *Offset_Of(f.Subscribe_Data_Address) + qsizetype{i} * L::Subscribe_Entry_Size;
            Subscribe_Data_Fields d;
            d.Position = Block_.U32(at + L::Sub_Position);
            d.Length = Block_.U32(at + L::Sub_Length);
            d.Type_SubData = Block_.U32(at + L::Sub_Type);
            d.Input_Template =
                Plain_Text(where + QStringLiteral("Input_Template"), at + L::Sub_Input_Template);
            d.Output_Template =
                Plain_Text(where + QStringLiteral("Output_Template"), at + L::Sub_Output_Template);
            d.IP_Address = Block_.U32(at + L::Sub_IP_Address);
            d.Port = Block_.U16(at + L::Sub_Port);
            d.Proto = Block_.U8(at + L::Sub_Proto);
            Check_Data_Type(where + QStringLiteral("Type_SubData"), d.Type_SubData);
            topic.Data = std::move(d);
        }
    }

    const std::uint32_t publish_count =
        Array_Room(QStringLiteral("Publish_Data"), QStringLiteral("Publish_Topic_Count"),
                   f.Publish_Topic_Count, f.Publish_Data_Address, L::Publish_Entry_Size);
    f.Publish_Topics.resize(publish_count);
    for (std::uint32_t i = 0; i < publish_count; ++i) {
        Publish_Topic_Fields& topic = f.Publish_Topics[i];
        topic.Index = static_cast<int>(i);
        const QString where = QStringLiteral("publish topic %1 ").arg(i);
        const qsizetype at = *Offset_Of(f.Publish_Data_Address) + qsizetype{i} * L::Publish_Entry_Size;
        topic.Description = Plain_Text(where + QStringLiteral("Description"), at + L::Pub_Description);
        topic.Topic = MQTT_String(where + QStringLiteral("Topic"), at + L::Pub_Topic);
        topic.Retained = Block_.U8(at + L::Pub_Retained);
        topic.QoS = Block_.U32(at + L::Pub_QoS);
        topic.Input_Template =
            Plain_Text(where + QStringLiteral("Input_Template"), at + L::Pub_Input_Template);
        topic.Output_Template =
            Plain_Text(where + QStringLiteral("Output_Template"), at + L::Pub_Output_Template);
        topic.Source_IP_Address = Block_.U32(at + L::Pub_Source_IP_Address);
        topic.Position = Block_.U32(at + L::Pub_Position);
        topic.Length = Block_.U32(at + L::Pub_Length);
        topic.Type_Data = Block_.U32(at + L::Pub_Type);
        topic.Options = Block_.U32(at + L::Pub_Options);
        Check_Data_Type(where + QStringLiteral("Type_Data"), topic.Type_Data);
    }
    return f;
}

} // namespace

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
    if (image.size() == L::Parameter_Bank_Size) {
        result.Kind_ = Image_Kind::Parameter_Bank;
        result.Parameter_Bank_ = Decode_Parameter_Bank(bytes, result.Problems_);
    } else if (image.size() >= Table_Bank_Min_Size && image.size() <= Table_Bank_Max_Size) {
        result.Kind_ = Image_Kind::Table_Bank;
        Table_Bank_Fields table_bank;
        table_bank.Receive_Entries = Decode_Frame_Table(bytes, L::Rec_Table_Offset, false, result.Problems_);
        table_bank.Send_Entries = Decode_Frame_Table(bytes, L::Send_Table_Offset, true, result.Problems_);
        table_bank.MQTT_Block =
            Block_Decoder(QByteArrayView(image).sliced(L::MQTT_Block_Offset), result.Problems_).Decode();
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
