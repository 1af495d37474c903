/*
 * Holds the fixed table of the 81 parameter definitions (element, editor control, form, Missing
 * and Without-file defaults, list size), indexed by Parameter. It also holds Parameter_Set, which
 * keeps one variant value per parameter. The constructor fills every slot with its Without-file
 * value in the form's alternative. The typed getters check the variant, the setters check the
 * table's form, and a mismatch in either throws std::logic_error. Loading runs each definition
 * through Read_Parameter_Value and then the matching setter. Saving writes File_Text for each
 * definition in table order. The static_assert ties the table order to the enum order, which
 * Definition_Of and Slot both rely on.
 */
#include "core/parameters/parameter_set.h"

#include "core/tables/integer_text.h"

#include <stdexcept>

namespace quillan {

namespace {

using enum Parameter_Form;
using P = Parameter;

// clang-format off
constexpr std::array<Parameter_Definition, Parameter_Count> Definitions = {{
    // Id                             Element                            Control                        Form         Missing   Without file  List
    {P::MQTT_Server_URL,              u"MQTT_Server_URL",              u"E_MQTT_Server",              Text,        u"",      u""},
    {P::MQTT_Server_Port,             u"MQTT_Server_Port",             u"E_MQTT_Server_Port",         Text,        u"1883",  u"1883"},
    {P::MQTT_Client_ID,               u"MQTT_Client_ID",               u"E_MQTT_Client_ID",           Text,        u"",      u""},
    {P::MQTT_Keep_Alive,              u"MQTT_Keep_Alive",              u"E_MQTT_Keep_Alive",          Text,        u"",      u""},
    {P::MQTT_Clean_Session,           u"MQTT_Clean_Session",           u"CB_MQTT_Clean_Session",      Flag_Rule_A, u"0",     u"0"},
    {P::MQTT_WillFlag,                u"MQTT_WillFlag",                u"CB_MQTT_WillFlag",           Flag_Rule_A, u"0",     u"0"},
    {P::MQTT_Will_Topic_Name,         u"MQTT_Will_Topic_Name",         u"E_MQTT_Will_TopicName",      Text,        u"",      u""},
    {P::MQTT_Will_Message,            u"MQTT_Will_Message",            u"E_MQTT_Will_Message",        Text,        u"",      u""},
    {P::MQTT_Will_Retained,           u"MQTT_Will_Retained",           u"CB_MQTT_Will_Retained",      Flag_Rule_A, u"0",     u"0"},
    {P::MQTT_Will_QoS,                u"MQTT_Will_QoS",                u"CB_MQTT_Will_QoS",           List_Index,  u"0",     u"0",    3},
    {P::MQTT_Username,                u"MQTT_Username",                u"E_MQTT_Username",            Text,        u"",      u""},
    {P::MQTT_Password,                u"MQTT_Password",                u"E_MQTT_Password",            Text,        u"",      u""},
    {P::MQTT_ASync_Send_Time,         u"MQTT_ASync_Send_Time",         u"E_MQTT_ASync_Send_Time",     Text,        u"",      u"10"},
    {P::Ethernet_IP1,                 u"Ethernet_IP1",                 u"E_Ethernet_IP1",             Text,        u"192",   u"192"},
    {P::Ethernet_IP2,                 u"Ethernet_IP2",                 u"E_Ethernet_IP2",             Text,        u"168",   u"168"},
    {P::Ethernet_IP3,                 u"Ethernet_IP3",                 u"E_Ethernet_IP3",             Text,        u"0",     u"0"},
    {P::Ethernet_IP4,                 u"Ethernet_IP4",                 u"E_Ethernet_IP4",             Text,        u"10",    u"10"},
    {P::Ethernet_SM1,                 u"Ethernet_SM1",                 u"E_Ethernet_SM1",             Text,        u"255",   u"255"},
    {P::Ethernet_SM2,                 u"Ethernet_SM2",                 u"E_Ethernet_SM2",             Text,        u"255",   u"255"},
    {P::Ethernet_SM3,                 u"Ethernet_SM3",                 u"E_Ethernet_SM3",             Text,        u"255",   u"255"},
    {P::Ethernet_SM4,                 u"Ethernet_SM4",                 u"E_Ethernet_SM4",             Text,        u"0",     u"0"},
    {P::Ethernet_GAT1,                u"Ethernet_GAT1",                u"E_Ethernet_GAT1",            Text,        u"192",   u"192"},
    {P::Ethernet_GAT2,                u"Ethernet_GAT2",                u"E_Ethernet_GAT2",            Text,        u"168",   u"168"},
    {P::Ethernet_GAT3,                u"Ethernet_GAT3",                u"E_Ethernet_GAT3",            Text,        u"0",     u"0"},
    {P::Ethernet_GAT4,                u"Ethernet_GAT4",                u"E_Ethernet_GAT4",            Text,        u"1",     u"1"},
    {P::Ethernet_EN_GAT,              u"Ethernet_EN_GAT",              u"CB_Ethernet_En_GAT",         Flag_Rule_A, u"0",     u"0"},
    {P::Ethernet_DNS1,                u"Ethernet_DNS1",                u"E_Ethernet_DNS1",            Text,        u"8",     u"8"},
    {P::Ethernet_DNS2,                u"Ethernet_DNS2",                u"E_Ethernet_DNS2",            Text,        u"8",     u"8"},
    {P::Ethernet_DNS3,                u"Ethernet_DNS3",                u"E_Ethernet_DNS3",            Text,        u"8",     u"8"},
    {P::Ethernet_DNS4,                u"Ethernet_DNS4",                u"E_Ethernet_DNS4",            Text,        u"8",     u"8"},
    {P::Ethernet_EN_DNS,              u"Ethernet_EN_DNS",              u"CB_Ethernet_DNS",            Flag_Rule_A, u"0",     u"0"},
    {P::WiFi_Type,                    u"WiFi_Type",                    u"CB_WiFi_Type",               List_Index,  u"0",     u"0",    3},
    {P::WiFi_IP_Auto,                 u"WiFi_IP_Auto",                 u"CB_WiFi_IP_Auto",            Flag_Rule_B, u"0",     u"0"},
    {P::WiFi_IP1,                     u"WiFi_IP1",                     u"E_WiFi_IP1",                 Text,        u"192",   u"192"},
    {P::WiFi_IP2,                     u"WiFi_IP2",                     u"E_WiFi_IP2",                 Text,        u"168",   u"168"},
    {P::WiFi_IP3,                     u"WiFi_IP3",                     u"E_WiFi_IP3",                 Text,        u"0",     u"0"},
    {P::WiFi_IP4,                     u"WiFi_IP4",                     u"E_WiFi_IP4",                 Text,        u"11",    u"11"},
    {P::WiFi_SM1,                     u"WiFi_SM1",                     u"E_WiFi_SM1",                 Text,        u"255",   u"255"},
    {P::WiFi_SM2,                     u"WiFi_SM2",                     u"E_WiFi_SM2",                 Text,        u"255",   u"255"},
    {P::WiFi_SM3,                     u"WiFi_SM3",                     u"E_WiFi_SM3",                 Text,        u"255",   u"255"},
    {P::WiFi_SM4,                     u"WiFi_SM4",                     u"E_WiFi_SM4",                 Text,        u"0",     u"0"},
    {P::WiFi_EN_Gateway,              u"WiFi_EN_Gateway",              u"CB_WiFi_En_Gat",             Flag_Rule_B, u"0",     u"0"},
    {P::WiFi_GAT1,                    u"WiFi_GAT1",                    u"E_WiFi_GAT1",                Text,        u"192",   u"192"},
    {P::WiFi_GAT2,                    u"WiFi_GAT2",                    u"E_WiFi_GAT2",                Text,        u"168",   u"168"},
    {P::WiFi_GAT3,                    u"WiFi_GAT3",                    u"E_WiFi_GAT3",                Text,        u"0",     u"0"},
    {P::WiFi_GAT4,                    u"WiFi_GAT4",                    u"E_WiFi_GAT4",                Text,        u"1",     u"1"},
    {P::WiFi_EN_DNS,                  u"WiFi_EN_DNS",                  u"CB_WiFi_En_DNS",             Flag_Rule_B, u"0",     u"0"},
    {P::WiFi_DNS1,                    u"WiFi_DNS1",                    u"E_WiFi_DNS1",                Text,        u"8",     u"8"},
    {P::WiFi_DNS2,                    u"WiFi_DNS2",                    u"E_WiFi_DNS2",                Text,        u"8",     u"8"},
    {P::WiFi_DNS3,                    u"WiFi_DNS3",                    u"E_WiFi_DNS3",                Text,        u"8",     u"8"},
    {P::WiFi_DNS4,                    u"WiFi_DNS4",                    u"E_WiFi_DNS4",                Text,        u"8",     u"8"},
    {P::WiFi_Port,                    u"WiFi_Port",                    u"E_WiFi_Port",                Text,        u"502",   u"502"},
    {P::WiFi_EN_WPS,                  u"WiFi_EN_WPS",                  u"CB_WiFi_En_WPS",             Flag_Rule_B, u"0",     u"0"},
    {P::WiFi_SSID,                    u"WiFi_SSID",                    u"E_WiFi_SSID",                Text,        u"",      u""},
    {P::WiFi_PWD,                     u"WiFi_PWD",                     u"E_WiFi_Password",            Text,        u"",      u""},
    {P::WiFi_Secure_Type,             u"WiFi_Secure_Type",             u"CB_WiFi_Secure_Type",        List_Index,  u"0",     u"0",    4},
    {P::WiFi_EN_DHCP,                 u"WiFi_EN_DHCP",                 u"CB_WiFi_En_DHCP",            Flag_Rule_B, u"0",     u"0"},
    {P::WiFi_DHCP_First_IP1,          u"WiFi_DHCP_First_IP1",          u"E_WiFi_DHCP_First_IP1",      Text,        u"192",   u"192"},
    {P::WiFi_DHCP_First_IP2,          u"WiFi_DHCP_First_IP2",          u"E_WiFi_DHCP_First_IP2",      Text,        u"168",   u"168"},
    {P::WiFi_DHCP_First_IP3,          u"WiFi_DHCP_First_IP3",          u"E_WiFi_DHCP_First_IP3",      Text,        u"0",     u"0"},
    {P::WiFi_DHCP_First_IP4,          u"WiFi_DHCP_First_IP4",          u"E_WiFi_DHCP_First_IP4",      Text,        u"200",   u"200"},
    {P::WiFi_DHCP_SM1,                u"WiFi_DHCP_SM1",                u"E_WiFi_DHCP_SM1",            Text,        u"255",   u"255"},
    {P::WiFi_DHCP_SM2,                u"WiFi_DHCP_SM2",                u"E_WiFi_DHCP_SM2",            Text,        u"255",   u"255"},
    {P::WiFi_DHCP_SM3,                u"WiFi_DHCP_SM3",                u"E_WiFi_DHCP_SM3",            Text,        u"255",   u"255"},
    {P::WiFi_DHCP_SM4,                u"WiFi_DHCP_SM4",                u"E_WiFi_DHCP_SM4",            Text,        u"0",     u"0"},
    {P::WiFi_Lease_Time,              u"WiFi_Lease_Time",              u"E_WiFi_Lease_Time",          Text,        u"86400", u"86400"},
    {P::WiFi_Name,                    u"WiFi_Name",                    u"E_WiFi_Name",                Text,        u"",      u""},
    {P::WiFi_Max_Client,              u"WiFi_Max_Client",              u"CB_WiFi_Max_Client",         List_Index,  u"0",     u"0",    10},
    {P::WiFi_Channel,                 u"WiFi_Channel",                 u"CB_WiFi_Channel",            List_Index,  u"1",     u"1",    12},
    {P::TLS_Enable,                   u"TLS_Enable",                   u"CB_TLS_Enable",              Flag_Rule_B, u"0",     u"0"},
    {P::TLS_En_Server_Auth,           u"TLS_En_Server_Auth",           u"CB_TLS_En_Server_Auth",      Flag_Rule_B, u"0",     u"0"},
    {P::TLS_Server_Auth_Certificate,  u"TLS_Server_Auth_Certificate",  u"E_TLS_Server_Cert",          Text,        u"",      u""},
    {P::TLS_En_Client_Auth,           u"TLS_En_Client_Auth",           u"CB_TLS_En_Client_Auth",      Flag_Rule_B, u"0",     u"0"},
    {P::TLS_Client_Auth_Certificate,  u"TLS_Client_Auth_Certificate",  u"E_TLS_Client_Cert",          Text,        u"",      u""},
    {P::TLS_Client_Auth_Key,          u"TLS_Client_Auth_Key",          u"E_TLS_Client_Cert_Key",      Text,        u"",      u""},
    {P::TLS_Client_Auth_Key_Password, u"TLS_Client_Auth_Key_Password", u"E_TLS_Client_Cert_Key_Pass", Text,        u"",      u""},
    {P::NTP_Server_URL,               u"NTP_Server_URL",               u"E_NTP_Server_URL",           Text,        u"",      u""},
    {P::NTP_Poll_Time,                u"NTP_Poll_Time",                u"E_NTP_Poll_Time",            Text,        u"",      u""},
    {P::NMEA2000_BAUDRATE,            u"NMEA2000_BAUDRATE",            u"CB_NMEA2000_Baudrate",       List_Index,  u"6",     u"6",    10},
    {P::NMEA2000_TIMEOUT,             u"NMEA2000_TIMEOUT",             u"E_NMEA2000_TimeOut",         Text,        u"0",     u"0"},
    {P::NMEA2000_PEER_TO_PEER,        u"NMEA2000_PEER_TO_PEER",        u"CB_NMEA2000_Peer_To_Peer",   Flag_Rule_A, u"0",     u"0"},
}};
// clang-format on

constexpr bool Definitions_In_Enum_Order() {
    // Evaluated at compile time: each row's Id must equal its position. A reordered row fails the
    // build rather than mapping a parameter to another parameter's definition.
    for (std::size_t i = 0; i < Definitions.size(); ++i) {
        if (static_cast<std::size_t>(Definitions[i].Id) != i) {
            return false;
        }
    }
    return true;
}
static_assert(Definitions_In_Enum_Order(), "every definition sits at the index of its Parameter");

// Both flag rules are held as bool; they differ only in how a file text is read.
bool Is_Flag(Parameter_Form form) {
    return form == Flag_Rule_A || form == Flag_Rule_B;
}

// A default as the file writes it, taken by its form (the table holds only valid defaults).
Parameter_Value Default_Value(const Parameter_Definition& definition, QStringView text) {
    // Text is copied as is. A flag is true only for "1". A list index is parsed with 0 as the
    // fallback; for example, NMEA2000_BAUDRATE's "6" gives 6 and WiFi_Channel's "1" gives 1.
    switch (definition.Form) {
    case Text:
        return text.toString();
    case Flag_Rule_A:
    case Flag_Rule_B:
        return text == u"1";
    case List_Index:
        return Integer_Text(text, 0);
    }
    // Reached only for a Form value outside the four enumerators.
    return text.toString();
}

[[noreturn]] void Throw_Wrong_Form(Parameter parameter) {
    // The message names the element, for example "parameter WiFi_Type does not have that form".
    throw std::logic_error("parameter " + Definition_Of(parameter).Element.toString().toStdString() +
                           " does not have that form");
}

} // namespace

std::span<const Parameter_Definition, Parameter_Count> Parameter_Definitions() {
    // A fixed-extent view of the constexpr table, in enum and file order.
    return Definitions;
}

const Parameter_Definition& Definition_Of(Parameter parameter) {
    // at() bounds-checks, so a Parameter cast from a value outside 0 to 80 throws
    // std::out_of_range. The static_assert guarantees that the row found is this parameter's own.
    return Definitions.at(static_cast<std::size_t>(parameter));
}

// A default-constructed variant holds an empty QString. This loop replaces each slot with the
// value of its form, so that Flag and Index work on flag and list parameters from the start.
// MQTT_ASync_Send_Time gets "10" here, whereas its Missing value is "".
Parameter_Set::Parameter_Set() {
    for (const Parameter_Definition& definition : Definitions) {
        Values_[Slot(definition.Id)] = Default_Value(definition, definition.Without_File);
    }
}

const QString& Parameter_Set::Text(Parameter parameter) const {
    // get_if yields nullptr when the slot holds another alternative. That means the parameter is
    // not of Text form, and the call throws logic_error.
    const auto* text = std::get_if<QString>(&Values_[Slot(parameter)]);
    if (text == nullptr) {
        Throw_Wrong_Form(parameter);
    }
    // The reference points into this set's storage and lives only as long as the set.
    return *text;
}

bool Parameter_Set::Flag(Parameter parameter) const {
    // Serves both flag rules, since both are stored as bool.
    const auto* flag = std::get_if<bool>(&Values_[Slot(parameter)]);
    if (flag == nullptr) {
        Throw_Wrong_Form(parameter);
    }
    return *flag;
}

int Parameter_Set::Index(Parameter parameter) const {
    // Only List_Index parameters hold an int.
    const auto* index = std::get_if<int>(&Values_[Slot(parameter)]);
    if (index == nullptr) {
        Throw_Wrong_Form(parameter);
    }
    return *index;
}

void Parameter_Set::Set_Text(Parameter parameter, const QString& text) {
    // The check uses the table's form, not the current variant. Because the constructor stored
    // every slot in its form's alternative, the two agree. An empty text is accepted.
    if (Definition_Of(parameter).Form != Parameter_Form::Text) {
        Throw_Wrong_Form(parameter);
    }
    Values_[Slot(parameter)] = text;
}

void Parameter_Set::Set_Flag(Parameter parameter, bool flag) {
    // Accepts either flag rule; the rule matters only when reading a file.
    if (!Is_Flag(Definition_Of(parameter).Form)) {
        Throw_Wrong_Form(parameter);
    }
    Values_[Slot(parameter)] = flag;
}

void Parameter_Set::Set_Index(Parameter parameter, int index) {
    // The index is stored as given; List_Size is not consulted here.
    if (Definition_Of(parameter).Form != Parameter_Form::List_Index) {
        Throw_Wrong_Form(parameter);
    }
    Values_[Slot(parameter)] = index;
}

// A flag is written as "1" or "0" under both rules, so a Flag_Rule_B value read from "01" is
// written back as "1". An index is written in decimal, for example 12 gives "12".
QString Parameter_Set::File_Text(Parameter parameter) const {
    const Parameter_Value& value = Values_[Slot(parameter)];
    if (const auto* flag = std::get_if<bool>(&value)) {
        return *flag ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (const auto* index = std::get_if<int>(&value)) {
        return QString::number(*index);
    }
    // After bool and int, QString is the only alternative left.
    return std::get<QString>(value);
}

// Decides the parameter's value from its element text, or from the Missing default when there is
// no element.
Parameter_Value Read_Parameter_Value(const Parameter_Definition& definition, const QString* element_text) {
    if (element_text == nullptr) {
        // An absent element takes Missing, not Without_File. For MQTT_ASync_Send_Time that is "",
        // not "10".
        return Default_Value(definition, definition.Missing);
    }
    const QString& text = *element_text;
    switch (definition.Form) {
    case Text:
        return text;
    case Flag_Rule_A:
        // Only the exact text "1" sets this rule's flags. "01", " 1" and "true" all read as false.
        return text == u"1";
    case Flag_Rule_B:
        // An empty optional compares unequal to 1, so unparsable text reads false, while "01"
        // reads true.
        return Parse_Integer_Text(text) == 1;
    case List_Index:
        // The parsed index is kept even when it lies outside List_Size; "15" for WiFi_Channel
        // gives 15. Text that does not parse falls back to Missing, which gives 1 for
        // WiFi_Channel.
        if (const std::optional<std::int32_t> index = Parse_Integer_Text(text)) {
            return int{*index};
        }
        return Default_Value(definition, definition.Missing);
    }
    // Reached only for a Form value outside the four enumerators.
    return Default_Value(definition, definition.Missing);
}

Parameter_Set Parameters_From_Xml(const Xml_Element& root) {
    // Starts from the Without-file set, but the loop overwrites every parameter. The result
    // therefore depends only on the file and the Missing values.
    Parameter_Set parameters;
    for (const Parameter_Definition& definition : Definitions) {
        // Elements that no definition names are never looked at. The order of the children does
        // not matter, since each is found by name.
        const Xml_Element* element = root.Child(definition.Element);
        const Parameter_Value value = Read_Parameter_Value(definition, element ? &element->Text : nullptr);
        // Dispatches on the alternative that Read_Parameter_Value returned. That alternative
        // follows the definition's form, so the setter's form check passes.
        if (const auto* text = std::get_if<QString>(&value)) {
            parameters.Set_Text(definition.Id, *text);
        } else if (const auto* flag = std::get_if<bool>(&value)) {
            parameters.Set_Flag(definition.Id, *flag);
        } else {
            parameters.Set_Index(definition.Id, std::get<int>(value));
        }
    }
    return parameters;
}

Xml_Element Parameters_To_Xml(const Parameter_Set& parameters) {
    // The root element is named Par_Gen.
    Xml_Element root(QStringLiteral("Par_Gen"));
    // Reserves room for all 81 children up front.
    root.Children.reserve(Definitions.size());
    for (const Parameter_Definition& definition : Definitions) {
        // One child per definition, in table order, which is also the enum order, holding the same
        // text File_Text gives.
        root.Add_Child(definition.Element.toString(), parameters.File_Text(definition.Id));
    }
    return root;
}

} // namespace quillan
