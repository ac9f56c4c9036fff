// The JSON reader and its text form: any bytes parse or fail with a reason, never crash,
// and every value of a parsed document can be walked and read.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/services/json_value.h"

using platform::JsonValue;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto doc = JsonValue::parse(text, &error);
    if (!doc) {
        fuzz::require(!error.empty(), "a refused document has a reason");
        return 0;
    }
    // Walk every value without recursion, as a feed reader would by hand.
    std::vector<std::pair<JsonValue, std::size_t>> todo{{*doc, 1}};
    while (!todo.empty()) {
        auto [v, depth] = todo.back();
        todo.pop_back();
        fuzz::require(depth <= JsonValue::kMaxDepth + 1, "nesting is bounded");
        (void)v.text();
        (void)v.asNumber();
        (void)v.asInt(-1);
        (void)v.asBool();
        (void)v.asString();
        if (v.isObject()) {
            auto keys = v.keys();
            fuzz::require(keys.size() == v.size(), "an object has as many keys as members");
            for (auto& k : keys) {
                fuzz::require(v[k].type() != JsonValue::Type::Absent, "a listed key is there");
                todo.push_back({v[k], depth + 1});
            }
        } else if (v.isArray()) {
            for (std::size_t i = 0; i < v.size(); ++i) todo.push_back({v[i], depth + 1});
            fuzz::require(v[v.size()].type() == JsonValue::Type::Absent, "past the end is absent");
        } else {
            fuzz::require(v.size() == 0, "a scalar has no members");
        }
    }
    return 0;
}
