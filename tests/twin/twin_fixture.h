/*
 * Turns configurator table rows into the field lists the project support writes. Twin_Project
 * gathers these with the general parameters, writes the project files into a temporary folder, and
 * compiles them with Build_Banks, so the twin is tried on the images the device compiler produces.
 * Save writes the two images into the folder given to the twin program. Config turns the same
 * compiled banks into the Twin_Config an in-process Twin_Model takes. Each Compile rewrites every
 * file from the current fields, so changes made between calls take effect.
 */
#pragma once

// Projects for the twin's tests, compiled into the two images by the configurator's own compiler, so
// that the twin is tried on the bytes a device would get.

#include "core/compiler/bank_compiler.h"
#include "support/project_fixture.h"
#include "twin_config.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillan::twin::test {

using quillan::test::Fields;

// The arguments take fp before tp, but the row stores TP before FP; swapping them at a call
// changes which transport the row expects. start is the offset of the first byte taken from the
// message, and bytes is how many. timeout fills the Delete column, which marks the row whose bytes
// go to not available after NMEA2000_TIMEOUT.
inline Fields Receive_Row(const QString& pgn, const QString& sa, int start, int bytes, bool fp = false,
                          bool tp = false, bool timeout = false) {
    return {{QStringLiteral("PGN"), pgn},
            {QStringLiteral("SA"), sa},
            {QStringLiteral("TP"), tp ? QStringLiteral("Y") : QStringLiteral("N")},
            {QStringLiteral("FP"), fp ? QStringLiteral("Y") : QStringLiteral("N")},
            {QStringLiteral("TP_Start"), QString::number(start)},
            {QStringLiteral("TP_NByte"), QString::number(bytes)},
            {QStringLiteral("Delete"), timeout ? QStringLiteral("Y") : QStringLiteral("N")},
            {QStringLiteral("Mnemonic"), QString()}};
}

// Any combination may be set. A positive Timer_ms also switches On_Timer to Y.
struct Send_Triggers {
    bool Request = false;
    bool Change = false;
    int Timer_ms = 0; // 0: not on timer
};

inline Fields Send_Row(const QString& pgn, int sa, int bytes, Send_Triggers when, bool fp = false,
                       int priority = 3) {
    return {{QStringLiteral("Priority"), QString::number(priority)},
            {QStringLiteral("PGN"), pgn},
            {QStringLiteral("SA"), QString::number(sa)},
            {QStringLiteral("FP"), fp ? QStringLiteral("Y") : QStringLiteral("N")},
            {QStringLiteral("TP_NByte"), QString::number(bytes)},
            {QStringLiteral("On_Request"), when.Request ? QStringLiteral("Y") : QStringLiteral("N")},
            {QStringLiteral("On_Data_Change"), when.Change ? QStringLiteral("Y") : QStringLiteral("N")},
            {QStringLiteral("On_Timer"), when.Timer_ms > 0 ? QStringLiteral("Y") : QStringLiteral("N")},
            {QStringLiteral("SendTimer"), QString::number(when.Timer_ms)},
            {QStringLiteral("Mnemonic"), QString()}};
}

// dimension is the byte count and position the offset in the data array. mnemonic is what $DESC$
// becomes.
inline Fields Topic_Row(const QString& topic, const QString& type, int dimension, int position,
                        const QString& template_text, const QString& mnemonic = QString(), int qos = 0,
                        bool retained = false) {
    return {{QStringLiteral("Topic"), topic},
            {QStringLiteral("Retained"), retained ? QStringLiteral("Y") : QStringLiteral("N")},
            {QStringLiteral("QoS"), QString::number(qos)},
            {QStringLiteral("DataType"), type},
            {QStringLiteral("Dimension"), QString::number(dimension)},
            {QStringLiteral("Position"), QString::number(position)},
            {QStringLiteral("Template"), template_text},
            {QStringLiteral("Mnemonic"), mnemonic}};
}

// A project folder in a temporary folder, compiled on demand.
class Twin_Project {
public:
    Twin_Project() { EXPECT_TRUE(Dir_.isValid()); }
    QString Path() const { return Dir_.path(); }

    // The starting general parameters. Tests change them with Set; a non-zero MQTT_ASync_Send_Time
    // replaces publish-on-change with the periodic poll tested in the model tests.
    Fields ParGen{{QStringLiteral("MQTT_Server_URL"), QStringLiteral("127.0.0.1")},
                  {QStringLiteral("MQTT_Client_ID"), QStringLiteral("twin-test")},
                  {QStringLiteral("MQTT_Keep_Alive"), QStringLiteral("30")},
                  {QStringLiteral("MQTT_Clean_Session"), QStringLiteral("1")},
                  {QStringLiteral("MQTT_ASync_Send_Time"), QStringLiteral("0")}};
    std::vector<Fields> Receive;
    std::vector<Fields> Send;
    std::vector<Fields> Publish;
    std::vector<Fields> Subscribe;

    // Replaces the value of an element already present, or else appends it, so each element
    // appears once.
    void Set(const QString& element, const QString& value) {
        for (auto& [name, text] : ParGen) {
            if (name == element) {
                text = value;
                return;
            }
        }
        ParGen.emplace_back(element, value);
    }

    // Although the method is const, it writes all four files into the folder before compiling.
    Compiled_Banks Compile() const {
        quillan::test::Write_ParGen(Path(), ParGen);
        quillan::test::Write_Rec_Frames(Path(), Receive);
        quillan::test::Write_Send_Frames(Path(), Send);
        quillan::test::Write_Topics(Path(), Publish, Subscribe);
        return Build_Banks(Path());
    }
    // Compiles and writes bin/bank1.bin and bin/bank2.bin; the folder of the images.
    QString Save() const {
        Save_Banks(Path(), Compile());
        return Path() + QStringLiteral("/bin");
    }
    // When loading fails, the EXPECT reports the problems and a default Twin_Config is returned,
    // so the calling test continues with an empty configuration.
    Twin_Config Config() const {
        const Compiled_Banks banks = Compile();
        Config_Load load = Config_From_Images(banks.Bank1, banks.Bank2);
        EXPECT_TRUE(load.Config.has_value()) << load.Problems.join(u'\n').toStdString();
        return load.Config.value_or(Twin_Config{});
    }

private:
    // The folder, and with it the path returned by Save, lasts only as long as the project object.
    QTemporaryDir Dir_;
};

} // namespace quillan::twin::test
