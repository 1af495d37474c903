#pragma once

#include "gui/nmea/rule_editor.h"

namespace quillan {

// Step 4: the rules by which the gateway takes NMEA 2000 frames from the bus (NMEA_Rec_Frames.xml).
class TFReceiveNMEA final : public Rule_Editor {
    Q_OBJECT
public:
    TFReceiveNMEA(Application_State& state, Message_Box& messages, QWidget* parent = nullptr);
};

} // namespace quillan
