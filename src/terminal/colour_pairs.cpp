#include "terminal/colour_pairs.hpp"

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace mk {

short ColourPairs::pairFor(short foreground, short background) {
    const int key = foreground * 256 + background;
    if (auto it = pairs_.find(key); it != pairs_.end()) return it->second;
    if (next_ < COLOR_PAIRS && next_ < 0x7FFF) {
        const short pair = next_++;
        init_pair(pair, foreground, background);
        pairs_.emplace(key, pair);
        return pair;
    }
    // Out of pairs (a terminal with very few): keep at least the background.
    for (const auto& [k, pair] : pairs_)
        if (k % 256 == background) return pair;
    return 1;
}

}  // namespace mk
