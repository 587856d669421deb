#include "console/error_text.hpp"

#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>

namespace mk {

std::string systemErrorText(int code) {
    switch (code) {
    case EAGAIN: return "het systeem staat nu niets meer toe (te veel processen of draden)";
    case ENOMEM: return "te weinig geheugen";
    case EMFILE: return "het spel mag geen bestanden meer openen (te veel open bestanden)";
    case ENFILE: return "het systeem kan geen bestanden meer openen (te veel open bestanden)";
    case EACCES:
    case EPERM: return "geen toestemming";
    case ENOENT: return "het bestand bestaat niet";
    case ENOSPC: return "de schijf is vol";
    case EIO: return "een invoer- of uitvoerfout";
    case EBADF: return "een gesloten bestand";
    case EPIPE: return "niemand leest de uitvoer";
    case ENXIO:
    case ENODEV: return "het apparaat is er niet";
    case EINVAL: return "een ongeldige waarde";
    case EINTR: return "onderbroken door een signaal";
    default: return "systeemfout " + std::to_string(code);
    }
}

std::string failureText(const std::exception& failure) {
    // An exception from the SDL module is of the module's copy of the
    // library's classes: these casts match it all the same, by the type's
    // name.
    if (dynamic_cast<const std::bad_alloc*>(&failure)) return systemErrorText(ENOMEM);
    if (const auto* system = dynamic_cast<const std::system_error*>(&failure))
        return systemErrorText(system->code().value());
    if (dynamic_cast<const std::runtime_error*>(&failure) &&
        !dynamic_cast<const std::range_error*>(&failure) &&
        !dynamic_cast<const std::overflow_error*>(&failure) &&
        !dynamic_cast<const std::underflow_error*>(&failure))
        return failure.what();  // the game's own: a Dutch line
    return "een onverwachte fout in het programma";
}

}  // namespace mk
