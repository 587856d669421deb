// The terminal library's colour pairs, made as the screen first needs each
// combination of foreground and background.
#pragma once

#include <unordered_map>

namespace mk {

class ColourPairs {
public:
    // The pair for terminal colours `foreground` on `background`. When the
    // terminal runs out of pairs, one with the same background stands in.
    short pairFor(short foreground, short background);

private:
    std::unordered_map<int, short> pairs_;  // foreground * 256 + background
    short next_ = 1;
};

}  // namespace mk
