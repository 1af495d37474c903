#pragma once

// The gateway's memory map and the byte layout of its two images, shared by the image compiler and the
// image inspector. Offsets are byte offsets into the image; numbers are little-endian.

#include <array>
#include <cstdint>

namespace quillan::bank_layout {

// Device addresses of the two images and of the tables inside the table bank.
inline constexpr std::uint32_t Parameter_Bank_Address = 0x07000;
inline constexpr std::uint32_t Table_Bank_Address = 0x80000;
inline constexpr std::uint32_t Send_Table_Address = 0x84000;
inline constexpr std::uint32_t MQTT_Block_Address = 0x88000;

// Parameter bank (bank1.bin).
inline constexpr int Parameter_Bank_Size = 2048;
inline constexpr int NMEA2000_Bitrate = 0x000;
inline constexpr int NMEA2000_Bitrate_2 = 0x004;
inline constexpr int Ethernet_IP = 0x028;
inline constexpr int Ethernet_Mask = 0x02C;
inline constexpr int Ethernet_Gateway = 0x030;
inline constexpr int Rec_Data_Size = 0x074;
inline constexpr int Send_Data_Size = 0x078;
inline constexpr int Rec_Frame_Count = 0x090;
inline constexpr int Send_Frame_Count = 0x094;
inline constexpr int NMEA2000_Options = 0x098;
inline constexpr int Rec_Table_Address = 0x0CC;
inline constexpr int Send_Table_Address_Field = 0x0D0;
inline constexpr int Ethernet_DNS = 0x58C;
inline constexpr int MQTT_Block_Address_Field = 0x590;
inline constexpr int Checksum = 0x7FC;
inline constexpr std::uint32_t Peer_To_Peer_Bit = 0x01;

// Values of the named fields after a reset, before the project's parameters are read.
inline constexpr std::uint8_t Reset_Ethernet_IP[4] = {192, 168, 2, 205};
inline constexpr std::uint8_t Reset_Ethernet_Mask[4] = {255, 255, 255, 0};
inline constexpr std::uint8_t Reset_Ethernet_Gateway[4] = {255, 255, 255, 255};
inline constexpr std::uint8_t Disabled_Address_Octet = 255; // each octet of a gateway or DNS not in use

// Fixed fields of the parameter bank: values the converter family shares, set by every reset.
inline constexpr int Fixed_U32_00C = 0x00C;
inline constexpr std::uint32_t Fixed_U32_00C_Value = 9600;
inline constexpr int Fixed_Ports = 0x034; // three u16
inline constexpr std::uint16_t Fixed_Ports_Values[3] = {10000, 10001, 10001};
inline constexpr int Fixed_Eights = 0x1B4; // eight u8 of 8 each
inline constexpr int Fixed_Eights_Count = 8;
inline constexpr std::uint8_t Fixed_Eights_Value = 8;
inline constexpr int Checksum_Range = Checksum; // bytes 0 to 2043 are summed

// The regions of the parameter bank outside its named fields. This product always writes them as a
// reset leaves them (zeros, or the fixed fields above), so any other content there is a damaged bank.
struct Byte_Range {
    int Offset;
    int Length;
};
inline constexpr Byte_Range Parameter_Fixed_Regions[] = {
    {0x008, 4},       {Fixed_U32_00C, 4}, {0x010, 24},
    {Fixed_Ports, 6}, {0x03A, 58},        {0x07C, 20},
    {0x09C, 48},      {0x0D4, 224},       {Fixed_Eights, Fixed_Eights_Count},
    {0x1BC, 976},     {0x594, 616},
};

// NMEA 2000 bit rates in bit/s, indexed by the bit-rate code 0 to 9.
inline constexpr std::uint32_t NMEA2000_Bitrates[] = {10000,  20000,  50000,  62500,  100000,
                                                      125000, 250000, 500000, 800000, 1000000};
inline constexpr std::uint32_t Default_NMEA2000_Bitrate = 250000;

// Table bank (bank2.bin): two frame tables, then the MQTT configuration block.
inline constexpr int Table_Bank_Capacity = 0x80000; // the device window 0x80000 to 0xFFFFF
inline constexpr int Frame_Entry_Count = 512;
inline constexpr int Frame_Entry_Size = 32;
inline constexpr int Rec_Table_Offset = 0x0000;
inline constexpr int Send_Table_Offset = 0x4000;
inline constexpr int MQTT_Block_Offset = 0x8000;
inline constexpr int Frame_Table_Size = Frame_Entry_Count * Frame_Entry_Size;
// The tables and the block follow each other without gaps, at the device addresses above.
static_assert(Rec_Table_Offset == 0 && Send_Table_Offset == Rec_Table_Offset + Frame_Table_Size &&
              MQTT_Block_Offset == Send_Table_Offset + Frame_Table_Size);
static_assert(Send_Table_Address == Table_Bank_Address + Send_Table_Offset &&
              MQTT_Block_Address == Table_Bank_Address + MQTT_Block_Offset);

// Frame entry fields.
inline constexpr int Entry_Frame_ID = 0;     // u32
inline constexpr int Entry_Send_Timer = 4;   // u32
inline constexpr int Entry_Rec_Timeout = 8;  // u32
inline constexpr int Entry_Data_Offset = 12; // u16
inline constexpr int Entry_Data_Start = 14;  // u16
inline constexpr int Entry_Data_Length = 16; // u16
inline constexpr int Entry_Fixed_18 = 18;    // u16
inline constexpr int Entry_Fixed_20 = 20;    // u32
inline constexpr int Entry_Fixed_24 = 24;    // u32
inline constexpr int Entry_Multi_Frame = 28; // u16
inline constexpr int Entry_Frame_Flags = 30; // u8
inline constexpr int Entry_Fixed_31 = 31;    // u8
static_assert(Entry_Fixed_31 + 1 == Frame_Entry_Size);

// What the fixed fields of every entry hold.
inline constexpr std::uint16_t Entry_Fixed_18_Value = 0;
inline constexpr std::uint32_t Entry_Fixed_20_Value = 0xFFFFFFFF;
inline constexpr std::uint32_t Entry_Fixed_24_Value = 0;
inline constexpr std::uint8_t Entry_Fixed_31_Value = 0;

// Frame_ID, Send_Timer and Rec_Timeout of an entry not in use, and a timer or time-out that is not set.
inline constexpr std::uint32_t Entry_Not_Set = 0xFFFFFFFF;

// An entry not in use: its three leading fields not set, the fixed fields, every other byte 0.
inline constexpr std::array<unsigned char, Frame_Entry_Size> Default_Frame_Entry = [] {
    std::array<unsigned char, Frame_Entry_Size> entry{};
    const auto put = [&](int offset, int width, std::uint32_t value) {
        for (int i = 0; i < width; ++i) {
            entry[static_cast<std::size_t>(offset + i)] = static_cast<unsigned char>(value >> (8 * i));
        }
    };
    put(Entry_Frame_ID, 4, Entry_Not_Set);
    put(Entry_Send_Timer, 4, Entry_Not_Set);
    put(Entry_Rec_Timeout, 4, Entry_Not_Set);
    put(Entry_Fixed_18, 2, Entry_Fixed_18_Value);
    put(Entry_Fixed_20, 4, Entry_Fixed_20_Value);
    put(Entry_Fixed_24, 4, Entry_Fixed_24_Value);
    put(Entry_Fixed_31, 1, Entry_Fixed_31_Value);
    return entry;
}();

// The parts of a 29-bit CAN identifier: priority (bits 26 to 28), PGN (bits 8 to 25) and source
// address (bits 0 to 7). A receive rule's identifier is PGN << 8 plus the source address.
inline constexpr int Priority_Bits = 3;
inline constexpr int PGN_Bits = 18;
inline constexpr int Source_Address_Bits = 8;
inline constexpr int Frame_ID_Bits = Priority_Bits + PGN_Bits + Source_Address_Bits;
inline constexpr std::uint32_t Max_Data_Offset = 0xFFFF; // Data_Offset and Data_Length are u16

// Frame_Flags bits.
inline constexpr std::uint8_t Flag_Send = 0x01;
inline constexpr std::uint8_t Flag_Transport = 0x02; // receive: transport protocol; send: multi-packet
inline constexpr std::uint8_t Flag_Fast_Packet = 0x04;
inline constexpr std::uint8_t Flag_On_Timer = 0x10;
inline constexpr std::uint8_t Flag_On_Data_Change = 0x20;
inline constexpr std::uint8_t Flag_On_Request = 0x40;

// MQTT configuration block header, offsets from the block start.
inline constexpr int MQTT_Mode = 0;
inline constexpr int MQTT_Time_Poll = 4;
inline constexpr int MQTT_Server_Address = 8;
inline constexpr int MQTT_Server_Port = 12;
inline constexpr int MQTT_Connect_Struct_ID = 14;
inline constexpr int MQTT_Connect_Struct_Version = 18;
inline constexpr int MQTT_Version = 22;
inline constexpr int MQTT_Client_ID = 23;
inline constexpr int MQTT_Keep_Alive_Interval = 35;
inline constexpr int MQTT_Clean_Session = 37;
inline constexpr int MQTT_Will_Flag = 38;
inline constexpr int MQTT_Will_Struct_ID = 39;
inline constexpr int MQTT_Will_Struct_Version = 43;
inline constexpr int MQTT_Will_Topic_Name = 47;
inline constexpr int MQTT_Will_Message = 59;
inline constexpr int MQTT_Will_Retained = 71;
inline constexpr int MQTT_Will_QoS = 72;
inline constexpr int MQTT_Username = 73;
inline constexpr int MQTT_Password = 85;
inline constexpr int MQTT_Topic_Filter_Count = 97;
inline constexpr int MQTT_Topic_Filters = 101;
inline constexpr int MQTT_Topic_Filter_QoS = 105;
inline constexpr int MQTT_Subscribe_Data = 109;
inline constexpr int MQTT_Publish_Topic_Count = 113;
inline constexpr int MQTT_Publish_Data = 117;
inline constexpr int MQTT_TLS_Flag = 121;
inline constexpr int MQTT_TLS_Server_Authentication = 125;
inline constexpr int MQTT_TLS_Server_Cert = 129;
inline constexpr int MQTT_TLS_Server_Cert_Len = 133;
inline constexpr int MQTT_TLS_Client_Authentication = 137;
inline constexpr int MQTT_TLS_Client_Cert = 141;
inline constexpr int MQTT_TLS_Client_Cert_Len = 145;
inline constexpr int MQTT_TLS_Client_Key = 149;
inline constexpr int MQTT_TLS_Client_Key_Len = 153;
inline constexpr int MQTT_TLS_Client_Key_Password = 157;
inline constexpr int MQTT_TLS_Client_Key_Pass = 161;
inline constexpr int MQTT_NTP_Server_Address = 165;
inline constexpr int MQTT_NTP_Server_Poll = 169;
inline constexpr int MQTT_Empty_Text = 173;  // one 0 byte that every empty plain text points to
inline constexpr int MQTT_Header_Size = 174; // the variable part starts here
static_assert(MQTT_Empty_Text + 1 == MQTT_Header_Size);

// What the fixed header fields hold.
inline constexpr char MQTT_Connect_Struct_ID_Value[4] = {'M', 'Q', 'T', 'C'};
inline constexpr char MQTT_Will_Struct_ID_Value[4] = {'M', 'Q', 'T', 'W'};
inline constexpr std::uint8_t MQTT_Protocol_Version = 4; // MQTT 3.1.1
inline constexpr int MQTT_Struct_ID_Size = 4;
inline constexpr int MQTT_QoS_Entry_Size = 4; // u32

inline constexpr int MQTT_String_Size = 12; // pointer, u32 length, pointer
inline constexpr int Subscribe_Entry_Size = 27;
inline constexpr int Publish_Entry_Size = 49;

// Subscribe entry fields (packed).
inline constexpr int Sub_Position = 0;
inline constexpr int Sub_Length = 4;
inline constexpr int Sub_Type = 8;
inline constexpr int Sub_Input_Template = 12;
inline constexpr int Sub_Output_Template = 16;
inline constexpr int Sub_IP_Address = 20;
inline constexpr int Sub_Port = 24;
inline constexpr int Sub_Proto = 26;
static_assert(Sub_Proto + 1 == Subscribe_Entry_Size);

// Publish entry fields (packed).
inline constexpr int Pub_Description = 0;
inline constexpr int Pub_Topic = 4; // MQTT string
inline constexpr int Pub_Retained = 16;
inline constexpr int Pub_QoS = 17;
inline constexpr int Pub_Input_Template = 21;
inline constexpr int Pub_Output_Template = 25;
inline constexpr int Pub_Source_IP_Address = 29;
inline constexpr int Pub_Position = 33;
inline constexpr int Pub_Length = 37;
inline constexpr int Pub_Type = 41;
inline constexpr int Pub_Options = 45;
static_assert(Pub_Options + 4 == Publish_Entry_Size);

// Data type codes of topics.
enum class Data_Type : std::uint32_t { String = 0, Int = 1, Float = 2, Base64 = 3 };

} // namespace quillan::bank_layout
