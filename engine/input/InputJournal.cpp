/*
 * Writes a recorded run as text and reads it back, refusing input that does not check out.
 * serialize puts out the header, settings, events and end line, then a checksum over all of them.
 * parse verifies that checksum first, then goes through the lines once, choosing by tag, and stops
 * at the first fault with a reason. The read helpers take one token each and reject it unless the
 * whole token fits; escape keeps spaces out of stored text so that it stays one token.
 */
#include "engine/input/InputJournal.h"

#include <cctype>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace engine {

// Table-driven CRC-32, lowest bit first: a table entry holds the result of shifting one byte value
// out through eight steps. The register starts as all ones and is inverted at the end, so empty
// input gives 0.
uint32_t crc32(const void* data, size_t size) {
    // Built on the first call and kept; the language initialises a local static once, even with
    // several threads.
    static const auto table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

namespace {
std::string hexFloat(float v) {
    char buf[64];
    // Hex digits with a binary exponent hold a finite float exactly, where a short decimal could
    // round and make a replay drift.
    std::snprintf(buf, sizeof buf, "%a", double(v));
    return buf;
}
bool readFloat(std::istringstream& in, float& out) {
    std::string tok;
    if (!(in >> tok)) return false;
    char* end = nullptr;
    double d = std::strtod(tok.c_str(), &end);
    // Leftover characters fail the token, so 1.5x is refused, as are infinities and NaN.
    if (!end || *end || !std::isfinite(d)) return false;
    out = float(d);
    return true;
}
// Takes one decimal token and accepts it only when all of it is a number from lo to hi; otherwise
// out is left alone. strtoll clamps on overflow, so a number too big for 64 bits still lands above
// the hi values used here.
template <class T>
bool readInt(std::istringstream& in, T& out, int64_t lo, int64_t hi) {
    std::string tok;
    if (!(in >> tok)) return false;
    char* end = nullptr;
    long long v = std::strtoll(tok.c_str(), &end, 10);
    if (!end || *end || tok.empty() || v < lo || v > hi) return false;
    out = T(v);
    return true;
}
bool readHex64(std::istringstream& in, uint64_t& out) {
    std::string tok;
    // Sixteen hex digits fill 64 bits, so a longer token is refused before strtoull could
    // overflow.
    if (!(in >> tok) || tok.empty() || tok.size() > 16) return false;
    char* end = nullptr;
    out = std::strtoull(tok.c_str(), &end, 16);
    return end && !*end;
}
// Turns "a b" into a%20b. Reading bytes as unsigned char matters: a negative value would print as
// more than two hex digits and not fit buf.
std::string escape(const std::string& raw) {
    std::string out;
    char buf[4];
    for (unsigned char c : raw) {
        if (c > 0x20 && c < 0x7f && c != '%') {
            out += char(c);
        } else {
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out.empty() ? "%" : out;  // a lone % is the empty text
}
bool unescape(const std::string& in, std::string& out) {
    out.clear();
    if (in == "%") return true;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // Two characters must follow the %: in a%2, i is 1 and the size 3, so 1 + 2 >= 3 refuses
        // it.
        if (i + 2 >= in.size()) return false;
        auto hex = [](char h) { return std::isxdigit(static_cast<unsigned char>(h)) != 0; };
        // strtol would also take a sign or a space, as in %+5, so both characters are checked
        // first.
        if (!hex(in[i + 1]) || !hex(in[i + 2])) return false;
        out += char(std::strtol(in.substr(i + 1, 2).c_str(), nullptr, 16));
        i += 2;
    }
    return true;
}
}  // namespace

std::string InputJournal::serialize() const {
    std::ostringstream o;
    char hex[32];
    o << "brimhollow-replay " << kFormat << "\n";
    o << "build " << build << " content " << content << "\n";
    o << "seed " << seed << "\n";
    o << "scene " << scene << "\n";
    o << "screen " << screenWidth << " " << screenHeight << "\n";
    // A zero clock is written as no line at all; parse then keeps the default 0 and accepts only 1
    // or more when the line is there.
    if (playClock != 0) o << "clock " << playClock << "\n";
    for (auto& st : settings) {
        if (st.isInt)
            o << "set i " << escape(st.key) << " " << st.intValue << "\n";
        else
            o << "set s " << escape(st.key) << " " << escape(st.text) << "\n";
    }
    for (auto& e : entries) {
        const InputEvent& ev = e.event;
        // A record carries only the fields its kind uses; the others come back from parse as zero,
        // up and Began.
        switch (ev.kind) {
            case InputEvent::KeyE:
                // The int casts are needed because code is a uint8_t, which the stream would print
                // as a character.
                o << "k " << e.frame << " " << int(ev.code) << " " << int(ev.down);
                break;
            case InputEvent::MouseE:
                o << "m " << e.frame << " " << int(ev.code) << " " << int(ev.down);
                break;
            case InputEvent::MoveE:
                o << "p " << e.frame << " " << hexFloat(ev.pos.x) << " " << hexFloat(ev.pos.y);
                break;
            case InputEvent::MotionE:
                o << "r " << e.frame << " " << hexFloat(ev.pos.x) << " " << hexFloat(ev.pos.y);
                break;
            case InputEvent::WheelE:
                o << "w " << e.frame << " " << hexFloat(ev.pos.y);
                break;
            case InputEvent::FocusE:
                o << "f " << e.frame << " " << int(ev.down);
                break;
            case InputEvent::TouchE:
                o << "t " << e.frame << " " << ev.finger << " " << int(ev.phase) << " " << hexFloat(ev.pos.x)
                  << " " << hexFloat(ev.pos.y);
                break;
        }
        o << "\n";
    }
    std::snprintf(hex, sizeof hex, "%016" PRIx64, endHash);
    o << "end " << frames << " " << hex << "\n";
    // The checksum covers the newline after the end line but not the crc line itself, the same
    // bytes parse checks.
    std::string body = o.str();
    std::snprintf(hex, sizeof hex, "%08x", crc32(body.data(), body.size()));
    return body + "crc " + hex + "\n";
}

std::optional<InputJournal> InputJournal::parse(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<InputJournal> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (text.rfind("brimhollow-replay ", 0) != 0) return fail("not a replay file");
    // The checksum line closes the file: anything cut off or changed shows here.
    size_t crcAt = text.rfind("crc ");
    // The match must stand at the start of a line, or at the very start of the text.
    if (crcAt == std::string::npos || (crcAt > 0 && text[crcAt - 1] != '\n'))
        return fail("the file is damaged or cut short (no checksum)");
    {
        std::istringstream crcLine(text.substr(crcAt + 4));
        uint64_t want = 0;
        // More than 32 bits is refused here, because the cast below would drop the high bits and
        // might then match.
        if (!readHex64(crcLine, want) || want > 0xFFFFFFFFull)
            return fail("the file is damaged (bad checksum line)");
        if (uint32_t(want) != crc32(text.data(), crcAt))
            return fail("the file is damaged (its checksum does not match)");
    }
    InputJournal j;
    std::istringstream lines(text.substr(0, crcAt));
    std::string line;
    int lineNo = 0;
    bool ended = false;
    auto bad = [&](const char* what) { return fail("line " + std::to_string(lineNo) + ": " + what); };
    while (std::getline(lines, line)) {
        ++lineNo;
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        // The crc line was cut off before this loop, so nothing, not even a blank line, may follow
        // end.
        if (ended) return bad("text after the end line");
        if (lineNo == 1) {
            int format = 0;
            if (tag != "brimhollow-replay" || !readInt(in, format, 0, 1 << 20)) return bad("bad header");
            if (format != kFormat)
                return fail("the replay is of format " + std::to_string(format) +
                            "; this build reads format " + std::to_string(kFormat));
            continue;
        }
        // These records may come in any order, and one left out keeps its default; scene and build
        // are checked after the loop.
        if (tag == "build") {
            std::string c;
            if (!(in >> j.build >> c >> j.content) || c != "content") return bad("bad build line");
        } else if (tag == "seed") {
            std::string tok;
            if (!(in >> tok)) return bad("bad seed");
            char* end = nullptr;
            j.seed = std::strtoull(tok.c_str(), &end, 10);
            if (!end || *end) return bad("bad seed");
        } else if (tag == "scene") {
            if (!(in >> j.scene)) return bad("bad scene");
        } else if (tag == "screen") {
            if (!readInt(in, j.screenWidth, 1, 16384) || !readInt(in, j.screenHeight, 1, 16384))
                return bad("bad screen size");
        } else if (tag == "clock") {
            if (!readInt(in, j.playClock, 1, int64_t(1) << 40)) return bad("bad clock");
        } else if (tag == "set") {
            Setting st;
            std::string kind, key, value;
            // The stream splits at spaces, which escape never writes, so key and value are one
            // token each; empty text arrives as a lone %.
            if (!(in >> kind >> key >> value) || (kind != "i" && kind != "s") || !unescape(key, st.key))
                return bad("bad setting");
            st.isInt = kind == "i";
            if (st.isInt) {
                std::istringstream v(value);
                if (!readInt(v, st.intValue, INT32_MIN, INT32_MAX)) return bad("bad setting value");
            } else if (!unescape(value, st.text)) {
                return bad("bad setting text");
            }
            j.settings.push_back(std::move(st));
        } else if (tag == "end") {
            if (!readInt(in, j.frames, 0, int64_t(1) << 40) || !readHex64(in, j.endHash))
                return bad("bad end line");
            ended = true;
        } else if (tag.size() == 1 && std::string("kmprwtf").find(tag[0]) != std::string::npos) {
            JournalEntry e;
            if (!readInt(in, e.frame, 0, int64_t(1) << 40)) return bad("bad frame");
            // Events may share a frame but not go back: 120, 120, 131 passes, while 131, 120
            // fails.
            if (!j.entries.empty() && e.frame < j.entries.back().frame) return bad("frames out of order");
            InputEvent& ev = e.event;
            int code = 0, down = 0, phase = 0;
            switch (tag[0]) {
                case 'k':
                    ev.kind = InputEvent::KeyE;
                    // Input uses code as an index into arrays of Key::Count entries, so a number
                    // outside them has to stop here.
                    if (!readInt(in, code, 0, int(Key::Count) - 1) || !readInt(in, down, 0, 1))
                        return bad("bad key");
                    break;
                case 'm':
                    ev.kind = InputEvent::MouseE;
                    if (!readInt(in, code, 0, int(MouseButton::Count) - 1) || !readInt(in, down, 0, 1))
                        return bad("bad mouse button");
                    break;
                case 'p':
                case 'r':
                    ev.kind = tag[0] == 'p' ? InputEvent::MoveE : InputEvent::MotionE;
                    if (!readFloat(in, ev.pos.x) || !readFloat(in, ev.pos.y))
                        return bad("bad mouse position");
                    break;
                case 'w':
                    ev.kind = InputEvent::WheelE;
                    if (!readFloat(in, ev.pos.y)) return bad("bad wheel");
                    break;
                case 'f':
                    ev.kind = InputEvent::FocusE;
                    if (!readInt(in, down, 0, 1)) return bad("bad focus");
                    break;
                case 't':
                    ev.kind = InputEvent::TouchE;
                    // Phases 0 to 4 run from Began to Canceled, so the cast below gets a named
                    // value.
                    if (!readInt(in, ev.finger, -1000000, 1000000) || !readInt(in, phase, 0, 4) ||
                        !readFloat(in, ev.pos.x) || !readFloat(in, ev.pos.y))
                        return bad("bad touch");
                    break;
            }
            ev.code = uint8_t(code);
            ev.down = down != 0;
            ev.phase = TouchPhase(phase);
            j.entries.push_back(e);
        } else {
            return bad("unknown record");
        }
        // A record must be used up: "k 120 23 1 5" fails on the 5.
        std::string extra;
        if (in >> extra) return bad("extra text");
    }
    if (!ended) return fail("the file has no end line");
    if (j.scene.empty() || j.build.empty()) return fail("the file names no scene or build");
    // The entries are in frame order, so checking the last one covers them all; an event on frame
    // j.frames itself is accepted.
    if (!j.entries.empty() && j.entries.back().frame > j.frames) return fail("events after the last frame");
    return j;
}

}  // namespace engine
