/*
 * Checks how text-mode screen memory is turned into rows of UTF-8 text. Two tests draw through a
 * console and one fills the cells directly; the memory then goes to readableRows with a column
 * count. Console rows and columns count from 1, the resulting rows from 0.
 */
#include <gtest/gtest.h>

#include "console/cp437.hpp"
#include "headless/headless_console.hpp"
#include "web/readable_rows.hpp"

namespace mk::web {
namespace {

struct Case {
    const char* what;
    const char* drawn;     // UTF-8, written at row 3, column 1
    const char* readable;  // row 3 as read
};

TEST(WebReadableRows, TextWithoutFramesShadesAndBlocks) {
    const Case cases[] = {
        {"plain text", "Kies een mogelijkheid", "Kies een mogelijkheid"},
        {"trailing blanks are left off", "Tekst    ", "Tekst"},
        {"leading blanks stay", "   1. Beginners", "   1. Beginners"},
        {"a frame around text reads as blanks", "║  Spel afbreken? (J/N)  ║", "   Spel afbreken? (J/N)"},
        {"a row of frame only is empty", "╔═══════╗", ""},
        {"shades keep the words apart", "░░░Molvelder░Software░░░", "   Molvelder Software"},
        {"banner blocks", "▓ ▓ ▓▓▓ █▄▌▐▀", ""},
        {"single-line box drawing", "│X│O│", " X O"},
        {"letters of code page 437 become UTF-8", "René Ünal ß", "René Ünal ß"},
        {"symbols outside the drawing range stay", "α ± ■ ☺", "α ± ■ ☺"},
    };
    for (const Case& c : cases) {
        // A new console for each case, so a longer text from the case before cannot show up in
        // this row.
        HeadlessConsole console(false);
        console.clearScreen();
        console.writeAt(3, 1, cp437(c.drawn));
        const ReadableRows rows = readableRows(console.memory(), 80);
        EXPECT_EQ(rows[2], c.readable) << c.what;
        // The rows above and below must stay empty, which shows that nothing spilled over.
        EXPECT_EQ(rows[1], "") << c.what;
        EXPECT_EQ(rows[3], "") << c.what;
    }
}

TEST(WebReadableRows, FortyColumnRowsAreFortyCellsLong) {
    HeadlessConsole console(false);
    console.setTextMode(40);
    console.writeAt(1, 36, "abcde");  // the last five cells of row 1
    console.writeAt(2, 1, "fgh");
    const ReadableRows rows = readableRows(console.memory(), 40);
    EXPECT_EQ(rows[0], std::string(35, ' ') + "abcde");
    // At 40 columns the second row starts at cell 40, so this fails if the rows are cut at 80.
    EXPECT_EQ(rows[1], "fgh");
    EXPECT_EQ(rows[24], "");
}

TEST(WebReadableRows, CharactersZeroAndFfReadAsBlanks) {
    DisplayMemory memory{};
    for (Cell& cell : memory) cell = {0x00, 0x07};
    memory[0] = {'A', 0x07};
    // Between two letters 0xFF has to survive as a space, while alone in cell 80, the start of the
    // second row, it is trimmed away.
    memory[1] = {0xFF, 0x07};
    memory[2] = {'B', 0x07};
    memory[80] = {0xFF, 0x07};
    const ReadableRows rows = readableRows(memory, 80);
    EXPECT_EQ(rows[0], "A B");
    EXPECT_EQ(rows[1], "");
}

}  // namespace
}  // namespace mk::web
