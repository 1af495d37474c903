#pragma once

#include "gui/nmea/rule_editor.h"

namespace quillan {

// Step 5: the NMEA 2000 frames the gateway puts on the bus (NMEA_Send_Frames.xml).
class TFTransmitNMEA final : public Rule_Editor {
    Q_OBJECT
public:
    TFTransmitNMEA(Application_State& state, Message_Box& messages, QWidget* parent = nullptr);
};

} // namespace quillan
