// The replay journal: what is written reads back exactly; damage, truncation and
// other formats are refused with a reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/input/InputJournal.h"

using engine::InputEvent;
using engine::InputJournal;
using ::testing::HasSubstr;

namespace {
// Builds a journal out of values that a text format could easily spoil, so a round trip that keeps
// these intact tests the escaping, the number formats and the order of events.
InputJournal sample() {
    InputJournal j;
    j.build = "0.1";
    j.content = "00ff00ff00ff00ff";
    // The largest 64-bit value; it would not survive a detour through a signed integer or a
    // double.
    j.seed = 18446744073709551615ull;
    j.scene = "Level_3";
    // One key contains a space and a percent sign, and one text holds a zero byte and a newline.
    // The explicit length of 4 keeps the bytes behind the zero.
    j.settings = {{"coin", true, -5, ""},
                  {"name with space%", false, 0, std::string("a\0b\n", 4)},
                  {"empty", false, 0, ""}};
    InputEvent key{InputEvent::KeyE, 23, true};
    InputEvent touch{InputEvent::TouchE};
    touch.finger = 3;
    touch.phase = engine::TouchPhase::Moved;
    touch.pos = {190.123456f, 530.000061f};
    InputEvent wheel{InputEvent::WheelE};
    wheel.pos = {0, -1.5f};
    // The leading numbers never go down but do repeat, 0 twice and 9 twice, so entries that share
    // a number must keep their order.
    j.entries = {{0, key},
                 {0, touch},
                 {7, wheel},
                 {9, InputEvent{InputEvent::MouseE, 1, false}},
                 {9, InputEvent{InputEvent::FocusE, 0, false}}};
    j.frames = 10;
    j.endHash = 0xa1b2c3d4e5f60718ull;
    return j;
}
}  // namespace

TEST(InputJournal, ReadsBackExactly) {
    InputJournal j = sample();
    std::string error;
    auto back = InputJournal::parse(j.serialize(), &error);
    ASSERT_TRUE(back) << error;
    // Equal text covers everything serialize writes. The field checks below also catch a value
    // that serialize itself would lose.
    EXPECT_EQ(back->serialize(), j.serialize());
    EXPECT_EQ(back->seed, j.seed);
    ASSERT_EQ(back->settings.size(), 3u);
    EXPECT_EQ(back->settings[1].key, "name with space%");
    EXPECT_EQ(back->settings[1].text, std::string("a\0b\n", 4));
    EXPECT_EQ(back->settings[0].intValue, -5);
    ASSERT_EQ(back->entries.size(), 5u);
    EXPECT_EQ(back->entries[4].event.kind, InputEvent::FocusE)
        << "the game going to the background replays too";
    EXPECT_FALSE(back->entries[4].event.down);
    EXPECT_EQ(back->entries[1].event.pos.x, j.entries[1].event.pos.x) << "floats kept bit for bit";
    EXPECT_EQ(back->entries[1].event.finger, 3);
    EXPECT_EQ(back->endHash, j.endHash);
    // The sample leaves playClock alone, so 0 stands for a journal without one.
    EXPECT_EQ(back->playClock, 0) << "a game on the device clock says nothing of it";
}

// A game whose clock followed its game time keeps its start, so the replay's clock follows it too.
TEST(InputJournal, KeepsThePlayClockStart) {
    InputJournal j = sample();
    j.playClock = 1767225600;
    std::string error;
    auto back = InputJournal::parse(j.serialize(), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->playClock, 1767225600);
    // The newline in front makes sure the clock starts a line of its own.
    EXPECT_NE(j.serialize().find("\nclock 1767225600\n"), std::string::npos);
}

TEST(InputJournal, RefusesDamageWithAReason) {
    const std::string good = sample().serialize();
    struct Case {
        const char* what;
        std::string text;
        const char* said;
    };
    std::string flipped = good;
    // Offset 6 in "Level_3" is the digit, so the scene name stays plausible and only the checksum
    // can tell.
    flipped[good.find("Level_3") + 6] = '4';
    std::string otherFormat = good;
    // The 19 characters are the whole header with its format digit. The old checksum is kept, so
    // this case fails on the checksum before the format counts.
    otherFormat.replace(0, 19, "brimhollow-replay 2");
    const Case cases[] = {
        {"empty", "", "not a replay file"},
        {"another file", "PNG\x89 data", "not a replay file"},
        {"cut short", good.substr(0, good.size() / 2), "cut short"},
        {"one byte changed", flipped, "checksum does not match"},
        {"no checksum line", good.substr(0, good.find("crc ")), "cut short"},
        {"another format", otherFormat, "checksum"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputJournal::parse(c.text, &error)) << c.what;
        EXPECT_THAT(error, HasSubstr(c.said)) << c.what;
    }
    // A well-formed file of a later format is refused by name, not as damage.
    InputJournal j = sample();
    std::string body = j.serialize();
    // Removes the checksum line, changes the header, then computes a new checksum over exactly the
    // bytes that stand before "crc ". With the checksum right, only the format number is left to
    // refuse.
    body = body.substr(0, body.find("crc "));
    body.replace(0, 19, "brimhollow-replay 9");
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", engine::crc32(body.data(), body.size()));
    std::string error;
    EXPECT_FALSE(InputJournal::parse(body + "crc " + crc + "\n", &error));
    EXPECT_THAT(error, HasSubstr("format 9"));
}
