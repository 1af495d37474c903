#pragma once

// Decodes the gateway's two images (the parameter bank bank1.bin and the table bank bank2.bin) for an
// installer or a support engineer: every named field, the frame entries in use, the MQTT configuration
// block with its texts and topics, and a list of everything that does not decode. Any byte array is
// accepted; nothing outside it is ever read.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillan {

enum class Image_Kind { Unknown, Parameter_Bank, Table_Bank };

using IPv4_Octets = std::array<std::uint8_t, 4>;

struct Parameter_Bank_Fields {
    std::uint32_t NMEA2000_Bitrate = 0;
    std::uint32_t NMEA2000_Bitrate_2 = 0;
    IPv4_Octets Ethernet_IP{};
    IPv4_Octets Ethernet_Mask{};
    IPv4_Octets Ethernet_Gateway{};
    IPv4_Octets Ethernet_DNS{};
    std::uint32_t Rec_Data_Size = 0;
    std::uint32_t Send_Data_Size = 0;
    std::uint32_t Rec_Frame_Count = 0;
    std::uint32_t Send_Frame_Count = 0;
    std::uint32_t NMEA2000_Options = 0;
    std::uint32_t Rec_Table_Address = 0;
    std::uint32_t Send_Table_Address = 0;
    std::uint32_t MQTT_Block_Address = 0;
    std::uint32_t Stored_Checksum = 0;
    std::uint32_t Computed_Checksum = 0; // sum of bytes 0 to 2043

    bool Peer_To_Peer() const noexcept { return (NMEA2000_Options & 0x01u) != 0; }
    bool Checksum_Matches() const noexcept { return Stored_Checksum == Computed_Checksum; }
};

// One entry of a frame table that is not the default pattern.
struct Frame_Entry_Fields {
    int Index = 0;
    std::uint32_t Frame_ID = 0;
    std::uint32_t PGN = 0;           // receive: Frame_ID >> 8; send: bits 8 to 25
    std::uint8_t Source_Address = 0; // low byte of Frame_ID
    std::uint8_t Priority = 0;       // send table only: bits 26 to 28
    std::uint32_t Send_Timer = 0;    // ms; 0xFFFFFFFF = not set
    std::uint32_t Rec_Timeout = 0;   // ms; 0xFFFFFFFF = not set
    std::uint16_t Data_Offset = 0;
    std::uint16_t Data_Start = 0;
    std::uint16_t Data_Length = 0;
    std::uint16_t Multi_Frame = 0;
    std::uint8_t Frame_Flags = 0;
    QStringList Flag_Names; // e.g. "Fast_Packet"; an undefined bit as "0x80"
};

// A text reached through a pointer of the MQTT configuration block.
struct Image_Text {
    std::uint32_t Pointer = 0;           // device address; 0 = none (MQTT strings only)
    std::optional<std::uint32_t> Length; // the stored length field, where the layout has one
    bool Decoded = false;                // false when the text could not be read (see the problems)
    QString Text;
};

struct Subscribe_Data_Fields {
    std::uint32_t Position = 0;
    std::uint32_t Length = 0;
    std::uint32_t Type_SubData = 0;
    Image_Text Input_Template;
    Image_Text Output_Template;
    std::uint32_t IP_Address = 0;
    std::uint16_t Port = 0;
    std::uint8_t Proto = 0;
};

// A subscribe topic gathers entry Index of three arrays; a part is absent when its array is not in the
// block (pointer outside, or the count runs past the end).
struct Subscribe_Topic_Fields {
    int Index = 0;
    std::optional<Image_Text> Topic;  // from the topic filter array
    std::optional<std::uint32_t> QoS; // from the QoS array
    std::optional<Subscribe_Data_Fields> Data;
};

struct Publish_Topic_Fields {
    int Index = 0;
    Image_Text Description;
    Image_Text Topic;
    std::uint8_t Retained = 0;
    std::uint32_t QoS = 0;
    Image_Text Input_Template;
    Image_Text Output_Template;
    std::uint32_t Source_IP_Address = 0;
    std::uint32_t Position = 0;
    std::uint32_t Length = 0;
    std::uint32_t Type_Data = 0;
    std::uint32_t Options = 0;
};

struct MQTT_Block_Fields {
    std::uint32_t Block_Length = 0; // bytes from offset 0x8000 to the end of the table bank
    std::uint32_t Mode = 0;
    std::uint32_t Time_Poll = 0;
    Image_Text Server_Address;
    std::uint16_t Server_Port = 0;
    QByteArray Connect_Struct_ID;
    std::uint32_t Connect_Struct_Version = 0;
    std::uint8_t MQTT_Version = 0;
    Image_Text Client_ID;
    std::uint16_t Keep_Alive_Interval = 0;
    std::uint8_t Clean_Session = 0;
    std::uint8_t Will_Flag = 0;
    QByteArray Will_Struct_ID;
    std::uint32_t Will_Struct_Version = 0;
    Image_Text Will_Topic_Name;
    Image_Text Will_Message;
    std::uint8_t Will_Retained = 0;
    std::uint8_t Will_QoS = 0;
    Image_Text Username;
    Image_Text Password;
    std::uint32_t Topic_Filter_Count = 0;
    std::uint32_t Topic_Filters_Address = 0;
    std::uint32_t Topic_Filter_QoS_Address = 0;
    std::uint32_t Subscribe_Data_Address = 0;
    std::uint32_t Publish_Topic_Count = 0;
    std::uint32_t Publish_Data_Address = 0;
    std::uint32_t TLS_Flag = 0;
    std::uint32_t TLS_Server_Authentication = 0;
    Image_Text TLS_Server_Cert;
    std::uint32_t TLS_Client_Authentication = 0;
    Image_Text TLS_Client_Cert;
    Image_Text TLS_Client_Key;
    std::uint32_t TLS_Client_Key_Password = 0;
    Image_Text TLS_Client_Key_Pass;
    Image_Text NTP_Server_Address;
    std::uint32_t NTP_Server_Poll = 0;
    std::vector<Subscribe_Topic_Fields> Subscribe_Topics; // as many as the block holds
    std::vector<Publish_Topic_Fields> Publish_Topics;
};

struct Table_Bank_Fields {
    std::vector<Frame_Entry_Fields> Receive_Entries; // entries that are not the default pattern
    std::vector<Frame_Entry_Fields> Send_Entries;
    MQTT_Block_Fields MQTT_Block;
};

// The result of decoding one image: its fields as far as they decode, and one message per problem.
class Image_Inspection {
public:
    Image_Kind Kind() const noexcept { return Kind_; }
    qsizetype File_Size() const noexcept { return File_Size_; }
    const QStringList& Problems() const noexcept { return Problems_; }
    bool Decodes_Fully() const noexcept { return Problems_.isEmpty(); }
    // Null unless Kind() says which image it is.
    const Parameter_Bank_Fields* Parameter_Bank() const noexcept {
        return Parameter_Bank_ ? &*Parameter_Bank_ : nullptr;
    }
    const Table_Bank_Fields* Table_Bank() const noexcept { return Table_Bank_ ? &*Table_Bank_ : nullptr; }

    // Readable text: one line per field, nested by indentation, the problems last.
    QString Text() const;
    // The same content as one JSON object.
    QJsonObject Json() const;

private:
    friend Image_Inspection Inspect_Image(const QByteArray& image);

    Image_Kind Kind_ = Image_Kind::Unknown;
    qsizetype File_Size_ = 0;
    QStringList Problems_;
    std::optional<Parameter_Bank_Fields> Parameter_Bank_;
    std::optional<Table_Bank_Fields> Table_Bank_;
};

// Decodes an image of any content. Which image it is follows from its size: 2048 bytes is a parameter
// bank, 32,942 to 524,288 bytes a table bank; any other size is reported as a problem.
Image_Inspection Inspect_Image(const QByteArray& image);

// Name of a topic data type code: STRING, INT, FLOAT, BASE64; other codes give an empty text.
QString Data_Type_Name(std::uint32_t code);

// A text of an image between quotes, with backslash, quote and control characters escaped, so that it
// shows on one line and a terminal never receives a control character from an image.
QString Quote_Image_Text(const QString& text);

} // namespace quillan
