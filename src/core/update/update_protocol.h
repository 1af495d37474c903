#pragma once

// The UDP protocol between the updater and the gateway's boot loader (docs/update-protocol.md): one
// fixed header, an optional data field and a CRC-32 over both, all little-endian.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace quillan {

enum class Update_Message_Type : std::uint8_t {
    Write = 0x01,         // updater: write Data at Address
    Read = 0x02,          // updater: send back Length bytes from Address
    Go_To_App = 0x03,     // updater: leave the boot loader and start the application
    Write_Ack = 0x81,     // device: Length bytes at Address are written
    Read_Data = 0x82,     // device: Data read from Address
    Go_To_App_Ack = 0x83, // device: the application starts after this answer
    Error = 0xE0,         // device: the request with this Sequence was refused, Code says why
};

enum class Update_Error_Code : std::uint8_t {
    None = 0,
    Address_Outside_Memory = 1, // the range lies outside every memory region of the device
    Unsupported_Request = 2,    // a message type the device does not take as a request
};

inline constexpr char Update_Magic[2] = {'Q', 'U'};
inline constexpr std::uint8_t Update_Protocol_Version = 1;
inline constexpr int Update_Header_Size = 14;
inline constexpr int Update_Checksum_Size = 4;
inline constexpr int Update_Max_Chunk = 1024;
inline constexpr int Update_Max_Message = Update_Header_Size + Update_Max_Chunk + Update_Checksum_Size;

struct Update_Message {
    Update_Message_Type Type = Update_Message_Type::Write;
    std::uint16_t Sequence = 0;
    std::uint32_t Address = 0;
    // Write and Read_Data: the size of Data. Read: the size asked for. Write_Ack: the size written.
    std::uint16_t Length = 0;
    Update_Error_Code Code = Update_Error_Code::None;
    QByteArray Data; // only Write and Read_Data carry data

    bool operator==(const Update_Message&) const = default;
};

// Whether messages of this type carry a data field of Length bytes.
bool Carries_Data(Update_Message_Type type);

// CRC-32 (IEEE 802.3, reflected, initial and final value 0xFFFFFFFF).
std::uint32_t Update_Crc32(const char* data, qsizetype size);

// The datagram of a message. Length is taken from Data for the types that carry data.
QByteArray Encode_Update_Message(const Update_Message& message);

// The message in a datagram, or nothing when the datagram is damaged, truncated, too long, of another
// protocol version or of an unknown type; reason (when given) then says why.
std::optional<Update_Message> Decode_Update_Message(const QByteArray& datagram, QString* reason = nullptr);

// "write", "read-back", ... for logs and error texts.
QString Update_Message_Name(Update_Message_Type type);
QString Update_Error_Text(Update_Error_Code code);

} // namespace quillan
