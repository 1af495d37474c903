#pragma once

class QWidget;

namespace quillan {

struct Application_State;
class Message_Box;
class TFBoot;

// Step 6: checks every row of the active project's files that the compile takes, as their editors check
// them, compiles the project into its two images and writes them to its bin folder, then shows the update
// dialog. A refused row (file name, then the editor's message), a project that cannot be compiled, or
// images that cannot be written are reported over parent and the dialog stays closed, so that no stale
// image and no row its editor refuses reaches the gateway.
void Update_Device(Application_State& state, Message_Box& messages, TFBoot& boot, QWidget* parent);

} // namespace quillan
