/*
 * Builds the XML trees of a project's four files from ordered name and value lists and writes them
 * into a project folder. Table_Root turns each list into one row element whose attributes keep the
 * list's order, ParGen_Root makes one child element per pair instead, and Topic_Root nests a
 * publish and a subscribe table under one root by taking over their rows. Each Write function
 * pairs one of these roots with its fixed file name inside the given folder, and
 * Write_Maximal_Project fills all four files with generated content sized by one text length.
 */
#pragma once

// Project folders on disk for compiler tests and the compile benchmark: the four project files as the
// editors write them.

#include "core/xml/xml_document.h"

#include <QDir>
#include <QString>
#include <utility>
#include <vector>

namespace quillan::test {

// Name and value pairs, in order: the attributes of one table row, or the elements of ParGen.xml.
using Fields = std::vector<std::pair<QString, QString>>;

// Gives root one child named row per entry of rows, in order, and sets that row's attributes from
// the pairs in their order; an empty rows yields a root with no children.
inline Xml_Element Table_Root(const QString& root_name, const std::vector<Fields>& rows) {
    Xml_Element root(root_name);
    root.Children.reserve(rows.size());
    for (const Fields& fields : rows) {
        Xml_Element& row = root.Add_Child(QStringLiteral("row"));
        for (const auto& [name, value] : fields) {
            row.Set_Attribute(name, value);
        }
    }
    return root;
}

// Unlike the tables, the settings become child elements named after each pair's name and holding
// its value, added under Par_Gen in list order.
inline Xml_Element ParGen_Root(const Fields& elements) {
    Xml_Element root(QStringLiteral("Par_Gen"));
    for (const auto& [name, value] : elements) {
        root.Add_Child(name, value);
    }
    return root;
}

// Table_Root only builds the rows here: its temporary roots are dropped and their children copied
// under MQTT_Publish and MQTT_Subscribe, so both lists end up as sibling sections of one
// MQTT_Set_Topic root.
inline Xml_Element Topic_Root(const std::vector<Fields>& publish, const std::vector<Fields>& subscribe) {
    Xml_Element root(QStringLiteral("MQTT_Set_Topic"));
    Xml_Element& pub = root.Add_Child(QStringLiteral("MQTT_Publish"));
    pub.Children = Table_Root(QStringLiteral("MQTT_Publish"), publish).Children;
    Xml_Element& sub = root.Add_Child(QStringLiteral("MQTT_Subscribe"));
    sub.Children = Table_Root(QStringLiteral("MQTT_Subscribe"), subscribe).Children;
    return root;
}

// QDir::filePath only joins the folder with the file name; nothing here creates the folder.
inline void Write_ParGen(const QString& project, const Fields& elements) {
    Write_Xml_File(QDir(project).filePath(QStringLiteral("ParGen.xml")), ParGen_Root(elements));
}

inline void Write_Rec_Frames(const QString& project, const std::vector<Fields>& rows) {
    Write_Xml_File(QDir(project).filePath(QStringLiteral("NMEA_Rec_Frames.xml")),
                   Table_Root(QStringLiteral("Receive_NMEA_2000"), rows));
}

inline void Write_Send_Frames(const QString& project, const std::vector<Fields>& rows) {
    Write_Xml_File(QDir(project).filePath(QStringLiteral("NMEA_Send_Frames.xml")),
                   Table_Root(QStringLiteral("Receive_NMEA_2000"), rows));
}

inline void Write_Topics(const QString& project, const std::vector<Fields>& publish,
                         const std::vector<Fields>& subscribe) {
    Write_Xml_File(QDir(project).filePath(QStringLiteral("MQTT_Set_Topic.xml")),
                   Topic_Root(publish, subscribe));
}

// A project as large as the editors allow: every ParGen element, three certificate texts of 4 KB,
// 512 receive and 512 send rules, and 1024 publish and 1024 subscribe topics whose topics and templates
// are text_length characters long.
inline void Write_Maximal_Project(const QString& project, int text_length) {
    // The loop stops once the text reaches 4070 characters: the 28-character header plus 64 lines
    // of 64 characters gives 4124, and the closing marker brings it to 4149.
    QString certificate = QStringLiteral("-----BEGIN CERTIFICATE-----\n");
    while (certificate.size() < 4096 - 26) {
        certificate += QString(63, u'A') + u'\n';
    }
    certificate += QStringLiteral("-----END CERTIFICATE-----");
    // Written in this order; the one certificate text fills both certificate fields and the client
    // key.
    Fields pargen = {
        {QStringLiteral("MQTT_Server_URL"), QStringLiteral("broker.example.com")},
        {QStringLiteral("MQTT_Server_Port"), QStringLiteral("8883")},
        {QStringLiteral("MQTT_Client_ID"), QStringLiteral("gateway-0001")},
        {QStringLiteral("MQTT_Keep_Alive"), QStringLiteral("60")},
        {QStringLiteral("MQTT_Clean_Session"), QStringLiteral("1")},
        {QStringLiteral("MQTT_WillFlag"), QStringLiteral("1")},
        {QStringLiteral("MQTT_Will_Topic_Name"), QStringLiteral("gateway/status")},
        {QStringLiteral("MQTT_Will_Message"), QStringLiteral("offline")},
        {QStringLiteral("MQTT_Will_Retained"), QStringLiteral("1")},
        {QStringLiteral("MQTT_Will_QoS"), QStringLiteral("1")},
        {QStringLiteral("MQTT_Username"), QStringLiteral("user")},
        {QStringLiteral("MQTT_Password"), QStringLiteral("secret")},
        {QStringLiteral("MQTT_ASync_Send_Time"), QStringLiteral("10")},
        {QStringLiteral("TLS_Enable"), QStringLiteral("1")},
        {QStringLiteral("TLS_En_Server_Auth"), QStringLiteral("1")},
        {QStringLiteral("TLS_Server_Auth_Certificate"), certificate},
        {QStringLiteral("TLS_En_Client_Auth"), QStringLiteral("1")},
        {QStringLiteral("TLS_Client_Auth_Certificate"), certificate},
        {QStringLiteral("TLS_Client_Auth_Key"), certificate},
        {QStringLiteral("TLS_Client_Auth_Key_Password"), QStringLiteral("keypass")},
        {QStringLiteral("NTP_Server_URL"), QStringLiteral("pool.ntp.org")},
        {QStringLiteral("NTP_Poll_Time"), QStringLiteral("3600")},
        {QStringLiteral("NMEA2000_BAUDRATE"), QStringLiteral("6")},
        {QStringLiteral("NMEA2000_TIMEOUT"), QStringLiteral("5")},
        {QStringLiteral("NMEA2000_PEER_TO_PEER"), QStringLiteral("0")},
    };
    // Adds sixteen elements, one per name and digit 1 to 4, each valued ten times its digit:
    // Ethernet_IP1 is 10 and Ethernet_IP4 is 40.
    const char* octets[] = {"Ethernet_IP", "Ethernet_SM", "Ethernet_GAT", "Ethernet_DNS"};
    for (const char* octet : octets) {
        for (int i = 1; i <= 4; ++i) {
            pargen.emplace_back(QString::fromLatin1(octet) + QString::number(i), QString::number(i * 10));
        }
    }
    pargen.emplace_back(QStringLiteral("Ethernet_EN_GAT"), QStringLiteral("1"));
    pargen.emplace_back(QStringLiteral("Ethernet_EN_DNS"), QStringLiteral("1"));
    Write_ParGen(project, pargen);

    std::vector<Fields> rec;
    std::vector<Fields> send;
    // Row i gets PGN 127000 + i for receive and 129000 + i for send, so each table holds 512
    // distinct PGNs; SA cycles through 0 to 239, so i = 240 uses 0 again.
    for (int i = 0; i < 512; ++i) {
        rec.push_back({{QStringLiteral("PGN"), QString::number(127000 + i)},
                       {QStringLiteral("SA"), QString::number(i % 240)},
                       {QStringLiteral("TP"), QStringLiteral("N")},
                       {QStringLiteral("FP"), QStringLiteral("N")},
                       {QStringLiteral("TP_Start"), QStringLiteral("0")},
                       {QStringLiteral("TP_NByte"), QStringLiteral("1")},
                       {QStringLiteral("Delete"), QStringLiteral("Y")},
                       {QStringLiteral("Mnemonic"), QStringLiteral("Receive rule %1").arg(i)}});
        send.push_back({{QStringLiteral("Priority"), QStringLiteral("3")},
                        {QStringLiteral("PGN"), QString::number(129000 + i)},
                        {QStringLiteral("SA"), QString::number(i % 240)},
                        {QStringLiteral("FP"), QStringLiteral("N")},
                        {QStringLiteral("TP_NByte"), QStringLiteral("1")},
                        {QStringLiteral("On_Request"), QStringLiteral("N")},
                        {QStringLiteral("On_Data_Change"), QStringLiteral("Y")},
                        {QStringLiteral("On_Timer"), QStringLiteral("Y")},
                        {QStringLiteral("SendTimer"), QStringLiteral("1000")},
                        {QStringLiteral("Mnemonic"), QStringLiteral("Send rule %1").arg(i)}});
    }
    Write_Rec_Frames(project, rec);
    Write_Send_Frames(project, send);

    // Builds head, the number and a slash, then pads with x up to text_length characters: with
    // head gateway/in/, i = 5 and text_length 64, the 13 characters gateway/in/5/ get 51 x. The
    // number keeps each of the 1024 texts distinct.
    const auto text = [text_length](const QString& head, int i) {
        QString t = head + QString::number(i) + u'/';
        t += QString(text_length - t.size(), u'x');
        return t;
    };
    std::vector<Fields> publish;
    std::vector<Fields> subscribe;
    // Publish rows carry OnChange and subscribe rows Port and EthType; fields left blank are
    // passed as empty strings.
    for (int i = 0; i < 1024; ++i) {
        publish.push_back(
            {{QStringLiteral("Topic"), text(QStringLiteral("gateway/out/"), i)},
             {QStringLiteral("Retained"), QStringLiteral("N")},
             {QStringLiteral("QoS"), QStringLiteral("1")},
             {QStringLiteral("DataType"), QStringLiteral("Int")},
             {QStringLiteral("Dimension"), QStringLiteral("4")},
             {QStringLiteral("Position"), QString::number(i % 1400)},
             {QStringLiteral("IPAddress"), QString()},
             {QStringLiteral("InputTemplate"), QString()},
             {QStringLiteral("Template"), text(QStringLiteral("{\"value\":$VALUE$,\"n\":"), i)},
             {QStringLiteral("OnChange"), QStringLiteral("N")},
             {QStringLiteral("Mnemonic"), QStringLiteral("Published value number %1 from the bus").arg(i)}});
        subscribe.push_back(
            {{QStringLiteral("Topic"), text(QStringLiteral("gateway/in/"), i)},
             {QStringLiteral("Retained"), QStringLiteral("N")},
             {QStringLiteral("QoS"), QStringLiteral("0")},
             {QStringLiteral("DataType"), QStringLiteral("Float")},
             {QStringLiteral("Dimension"), QStringLiteral("4")},
             {QStringLiteral("Position"), QString::number(i % 1400)},
             {QStringLiteral("IPAddress"), QString()},
             {QStringLiteral("Port"), QString()},
             {QStringLiteral("EthType"), QString()},
             {QStringLiteral("InputTemplate"), QString()},
             {QStringLiteral("Template"), text(QStringLiteral("{\"set\":$VALUE$,\"n\":"), i)},
             {QStringLiteral("Mnemonic"), QStringLiteral("Subscribed value number %1").arg(i)}});
    }
    Write_Topics(project, publish, subscribe);
}

} // namespace quillan::test
