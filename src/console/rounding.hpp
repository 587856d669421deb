// Rounding to a whole number without a call into the maths library (which
// the program then need not load): half away from zero, as std::lround
// rounds, in 64 bits wherever `long` is narrower. Beyond +-2^62, or not a
// number: LLONG_MIN, as lround gives on x86-64 for a value it cannot
// represent.
#pragma once

#include <climits>

namespace mk {

constexpr long long roundHalfAway(double x) {
    if (!(x > -0x1p62 && x < 0x1p62)) return LLONG_MIN;
    long long whole = static_cast<long long>(x);                    // toward zero
    const double rest = x - static_cast<double>(whole);  // exact
    if (rest >= 0.5)
        ++whole;
    else if (rest <= -0.5)
        --whole;
    return whole;
}

}  // namespace mk
