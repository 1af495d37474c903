#pragma once

#include <QStringView>

namespace quillan {

// The program's version as every text shows it ("1.000"), set once by the build from the project's
// VERSION.
inline constexpr QStringView Program_Version = u"" QUILLAN_VERSION;

} // namespace quillan
