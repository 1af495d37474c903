#pragma once

// What the twin runs: the gateway's configuration as its two images hold it, read through the image
// inspector. An image that does not decode cleanly is refused with the inspector's problems.

#include "twin_values.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillan::twin {

// Both data arrays of the gateway hold this many bytes.
inline constexpr int Data_Array_Size = 1440;

struct Receive_Entry {
    int Index = 0;                 // entry of the receive frame table
    std::uint32_t Frame_ID = 0;    // PGN << 8 plus the source address (no source on a peer-to-peer bus)
    std::uint32_t Rec_Timeout = 0; // ms; 0: the bytes are kept whatever time passes
    int Data_Offset = 0;
    int Data_Start = 0;
    int Data_Length = 0;
    bool Fast_Packet = false;
    bool Transport = false;
};

struct Send_Entry {
    int Index = 0;
    std::uint32_t Frame_ID = 0;   // 29-bit CAN identifier
    std::uint32_t Send_Timer = 0; // ms
    int Data_Offset = 0;
    int Data_Length = 0;
    bool Fast_Packet = false;
    bool On_Timer = false;
    bool On_Change = false;
    bool On_Request = false;
    std::uint32_t Pgn() const noexcept { return (Frame_ID >> 8) & 0x3FFFF; }
};

struct Publish_Topic {
    int Index = 0;
    QByteArray Topic;
    QByteArray Description; // UTF-8
    std::vector<Template_Part> Output_Template;
    int QoS = 0;
    bool Retained = false;
    int Position = 0;
    int Length = 0;
    std::uint32_t Type = 0;
};

struct Subscribe_Topic {
    int Index = 0;
    QByteArray Filter;
    int QoS = 0;
    QString Input_Template;
    int Position = 0;
    int Length = 0;
    std::uint32_t Type = 0;
};

struct Twin_Config {
    std::uint32_t Bitrate = 250000;
    bool Peer_To_Peer = false;
    std::uint32_t Time_Poll = 0; // s; 0: a topic is published when its bytes change
    QString Server_Address;
    std::uint16_t Server_Port = 0;
    QString Client_ID;
    std::uint16_t Keep_Alive = 0;
    bool Clean_Session = false;
    bool Will = false;
    QByteArray Will_Topic;
    QByteArray Will_Message;
    int Will_QoS = 0;
    bool Will_Retained = false;
    QString Username;
    QString Password;
    bool TLS = false;
    bool TLS_Server_Authentication = false;
    QByteArray TLS_Server_Cert;
    bool TLS_Client_Authentication = false;
    QByteArray TLS_Client_Cert;
    QByteArray TLS_Client_Key;
    QByteArray TLS_Client_Key_Pass;
    std::vector<Receive_Entry> Receive;
    std::vector<Send_Entry> Send;
    std::vector<Publish_Topic> Publish;
    std::vector<Subscribe_Topic> Subscribe;
    // Topics the twin leaves out (a value it cannot read or write), one line each.
    QStringList Warnings;
};

struct Config_Load {
    std::optional<Twin_Config> Config;
    QStringList Problems; // "bank2.bin: ..." one per problem; empty when Config is set
};

// Reads bank1.bin and bank2.bin of a folder.
Config_Load Load_Twin_Config(const QString& images_dir);
// The same from the two images' bytes.
Config_Load Config_From_Images(const QByteArray& bank1, const QByteArray& bank2);

} // namespace quillan::twin
