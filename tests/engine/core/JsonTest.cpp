// The JSON view: typed reads with fallbacks, and parsing that never throws.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Json.h"

using engine::JsonValue;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

TEST(Json, TypedReadsWithFallbacksAndKeysInDocumentOrder) {
    auto j = JsonValue::parse(R"({"z": 1, "a": [1, 2.5, "x"], "s": "text", "b": true, "n": null, "f": 3.9})");
    ASSERT_TRUE(j);
    // Document order, not sorted order: "z" stays ahead of "a".
    EXPECT_THAT(j->keys(), ElementsAre("z", "a", "s", "b", "n", "f"));
    EXPECT_TRUE(j->get("z").isInteger());
    EXPECT_EQ(j->get("z").asInt(), 1);
    EXPECT_EQ(j->get("f").asInt(), 3) << "a fraction read as an int truncates";
    EXPECT_FALSE(j->get("f").isInteger());
    EXPECT_EQ(j->get("s").asString(), "text");
    // A value of another type gives the caller's fallback; nothing is converted from text to
    // number or back.
    EXPECT_EQ(j->get("s").asInt(-1), -1);
    EXPECT_EQ(j->get("z").asString("fb"), "fb");
    EXPECT_TRUE(j->get("b").asBool());
    EXPECT_TRUE(j->get("n").isNull());
    EXPECT_TRUE(j->get("missing").isNull());
    EXPECT_FALSE(j->has("missing"));
    auto a = j->get("a");
    EXPECT_EQ(a.size(), 3u);
    EXPECT_DOUBLE_EQ(a.at(1).asDouble(), 2.5);
    EXPECT_TRUE(a.at(3).isNull());
    EXPECT_TRUE(a.get("key").isNull()) << "keys of a non-object read as null";
    // Compares two dumps rather than a dump with the source text, whose spacing need not survive.
    EXPECT_EQ(JsonValue::parse(j->dump())->dump(), j->dump());

    JsonValue copy = *j;
    JsonValue moved = std::move(copy);
    EXPECT_EQ(moved.get("s").asString(), "text");
}

TEST(Json, MalformedOrHostileInputGivesAnErrorNotAnException) {
    // The case starting with a zero byte passes its length, since a plain C string would end there
    // and repeat the empty case. The 200000 open brackets check that depth alone cannot exhaust
    // the stack.
    const std::string cases[] = {
        "",
        "{",
        "{\"a\": }",
        "[1, 2,]",
        "nul",
        "{\"a\": 1} trailing",
        std::string("\x00\xff\xfe", 3),
        "\"unterminated",
        std::string(200000, '['),
    };
    for (auto& text : cases) {
        std::string err;
        auto j = JsonValue::parse(text, &err);
        // Only the first 20 characters go into the message, which keeps the bracket case readable.
        EXPECT_FALSE(j) << text.substr(0, 20);
        EXPECT_FALSE(err.empty()) << text.substr(0, 20);
    }
    std::string err;
    // The stray comma comes after the newline, so the error must name the second line.
    EXPECT_FALSE(JsonValue::parse("{\"a\":\n  [1,, 2]}", &err));
    EXPECT_THAT(err, HasSubstr("line 2"));

    // Deep but well-formed nesting parses and frees without running out of stack.
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The outermost array holds one element, the next array, so the size is 1 whatever the depth.
    auto d = JsonValue::parse(deep);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->size(), 1u);
}

TEST(Json, FilesThatAreMissingOrBrokenSaySo) {
    std::string err;
    EXPECT_FALSE(JsonValue::parseFile("/nonexistent/dir/file.json", &err));
    EXPECT_THAT(err, HasSubstr("cannot open /nonexistent/dir/file.json"));

    std::string path = ::testing::TempDir() + "/brim-json-test.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // parseFile opens it.
    std::ofstream(path) << R"({"ok": [1, 2, 3]})";
    auto j = JsonValue::parseFile(path, &err);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->get("ok").size(), 3u);
    std::remove(path.c_str());
}

}  // namespace
