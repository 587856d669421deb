// The floor of the frame's blink on a terminal: a program that does nothing
// but write the bytes the game sends for one blink cycle, one update at each
// clock tick, as the game does, sleeping in between. scripts/measure-blink.sh
// sets the game's processor time against it.
//
// Usage: mk_blink_floor <type>.blink.txt   (a fixture of
// tests/fixtures/terminal_bytes: the updates marked "(the cycle)").
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "console/pc_clock.hpp"

namespace {

int hexDigit(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

// A fixture line back to its bytes.
std::string unescaped(const std::string& line) {
    std::string bytes;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 == line.size()) {
            bytes += line[i];
        } else if (line[i + 1] == 'e') {
            bytes += '\x1b', ++i;
        } else if (line[i + 1] == 'x' && i + 3 < line.size()) {
            bytes += static_cast<char>(hexDigit(line[i + 2]) * 16 + hexDigit(line[i + 3]));
            i += 3;
        } else {
            bytes += line[i + 1], ++i;
        }
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mk_blink_floor <type>.blink.txt\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::vector<std::string> cycle;
    bool inCycle = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("#")) {
            inCycle = line.find("(the cycle)") != std::string::npos;
            if (inCycle) cycle.emplace_back();
        } else if (inCycle) {
            cycle.back() += unescaped(line);
        }
    }
    if (cycle.empty()) {
        std::fprintf(stderr, "mk_blink_floor: no cycle in %s\n", argv[1]);
        return 1;
    }
    timespec origin{};
    clock_gettime(CLOCK_MONOTONIC, &origin);
    const long long start = origin.tv_sec * 1000000000LL + origin.tv_nsec;
    for (long tick = 1;; ++tick) {
        const long long at = start + mk::startOfTick(tick).count();
        const timespec wake{static_cast<time_t>(at / 1000000000LL), static_cast<long>(at % 1000000000LL)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) != 0) {
        }
        const std::string& update = cycle[static_cast<std::size_t>(tick) % cycle.size()];
        if (write(STDOUT_FILENO, update.data(), update.size()) < 0) return 1;
    }
}
