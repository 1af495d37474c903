#pragma once

class QWidget;

namespace quillan {

struct Application_State;
class Message_Box;
class TFBoot;

// Step 6: compiles the active project into its two images and writes them to its bin folder, then
// shows the update dialog. A project that cannot be compiled, or images that cannot be written, are
// reported over parent (file, row and attribute, or path and reason) and the dialog stays closed, so no
// stale image reaches the gateway.
void Update_Device(Application_State& state, Message_Box& messages, TFBoot& boot, QWidget* parent);

} // namespace quillan
