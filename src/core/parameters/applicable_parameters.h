#pragma once

// Which parameters the editor offers, given the values of the few parameters that decide its layout: the
// will flag, the Wi-Fi type, security and address choices, and the TLS switches.

#include "core/parameters/parameter_set.h"

#include <array>
#include <span>

namespace quillan {

enum class Applicability {
    Shown,
    Hidden,
    As_Before, // the choice does not decide: the row keeps whatever it showed before (Wi-Fi Direct)
};

class Applicable_Parameters {
public:
    // Reads only the deciding parameters of the set (Layout_Deciding_Parameters).
    explicit Applicable_Parameters(const Parameter_Set& choices);

    Applicability Of(Parameter parameter) const { return States_[static_cast<std::size_t>(parameter)]; }

private:
    std::array<Applicability, Parameter_Count> States_;
};

// The parameters whose change can show or hide others.
std::span<const Parameter> Layout_Deciding_Parameters();

} // namespace quillan
