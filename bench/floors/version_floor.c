/* The floor under the game's --version: a program that links the terminal
 * library, as the game does, and prints one line. */
#include <curses.h>
#include <stdio.h>
#include <term.h>

/* Keeps the terminal library among the program's needs even with
 * --as-needed linking. */
int (*volatile mk_keep_setupterm)(const char*, int, int*) = setupterm;

int main(void) {
    fputs("molvelderskampioentje 1.0\n", stdout);
    return 0;
}
