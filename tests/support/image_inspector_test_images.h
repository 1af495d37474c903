#pragma once

// Small gateway images built byte by byte for the inspector's tests: the parameter bank and the table
// bank of a project without files, and a table bank with one entry of each frame table and one topic of
// each kind. Header-only so that the command-line tests can use it too.

#include "core/compiler/bank_layout.h"

#include <QByteArray>
#include <cstdint>

namespace quillan::test {

inline void Put_U8(QByteArray& bytes, qsizetype offset, std::uint8_t value) {
    bytes[offset] = static_cast<char>(value);
}

inline void Put_U16(QByteArray& bytes, qsizetype offset, std::uint16_t value) {
    Put_U8(bytes, offset, static_cast<std::uint8_t>(value & 0xFF));
    Put_U8(bytes, offset + 1, static_cast<std::uint8_t>(value >> 8));
}

inline void Put_U32(QByteArray& bytes, qsizetype offset, std::uint32_t value) {
    Put_U16(bytes, offset, static_cast<std::uint16_t>(value & 0xFFFF));
    Put_U16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

inline std::uint32_t Get_U32(const QByteArray& bytes, qsizetype offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    }
    return value;
}

// Stores the sum of bytes 0 to 2043 at 0x7FC.
inline void Seal_Parameter_Bank(QByteArray& bank) {
    std::uint32_t sum = 0;
    for (int i = 0; i < bank_layout::Checksum; ++i) {
        sum += static_cast<std::uint8_t>(bank[i]);
    }
    Put_U32(bank, bank_layout::Checksum, sum);
}

// The parameter bank of a project without any file.
inline QByteArray Empty_Parameter_Bank() {
    QByteArray bank(bank_layout::Parameter_Bank_Size, '\0');
    Put_U32(bank, 0x000, 250000);
    Put_U32(bank, 0x004, 250000);
    Put_U32(bank, 0x00C, 9600);
    Put_U32(bank, 0x028, 0xCD02A8C0); // 192.168.2.205
    Put_U32(bank, 0x02C, 0x00FFFFFF); // 255.255.255.0
    Put_U32(bank, 0x030, 0xFFFFFFFF);
    Put_U16(bank, 0x034, 10000);
    Put_U16(bank, 0x036, 10001);
    Put_U16(bank, 0x038, 10001);
    Put_U32(bank, 0x0CC, 0x80000);
    Put_U32(bank, 0x0D0, 0x84000);
    for (int i = 0x1B4; i < 0x1BC; ++i) {
        Put_U8(bank, i, 8);
    }
    Put_U32(bank, 0x590, 0x88000);
    Seal_Parameter_Bank(bank);
    return bank;
}

// A table bank built step by step; Bytes starts as a project without files compiles it: 512 default
// entries in each frame table and a 174-byte MQTT block with no texts and no topics.
struct Test_Table_Bank {
    static constexpr qsizetype Block = bank_layout::MQTT_Block_Offset;
    static constexpr std::uint32_t Empty_Text =
        bank_layout::MQTT_Block_Address + bank_layout::MQTT_Empty_Text;

    QByteArray Bytes;

    Test_Table_Bank() {
        QByteArray entry(bank_layout::Frame_Entry_Size, '\0');
        Put_U32(entry, 0, 0xFFFFFFFF);
        Put_U32(entry, 4, 0xFFFFFFFF);
        Put_U32(entry, 8, 0xFFFFFFFF);
        Put_U32(entry, 20, 0xFFFFFFFF);
        Bytes = entry.repeated(2 * bank_layout::Frame_Entry_Count);
        Bytes.append(QByteArray(bank_layout::MQTT_Header_Size, '\0'));
        namespace L = bank_layout;
        Put_U32(Bytes, Block + L::MQTT_Server_Address, Empty_Text);
        Bytes.replace(Block + L::MQTT_Connect_Struct_ID, 4, "MQTC");
        Put_U8(Bytes, Block + L::MQTT_Version, 4);
        Bytes.replace(Block + L::MQTT_Will_Struct_ID, 4, "MQTW");
        for (const int field : {L::MQTT_Topic_Filters, L::MQTT_Topic_Filter_QoS, L::MQTT_Subscribe_Data,
                                L::MQTT_Publish_Data}) {
            Put_U32(Bytes, Block + field, L::MQTT_Block_Address);
        }
        for (const int field : {L::MQTT_TLS_Server_Cert, L::MQTT_TLS_Client_Cert, L::MQTT_TLS_Client_Key,
                                L::MQTT_TLS_Client_Key_Pass, L::MQTT_NTP_Server_Address}) {
            Put_U32(Bytes, Block + field, Empty_Text);
        }
    }

    // Offset in Bytes of a frame entry.
    static qsizetype Entry(bool send, int index) {
        return (send ? bank_layout::Send_Table_Offset : bank_layout::Rec_Table_Offset) +
               index * bank_layout::Frame_Entry_Size;
    }
    // Device address of a byte of the MQTT block, and back.
    static std::uint32_t Address(qsizetype block_offset) {
        return bank_layout::MQTT_Block_Address + static_cast<std::uint32_t>(block_offset);
    }
    static qsizetype Offset(std::uint32_t address) {
        return Block + (address - bank_layout::MQTT_Block_Address);
    }

    // Appends count zero bytes to the block and returns their device address.
    std::uint32_t Append_Zeros(int count) {
        const std::uint32_t address = Address(Bytes.size() - Block);
        Bytes.append(QByteArray(count, '\0'));
        return address;
    }
    // Appends a text and its 0 byte; returns its device address.
    std::uint32_t Append_Text(const QByteArray& utf8) {
        const std::uint32_t address = Address(Bytes.size() - Block);
        Bytes.append(utf8);
        Bytes.append('\0');
        return address;
    }
    // Writes a plain text pointer at a device address (the empty text when utf8 is empty).
    void Set_Text(std::uint32_t field, const QByteArray& utf8) {
        Put_U32(Bytes, Offset(field), utf8.isEmpty() ? Empty_Text : Append_Text(utf8));
    }
    // Writes an MQTT string (pointer, length, pointer) at a device address.
    void Set_MQTT_String(std::uint32_t field, const QByteArray& utf8) {
        const std::uint32_t pointer = utf8.isEmpty() ? 0 : Append_Text(utf8);
        Put_U32(Bytes, Offset(field), pointer);
        Put_U32(Bytes, Offset(field) + 4, static_cast<std::uint32_t>(utf8.size()));
        Put_U32(Bytes, Offset(field) + 8, pointer);
    }
    void Block_U32(int block_offset, std::uint32_t value) { Put_U32(Bytes, Block + block_offset, value); }
};

// One receive entry, one send entry, connection texts, one subscribe and one publish topic, laid out in
// the order the compiler writes them.
inline QByteArray Sample_Table_Bank() {
    namespace L = bank_layout;
    Test_Table_Bank bank;
    QByteArray& b = bank.Bytes;

    const qsizetype rec = Test_Table_Bank::Entry(false, 0); // PGN 127250 from address 3
    Put_U32(b, rec + L::Entry_Frame_ID, (127250u << 8) + 3);
    Put_U32(b, rec + L::Entry_Rec_Timeout, 5000);
    Put_U16(b, rec + L::Entry_Data_Length, 8);
    Put_U8(b, rec + L::Entry_Frame_Flags, L::Flag_Transport | L::Flag_Fast_Packet);

    const qsizetype send = Test_Table_Bank::Entry(true, 0); // priority 2, PGN 129025, address 10
    Put_U32(b, send + L::Entry_Frame_ID, 0x09F8010A);
    Put_U32(b, send + L::Entry_Send_Timer, 1000);
    Put_U16(b, send + L::Entry_Data_Length, 12);
    Put_U16(b, send + L::Entry_Multi_Frame, 1);
    Put_U8(b, send + L::Entry_Frame_Flags, L::Flag_Send | L::Flag_Fast_Packet | L::Flag_On_Timer);

    const auto field = [](int block_offset) { return Test_Table_Bank::Address(block_offset); };
    bank.Block_U32(L::MQTT_Mode, 2);
    bank.Block_U32(L::MQTT_Time_Poll, 10);
    Put_U16(b, Test_Table_Bank::Block + L::MQTT_Server_Port, 1883);
    Put_U16(b, Test_Table_Bank::Block + L::MQTT_Keep_Alive_Interval, 60);
    Put_U8(b, Test_Table_Bank::Block + L::MQTT_Clean_Session, 1);
    bank.Block_U32(L::MQTT_NTP_Server_Poll, 1000);
    bank.Set_Text(field(L::MQTT_Server_Address), "broker.example");
    bank.Set_MQTT_String(field(L::MQTT_Client_ID), "gateway-1");
    bank.Set_MQTT_String(field(L::MQTT_Username), "user");
    bank.Set_MQTT_String(field(L::MQTT_Password), "p\xC3\xA4ss"); // "päss": 5 bytes
    const QByteArray cert = "-----CERT-----\nAB\n";
    bank.Set_Text(field(L::MQTT_TLS_Server_Cert), cert);
    bank.Block_U32(L::MQTT_TLS_Server_Cert_Len, static_cast<std::uint32_t>(cert.size()));
    bank.Set_Text(field(L::MQTT_NTP_Server_Address), "pool.ntp.org");

    // Subscribe topic: filter array, its text, QoS array, subscribe array, its templates.
    bank.Block_U32(L::MQTT_Topic_Filter_Count, 1);
    const std::uint32_t filters = bank.Append_Zeros(L::MQTT_String_Size);
    bank.Block_U32(L::MQTT_Topic_Filters, filters);
    bank.Set_MQTT_String(filters, "cmd/set");
    const std::uint32_t qos = bank.Append_Zeros(4);
    bank.Block_U32(L::MQTT_Topic_Filter_QoS, qos);
    Put_U32(b, Test_Table_Bank::Offset(qos), 1);
    const std::uint32_t sub = bank.Append_Zeros(L::Subscribe_Entry_Size);
    bank.Block_U32(L::MQTT_Subscribe_Data, sub);
    Put_U32(b, Test_Table_Bank::Offset(sub) + L::Sub_Position, 4);
    Put_U32(b, Test_Table_Bank::Offset(sub) + L::Sub_Length, 4);
    Put_U32(b, Test_Table_Bank::Offset(sub) + L::Sub_Type, 2); // FLOAT
    bank.Set_Text(sub + L::Sub_Input_Template, "$VALUE$\n");
    bank.Set_Text(sub + L::Sub_Output_Template, "");

    // Publish topic: publish array, then its texts.
    bank.Block_U32(L::MQTT_Publish_Topic_Count, 1);
    const std::uint32_t pub = bank.Append_Zeros(L::Publish_Entry_Size);
    bank.Block_U32(L::MQTT_Publish_Data, pub);
    bank.Set_Text(pub + L::Pub_Description, "Heading");
    bank.Set_MQTT_String(pub + L::Pub_Topic, "nav/heading");
    Put_U8(b, Test_Table_Bank::Offset(pub) + L::Pub_Retained, 1);
    Put_U32(b, Test_Table_Bank::Offset(pub) + L::Pub_QoS, 2);
    bank.Set_Text(pub + L::Pub_Input_Template, "");
    bank.Set_Text(pub + L::Pub_Output_Template, "{\"h\":$VALUE$}");
    Put_U32(b, Test_Table_Bank::Offset(pub) + L::Pub_Position, 0);
    Put_U32(b, Test_Table_Bank::Offset(pub) + L::Pub_Length, 2);
    Put_U32(b, Test_Table_Bank::Offset(pub) + L::Pub_Type, 1); // INT
    return b;
}

} // namespace quillan::test
