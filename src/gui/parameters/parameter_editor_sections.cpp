/*
 * Creates the rows of all six sections once, on the first call to Ensure_Rows, and then wires them
 * together. Build_Rows fills the row list of each section in display order and binds each
 * parameter definition to its widget through the object name. It also links the octet boxes into
 * the chains that KeyPress walks, and connects the inputs that decide the layout to
 * Move_GroupBoxs. Ensure_Rows then sets the tab order across all sections and calls Set_Lang to
 * text the new controls and lay them out.
 */
#include "gui/parameters/parameter_editor.h"

// The rows of the six sections, built at the first opening: which rows each section holds, in order,
// the chains of octet boxes that "." moves along, and the inputs whose change lays the rows out again.

#include "gui/parameters/category_panel.h"
#include "gui/parameters/parameter_editor_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <initializer_list>

namespace quillan {

void TFParGen::Ensure_Rows() {
    if (Rows_Built_) {
        return;
    }
    // Set before building so that any call back into Ensure_Rows while the rows are made returns
    // at once. It also lets the closing Set_Lang text the rows and lay them out, rather than
    // stopping after the dialog's own texts.
    Rows_Built_ = true;
    Build_Rows();
    // Within a section the keyboard follows the rows, from the header down, then on to the next header.
    QWidget* previous = nullptr;
    // The panels are walked in display order; each header is chained after the last focusable
    // control of the section before it.
    for (Category_Panel* panel : {CP_NMEA2000, CP_MQTT, CP_Ethernet, CP_WiFi, CP_TLS, CP_NTP}) {
        if (previous != nullptr) {
            setTabOrder(previous, panel->Header());
        }
        previous = panel->Header();
        // These are the direct children of the body in creation order. Labels and dots take no
        // focus and are skipped, so only inputs and check boxes enter the tab order.
        for (QWidget* child : panel->Body()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->focusPolicy() != Qt::NoFocus) {
                setTabOrder(previous, child);
                previous = child;
            }
        }
    }
    Set_Lang();
}

// The caption and hint numbers are text-table entries. Lists built here without items, such as
// CB_WiFi_Type, get their items from the text table in Set_Lang.
void TFParGen::Build_Rows() {
    // 1. NMEA 2000
    NMEA2000_Rows = {
        List_Row(CP_NMEA2000, "CB_NMEA2000_Baudrate", 1973, 1974,
                 {QStringLiteral("10K"), QStringLiteral("20K"), QStringLiteral("50K"),
                  QStringLiteral("62.5K"), QStringLiteral("100K"), QStringLiteral("125K"),
                  QStringLiteral("250K"), QStringLiteral("500K"), QStringLiteral("800K"),
                  QStringLiteral("1000K")}),
        Text_Row(CP_NMEA2000, "E_NMEA2000_TimeOut", 1975, 1976),
        Check_Row(CP_NMEA2000, "CB_NMEA2000_Peer_To_Peer", 1977, 1978),
    };

    // 2. MQTT
    MQTT_Rows = {
        Text_Row(CP_MQTT, "E_MQTT_Server", 429, 430),
        Text_Row(CP_MQTT, "E_MQTT_Server_Port", 431, 432),
        Text_Row(CP_MQTT, "E_MQTT_Client_ID", 433, 434),
        Text_Row(CP_MQTT, "E_MQTT_Keep_Alive", 435, 436),
        Check_Row(CP_MQTT, "CB_MQTT_Clean_Session", 437, 438),
        Check_Row(CP_MQTT, "CB_MQTT_WillFlag", 439, 440),
        Text_Row(CP_MQTT, "E_MQTT_Will_TopicName", 441, 442),
        Text_Row(CP_MQTT, "E_MQTT_Will_Message", 443, 444),
        Check_Row(CP_MQTT, "CB_MQTT_Will_Retained", 445, 446),
        List_Row(CP_MQTT, "CB_MQTT_Will_QoS", 447, 448,
                 {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}),
        Text_Row(CP_MQTT, "E_MQTT_Username", 449, 450),
        Text_Row(CP_MQTT, "E_MQTT_Password", 451, 452, true),
        Text_Row(CP_MQTT, "E_MQTT_ASync_Send_Time", 453, 454),
    };
    // Rows that changed while the section was collapsed get their height back on expanding.
    connect(CP_MQTT, &Category_Panel::Expanded, this, [this] { Move_GroupBoxs(); });

    // 3. Ethernet
    Ethernet_Rows = {
        Octet_Row(CP_Ethernet, "E_Ethernet_IP", 456, 457),
        Octet_Row(CP_Ethernet, "E_Ethernet_SM", 461, 462),
        Octet_Row(CP_Ethernet, "E_Ethernet_GAT", 466, 468, "CB_Ethernet_En_GAT", 467),
        Octet_Row(CP_Ethernet, "E_Ethernet_DNS", 472, 474, "CB_Ethernet_DNS", 473),
    };

    // 4. Wi-Fi
    QStringList clients;
    // The items "1" to "10" of the maximum-clients list.
    for (int count = 1; count <= 10; ++count) {
        clients.append(QString::number(count));
    }
    WiFi_Rows = {
        List_Row(CP_WiFi, "CB_WiFi_Type", 479, 480),
        Check_Row(CP_WiFi, "CB_WiFi_IP_Auto", 484, 485),
        Octet_Row(CP_WiFi, "E_WiFi_IP", 486, 487),
        Octet_Row(CP_WiFi, "E_WiFi_SM", 491, 492),
        Octet_Row(CP_WiFi, "E_WiFi_GAT", 496, 498, "CB_WiFi_En_Gat", 497),
        Octet_Row(CP_WiFi, "E_WiFi_DNS", 502, 504, "CB_WiFi_En_DNS", 503),
        Text_Row(CP_WiFi, "E_WiFi_Name", 536, 537),
        Text_Row(CP_WiFi, "E_WiFi_Port", 508, 509),
        Check_Row(CP_WiFi, "CB_WiFi_En_WPS", 510, 511),
        Text_Row(CP_WiFi, "E_WiFi_SSID", 512, 513),
        List_Row(CP_WiFi, "CB_WiFi_Secure_Type", 516, 517),
        Text_Row(CP_WiFi, "E_WiFi_Password", 514, 515),
        Check_Row(CP_WiFi, "CB_WiFi_En_DHCP", 522, 523),
        Octet_Row(CP_WiFi, "E_WiFi_DHCP_First_IP", 524, 525),
        Octet_Row(CP_WiFi, "E_WiFi_DHCP_SM", 529, 530),
        Text_Row(CP_WiFi, "E_WiFi_Lease_Time", 534, 535),
        List_Row(CP_WiFi, "CB_WiFi_Max_Client", 538, 539, clients),
        List_Row(CP_WiFi, "CB_WiFi_Channel", 540, 541),
    };

    // 5. TLS
    TLS_Rows = {
        Check_Row(CP_TLS, "CB_TLS_Enable", 555, 556),
        Check_Row(CP_TLS, "CB_TLS_En_Server_Auth", 557, 558),
        Text_Row(CP_TLS, "E_TLS_Server_Cert", 559, 560, true),
        Check_Row(CP_TLS, "CB_TLS_En_Client_Auth", 561, 562),
        Text_Row(CP_TLS, "E_TLS_Client_Cert", 563, 564, true),
        Text_Row(CP_TLS, "E_TLS_Client_Cert_Key", 565, 566, true),
        Text_Row(CP_TLS, "E_TLS_Client_Cert_Key_Pass", 567, 568),
    };

    // 6. NTP
    NTP_Rows = {
        Text_Row(CP_NTP, "E_NTP_Server_URL", 570, 571),
        Text_Row(CP_NTP, "E_NTP_Poll_Time", 572, 573),
    };

    // Bind every parameter to its input by the input's name.
    for (const Parameter_Definition& definition : Parameter_Definitions()) {
        // findChild searches all descendants of the content by object name, so each control name
        // must be unique there; a failed lookup trips the assert.
        QWidget* input = CPG_Content->findChild<QWidget*>(definition.Control.toString());
        Q_ASSERT(input != nullptr);
        // Inputs_ is indexed by the parameter's numeric value; Check_Box, List and the value
        // transfer read it back the same way.
        Inputs_[static_cast<std::size_t>(definition.Id)] = input;
    }

    // The chains of octet boxes that "." moves along.
    const std::initializer_list<const char*> chains[] = {
        {"E_Ethernet_IP", "E_Ethernet_SM", "E_Ethernet_GAT", "E_Ethernet_DNS"},
        {"E_WiFi_IP", "E_WiFi_SM", "E_WiFi_GAT", "E_WiFi_DNS"},
        {"E_WiFi_DHCP_First_IP", "E_WiFi_DHCP_SM"},
    };
    // Boxes are linked in order across the rows of a chain, so "." in the fourth Ethernet IP box
    // goes to the first subnet-mask box. The last box of each chain keeps a null next, so a "."
    // there is swallowed without moving.
    for (const auto& chain : chains) {
        QLineEdit* previous = nullptr;
        for (const char* prefix : chain) {
            for (int i = 1; i <= 4; ++i) {
                auto* box = CPG_Content->findChild<QLineEdit*>(Control_Name(prefix) + QString::number(i));
                if (previous != nullptr) {
                    // The previous box is the entry added last, so its next is set here before
                    // this box's own entry goes in.
                    Octet_Chain_.back().second = box;
                }
                Octet_Chain_.emplace_back(box, nullptr);
                previous = box;
            }
        }
    }

    // The inputs that decide the layout.
    for (Parameter parameter : Layout_Deciding_Parameters()) {
        // Set_Lang refills its lists with signals blocked and then lays out once itself, so
        // refilling does not fire these connections.
        if (Definition_Of(parameter).Form == Parameter_Form::List_Index) {
            connect(List(parameter), &QComboBox::currentIndexChanged, this, [this] { Move_GroupBoxs(); });
        } else {
            connect(Check_Box(parameter), &QCheckBox::toggled, this, [this] { Move_GroupBoxs(); });
        }
    }
}

} // namespace quillan
