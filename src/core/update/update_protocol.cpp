/*
 * Encodes and decodes the update messages exchanged with the boot loader over UDP. Encoding writes
 * the 14-byte header field by field in little-endian order. It adds the data field only for the
 * types that carry one, then the CRC-32 of everything before it. Decoding checks a datagram in a
 * fixed order (size, magic, checksum, version, type, error code, length, data size) and reports
 * the first failure as the reason, so no field is trusted before the checksum has passed.
 */
#include "core/update/update_protocol.h"

#include <array>

namespace quillan {

namespace {

// Builds at compile time the byte-wise table of the reflected CRC-32 named in the header: entry n
// is n shifted right eight times, folding in the polynomial whenever the bit shifted out is 1.
constexpr std::array<std::uint32_t, 256> Make_Crc_Table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> Crc_Table = Make_Crc_Table();

// Low byte first, so 0x1234 is written as 0x34 then 0x12.
void Put_U16(char* at, std::uint16_t value) {
    at[0] = static_cast<char>(value & 0xFFU);
    at[1] = static_cast<char>(value >> 8);
}

void Put_U32(char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<char>((value >> (8 * i)) & 0xFFU);
    }
}

// Reads a little-endian value of up to 4 bytes by starting at the highest byte and shifting left:
// bytes 0x34 0x12 give 0x1234. The cast through uint8_t keeps bytes above 0x7F from
// sign-extending.
std::uint32_t Get(const char* at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<std::uint8_t>(at[i]);
    }
    return value;
}

// The cast lets the switch see any byte, and a byte matching no enumerator falls through to false.
bool Known_Type(std::uint8_t type) {
    switch (static_cast<Update_Message_Type>(type)) {
    case Update_Message_Type::Write:
    case Update_Message_Type::Read:
    case Update_Message_Type::Go_To_App:
    case Update_Message_Type::Write_Ack:
    case Update_Message_Type::Read_Data:
    case Update_Message_Type::Go_To_App_Ack:
    case Update_Message_Type::Error:
        return true;
    }
    return false;
}

// Sets the reason only when the caller asked for one, so each check in the decoder is a single
// return.
std::optional<Update_Message> Refuse(QString* reason, const QString& text) {
    if (reason != nullptr) {
        *reason = text;
    }
    return std::nullopt;
}

} // namespace

bool Carries_Data(Update_Message_Type type) {
    return type == Update_Message_Type::Write || type == Update_Message_Type::Read_Data;
}

// Starts from all ones, folds in each byte with one table lookup and inverts the result at the
// end.
std::uint32_t Update_Crc32(const char* data, qsizetype size) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (qsizetype i = 0; i < size; ++i) {
        crc = Crc_Table[(crc ^ static_cast<std::uint8_t>(data[i])) & 0xFFU] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFU;
}

// Data is ignored for types without a data field, and their Length is sent as given. A Write of
// 1000 bytes becomes 14 + 1000 + 4 = 1018 bytes, and a Read always becomes 18 bytes.
QByteArray Encode_Update_Message(const Update_Message& message) {
    const bool with_data = Carries_Data(message.Type);
    const qsizetype data_size = with_data ? message.Data.size() : 0;
    QByteArray out(Update_Header_Size + data_size + Update_Checksum_Size, '\0');
    char* p = out.data();
    p[0] = Update_Magic[0];
    p[1] = Update_Magic[1];
    p[2] = static_cast<char>(Update_Protocol_Version);
    p[3] = static_cast<char>(message.Type);
    Put_U16(p + 4, message.Sequence);
    Put_U32(p + 6, message.Address);
    // For Write and Read_Data the length field is the size of Data, not message.Length.
    Put_U16(p + 10, with_data ? static_cast<std::uint16_t>(data_size) : message.Length);
    p[12] = static_cast<char>(message.Code);
    // The byte after the error code stays zero; the decoder refuses a message where it is not.
    p[13] = 0;
    if (data_size > 0) {
        std::copy(message.Data.constBegin(), message.Data.constEnd(), p + Update_Header_Size);
    }
    const qsizetype body = Update_Header_Size + data_size;
    Put_U32(p + body, Update_Crc32(p, body));
    return out;
}

std::optional<Update_Message> Decode_Update_Message(const QByteArray& datagram, QString* reason) {
    const qsizetype size = datagram.size();
    if (size < Update_Header_Size + Update_Checksum_Size) {
        return Refuse(reason, QStringLiteral("%1 bytes are shorter than a message").arg(size));
    }
    if (size > Update_Max_Message) {
        return Refuse(reason, QStringLiteral("%1 bytes are longer than any message").arg(size));
    }
    const char* p = datagram.constData();
    if (p[0] != Update_Magic[0] || p[1] != Update_Magic[1]) {
        return Refuse(reason, QStringLiteral("not an update message"));
    }
    // Because the checksum is tested before the version and type, a corrupted version or type byte
    // is reported as a checksum mismatch.
    const qsizetype body = size - Update_Checksum_Size;
    if (Get(p + body, 4) != Update_Crc32(p, body)) {
        return Refuse(reason, QStringLiteral("checksum does not match"));
    }
    if (static_cast<std::uint8_t>(p[2]) != Update_Protocol_Version) {
        return Refuse(
            reason,
            QStringLiteral("protocol version %1 is not supported").arg(static_cast<std::uint8_t>(p[2])));
    }
    const auto type_byte = static_cast<std::uint8_t>(p[3]);
    if (!Known_Type(type_byte)) {
        return Refuse(reason, QStringLiteral("unknown message type 0x%1")
                                  .arg(static_cast<uint>(type_byte), 2, 16, QLatin1Char('0')));
    }
    Update_Message message;
    message.Type = static_cast<Update_Message_Type>(type_byte);
    message.Sequence = static_cast<std::uint16_t>(Get(p + 4, 2));
    message.Address = Get(p + 6, 4);
    message.Length = static_cast<std::uint16_t>(Get(p + 10, 2));
    const auto code = static_cast<std::uint8_t>(p[12]);
    // A code above the highest known one is refused, and so is a non-zero byte 13, both under the
    // same text.
    if (code > static_cast<std::uint8_t>(Update_Error_Code::Unsupported_Request) || p[13] != 0) {
        return Refuse(reason, QStringLiteral("unknown error code %1").arg(code));
    }
    message.Code = static_cast<Update_Error_Code>(code);
    // An Error must carry a code other than None, and every other type must carry None.
    if ((message.Type == Update_Message_Type::Error) != (message.Code != Update_Error_Code::None)) {
        return Refuse(reason, QStringLiteral("error code does not match the message type"));
    }
    // Checked for every type, so a Read cannot ask for more than one chunk either.
    if (message.Length > Update_Max_Chunk) {
        return Refuse(reason, QStringLiteral("length %1 exceeds the chunk size").arg(message.Length));
    }
    const qsizetype data_size = body - Update_Header_Size;
    // A type without data must have nothing after the header, whatever its Length says.
    const qsizetype expected = Carries_Data(message.Type) ? message.Length : 0;
    if (data_size != expected) {
        return Refuse(reason,
                      QStringLiteral("%1 data bytes where %2 are announced").arg(data_size).arg(expected));
    }
    if (data_size > 0) {
        message.Data = datagram.mid(Update_Header_Size, data_size);
    }
    return message;
}

QString Update_Message_Name(Update_Message_Type type) {
    switch (type) {
    case Update_Message_Type::Write:
        return QStringLiteral("write");
    case Update_Message_Type::Read:
        return QStringLiteral("read-back");
    case Update_Message_Type::Go_To_App:
        return QStringLiteral("go to application");
    case Update_Message_Type::Write_Ack:
        return QStringLiteral("write acknowledgement");
    case Update_Message_Type::Read_Data:
        return QStringLiteral("read-back data");
    case Update_Message_Type::Go_To_App_Ack:
        return QStringLiteral("go-to-application acknowledgement");
    case Update_Message_Type::Error:
        return QStringLiteral("error");
    }
    return QStringLiteral("unknown");
}

QString Update_Error_Text(Update_Error_Code code) {
    switch (code) {
    case Update_Error_Code::None:
        return QStringLiteral("no error");
    case Update_Error_Code::Address_Outside_Memory:
        return QStringLiteral("the address range lies outside the device memory");
    case Update_Error_Code::Unsupported_Request:
        return QStringLiteral("the device does not support this request");
    }
    return QStringLiteral("unknown error");
}

} // namespace quillan
