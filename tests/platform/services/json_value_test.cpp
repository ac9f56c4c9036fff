/*
 * Parses small JSON documents and checks how their values read back as text, as typed values and
 * as containers. Lookups chain through the index operator, and a step that leads nowhere gives an
 * absent value, so a path can be followed to its end without checks in between. The later tests
 * cover values kept after their document is gone, broken input reported through an error string,
 * and the bound on nesting.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/services/json_value.h"

using platform::JsonValue;

namespace {

// Holds a case for each reading rule: a string that looks like a boolean, a number in quotes, an
// integer beyond 32 bits, an exponent with a trailing zero, and a key given twice.
const char* kDoc = R"({
  "s": "True", "t": true, "f": false, "i": 7, "si": "50", "x": 1.5, "n": null,
  "big": 12345678901234, "neg": -3, "exp": 2.50e1, "tiny": 0.1,
  "nested": {"list": [10, {"deep": "yes"}], "empty": {}},
  "again": 1, "again": 2
})";

struct TextCase {
    const char* path;  // dotted; digits index arrays
    const char* text;
    bool present;
};

// Follows a dotted path one part at a time: "nested.list.1.deep" becomes two keys, index 1 and a
// key. A part that starts with a digit is taken as an array index, so an object key starting with
// a digit cannot be reached this way.
JsonValue at(JsonValue v, std::string path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        // Without a further dot the length passed is npos, which takes the rest of the string.
        std::string part = path.substr(start, dot == std::string::npos ? dot : dot - start);
        // The cast matters because std::isdigit is undefined for negative char values.
        if (!part.empty() && std::isdigit(static_cast<unsigned char>(part[0])))
            v = v[static_cast<size_t>(std::stoul(part))];
        else
            v = v[part];
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return v;
}

TEST(JsonValueTest, TextFormIsWhatTheDocumentWrote) {
    auto doc = JsonValue::parse(kDoc);
    ASSERT_TRUE(doc);
    // Numbers keep their spelling, so 2.50e1 does not turn into 25, while booleans read as "True"
    // and "False". Null counts as not present, and the last of two equal keys wins.
    const TextCase cases[] = {
        {"s", "True", true},
        {"t", "True", true},
        {"f", "False", true},
        {"i", "7", true},
        {"si", "50", true},
        {"x", "1.5", true},
        {"n", "", false},
        {"big", "12345678901234", true},
        {"neg", "-3", true},
        {"exp", "2.50e1", true},
        {"tiny", "0.1", true},
        {"nested.list.0", "10", true},
        {"nested.list.1.deep", "yes", true},
        {"nested.list.2", "", false},
        {"nested.missing", "", false},
        {"missing", "", false},
        {"missing.deeper", "", false},
        {"i.0", "", false},
        {"nested.empty", "", true},
        {"again", "2", true},
    };
    for (const auto& c : cases) {
        JsonValue v = at(*doc, c.path);
        EXPECT_EQ(v.text(), c.text) << c.path;
        // Text alone cannot tell an empty object from a missing key, as both give an empty string;
        // present() can.
        EXPECT_EQ(v.present(), c.present) << c.path;
    }
}

TEST(JsonValueTest, TypedReadsAndShape) {
    auto doc = JsonValue::parse(kDoc);
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["i"].asInt(), 7);
    EXPECT_DOUBLE_EQ((*doc)["x"].asNumber(), 1.5);
    // The fraction is dropped: 1.5 reads as 1.
    EXPECT_EQ((*doc)["x"].asInt(), 1);
    EXPECT_EQ((*doc)["si"].asInt(-1), -1);  // a string is not a number
    EXPECT_TRUE((*doc)["t"].asBool());
    EXPECT_TRUE((*doc)["s"].asBool(true));  // "True" the string is not a boolean: fallback
    EXPECT_FALSE((*doc)["s"].asBool(false));
    EXPECT_EQ((*doc)["s"].asString(), "True");
    EXPECT_EQ((*doc)["i"].asString("none"), "none");
    EXPECT_TRUE((*doc)["n"].isNull());
    EXPECT_EQ((*doc)["missing"].type(), JsonValue::Type::Absent);

    EXPECT_EQ((*doc)["nested"]["list"].size(), 2u);
    // Keys come in document order; sorted, "empty" would be first.
    EXPECT_EQ((*doc)["nested"].keys(), (std::vector<std::string>{"list", "empty"}));
    EXPECT_EQ((*doc)["i"].size(), 0u);
    EXPECT_TRUE(doc->has("i"));
    EXPECT_FALSE(doc->has("n"));
}

TEST(JsonValueTest, ValuesOutliveTheirDocument) {
    JsonValue deep;
    {
        auto doc = JsonValue::parse(R"({"a": {"b": ["kept"]}})");
        ASSERT_TRUE(doc);
        // The value is used after the document has left its scope, so it must keep its data alive
        // by itself.
        deep = (*doc)["a"]["b"][0];
    }
    EXPECT_EQ(deep.text(), "kept");
}

TEST(JsonValueTest, BrokenDocumentsAreAResultNotAnException) {
    // Covers empty, unclosed and misspelt input, text after a complete value, and a byte that is
    // not valid UTF-8.
    for (const char* text : {"", "{", "{\"a\": }", "[1, 2", "nul", "{\"a\": 1} trailing", "\xff"}) {
        std::string error;
        EXPECT_FALSE(JsonValue::parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    auto scalar = JsonValue::parse("42");
    ASSERT_TRUE(scalar);
    EXPECT_EQ(scalar->text(), "42");
}

}  // namespace

namespace {

// Puts all the opening brackets before the closing ones: depth 3 gives "[[[]]]".
std::string nested(std::size_t depth, char open, char close) {
    return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonValueTest, NestingIsBoundedAndATooDeepDocumentIsAParseError) {
    // Real documents are a handful of levels deep; the bound leaves plenty of room.
    for (char open : {'[', '{'}) {
        std::string atLimit;
        if (open == '[') {
            atLimit = nested(JsonValue::kMaxDepth, '[', ']');
        } else {
            // An object needs a key and a value to hold the next level, so the innermost value is
            // a plain 1, which adds no level of its own.
            for (std::size_t i = 0; i < JsonValue::kMaxDepth; ++i) atLimit += "{\"a\":";
            atLimit += "1";
            atLimit += std::string(JsonValue::kMaxDepth, '}');
        }
        EXPECT_TRUE(JsonValue::parse(atLimit)) << open;
    }
    // Far deeper than the stack could free recursively: refused, with a reason, no crash.
    for (std::size_t depth : {JsonValue::kMaxDepth + 1, std::size_t{200000}}) {
        std::string error;
        EXPECT_FALSE(JsonValue::parse(nested(depth, '[', ']'), &error)) << depth;
        EXPECT_NE(error.find("deep"), std::string::npos) << error;
        std::string objects;
        for (std::size_t i = 0; i < depth; ++i) objects += "{\"k\":";
        EXPECT_FALSE(JsonValue::parse(objects + "0" + std::string(depth, '}'), &error)) << depth;
    }
    // A too-deep tail after a valid start, and an unclosed deep prefix, fail the same way.
    EXPECT_FALSE(JsonValue::parse("[1, " + std::string(300000, '[')));
}

// The bound is on depth, not on the number of containers: 100,000 arrays side by side are just two
// levels deep.
TEST(JsonValueTest, WideDocumentsStillParse) {
    std::string wide = "[";
    for (int i = 0; i < 100000; ++i) wide += (i ? ",[1]" : "[1]");
    wide += "]";
    auto doc = JsonValue::parse(wide);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->size(), 100000u);
    EXPECT_EQ((*doc)[99999][0].text(), "1");
}

}  // namespace
