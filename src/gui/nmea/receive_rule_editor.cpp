#include "gui/nmea/receive_rule_editor.h"

#include "core/shell/application_state.h"

namespace quillan {

namespace {

const Rule_Editor_Kind Receive_Kind{
    "TFReceiveNMEA",
    Receive_Rule_Format(),
    &Application_State::NMEA_Rec_Frames_File,
    &Check_Receive_Rules,
    3500, // "Receive NMEA 2000 Frames"
    3543, // "Are you sure to delete the Row number "
};

} // namespace

TFReceiveNMEA::TFReceiveNMEA(Application_State& state, Message_Box& messages, QWidget* parent)
    : Rule_Editor(Receive_Kind, state, messages, parent) {}

} // namespace quillan
