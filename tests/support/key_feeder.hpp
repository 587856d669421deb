// Scripts a person at the keyboard during a match: each step hands its keys
// to the headless console once a given text is on the screen and the keys
// of the steps before have all been read.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "headless/headless_console.hpp"

namespace mk::test {

// The text (UTF-8) stands somewhere on the visible screen.
bool onScreen(const Console& con, std::string_view utf8);

class KeyFeeder {
public:
    // Installs itself as the console's tick hook.
    explicit KeyFeeder(HeadlessConsole& con);
    KeyFeeder(const KeyFeeder&) = delete;
    KeyFeeder& operator=(const KeyFeeder&) = delete;

    // `keys` arrive together once `text` is visible.
    KeyFeeder& when(std::string text, std::vector<Key> keys);
    // A person's move to cell (r, c): from the top-left cell Down r-1 times,
    // Right c-1 times, then Enter; one key per step at "Geef Uw zet".
    KeyFeeder& move(int r, int c);
    KeyFeeder& moves(std::initializer_list<std::pair<int, int>> cells);
    // A decided round: its moves, then a key at "Druk op een toets".
    KeyFeeder& round(std::initializer_list<std::pair<int, int>> cells);

    // Also called on every tick, after the feeding.
    void also(std::function<void(HeadlessConsole&)> hook) { also_ = std::move(hook); }
    std::size_t stepsLeft() const { return steps_.size() - next_; }

private:
    struct Step {
        std::string text;
        std::vector<Key> keys;
    };
    void tick(HeadlessConsole& con);

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::function<void(HeadlessConsole&)> also_;
};

}  // namespace mk::test
