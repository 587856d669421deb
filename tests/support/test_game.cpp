/*
 * Puts a game on the headless console into a known state, then reads the console's character and
 * attribute cells back so that a test can check them. Single cells go through textAt and the
 * attribute reads, on which hasText, hasColours and renderScreen are built; renderScreen turns the
 * whole display into one string that matchesTextFixture compares with a stored file. The checks
 * return an AssertionResult that carries its own explanation, so the calling test decides whether
 * a mismatch is fatal.
 */
#include "support/test_game.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "console/cp437.hpp"
#include "match/match.hpp"
#include "shell/shell.hpp"

#ifndef MK_FIXTURE_DIR
// A relative path, so without a definition from the build the tests find their fixtures only when
// run from the directory that contains tests/.
#define MK_FIXTURE_DIR "tests/fixtures"
#endif

namespace mk::test {

double ScriptedRandom::next() {
    // Counts the draw that finds the queue empty too, hence the `drawn - 1` in the message.
    ++drawn;
    if (values_.empty()) {
        // ADD_FAILURE marks the test failed but does not stop it, so the rule still needs a number
        // to go on with.
        ADD_FAILURE() << "ScriptedRandom ran out after " << drawn - 1 << " draws";
        return 0.0;
    }
    double r = values_.front();
    values_.pop_front();
    return r;
}

void startGame(Game& game) {
    startUp(game);
    initGlobals(game);
}

// Only an abandon gets the clean-up; any other exception passes through untouched. The rethrow
// lets the test still expect the abandon, with the match already cleared.
void asInTheMainLoop(Game& game, const std::function<void()>& step) {
    try {
        step();
    } catch (const AbandonToMainMenu&) {
        clearAbandonedMatch(game);
        throw;
    }
}

std::string textAt(const Console& con, int row, int column, int length) {
    std::string out;
    // One CP437 cell may become several UTF-8 bytes, so the result can be longer than `length`.
    for (int c = column; c < column + length; ++c)
        appendUtf8(out, cp437ToUnicode(con.readCharacter(row, c)));
    return out;
}

std::string rowText(const Console& con, int row) { return textAt(con, row, 1, con.width()); }

std::uint8_t attrAt(const Console& con, int row, int column) {
    return con.readAttribute(row, column);
}

::testing::AssertionResult hasText(const Console& con, int row, int column,
                                   std::string_view utf8, int foreground, int background) {
    // CP437 has one byte per cell, so the size here is the width on screen; the size of the UTF-8
    // text would count "é" twice.
    const std::string expected = utf8ToCp437(utf8);
    const int len = static_cast<int>(expected.size());
    // Columns count from 1: three characters at column 78 end at 78 + 3 - 1 = 80 and still fit a
    // width of 80.
    if (column + len - 1 > con.width())
        return ::testing::AssertionFailure() << "text runs past column " << con.width();
    const std::string actual = textAt(con, row, column, len);
    if (actual != cp437ToUtf8(expected))
        return ::testing::AssertionFailure()
               << "row " << row << " column " << column << ": expected \"" << utf8
               << "\" but found \"" << actual << "\"";
    return hasColours(con, row, column, len, foreground, background);
}

::testing::AssertionResult hasColours(const Console& con, int row, int column, int length,
                                      int foreground, int background) {
    const std::uint8_t want = makeAttribute(foreground, background);
    for (int c = column; c < column + length; ++c) {
        std::uint8_t a = con.readAttribute(row, c);
        if (a != want) {
            char found[8], expected[8];
            std::snprintf(found, sizeof found, "0x%02X", a);
            std::snprintf(expected, sizeof expected, "0x%02X", want);
            return ::testing::AssertionFailure()
                   << "row " << row << " column " << c << ": attribute " << found << ", expected "
                   << expected << " (" << foreground << " on " << background << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

namespace {
std::string describeAttribute(std::uint8_t a) {
    // Bit 7 is the blink flag and is shown as 16 added to the foreground, which leaves three bits
    // for the background: 0x9F gives "31/1".
    int fg = (a & 0x0F) + ((a & 0x80) ? 16 : 0);
    int bg = (a >> 4) & 0x07;
    return std::to_string(fg) + "/" + std::to_string(bg);
}
}  // namespace

std::string renderScreen(const Console& con) {
    const char ids[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::map<std::uint8_t, char> idOf;
    // The map sorts by attribute value, so the order of first appearance is kept separately for
    // the legend.
    std::vector<std::uint8_t> order;
    std::ostringstream chars, attrs;
    for (int r = 1; r <= kRows; ++r) {
        chars << rowText(con, r) << "\n";
        for (int c = 1; c <= con.width(); ++c) {
            std::uint8_t a = con.readAttribute(r, c);
            auto it = idOf.find(a);
            if (it == idOf.end()) {
                // `sizeof` includes the closing null, hence the - 1: 62 ids are available, and
                // every further attribute shares '?'.
                char id = order.size() < sizeof ids - 1 ? ids[order.size()] : '?';
                it = idOf.emplace(a, id).first;
                order.push_back(a);
            }
            attrs << it->second;
        }
        attrs << "\n";
    }
    std::ostringstream out;
    out << chars.str() << "\n" << attrs.str() << "legend:";
    for (std::uint8_t a : order) out << " " << idOf[a] << "=" << describeAttribute(a);
    out << "\n";
    return out.str();
}

::testing::AssertionResult matchesTextFixture(const std::string& actual, const std::string& file) {
    const std::string path = std::string(MK_FIXTURE_DIR) + "/" + file;
    // Being set is enough, whatever the value, even "0" or an empty one.
    if (std::getenv("MK_UPDATE_FIXTURES")) {
        std::ofstream(path) << actual;
        return ::testing::AssertionSuccess();
    }
    std::ifstream in(path);
    if (!in)
        return ::testing::AssertionFailure() << "no fixture " << path << "; actual:\n" << actual;
    std::stringstream expected;
    expected << in.rdbuf();
    if (expected.str() == actual) return ::testing::AssertionSuccess();
    // Point at the first differing line to make the fault easy to find.
    std::istringstream e(expected.str()), a(actual);
    std::string el, al;
    // Grows with each equal pair of lines. If one text merely continues the other, the number is
    // that of the first extra line: two equal lines and then a third give 3.
    int line = 1;
    while (std::getline(e, el) && std::getline(a, al) && el == al) ++line;
    return ::testing::AssertionFailure() << path << " differs first at line " << line
                                         << "\nexpected:\n" << expected.str() << "\nactual:\n"
                                         << actual;
}

::testing::AssertionResult matchesFixture(const Console& con, const std::string& name) {
    return matchesTextFixture(renderScreen(con), name + ".txt");
}

// Compares doubles exactly, so pass the frequency and duration just as the game computes them.
int countTones(const HeadlessConsole& con, double hz, double ticks) {
    int n = 0;
    for (const ToneRecord& t : con.tones())
        if (t.hz == hz && t.ticks == ticks) ++n;
    return n;
}

void drawFirstMove(Game& game, const std::string& name) {
    GameState& s = game.state;
    s.playerName[1] = name;
    s.playerName[2] = "Bob";
    s.roundsPerMatch = 1;
    s.roundNumber = 1;
    s.playerSymbol[1] = "X";
    s.playerSymbol[2] = "O";
    s.currentPlayer = 1;
    s.turnNumber = 1;
    // The mode is set before drawing; a monochrome display keeps the one it has.
    if (!s.monochrome()) game.console.setTextMode(40);
    drawGameScreen(game);
}

void prepareMove(TestGame& t, const std::string& name) {
    t.start();
    drawFirstMove(t.game, name);
    // Drops what start-up and drawing may have sounded, so that countTones sees only the tones of
    // the move under test.
    t.con.clearTones();
}

}  // namespace mk::test
