// Rounding to a whole number without a call into the maths library (which
// the program then need not load): half away from zero, as std::lround
// rounds. Beyond +-2^62, or not a number: LONG_MIN, as lround gives on
// this platform for a value it cannot represent.
#pragma once

#include <climits>

namespace mk {

constexpr long roundToLong(double x) {
    if (!(x > -0x1p62 && x < 0x1p62)) return LONG_MIN;
    long whole = static_cast<long>(x);                    // toward zero
    const double rest = x - static_cast<double>(whole);  // exact
    if (rest >= 0.5)
        ++whole;
    else if (rest <= -0.5)
        --whole;
    return whole;
}

}  // namespace mk
