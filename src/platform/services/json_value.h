// Read-only JSON documents for feeds and settings, with the "text form" the game compares and
// shows: a string's content, a number exactly as written in the document ("7", "1.5", "50"),
// a boolean as "True" or "False", and "" for null or a missing member.
//
// Values are cheap to copy (they share the parsed document). Looking up a member that is not
// there, or indexing something that is not an array, gives an absent value, never an error,
// so chains like doc["ads"][0]["weight"].text() are safe.
//
// Documents come from the network, so nesting is bounded: a document deeper than kMaxDepth
// arrays and objects is a parse error like any other, and freeing never recurses.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class JsonValue {
  public:
    enum class Type { Absent, Null, Bool, Number, String, Array, Object };
    struct Node;

    // Far above any real feed or settings file (a few levels), far below what the stack holds.
    static constexpr std::size_t kMaxDepth = 512;

    JsonValue() = default;  // absent

    // Parse a whole document. Failure gives none and, when asked, a one-line reason.
    static std::optional<JsonValue> parse(std::string_view text, std::string* error = nullptr);

    Type type() const;
    // False for missing members and for null: both mean "no value" to the game.
    bool present() const;
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const { return type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    JsonValue operator[](std::string_view key) const;  // object member (the last one if repeated)
    JsonValue operator[](std::size_t index) const;     // array item
    bool has(std::string_view key) const { return (*this)[key].present(); }
    // Members of an object or items of an array; 0 for anything else.
    std::size_t size() const;
    // Member names of an object, in document order.
    std::vector<std::string> keys() const;

    // The text form (see above). Arrays and objects give "".
    std::string text() const;
    // Typed reads; the fallback when the value is absent or of another type.
    std::string asString(std::string_view fallback = "") const;
    double asNumber(double fallback = 0) const;
    int asInt(int fallback = 0) const;  // a number, rounded toward zero
    bool asBool(bool fallback = false) const;

  private:
    JsonValue(std::shared_ptr<const Node> doc, const Node* node)
        : doc_(std::move(doc)), node_(node) {}
    std::shared_ptr<const Node> doc_;  // keeps the whole tree alive
    const Node* node_ = nullptr;
};

}  // namespace platform
