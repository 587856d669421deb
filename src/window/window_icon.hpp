#pragma once
// The program's 48 x 48 icon (share/icons/), as the window hands it to the
// window manager: rows from the top, each pixel R, G, B, A. Generated at
// build time from the PNG by mk_icongen.

#include <array>
#include <cstdint>

namespace mk::window {

inline constexpr int kIconSize = 48;
extern const std::array<std::uint8_t, kIconSize * kIconSize * 4> kIconRgba;

}  // namespace mk::window
