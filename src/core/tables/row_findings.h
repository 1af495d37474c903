#pragma once

// What a table file holds for the device, checked row by row: every row the compile takes, in file order,
// however many there are.

#include <QString>
#include <optional>
#include <vector>

namespace quillan {

// The tables of the project files, for findings that name one.
enum class Row_Table { Receive_Rules, Send_Rules, Publish_Topics, Subscribe_Topics };

// A finding that does not stop an update: the file goes past its editor's capacity, and the device
// still takes it.
struct Row_Warning {
    Row_Table Table = Row_Table::Receive_Rules;
    int Row = 0; // 1-based: the first row past the editor's bound
    QString Text;
};

struct Row_Findings {
    // The first row that fails its editor's check, worded as the editor words it.
    std::optional<QString> Refusal;
    std::vector<Row_Warning> Warnings;
};

} // namespace quillan
