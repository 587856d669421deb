// Placeholder until the terminal console is built.
#include <cstdio>

int main() {
    std::fputs("molvelderskampioentje: the terminal console is not built yet\n", stderr);
    return 1;
}
