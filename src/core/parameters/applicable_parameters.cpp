/*
 * Works out, from the values in a Parameter_Set, whether the editor shows, hides or leaves alone
 * each parameter's row. The constructor starts every parameter at Shown, then applies three groups
 * of rules in order: the MQTT will, the Wi-Fi role, and TLS. Each rule overwrites the states it
 * names, so a later rule wins over an earlier one. The constructor reads exactly the eight
 * parameters that Layout_Deciding_Parameters returns, and Of reads the stored state back by the
 * parameter's enum value.
 */
#include "core/parameters/applicable_parameters.h"

#include <initializer_list>

namespace quillan {

namespace {

using P = Parameter;

// Must list every parameter the constructor reads. A new condition on a parameter missing here
// would go unreported by Layout_Deciding_Parameters.
constexpr Parameter Deciding[] = {
    P::MQTT_WillFlag, P::WiFi_Type,  P::WiFi_Secure_Type,   P::WiFi_IP_Auto,
    P::WiFi_EN_DHCP,  P::TLS_Enable, P::TLS_En_Server_Auth, P::TLS_En_Client_Auth,
};

// Wi-Fi roles by list index.
constexpr int Access_Point = 0;
// Items of the WiFi_Type drop-down list. Its third item, or any other stored index, falls to the
// default case.
constexpr int Client_Mode = 1;
// Index 0 of the WiFi_Secure_Type list. Every other index counts as secured.
constexpr int Unsecured = 0;

} // namespace

std::span<const Parameter> Layout_Deciding_Parameters() {
    return Deciding;
}

Applicable_Parameters::Applicable_Parameters(const Parameter_Set& choices) {
    // Parameters that no rule names, such as the MQTT server URL or the NTP rows, stay at this
    // Shown state.
    States_.fill(Applicability::Shown);
    // Writes the same state to each listed parameter. Calls made later overwrite earlier ones.
    const auto set = [this](std::initializer_list<Parameter> parameters, bool shown) {
        for (Parameter parameter : parameters) {
            States_[static_cast<std::size_t>(parameter)] =
                shown ? Applicability::Shown : Applicability::Hidden;
        }
    };

    // MQTT: the will's topic, message, retain flag and QoS only with a will.
    set({P::MQTT_Will_Topic_Name, P::MQTT_Will_Message, P::MQTT_Will_Retained, P::MQTT_Will_QoS},
        choices.Flag(P::MQTT_WillFlag));

    // Wi-Fi, by the device's role.
    const std::initializer_list<Parameter> address = {
        P::WiFi_IP1,  P::WiFi_IP2,    P::WiFi_IP3,        P::WiFi_IP4,  P::WiFi_SM1,  P::WiFi_SM2,
        P::WiFi_SM3,  P::WiFi_SM4,    P::WiFi_EN_Gateway, P::WiFi_GAT1, P::WiFi_GAT2, P::WiFi_GAT3,
        P::WiFi_GAT4, P::WiFi_EN_DNS, P::WiFi_DNS1,       P::WiFi_DNS2, P::WiFi_DNS3, P::WiFi_DNS4};
    const std::initializer_list<Parameter> dhcp_server = {
        P::WiFi_DHCP_First_IP1, P::WiFi_DHCP_First_IP2, P::WiFi_DHCP_First_IP3,
        P::WiFi_DHCP_First_IP4, P::WiFi_DHCP_SM1,       P::WiFi_DHCP_SM2,
        P::WiFi_DHCP_SM3,       P::WiFi_DHCP_SM4,       P::WiFi_Lease_Time};
    // Only indexes 0 and 1 get their own rules. Any other value, including a negative one, keeps
    // the Wi-Fi rows as they were.
    switch (choices.Index(P::WiFi_Type)) {
    // The access point's own address is always shown, and the client-only rows are hidden. The
    // password shows only when a security type is chosen, for example Secure_Type 2. The DHCP
    // server rows follow the DHCP switch.
    case Access_Point:
        set(address, true);
        set({P::WiFi_IP_Auto, P::WiFi_Name, P::WiFi_EN_WPS}, false);
        set({P::WiFi_PWD}, choices.Index(P::WiFi_Secure_Type) != Unsecured);
        set(dhcp_server, choices.Flag(P::WiFi_EN_DHCP));
        break;
    // In client mode the address rows and WiFi_Name swap: with WiFi_IP_Auto set, the address is
    // hidden and the name is shown.
    case Client_Mode: {
        const bool automatic = choices.Flag(P::WiFi_IP_Auto);
        set(address, !automatic);
        set({P::WiFi_Name}, automatic);
        set({P::WiFi_EN_WPS, P::WiFi_Secure_Type, P::WiFi_EN_DHCP, P::WiFi_Max_Client, P::WiFi_Channel},
            false);
        set(dhcp_server, false);
        break;
    }
    default: // Wi-Fi Direct, or no role chosen: the Wi-Fi rows stay as they are
        // Covers the enum range from WiFi_Type through WiFi_Channel, both ends included. That
        // includes WiFi_Type, SSID and Port, and relies on the Wi-Fi parameters being contiguous
        // in the enum.
        for (std::size_t slot = static_cast<std::size_t>(P::WiFi_Type);
             slot <= static_cast<std::size_t>(P::WiFi_Channel); ++slot) {
            States_[slot] = Applicability::As_Before;
        }
        break;
    }

    // TLS: everything under the switch, each certificate under its own authentication.
    const bool tls = choices.Flag(P::TLS_Enable);
    set({P::TLS_En_Server_Auth, P::TLS_En_Client_Auth}, tls);
    set({P::TLS_Server_Auth_Certificate}, tls && choices.Flag(P::TLS_En_Server_Auth));
    set({P::TLS_Client_Auth_Certificate, P::TLS_Client_Auth_Key, P::TLS_Client_Auth_Key_Password},
        tls && choices.Flag(P::TLS_En_Client_Auth));
}

} // namespace quillan
