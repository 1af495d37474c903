#pragma once

// MQTT's rules for topic names and topic filters, as warnings: a publish topic holds no wildcard, a
// subscribe filter's wildcards stand for whole levels ('#' only as the last), neither is longer than
// 65,535 UTF-8 bytes nor holds U+0000, and a topic starting with '$' belongs to the broker. A broker
// refuses or ignores what breaks them; the editors still accept such rows.

#include "core/tables/grid_data.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace quillan {

enum class Topic_Use { Publish, Subscribe };

// What is wrong with one topic (publish) or filter (subscribe), one text per broken rule; empty when it
// follows every rule. The text is checked as the compiler sends it, line breaks removed.
QStringList Topic_Name_Problems(QStringView topic, Topic_Use use);

struct Topic_Name_Warning {
    Topic_Use Use = Topic_Use::Publish;
    int Row = 0;     // 1-based row of its table
    QString Message; // the topic and every rule it breaks
};

// One warning per row that breaks a rule, the publish table first, each in row order, up to the end of
// each table.
std::vector<Topic_Name_Warning> Topic_Name_Warnings(const Grid_Data& publish, const Grid_Data& subscribe);

} // namespace quillan
