#pragma once

// The MQTT configuration block at the end of the table bank: the broker connection, TLS and NTP
// settings, and the subscribed and published topics, with a string area reached through absolute
// device addresses.
//
// Texts are held as their UTF-8 bytes (no byte-order mark); the image stores each followed by one 0
// byte. Offsets (the *_Add fields and Address) are byte offsets inside the block.

#include "core/compiler/bank_layout.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace quillan {

struct Compile_Inputs;
class Xml_Element;

struct TMQTTString {
    QByteArray CString;        // UTF-8
    std::uint32_t Address = 0; // 0 when the text is empty
    std::int32_t Len = 0;      // UTF-8 bytes
};

struct TMQTTPacket_WillOption {
    std::array<char, 4> Struct_ID = std::to_array(bank_layout::MQTT_Will_Struct_ID_Value);
    std::int32_t Struct_Version = 0;
    TMQTTString TopicName;
    TMQTTString WillMessage;
    std::uint8_t Retained = 0;
    std::uint8_t QoS = 0;
};

struct TMQTTPacket_ConnectData {
    std::array<char, 4> Struct_ID = std::to_array(bank_layout::MQTT_Connect_Struct_ID_Value);
    std::int32_t Struct_Version = 0;
    std::uint8_t MQTTVersion = bank_layout::MQTT_Protocol_Version;
    TMQTTString ClientID;
    std::uint16_t KeepAliveInterval = 0;
    std::uint8_t CleanSession = 0;
    std::uint8_t WillFlag = 0;
    TMQTTPacket_WillOption Will;
    TMQTTString Username;
    TMQTTString Password;
};

struct TMQTT_Subscribe_Data {
    std::uint32_t Position = 0;
    std::uint32_t Length = 0;
    std::uint32_t Type_SubData = 0;
    QByteArray Input_Template;
    std::uint32_t Input_Template_Add = 0;
    QByteArray Output_Template;
    std::uint32_t Output_Template_Add = 0;
    std::uint32_t IP_Address = 0;
    std::uint16_t Port = 0;
    std::uint8_t Proto = 0;
};

struct TMQTT_Publish_Data {
    QByteArray Description;
    std::uint32_t Desc_Add = 0;
    TMQTTString Publish_Topic;
    std::uint8_t Retained = 0;
    std::int32_t QoS = 0;
    QByteArray Input_Template;
    std::uint32_t Input_Template_Add = 0;
    QByteArray Output_Template;
    std::uint32_t Output_Template_Add = 0;
    std::uint32_t Source_IP_Address = 0;
    std::uint32_t Position = 0;
    std::uint32_t Length = 0;
    std::uint32_t Type_Data = 0;
    std::uint32_t Options = 0;
};

// The whole configuration. A default-constructed value is the reset configuration.
struct TMQTT {
    std::uint32_t Mode = 0;
    std::uint32_t Time_Poll = 0;
    QByteArray Server_Address;
    std::uint32_t Server_Address_Add = 0;
    std::uint16_t Server_Port = 0;
    TMQTTPacket_ConnectData Connect_Data;
    std::int32_t Topic_Filter_Count = 0;
    std::vector<TMQTTString> Topic_Filters;
    std::uint32_t Topic_Filters_Add = 0;
    std::vector<std::int32_t> Topic_Filter_QoS;
    std::uint32_t Topic_Filter_QoS_Add = 0;
    std::vector<TMQTT_Subscribe_Data> Subscribe_Data;
    std::uint32_t Subscribe_Data_Add = 0;
    std::int32_t Publish_Topic_Count = 0;
    std::vector<TMQTT_Publish_Data> Publish_Data;
    std::uint32_t Publish_Data_Add = 0;
    std::uint32_t TLS_Flag = 0;
    std::uint32_t TLS_Server_Authentication = 0;
    QByteArray TLS_Server_Cert;
    std::uint32_t TLS_Server_Cert_Len = 0;
    std::uint32_t TLS_Server_Cert_Add = 0;
    std::uint32_t TLS_Client_Authentication = 0;
    QByteArray TLS_Client_Cert;
    std::uint32_t TLS_Client_Cert_Len = 0;
    std::uint32_t TLS_Client_Cert_Add = 0;
    QByteArray TLS_Client_Key;
    std::uint32_t TLS_Client_Key_Len = 0;
    std::uint32_t TLS_Client_Key_Add = 0;
    std::uint32_t TLS_Client_Key_Password = 0; // always 0
    QByteArray TLS_Client_Key_Pass;
    std::uint32_t TLS_Client_Key_Add_Pass = 0;
    QByteArray NTP_Server_Address;
    std::uint32_t NTP_Server_Address_Add = 0;
    std::uint32_t NTP_Server_Poll = 0;

    // Bytes of the block once its offsets are assigned: the header, then the variable part. Counted
    // in 64 bits so that an oversized configuration is seen before any offset wraps.
    std::int64_t Block_Length = 0;
};

// Reads the connection, TLS and NTP settings from ParGen.xml's root element (only called when the file
// exists); each element falls back to its own default.
void Read_MQTT_Settings(const Xml_Element& root, TMQTT& mqtt);

// Sets the mode from whether ParGen.xml existed, reads the topics of MQTT_Set_Topic.xml (when it
// exists) and assigns every offset of the block, leaving its length in Block_Length. A topic row the
// gateway cannot use (no Topic, Retained or Mnemonic, a QoS that is not an integer text) raises
// Project_Error naming the file, the row and the attribute.
void Build_MQTT_Config(const QString& topic_path, const Compile_Inputs& inputs, TMQTT& mqtt);

// Appends the block, with every pointer relative to base, to the image: Block_Length bytes.
void Serialize_MQTT_Block(const TMQTT& mqtt, std::uint32_t base, QByteArray& image);

} // namespace quillan
