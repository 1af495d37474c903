#include "gui/nmea/send_rule_editor.h"

#include "core/shell/application_state.h"

namespace quillan {

namespace {

const Rule_Editor_Kind Send_Kind{
    "TFTransmitNMEA",
    Send_Rule_Format(),
    &Application_State::NMEA_Send_Frames_File,
    &Check_Send_Rules,
    3600, // "Transmit NMEA 2000 Frames"
    3642, // "Are you sure to delete the Row number "
};

} // namespace

TFTransmitNMEA::TFTransmitNMEA(Application_State& state, Message_Box& messages, QWidget* parent)
    : Rule_Editor(Send_Kind, state, messages, parent) {}

} // namespace quillan
