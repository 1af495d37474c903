/*
 * Turns the gateway's two images into a Twin_Config. Load_Twin_Config reads bank1.bin and
 * bank2.bin from a folder and hands their bytes to Config_From_Images, which runs the image
 * inspector on each. A read failure, an inspector problem, the wrong kind of bank or a frame entry
 * running past its data array goes into Problems and leaves Config unset. A topic the twin cannot
 * run is instead left out with one Warnings line, and the rest still loads.
 */
#include "twin_config.h"

#include "core/base/file_read.h"
#include "core/compiler/bank_layout.h"
#include "core/compiler/image_inspector.h"

#include <QDir>
#include <mosquitto.h>

namespace quillan::twin {

namespace bl = bank_layout;

namespace {

// Image texts are QString; topics, will and TLS material go to libmosquitto as UTF-8 bytes.
QByteArray Utf8(const Image_Text& text) {
    return text.Text.toUtf8();
}

} // namespace

Config_Load Config_From_Images(const QByteArray& bank1, const QByteArray& bank2) {
    Config_Load load;
    const Image_Inspection params = Inspect_Image(bank1);
    const Image_Inspection tables = Inspect_Image(bank2);
    for (const QString& problem : params.Problems()) {
        load.Problems.append(QStringLiteral("bank1.bin: ") + problem);
    }
    for (const QString& problem : tables.Problems()) {
        load.Problems.append(QStringLiteral("bank2.bin: ") + problem);
    }
    // Added only when the inspector found nothing, so a broken image is not reported twice.
    if (params.Kind() != Image_Kind::Parameter_Bank && params.Problems().isEmpty()) {
        load.Problems.append(QStringLiteral("bank1.bin: it is not a parameter bank."));
    }
    if (tables.Kind() != Image_Kind::Table_Bank && tables.Problems().isEmpty()) {
        load.Problems.append(QStringLiteral("bank2.bin: it is not a table bank."));
    }
    // The null checks also guard the dereferences below when no problem was listed.
    if (!load.Problems.isEmpty() || !params.Parameter_Bank() || !tables.Table_Bank()) {
        return load;
    }
    const Parameter_Bank_Fields& p = *params.Parameter_Bank();
    const Table_Bank_Fields& t = *tables.Table_Bank();
    const MQTT_Block_Fields& m = t.MQTT_Block;

    Twin_Config c;
    c.Bitrate = p.NMEA2000_Bitrate;
    c.Peer_To_Peer = p.Peer_To_Peer();
    c.Time_Poll = m.Time_Poll;
    c.Server_Address = m.Server_Address.Text;
    c.Server_Port = m.Server_Port;
    c.Client_ID = m.Client_ID.Text;
    c.Keep_Alive = m.Keep_Alive_Interval;
    c.Clean_Session = m.Clean_Session != 0;
    c.Will = m.Will_Flag != 0;
    c.Will_Topic = Utf8(m.Will_Topic_Name);
    c.Will_Message = Utf8(m.Will_Message);
    c.Will_QoS = m.Will_QoS;
    c.Will_Retained = m.Will_Retained != 0;
    c.Username = m.Username.Text;
    c.Password = m.Password.Text;
    c.TLS = m.TLS_Flag != 0;
    c.TLS_Server_Authentication = m.TLS_Server_Authentication != 0;
    c.TLS_Server_Cert = Utf8(m.TLS_Server_Cert);
    c.TLS_Client_Authentication = m.TLS_Client_Authentication != 0;
    c.TLS_Client_Cert = Utf8(m.TLS_Client_Cert);
    c.TLS_Client_Key = Utf8(m.TLS_Client_Key);
    c.TLS_Client_Key_Pass = Utf8(m.TLS_Client_Key_Pass);

    // Every frame entry's data lies inside its array: the twin never reads or writes past it.
    const auto outside = [&](const char* table, const Frame_Entry_Fields& e) {
        // Example: offset 1400 with length 40 ends at 1440 and passes; length 41 is refused.
        if (e.Data_Offset + e.Data_Length <= Data_Array_Size) {
            return false;
        }
        load.Problems.append(
            QStringLiteral("bank2.bin: %1 entry %2: its %3 data bytes at offset %4 run past the "
                           "%5-byte data array.")
                .arg(QLatin1StringView(table))
                .arg(e.Index)
                .arg(e.Data_Length)
                .arg(e.Data_Offset)
                .arg(Data_Array_Size));
        return true;
    };
    // Every entry is checked before returning, so all bad ones are named in one run.
    for (const Frame_Entry_Fields& e : t.Receive_Entries) {
        if (outside("Receive", e)) {
            continue;
        }
        Receive_Entry r;
        r.Index = e.Index;
        r.Frame_ID = e.Frame_ID;
        // An unset time-out becomes 0, which the model reads as keeping the bytes whatever time
        // passes.
        r.Rec_Timeout = e.Rec_Timeout == bl::Entry_Not_Set ? 0 : e.Rec_Timeout;
        r.Data_Offset = e.Data_Offset;
        r.Data_Start = e.Data_Start;
        r.Data_Length = e.Data_Length;
        r.Fast_Packet = (e.Frame_Flags & bl::Flag_Fast_Packet) != 0;
        r.Transport = (e.Frame_Flags & bl::Flag_Transport) != 0;
        c.Receive.push_back(r);
    }
    for (const Frame_Entry_Fields& e : t.Send_Entries) {
        if (outside("Send", e)) {
            continue;
        }
        Send_Entry s;
        s.Index = e.Index;
        s.Frame_ID = e.Frame_ID;
        s.Send_Timer = e.Send_Timer == bl::Entry_Not_Set ? 0 : e.Send_Timer;
        s.Data_Offset = e.Data_Offset;
        s.Data_Length = e.Data_Length;
        s.Fast_Packet = (e.Frame_Flags & bl::Flag_Fast_Packet) != 0;
        // A timed send needs a non-zero timer as well as its flag, so the model never steps a
        // deadline by a zero period.
        s.On_Timer = (e.Frame_Flags & bl::Flag_On_Timer) != 0 && s.Send_Timer > 0;
        s.On_Change = (e.Frame_Flags & bl::Flag_On_Data_Change) != 0;
        s.On_Request = (e.Frame_Flags & bl::Flag_On_Request) != 0;
        c.Send.push_back(s);
    }
    if (!load.Problems.isEmpty()) {
        return load;
    }

    // A topic whose value cannot be read or written whole is left out and named, never run half.
    const auto shape = [&](const QString& what, std::uint32_t type, std::uint32_t position,
                           std::uint32_t length, std::uint32_t qos) {
        // Checks type and length, then QoS, then range; only the first problem found is reported.
        // The range test uses length > size - position so no sum can overflow: position 1430 with
        // length 12 is refused because 12 > 10.
        QString problem = Value_Shape_Problem(type, length);
        if (problem.isEmpty() && qos > 2) {
            problem = QStringLiteral("QoS %1 is none of 0, 1 and 2").arg(qos);
        }
        if (problem.isEmpty() && (position >= Data_Array_Size || length > Data_Array_Size - position)) {
            problem = QStringLiteral("its %1 bytes at position %2 run past the %3-byte data array")
                          .arg(length)
                          .arg(position)
                          .arg(Data_Array_Size);
        }
        if (!problem.isEmpty()) {
            c.Warnings.append(QStringLiteral("%1 is not run: %2.").arg(what, problem));
        }
        return problem.isEmpty();
    };
    // Topics the MQTT library refuses (wildcards in a publish topic, a misplaced wildcard in a filter,
    // an empty topic) are left out the same way.
    const auto topic_ok = [&](const QString& what, const QByteArray& topic, bool filter) {
        const int rc =
            filter ? mosquitto_sub_topic_check2(topic.constData(), static_cast<std::size_t>(topic.size()))
                   : mosquitto_pub_topic_check2(topic.constData(), static_cast<std::size_t>(topic.size()));
        // An empty topic is refused here too, whatever the library's check returns.
        if (rc != MOSQ_ERR_SUCCESS || topic.isEmpty()) {
            c.Warnings.append(
                QStringLiteral("%1 is not run: it is not a valid MQTT %2.")
                    .arg(what, filter ? QStringLiteral("topic filter") : QStringLiteral("topic")));
            return false;
        }
        return true;
    };
    for (const Publish_Topic_Fields& f : m.Publish_Topics) {
        if (!topic_ok(QStringLiteral("Publish topic %1 (%2)").arg(f.Index).arg(f.Topic.Text), Utf8(f.Topic),
                      false)) {
            continue;
        }
        if (!shape(QStringLiteral("Publish topic %1 (%2)").arg(f.Index).arg(f.Topic.Text), f.Type_Data,
                   f.Position, f.Length, f.QoS)) {
            continue;
        }
        Publish_Topic pub;
        pub.Index = f.Index;
        pub.Topic = Utf8(f.Topic);
        pub.Description = Utf8(f.Description);
        pub.Output_Template = Split_Template(f.Output_Template.Text);
        pub.QoS = static_cast<int>(f.QoS);
        pub.Retained = f.Retained != 0;
        pub.Position = static_cast<int>(f.Position);
        pub.Length = static_cast<int>(f.Length);
        pub.Type = f.Type_Data;
        c.Publish.push_back(std::move(pub));
    }
    for (const Subscribe_Topic_Fields& f : m.Subscribe_Topics) {
        // A subscribe entry lacking its topic, QoS or data block is skipped without a warning.
        if (!f.Topic || !f.QoS || !f.Data) {
            continue; // the inspector has reported it
        }
        const QString what = QStringLiteral("Subscribe topic %1 (%2)").arg(f.Index).arg(f.Topic->Text);
        if (!topic_ok(what, Utf8(*f.Topic), true)) {
            continue;
        }
        if (!shape(what, f.Data->Type_SubData, f.Data->Position, f.Data->Length, *f.QoS)) {
            continue;
        }
        Subscribe_Topic sub;
        sub.Index = f.Index;
        sub.Filter = Utf8(*f.Topic);
        sub.QoS = static_cast<int>(*f.QoS);
        sub.Input_Template = f.Data->Input_Template.Text;
        sub.Position = static_cast<int>(f.Data->Position);
        sub.Length = static_cast<int>(f.Data->Length);
        sub.Type = f.Data->Type_SubData;
        c.Subscribe.push_back(std::move(sub));
    }
    load.Config = std::move(c);
    return load;
}

// Both files are tried before returning, so a folder lacking both gets two lines.
Config_Load Load_Twin_Config(const QString& images_dir) {
    const QDir dir(images_dir);
    QByteArray banks[2];
    Config_Load load;
    const char* names[2] = {"bank1.bin", "bank2.bin"};
    for (int i = 0; i < 2; ++i) {
        const QString path = dir.filePath(QLatin1StringView(names[i]));
        // One byte more than the largest table bank, so that a larger file reaches the inspector's size
        // check.
        File_Read read = Try_Read_Regular_File(path, bl::Table_Bank_Capacity + 1);
        if (!read.Ok()) {
            load.Problems.append(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), read.Reason));
            continue;
        }
        banks[i] = std::move(read.Data);
    }
    if (!load.Problems.isEmpty()) {
        return load;
    }
    return Config_From_Images(banks[0], banks[1]);
}

} // namespace quillan::twin
