// The causes of failures as the player reads them: in Dutch, whatever the
// C++ library's own (English) text.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "console/error_text.hpp"

namespace mk {
namespace {

// Each failure is really thrown and then caught as std::exception, so failureText gets only a base
// reference and has to tell the kinds apart by their dynamic type.
TEST(ErrorText, TheLibrarysFailuresInDutch) {
    struct Case {
        std::string name;
        std::string expected;
        std::function<void()> fail;
    };
    // Both system_error and overflow_error derive from runtime_error, yet only the plain
    // runtime_error keeps its own message; a test for the base class alone would let "overflow"
    // through to the player. An error number without a text of its own, such as 4242, comes out as
    // "systeemfout 4242".
    const Case cases[] = {
        {"no memory", "te weinig geheugen", [] { throw std::bad_alloc(); }},
        {"no thread (EAGAIN)", "het systeem staat nu niets meer toe (te veel processen of draden)",
         [] { throw std::system_error(EAGAIN, std::generic_category(), "Resource temporarily unavailable"); }},
        {"too many files", "het spel mag geen bestanden meer openen (te veel open bestanden)",
         [] { throw std::system_error(EMFILE, std::system_category()); }},
        {"an unknown error number", "systeemfout 4242", [] { throw std::system_error(4242, std::generic_category()); }},
        {"the game's own failure", "dit terminaltype kan het scherm niet tekenen",
         [] { throw std::runtime_error("dit terminaltype kan het scherm niet tekenen"); }},
        {"a fault of the program", "een onverwachte fout in het programma", [] { throw std::out_of_range("vector"); }},
        {"the library's arithmetic", "een onverwachte fout in het programma",
         [] { throw std::overflow_error("overflow"); }},
    };
    for (const Case& c : cases) {
        try {
            c.fail();
            // Non-fatal, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": nothing thrown";
        } catch (const std::exception& e) {
            EXPECT_EQ(failureText(e), c.expected) << c.name;
        }
    }
}

// ENFILE is the limit of the whole system and EMFILE, in the table above, that of one process, so
// their texts must stay distinct.
TEST(ErrorText, ErrorNumbersNamedInDutch) {
    EXPECT_EQ(systemErrorText(ENOMEM), "te weinig geheugen");
    EXPECT_EQ(systemErrorText(ENFILE), "het systeem kan geen bestanden meer openen (te veel open bestanden)");
    EXPECT_EQ(systemErrorText(ENOSPC), "de schijf is vol");
}

}  // namespace
}  // namespace mk
