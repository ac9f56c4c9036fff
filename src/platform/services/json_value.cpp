#include "platform/services/json_value.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace platform {

struct JsonValue::Node {
    Node() = default;
    explicit Node(Type t) : type(t) {}
    Node(Node&&) = default;
    Node& operator=(Node&&) = default;
    ~Node();

    Type type = Type::Null;
    bool flag = false;
    std::string text;  // string content, or a number's token as written
    std::vector<std::pair<std::string, Node>> members;
    std::vector<Node> items;
};

// Children are moved out onto a work list before they die, so a deep tree is freed in a loop
// rather than one stack frame per level.
JsonValue::Node::~Node() {
    if (members.empty() && items.empty()) return;
    std::vector<Node> pending;
    auto takeChildren = [&pending](Node& n) {
        for (auto& m : n.members) pending.push_back(std::move(m.second));
        for (auto& i : n.items) pending.push_back(std::move(i));
        n.members.clear();
        n.items.clear();
    };
    takeChildren(*this);
    while (!pending.empty()) {
        Node last = std::move(pending.back());
        pending.pop_back();
        takeChildren(last);
    }
}

namespace {

using json = nlohmann::json;
using Node = JsonValue::Node;

// Builds our own tree from nlohmann's SAX events, because the events still carry a float's
// token text: the game shows numbers exactly as the feed wrote them.
class TreeBuilder : public nlohmann::json_sax<json> {
  public:
    explicit TreeBuilder(Node& root) : root_(root) {}

    bool null() override { return add(Node{}); }
    bool boolean(bool v) override {
        Node n(Type::Bool);
        n.flag = v;
        return add(std::move(n));
    }
    bool number_integer(number_integer_t v) override { return number(std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) override { return number(std::to_string(v)); }
    bool number_float(number_float_t, const string_t& s) override { return number(s); }
    bool string(string_t& v) override {
        Node n(Type::String);
        n.text = std::move(v);
        return add(std::move(n));
    }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(Type::Object); }
    bool key(string_t& k) override {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Type::Array); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        error_ = e.what();
        return false;
    }
    const std::string& error() const { return error_; }

  private:
    using Type = JsonValue::Type;
    bool number(std::string token) {
        Node n(Type::Number);
        n.text = std::move(token);
        return add(std::move(n));
    }
    // Adds a finished value to the open container (or makes it the root); returns a stable
    // pointer to where it now lives.
    Node* place(Node n) {
        if (stack_.empty()) {
            root_ = std::move(n);
            return &root_;
        }
        Node& parent = *stack_.back();
        if (parent.type == Type::Object) {
            parent.members.emplace_back(std::move(key_), std::move(n));
            return &parent.members.back().second;
        }
        parent.items.push_back(std::move(n));
        return &parent.items.back();
    }
    bool add(Node n) {
        place(std::move(n));
        return true;
    }
    // Children are only appended to the innermost open container, so pointers to the open
    // containers on the stack stay valid.
    bool open(Type t) {
        if (stack_.size() >= JsonValue::kMaxDepth) {
            error_ = "nested deeper than " + std::to_string(JsonValue::kMaxDepth) + " levels";
            return false;
        }
        stack_.push_back(place(Node(t)));
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    Node& root_;
    std::vector<Node*> stack_;
    std::string key_;
    std::string error_;
};

const Node* memberOf(const Node* n, std::string_view key) {
    if (!n || n->type != JsonValue::Type::Object) return nullptr;
    // A repeated key means its last value, as most JSON readers do.
    for (auto it = n->members.rbegin(); it != n->members.rend(); ++it)
        if (it->first == key) return &it->second;
    return nullptr;
}

}  // namespace

std::optional<JsonValue> JsonValue::parse(std::string_view text, std::string* error) {
    auto root = std::make_shared<Node>();
    TreeBuilder builder(*root);
    bool ok = false;
    try {
        ok = json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {  // sax_parse reports through the handler, but be sure
        if (error) *error = e.what();
        return std::nullopt;
    }
    if (!ok) {
        if (error) *error = builder.error().empty() ? "not a JSON document" : builder.error();
        return std::nullopt;
    }
    const Node* top = root.get();
    return JsonValue(std::move(root), top);
}

JsonValue::Type JsonValue::type() const {
    return node_ ? node_->type : Type::Absent;
}

bool JsonValue::present() const {
    return node_ && node_->type != Type::Null;
}

JsonValue JsonValue::operator[](std::string_view key) const {
    const Node* n = memberOf(node_, key);
    return n ? JsonValue(doc_, n) : JsonValue();
}

JsonValue JsonValue::operator[](std::size_t index) const {
    if (!node_ || node_->type != Type::Array || index >= node_->items.size()) return {};
    return JsonValue(doc_, &node_->items[index]);
}

std::size_t JsonValue::size() const {
    if (!node_) return 0;
    if (node_->type == Type::Object) return node_->members.size();
    if (node_->type == Type::Array) return node_->items.size();
    return 0;
}

std::vector<std::string> JsonValue::keys() const {
    std::vector<std::string> out;
    if (node_ && node_->type == Type::Object)
        for (auto& m : node_->members) out.push_back(m.first);
    return out;
}

std::string JsonValue::text() const {
    switch (type()) {
        case Type::String:
        case Type::Number:
            return node_->text;
        case Type::Bool:
            return node_->flag ? "True" : "False";
        default:
            return {};
    }
}

std::string JsonValue::asString(std::string_view fallback) const {
    return isString() ? node_->text : std::string(fallback);
}

double JsonValue::asNumber(double fallback) const {
    if (!isNumber()) return fallback;
    double v = 0;
    const std::string& t = node_->text;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    return ec == std::errc() ? v : fallback;
}

int JsonValue::asInt(int fallback) const {
    double v = asNumber(std::numeric_limits<double>::quiet_NaN());
    if (!std::isfinite(v) || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(v);
}

bool JsonValue::asBool(bool fallback) const {
    return isBool() ? node_->flag : fallback;
}

}  // namespace platform
