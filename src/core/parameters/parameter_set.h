#pragma once

// The gateway's communication parameters (NMEA 2000 bus, MQTT client, Ethernet, Wi-Fi, TLS, NTP): the 81
// parameters of ParGen.xml, their forms and defaults, and their conversion to and from the file's tree.

#include "core/xml/xml_document.h"

#include <QString>
#include <QStringView>
#include <array>
#include <span>
#include <variant>

namespace quillan {

inline constexpr int Parameter_Count = 81;

// Every parameter, in the order ParGen.xml holds them; the name is the element name.
enum class Parameter : int {
    MQTT_Server_URL,
    MQTT_Server_Port,
    MQTT_Client_ID,
    MQTT_Keep_Alive,
    MQTT_Clean_Session,
    MQTT_WillFlag,
    MQTT_Will_Topic_Name,
    MQTT_Will_Message,
    MQTT_Will_Retained,
    MQTT_Will_QoS,
    MQTT_Username,
    MQTT_Password,
    MQTT_ASync_Send_Time,
    Ethernet_IP1,
    Ethernet_IP2,
    Ethernet_IP3,
    Ethernet_IP4,
    Ethernet_SM1,
    Ethernet_SM2,
    Ethernet_SM3,
    Ethernet_SM4,
    Ethernet_GAT1,
    Ethernet_GAT2,
    Ethernet_GAT3,
    Ethernet_GAT4,
    Ethernet_EN_GAT,
    Ethernet_DNS1,
    Ethernet_DNS2,
    Ethernet_DNS3,
    Ethernet_DNS4,
    Ethernet_EN_DNS,
    WiFi_Type,
    WiFi_IP_Auto,
    WiFi_IP1,
    WiFi_IP2,
    WiFi_IP3,
    WiFi_IP4,
    WiFi_SM1,
    WiFi_SM2,
    WiFi_SM3,
    WiFi_SM4,
    WiFi_EN_Gateway,
    WiFi_GAT1,
    WiFi_GAT2,
    WiFi_GAT3,
    WiFi_GAT4,
    WiFi_EN_DNS,
    WiFi_DNS1,
    WiFi_DNS2,
    WiFi_DNS3,
    WiFi_DNS4,
    WiFi_Port,
    WiFi_EN_WPS,
    WiFi_SSID,
    WiFi_PWD,
    WiFi_Secure_Type,
    WiFi_EN_DHCP,
    WiFi_DHCP_First_IP1,
    WiFi_DHCP_First_IP2,
    WiFi_DHCP_First_IP3,
    WiFi_DHCP_First_IP4,
    WiFi_DHCP_SM1,
    WiFi_DHCP_SM2,
    WiFi_DHCP_SM3,
    WiFi_DHCP_SM4,
    WiFi_Lease_Time,
    WiFi_Name,
    WiFi_Max_Client,
    WiFi_Channel,
    TLS_Enable,
    TLS_En_Server_Auth,
    TLS_Server_Auth_Certificate,
    TLS_En_Client_Auth,
    TLS_Client_Auth_Certificate,
    TLS_Client_Auth_Key,
    TLS_Client_Auth_Key_Password,
    NTP_Server_URL,
    NTP_Poll_Time,
    NMEA2000_BAUDRATE,
    NMEA2000_TIMEOUT,
    NMEA2000_PEER_TO_PEER,
};

// How a parameter is held and read back.
enum class Parameter_Form {
    Text,        // kept exactly as typed, numbers included; the certificate texts span several lines
    Flag_Rule_A, // set only by the text "1"
    Flag_Rule_B, // set by any text whose integer value is 1 ("01", "$1")
    List_Index,  // zero-based item of a fixed drop-down list, as a decimal integer
};

struct Parameter_Definition {
    Parameter Id;
    QStringView Element; // element of ParGen.xml
    QStringView Control; // the editor's input that holds it
    Parameter_Form Form;
    QStringView Missing;      // value, as the file writes it, when the file has no usable element
    QStringView Without_File; // value when there is no ParGen.xml at all
    int List_Size = 0;        // items of the drop-down list (List_Index only)
};

// The 81 definitions in file order.
std::span<const Parameter_Definition, Parameter_Count> Parameter_Definitions();
const Parameter_Definition& Definition_Of(Parameter parameter);

// A text, a flag or a list index, by the parameter's form.
using Parameter_Value = std::variant<QString, bool, int>;

// One project's communication parameters. Every parameter always holds a value of its form.
class Parameter_Set {
public:
    // Every parameter at its Without-file value: the set of a project that has no ParGen.xml.
    Parameter_Set();

    const QString& Text(Parameter parameter) const;
    bool Flag(Parameter parameter) const;
    int Index(Parameter parameter) const;
    const Parameter_Value& Value(Parameter parameter) const { return Values_[Slot(parameter)]; }

    // Each setter accepts only a parameter of its form; another throws std::logic_error.
    void Set_Text(Parameter parameter, const QString& text);
    void Set_Flag(Parameter parameter, bool flag);
    void Set_Index(Parameter parameter, int index);

    // The value as the file writes it: the text, "1"/"0", or the decimal index.
    QString File_Text(Parameter parameter) const;

    bool operator==(const Parameter_Set&) const = default;

private:
    static std::size_t Slot(Parameter parameter) { return static_cast<std::size_t>(parameter); }
    std::array<Parameter_Value, Parameter_Count> Values_;
};

// The value of one parameter read from an element text (nullptr: no such element), by its form; a text
// that does not give a value of the form gives the Missing value.
Parameter_Value Read_Parameter_Value(const Parameter_Definition& definition, const QString* element_text);

// The set held by a ParGen.xml root: for each parameter the first child of that name, or its Missing
// value. Other elements and the order of the children do not matter.
Parameter_Set Parameters_From_Xml(const Xml_Element& root);

// The root Par_Gen with exactly the 81 elements, in file order, each holding File_Text.
Xml_Element Parameters_To_Xml(const Parameter_Set& parameters);

} // namespace quillan
