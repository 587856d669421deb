// Pictures of the game for the README: plays the game on the headless
// console (a two-person match of one round) and draws three of its screens
// with the window's renderer: the title screen with the main menu, the
// 40-column match screen with the frame blinking, and the results.
//
//   mk_screenshots DIRECTORY   writes title.png, match.png and results.png
#include <cstdio>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "headless/headless_console.hpp"
#include "game/game_state.hpp"
#include "shell/shell.hpp"
#include "vga/png.hpp"
#include "vga/text_renderer.hpp"

namespace {

bool shows(const mk::Console& con, const std::string& utf8) {
    const std::string text = mk::cp437(utf8);
    const auto& memory = con.memory();
    for (int row = 0; row < mk::kRows; ++row) {
        std::string line;
        for (int column = 0; column < con.width(); ++column)
            line += static_cast<char>(memory[static_cast<std::size_t>(row * con.width() + column)].ch);
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

bool writeScreen(const mk::Console& con, const std::string& path) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(mk::vga::kScreenWidth) * mk::vga::kScreenHeight);
    mk::vga::ScreenState state;
    state.width = con.width();
    state.monochrome = con.monochrome();
    state.blinkOn = true;
    state.cursor.visible = false;
    mk::vga::TextRenderer renderer;
    renderer.render(con.memory(), state, {pixels.data(), mk::vga::kScreenWidth});
    return mk::vga::writePng(path, pixels.data(), mk::vga::kScreenWidth, mk::vga::kScreenHeight);
}

// When every text is on the screen: take a picture (if named), then press.
struct Step {
    std::vector<std::string> texts;
    std::string picture;
    std::vector<mk::Key> keys;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: mk_screenshots DIRECTORY\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    using namespace mk::keys;
    auto letters = [](const std::string& s) {
        std::vector<mk::Key> out;
        for (char c : s) out.push_back(mk::Key::character(static_cast<std::uint8_t>(c)));
        return out;
    };
    auto plus = [](std::vector<mk::Key> a, const std::vector<mk::Key>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Step> steps = {
        {{"Kies een mogelijkheid"}, "title.png", {"1"}},
        {{"Speler 1: ............... COMPUTER? (J/N)"}, "", {"n"}},
        {{"Speler 1: Wat is Uw naam?"}, "", plus(letters("Anna"), {enter})},
        {{"Speler 2: ............... COMPUTER? (J/N)"}, "", {"n"}},
        {{"Speler 2: Wat is Uw naam?"}, "", plus(letters("Bob"), {enter})},
        {{"Kies het aantal spelronden"}, "", {"1"}},
        {{"Anna (X)", "Geef Uw zet"}, "", {enter}},                 // top left
        {{"Bob (O)", "Geef Uw zet"}, "", {down, right, enter}},     // centre
        {{"Anna (X)", "Geef Uw zet"}, "", {right, right, enter}},   // top right
        {{"Bob (O)", "Geef Uw zet"}, "", {down, enter}},            // middle left
        {{"Anna (X)", "Geef Uw zet"}, "match.png", {right, enter}}, // top middle: three in a row
        {{"Druk op een toets"}, "", {"x"}},
        {{"Uitslag na 1 ronde:"}, "results.png", {"x"}},
        {{"Kies een mogelijkheid"}, "", {"9"}},
    };

    mk::HeadlessConsole con(false);
    mk::SeededRandom random;
    mk::Game game(con, random);
    std::size_t next = 0;
    bool failed = false;
    con.onTick([&](mk::HeadlessConsole& c) {
        if (next >= steps.size()) return;
        const Step& step = steps[next];
        for (const auto& text : step.texts)
            if (!shows(c, text)) return;
        // A screen is complete once the game waits: pictures are taken a
        // few ticks after the texts appear.
        if (!step.picture.empty() && !writeScreen(c, dir + "/" + step.picture)) failed = true;
        c.press(step.keys);
        ++next;
    });
    try {
        mk::startUp(game);
        mk::initGlobals(game);
        mk::runMainLoop(game);
    } catch (const mk::OutOfInput&) {
        std::fprintf(stderr, "mk_screenshots: the game stopped at step %zu\n", next + 1);
        return 1;
    } catch (const mk::ProgramTerminated&) {
    }
    if (failed || next != steps.size()) {
        std::fprintf(stderr, "mk_screenshots: %s\n", failed ? "could not write a picture" : "not every screen came");
        return 1;
    }
    return 0;
}
