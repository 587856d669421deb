/*
 * Feeds scripted keys to the headless console from its tick hook. The builder methods all append
 * steps through when, and tick plays them strictly in order, at most one a tick.
 */
#include "support/key_feeder.hpp"

#include "support/test_game.hpp"

namespace mk::test {

// Searches row by row, so a text that wraps onto the next row is not found.
bool onScreen(const Console& con, std::string_view utf8) {
    for (int row = 1; row <= kRows; ++row)
        if (rowText(con, row).find(utf8) != std::string::npos) return true;
    return false;
}

// The hook keeps this, so the feeder must outlive the console's last tick.
KeyFeeder::KeyFeeder(HeadlessConsole& con) {
    con.onTick([this](HeadlessConsole& c) { tick(c); });
}

KeyFeeder& KeyFeeder::when(std::string text, std::vector<Key> keys) {
    steps_.push_back(Step{std::move(text), std::move(keys)});
    return *this;
}

// Cell (2, 3) becomes four steps: Down, Right, Right, Enter.
KeyFeeder& KeyFeeder::move(int r, int c) {
    for (int i = 1; i < r; ++i) when("Geef Uw zet", {keys::down});
    for (int i = 1; i < c; ++i) when("Geef Uw zet", {keys::right});
    return when("Geef Uw zet", {keys::enter});
}

KeyFeeder& KeyFeeder::moves(std::initializer_list<std::pair<int, int>> cells) {
    for (auto [r, c] : cells) move(r, c);
    return *this;
}

KeyFeeder& KeyFeeder::round(std::initializer_list<std::pair<int, int>> cells) {
    moves(cells);
    return when("Druk op een toets", {" "});
}

void KeyFeeder::tick(HeadlessConsole& con) {
    if (next_ < steps_.size() && con.keysLeft() == 0 && onScreen(con, steps_[next_].text)) {
        con.press(steps_[next_].keys);
        ++next_;
    }
    if (also_) also_(con);
}

}  // namespace mk::test
