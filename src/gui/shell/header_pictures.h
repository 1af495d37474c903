#pragma once

#include <QIcon>

namespace quillan {

// Pictures of the main window's three header buttons, painted in code so that they look the same on
// every platform and cost no icon-theme lookup at start-up.
QIcon Info_Picture();
QIcon Options_Picture();
QIcon Close_Picture();

} // namespace quillan
