/*
 * Checks that Applicable_Parameters decides, for each parameter, whether its row is Shown, Hidden
 * or left As_Before, and that only a few deciding choices in a Parameter_Set affect that decision.
 * The first test walks a table of scenarios. Each scenario starts from a default Parameter_Set,
 * applies its Choose lambda, builds Applicable_Parameters from the result and compares the named
 * expectations. It also checks a fixed group of rows that must stay Shown whatever was chosen. The
 * second test gives every non-deciding parameter an unusual value and expects exactly the same
 * result as a default set.
 */
#include "core/parameters/applicable_parameters.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace quillan {
namespace {

using P = Parameter;
using A = Applicability;

// Choose mutates a fresh default set before Applicable_Parameters is built from it. Only the value
// As_Before in Unnamed has an effect: it makes the loop below sweep every slot from WiFi_Type
// through WiFi_Channel.
struct Case {
    std::string Name;
    std::function<void(Parameter_Set&)> Choose;
    std::map<Parameter, Applicability> Expected; // parameters not named here: see Unnamed
    Applicability Unnamed = A::Shown;            // for the Wi-Fi parameters not named
};

// Groups that several cases expect to share one state. With() merges a group into a case's named
// expectations.
constexpr Parameter Wi_Fi_Address[] = {P::WiFi_IP1,  P::WiFi_SM4,    P::WiFi_EN_Gateway,
                                       P::WiFi_GAT2, P::WiFi_EN_DNS, P::WiFi_DNS4};
constexpr Parameter Wi_Fi_DHCP_Range[] = {P::WiFi_DHCP_First_IP1, P::WiFi_DHCP_SM4, P::WiFi_Lease_Time};

// Because emplace never overwrites an existing key, an explicitly named expectation beats the
// group's state. Nested calls therefore let the inner group win over the outer one when the two
// overlap.
std::map<Parameter, Applicability> With(std::map<Parameter, Applicability> named,
                                        std::span<const Parameter> more, Applicability state) {
    for (Parameter parameter : more) {
        named.emplace(parameter, state);
    }
    return named;
}

TEST(Applicable_Parameters, Rows_Follow_The_Deciding_Choices) {
    const std::vector<Case> cases = {
        {"new project: access point, unsecured, no DHCP server, no will, no TLS", [](Parameter_Set&) {},
         With({{P::MQTT_Will_Topic_Name, A::Hidden},
               {P::MQTT_Will_QoS, A::Hidden},
               {P::MQTT_Username, A::Shown},
               {P::Ethernet_GAT1, A::Shown},
               {P::WiFi_Type, A::Shown},
               {P::WiFi_IP_Auto, A::Hidden},
               {P::WiFi_Name, A::Hidden},
               {P::WiFi_EN_WPS, A::Hidden},
               {P::WiFi_PWD, A::Hidden},
               {P::WiFi_EN_DHCP, A::Shown},
               {P::WiFi_Channel, A::Shown},
               {P::TLS_Enable, A::Shown},
               {P::TLS_En_Server_Auth, A::Hidden},
               {P::TLS_Client_Auth_Key_Password, A::Hidden},
               {P::NMEA2000_TIMEOUT, A::Shown}},
              Wi_Fi_DHCP_Range, A::Hidden)},
        {"will flag set",
         [](Parameter_Set& s) { s.Set_Flag(P::MQTT_WillFlag, true); },
         {{P::MQTT_Will_Topic_Name, A::Shown},
          {P::MQTT_Will_Message, A::Shown},
          {P::MQTT_Will_Retained, A::Shown},
          {P::MQTT_Will_QoS, A::Shown}}},
        {"access point secured with its DHCP server",
         [](Parameter_Set& s) {
             // Per the case name, index 2 is a secured type; with the DHCP flag also set, the
             // password row and the whole DHCP range turn Shown.
             s.Set_Index(P::WiFi_Secure_Type, 2);
             s.Set_Flag(P::WiFi_EN_DHCP, true);
         },
         With({{P::WiFi_PWD, A::Shown}, {P::WiFi_EN_WPS, A::Hidden}}, Wi_Fi_DHCP_Range, A::Shown)},
        {"client mode with a fixed address", [](Parameter_Set& s) { s.Set_Index(P::WiFi_Type, 1); },
         With(With({{P::WiFi_IP_Auto, A::Shown},
                    {P::WiFi_Name, A::Hidden},
                    {P::WiFi_Port, A::Shown},
                    {P::WiFi_PWD, A::Shown},
                    {P::WiFi_Secure_Type, A::Hidden},
                    {P::WiFi_EN_DHCP, A::Hidden},
                    {P::WiFi_Max_Client, A::Hidden},
                    {P::WiFi_Channel, A::Hidden},
                    {P::WiFi_EN_WPS, A::Hidden}},
                   Wi_Fi_Address, A::Shown),
              Wi_Fi_DHCP_Range, A::Hidden)},
        {"client mode with an automatic address, DHCP flag set: the server rows stay hidden",
         [](Parameter_Set& s) {
             // Even with the DHCP flag set, client mode keeps the DHCP range hidden, and the
             // automatic address hides the fixed-address group.
             s.Set_Index(P::WiFi_Type, 1);
             s.Set_Flag(P::WiFi_IP_Auto, true);
             s.Set_Flag(P::WiFi_EN_DHCP, true);
         },
         With(With({{P::WiFi_Name, A::Shown}, {P::WiFi_SSID, A::Shown}}, Wi_Fi_Address, A::Hidden),
              Wi_Fi_DHCP_Range, A::Hidden)},
        {"Wi-Fi Direct keeps every Wi-Fi row as it was",
         [](Parameter_Set& s) { s.Set_Index(P::WiFi_Type, 2); },
         {{P::WiFi_Type, A::As_Before}, {P::MQTT_Server_URL, A::Shown}, {P::TLS_Enable, A::Shown}},
         A::As_Before},
        {"no role chosen (an index outside the list) keeps them too",
         [](Parameter_Set& s) { s.Set_Index(P::WiFi_Type, -1); },
         {{P::WiFi_Channel, A::As_Before}},
         A::As_Before},
        {"TLS with both authentications",
         [](Parameter_Set& s) {
             // All three flags are needed; the next case drops server authentication and expects
             // its certificate row hidden.
             s.Set_Flag(P::TLS_Enable, true);
             s.Set_Flag(P::TLS_En_Server_Auth, true);
             s.Set_Flag(P::TLS_En_Client_Auth, true);
         },
         {{P::TLS_En_Server_Auth, A::Shown},
          {P::TLS_Server_Auth_Certificate, A::Shown},
          {P::TLS_En_Client_Auth, A::Shown},
          {P::TLS_Client_Auth_Certificate, A::Shown},
          {P::TLS_Client_Auth_Key, A::Shown},
          {P::TLS_Client_Auth_Key_Password, A::Shown}}},
        {"TLS with the client's authentication only",
         [](Parameter_Set& s) {
             s.Set_Flag(P::TLS_Enable, true);
             s.Set_Flag(P::TLS_En_Client_Auth, true);
         },
         {{P::TLS_En_Server_Auth, A::Shown},
          {P::TLS_Server_Auth_Certificate, A::Hidden},
          {P::TLS_Client_Auth_Key, A::Shown}}},
        {"authentications set while TLS is off stay hidden",
         [](Parameter_Set& s) {
             // The authentication flags are set here, but without TLS_Enable their detail rows
             // stay hidden.
             s.Set_Flag(P::TLS_En_Server_Auth, true);
             s.Set_Flag(P::TLS_En_Client_Auth, true);
         },
         {{P::TLS_Server_Auth_Certificate, A::Hidden}, {P::TLS_Client_Auth_Certificate, A::Hidden}}},
    };
    for (const Case& c : cases) {
        // Labels every failure below with the scenario, because all cases run inside one test.
        SCOPED_TRACE(c.Name);
        Parameter_Set choices;
        c.Choose(choices);
        const Applicable_Parameters applicable(choices);
        for (const auto& [parameter, expected] : c.Expected) {
            EXPECT_EQ(applicable.Of(parameter), expected)
                << Definition_Of(parameter).Element.toString().toStdString();
        }
        if (c.Unnamed == A::As_Before) {
            // The sweep relies on the Wi-Fi parameters lying contiguously in the enum from
            // WiFi_Type to WiFi_Channel; every slot in that range must stay As_Before.
            for (int slot = static_cast<int>(P::WiFi_Type); slot <= static_cast<int>(P::WiFi_Channel);
                 ++slot) {
                EXPECT_EQ(applicable.Of(static_cast<Parameter>(slot)), A::As_Before) << slot;
            }
        }
        // The NMEA 2000, Ethernet and NTP rows never depend on a choice.
        for (Parameter always :
             {P::NMEA2000_BAUDRATE, P::NMEA2000_PEER_TO_PEER, P::Ethernet_IP1, P::Ethernet_EN_DNS,
              P::Ethernet_DNS4, P::NTP_Server_URL, P::NTP_Poll_Time, P::MQTT_ASync_Send_Time}) {
            // Checked in every scenario, so a choice that leaks into these rows fails the case
            // that made it.
            EXPECT_EQ(applicable.Of(always), A::Shown) << static_cast<int>(always);
        }
    }
}

TEST(Applicable_Parameters, Only_The_Deciding_Parameters_Matter) {
    // Every other parameter at an unusual value changes nothing.
    Parameter_Set odd;
    // The parameters that Applicable_Parameters may read; all others are perturbed below.
    const auto& deciding = Layout_Deciding_Parameters();
    for (const Parameter_Definition& definition : Parameter_Definitions()) {
        if (std::find(deciding.begin(), deciding.end(), definition.Id) != deciding.end()) {
            continue;
        }
        // Text gets "x", flags are set, and list indexes get -1, which lies outside every list.
        switch (definition.Form) {
        case Parameter_Form::Text:
            odd.Set_Text(definition.Id, QStringLiteral("x"));
            break;
        case Parameter_Form::Flag_Rule_A:
        case Parameter_Form::Flag_Rule_B:
            odd.Set_Flag(definition.Id, true);
            break;
        case Parameter_Form::List_Index:
            odd.Set_Index(definition.Id, -1);
            break;
        }
    }
    // Braces are needed because usual(Parameter_Set()) would declare a function rather than an
    // object.
    const Applicable_Parameters usual{Parameter_Set()};
    const Applicable_Parameters unusual{odd};
    for (const Parameter_Definition& definition : Parameter_Definitions()) {
        EXPECT_EQ(usual.Of(definition.Id), unusual.Of(definition.Id))
            << definition.Element.toString().toStdString();
    }
}

} // namespace
} // namespace quillan
