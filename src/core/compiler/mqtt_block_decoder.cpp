/*
 * Decodes the MQTT block slice of a table bank into an MQTT_Block_Fields value and keeps going
 * past every inconsistency, appending a message for each to the caller's problem list. One
 * Block_Decoder serves one pass: its constructor indexes the 0 bytes, then Decode reads the fixed
 * header fields and their texts, the subscribe and publish arrays, the expected constants and
 * finally any unreached trailing bytes. Pointers in the block are absolute device addresses;
 * Offset_Of turns them into offsets by subtracting L::MQTT_Block_Address. Read_Text is where every
 * pointer becomes text, and its calls share three pieces of state: the map of text ends used to
 * find overlaps, a budget on shown bytes, and Reached_, which Decode compares with the block size
 * at the end.
 */
#include "core/compiler/mqtt_block_decoder.h"

#include "core/compiler/bank_layout.h"
#include "core/compiler/image_view.h"

#include <QHash>
#include <QStringDecoder>
#include <algorithm>

namespace quillan {

namespace {

namespace L = bank_layout;

// Holds a reference to the caller's problem list, so it must not outlive that list.
class Block_Decoder {
public:
    // Example: a 4-byte block "ab\0c" gives Next_Zero_ = {2, 2, 2, 4, 4}, so a text starting at
    // offset 0 or 1 ends at the 0 byte at offset 2, and one at offset 3 reaches the block size,
    // meaning it has no terminator.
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

    // Call at most once: Text_Ends_, Text_Budget_ and Reached_ carry over between reads, so a
    // second pass would report every non-empty text as overlapping itself.
    MQTT_Block_Fields Decode();

private:
    // Every message goes through here with the "MQTT block, " prefix except the trailing-bytes
    // message in Decode, which is appended directly.
    void Problem(const QString& where, const QString& message) {
        Problems_.append(QStringLiteral("MQTT block, %1: %2").arg(where, message));
    }
    // Gives the absolute addresses of the first and the last byte of the block, both inclusive.
    QString Block_Range() const {
        return QStringLiteral("%1 to %2")
            .arg(Hex(L::MQTT_Block_Address),
                 Hex(L::MQTT_Block_Address + static_cast<std::uint32_t>(Block_.Size() - 1)));
    }
    // The lower bound is checked first, so the subtraction cannot wrap. Example: with a 100-byte
    // block, base + 10 gives offset 10, while base + 100 and any address below base give nullopt.
    std::optional<qsizetype> Offset_Of(std::uint32_t pointer) const {
        if (pointer < L::MQTT_Block_Address || pointer - L::MQTT_Block_Address >= Block_.Size()) {
            return std::nullopt;
        }
        return static_cast<qsizetype>(pointer - L::MQTT_Block_Address);
    }

    Image_Text Read_Text(const QString& name, std::uint32_t pointer, std::optional<std::uint32_t> length);
    // A pointer with no length field: only the terminating 0 byte bounds the text.
    Image_Text Plain_Text(const QString& name, qsizetype field) {
        return Read_Text(name, Block_.U32(field), {});
    }
    // The length field is read but only compared with the measured text, never used to bound it.
    Image_Text Text_With_Length(const QString& name, qsizetype field, qsizetype length_field) {
        return Read_Text(name, Block_.U32(field), Block_.U32(length_field));
    }
    Image_Text MQTT_String(const QString& name, qsizetype field);
    std::uint32_t Array_Room(const QString& array, const QString& count_name, std::uint32_t count,
                             std::uint32_t pointer, int entry_size);
    // Only reports; the decoded value is left in the result as it is.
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
    // Relies on Data_Type_Name returning an empty name for any code it does not know.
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
    // Initialised from Block_, which works because Block_ is declared, and so constructed, before
    // this member.
    qsizetype Text_Budget_ = 2 * Block_.Size(); // text bytes still to be shown
    // Starts past the header, so the header counts as reached even when no pointer lands in it.
    qsizetype Reached_ = L::MQTT_Header_Size;   // the end of everything the block reaches so far
};

// Pointer and Length are always set on the result; Text and Decoded only when the pointer is
// inside the block, a 0 byte follows and the budget allows. The checks run in that order, then
// UTF-8 validity, then the length field.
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
    // end is the offset of the terminator; it equals *start for an empty text.
    const qsizetype end = Next_Zero_[static_cast<std::size_t>(*start)];
    if (end == Block_.Size()) {
        Problem(
            name,
            QStringLiteral("the text at %1 has no 0 byte before the end of the block.").arg(Hex(pointer)));
        return text;
    }
    // Moved past the terminator even when the text is later refused by the budget, since the block
    // still reaches those bytes.
    Reached_ = std::max(Reached_, end + 1);
    // Empty texts skip the overlap and budget checks, so any number of pointers may name the same
    // 0 byte.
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
        // Example: a 100-byte block starts with a budget of 200; a 150-byte text leaves 50, so a
        // second pointer to that text is refused.
        Text_Budget_ -= end - *start;
    }
    // ConvertInitialBom keeps a leading byte-order mark in the decoded text instead of dropping
    // it, so a stored one stays visible.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    text.Text = decoder.decode(Block_.Mid(*start, end - *start));
    text.Decoded = true;
    // Decoded stays true: the text is still shown, with replacement characters where the bytes are
    // invalid.
    if (decoder.hasError()) {
        Problem(name, QStringLiteral("the text at %1 is not valid UTF-8.").arg(Hex(pointer)));
    }
    // The measured length is compared in 64 bits, so a 32-bit length field cannot match it by
    // wrapping.
    if (length && *length != static_cast<std::uint64_t>(end - *start)) {
        Problem(name, QStringLiteral("the length field says %1 bytes, but its text has %2 bytes.")
                          .arg(*length)
                          .arg(end - *start));
    }
    return text;
}

// An MQTT string field is 12 bytes: pointer, length, then the pointer again at +8, and the two
// pointers must agree. Pointer 0 means no text and is accepted without reading anything, as long
// as the length is also 0.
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
    // An empty array returns before its pointer is checked, so any pointer value passes when the
    // count is 0.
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
    // Example: an array at offset 900 of a 1000-byte block with 40-byte entries has room for 2, so
    // a count of 5 is reported and only 2 entries are decoded.
    const qsizetype room = (Block_.Size() - *start) / entry_size;
    if (count > room) {
        Problem(count_name, QStringLiteral("%1 would run past the end of the block: %2 at %3 has room for %4 "
                                           "entries of %5 bytes.")
                                .arg(count)
                                .arg(array, Hex(pointer))
                                .arg(room)
                                .arg(entry_size));
        // Only the entries that fit move Reached_; a partial entry at the end is not counted.
        Reached_ = std::max(Reached_, *start + room * entry_size);
        return static_cast<std::uint32_t>(room);
    }
    Reached_ = std::max(Reached_, *start + qsizetype{count} * entry_size);
    return count;
}

MQTT_Block_Fields Block_Decoder::Decode() {
    MQTT_Block_Fields f;
    // Header fields are read first and checked against their expected constants afterwards, so
    // problems appear in field order, text problems before constant problems.
    f.Block_Length = static_cast<std::uint32_t>(Block_.Size());
    f.Mode = Block_.U32(L::MQTT_Mode);
    f.Time_Poll = Block_.U32(L::MQTT_Time_Poll);
    f.Server_Address = Plain_Text(QStringLiteral("Server_Address"), L::MQTT_Server_Address);
    f.Server_Port = Block_.U16(L::MQTT_Server_Port);
    f.Connect_Struct_ID = Block_.Mid(L::MQTT_Connect_Struct_ID, L::MQTT_Struct_ID_Size).toByteArray();
    f.Connect_Struct_Version = Block_.U32(L::MQTT_Connect_Struct_Version);
    f.MQTT_Version = Block_.U8(L::MQTT_Version);
    f.Client_ID = MQTT_String(QStringLiteral("Client_ID"), L::MQTT_Client_ID);
    f.Keep_Alive_Interval = Block_.U16(L::MQTT_Keep_Alive_Interval);
    f.Clean_Session = Block_.U8(L::MQTT_Clean_Session);
    f.Will_Flag = Block_.U8(L::MQTT_Will_Flag);
    f.Will_Struct_ID = Block_.Mid(L::MQTT_Will_Struct_ID, L::MQTT_Struct_ID_Size).toByteArray();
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

    Expect_ID(QStringLiteral("Connect_Struct_ID"), f.Connect_Struct_ID,
              QByteArray(L::MQTT_Connect_Struct_ID_Value, L::MQTT_Struct_ID_Size));
    Expect(QStringLiteral("Connect_Struct_Version"), f.Connect_Struct_Version, 0);
    Expect(QStringLiteral("MQTT_Version"), f.MQTT_Version, L::MQTT_Protocol_Version);
    Expect_ID(QStringLiteral("Will_Struct_ID"), f.Will_Struct_ID,
              QByteArray(L::MQTT_Will_Struct_ID_Value, L::MQTT_Struct_ID_Size));
    Expect(QStringLiteral("Will_Struct_Version"), f.Will_Struct_Version, 0);
    Expect(QStringLiteral("TLS_Client_Key_Password"), f.TLS_Client_Key_Password, 0);
    // The name passed carries the offset, so the message says which byte should have been the
    // shared empty text.
    Expect(QStringLiteral("the empty text at offset %1").arg(L::MQTT_Empty_Text),
           Block_.U8(L::MQTT_Empty_Text), 0);

    // Subscribe topics: entry i of the filter, QoS and subscribe arrays. Each array is decoded as far as
    // it lies inside the block; the counts are never trusted further.
    const QString subscribe_count_name = QStringLiteral("Topic_Filter_Count");
    const std::uint32_t filters =
        Array_Room(QStringLiteral("Topic_Filters"), subscribe_count_name, f.Topic_Filter_Count,
                   f.Topic_Filters_Address, L::MQTT_String_Size);
    const std::uint32_t qos =
        Array_Room(QStringLiteral("Topic_Filter_QoS"), subscribe_count_name, f.Topic_Filter_Count,
                   f.Topic_Filter_QoS_Address, L::MQTT_QoS_Entry_Size);
    const std::uint32_t data =
        Array_Room(QStringLiteral("Subscribe_Data"), subscribe_count_name, f.Topic_Filter_Count,
                   f.Subscribe_Data_Address, L::Subscribe_Entry_Size);
    // The largest of the three is used, so a topic appears when any one array holds its entry.
    // Example: filters 3, qos 1, data 3 give 3 topics, and only topic 0 has a QoS; the others keep
    // their defaults.
    const std::uint32_t subscribe_count = std::max({filters, qos, data});
    f.Subscribe_Topics.resize(subscribe_count);
    for (std::uint32_t i = 0; i < subscribe_count; ++i) {
        Subscribe_Topic_Fields& topic = f.Subscribe_Topics[i];
        topic.Index = static_cast<int>(i);
        const QString where = QStringLiteral("subscribe topic %1 ").arg(i);
        // i < filters means Array_Room found this pointer inside the block, so Offset_Of has a
        // value here; the same holds for qos and data below.
        if (i < filters) {
            topic.Topic =
                MQTT_String(where + QStringLiteral("Topic"),
                            *Offset_Of(f.Topic_Filters_Address) + qsizetype{i} * L::MQTT_String_Size);
        }
        if (i < qos) {
            topic.QoS =
                Block_.U32(*Offset_Of(f.Topic_Filter_QoS_Address) + qsizetype{i} * L::MQTT_QoS_Entry_Size);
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

    // Publish topics lie in one array, so its room alone bounds the count.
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

    // A compiled block ends with the last thing it holds; bytes after it were added to the image.
    if (Reached_ < Block_.Size()) {
        // Addresses are absolute and inclusive: the first unreached byte through the last byte of
        // the block.
        Problems_.append(
            QStringLiteral("The table bank goes on for %1 bytes after the end of its MQTT block "
                           "(from %2 to %3), which nothing in the block reaches.")
                .arg(Block_.Size() - Reached_)
                .arg(Hex(L::MQTT_Block_Address + static_cast<std::uint32_t>(Reached_)),
                     Hex(L::MQTT_Block_Address + static_cast<std::uint32_t>(Block_.Size() - 1))));
    }
    return f;
}

} // namespace

// Each call builds a fresh decoder, so no state from an earlier block carries over; problems is
// appended to, never cleared.
MQTT_Block_Fields Decode_MQTT_Block(QByteArrayView block, QStringList& problems) {
    return Block_Decoder(block, problems).Decode();
}

} // namespace quillan
