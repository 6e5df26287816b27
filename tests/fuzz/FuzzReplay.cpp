// Replay files of any bytes: read or refused with a reason, never a crash; what
// is read writes back to a file that reads the same.
#include <cstdlib>
#include <string>

#include "engine/input/InputJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto j = engine::InputJournal::parse(std::string(reinterpret_cast<const char*>(data), size), &error);
    if (!j) {
        if (error.empty()) std::abort();
        return 0;
    }
    std::string again = j->serialize();
    auto k = engine::InputJournal::parse(again, &error);
    if (!k || k->serialize() != again) std::abort();
    return 0;
}
