/*
 * Turns a plural expression into a tree of immutable nodes and walks that tree to pick the form
 * for a count. parse() cuts the two values out of the header with valueOf, lets Reader build the
 * tree, and replaces the current rule once everything has been accepted. formFor then evaluates
 * the tree without reading the text again. Inside Reader a null NodePtr means failure and is
 * passed up to parse.
 */
#include "platform/services/plural_rule.h"

#include <cctype>
#include <charconv>
#include <string>

namespace platform {

// One node of the expression: a number, the count, or an operator over one to three operands.
struct PluralRule::Node {
    enum Kind { Number, Count, Not, Binary, Choice } kind = Number;
    unsigned long value = 0;
    std::string
        op;  // for Binary: "*", "/", "%", "+", "-", "<", ">", "<=", ">=", "==", "!=", "&&", "||"
    std::shared_ptr<const Node> a, b, c;

    // Arithmetic is unsigned, so 1 - 2 wraps to a huge value, which formFor turns into form 0.
    // Comparisons give 0 or 1, so a bare "n != 1" is itself a form index.
    unsigned long eval(unsigned long n) const {
        switch (kind) {
            case Number:
                return value;
            case Count:
                return n;
            case Not:
                return !a->eval(n);
            case Choice:
                return a->eval(n) ? b->eval(n) : c->eval(n);
            case Binary:
                break;
        }
        const unsigned long x = a->eval(n);
        if (op == "&&") return x && b->eval(n);
        if (op == "||") return x || b->eval(n);
        // Evaluated after && and || are handled, so a left side that settles the answer leaves the
        // right one unevaluated.
        const unsigned long y = b->eval(n);
        if (op == "*") return x * y;
        // Dividing by zero is undefined in C++, so / and % give 0 for it.
        if (op == "/") return y ? x / y : 0;
        if (op == "%") return y ? x % y : 0;
        if (op == "+") return x + y;
        if (op == "-") return x - y;
        if (op == "<") return x < y;
        if (op == ">") return x > y;
        if (op == "<=") return x <= y;
        if (op == ">=") return x >= y;
        if (op == "==") return x == y;
        return x != y;
    }
};

namespace {

using NodePtr = std::shared_ptr<const PluralRule::Node>;
using Node = PluralRule::Node;

// A recursive-descent reader of the C operators gettext allows, with C's precedence.
class Reader {
  public:
    explicit Reader(std::string_view s) : s_(s) {}

    // Re-entered for brackets and for both arms of "?:", so depth_ counts that nesting; the 65th
    // level fails the parse.
    NodePtr expression() {
        if (++depth_ > 64) return nullptr;  // a hostile header cannot exhaust the stack
        NodePtr out = choice();
        --depth_;
        return out;
    }
    bool atEnd() {
        skip();
        return pos_ == s_.size() || s_[pos_] == ';';
    }

  private:
    NodePtr choice() {
        NodePtr cond = binary(0);
        if (!cond || !eat("?")) return cond;
        NodePtr yes = expression();
        if (!yes || !eat(":")) return nullptr;
        // The last arm is a full expression, so chains group to the right: a ? 0 : b ? 1 : 2 reads
        // as a ? 0 : (b ? 1 : 2).
        NodePtr no = expression();
        if (!no) return nullptr;
        auto n = std::make_shared<Node>();
        n->kind = Node::Choice;
        n->a = cond, n->b = yes, n->c = no;
        return n;
    }

    // Levels from loosest to tightest; each is left-associative.
    NodePtr binary(int level) {
        static const std::vector<std::vector<std::string_view>> kLevels = {
            {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
        if (level == static_cast<int>(kLevels.size())) return unary();
        // Tighter operators are read first and become operands; the loop then folds leftwards, so
        // 9 - 3 - 2 is (9 - 3) - 2 = 4.
        NodePtr left = binary(level + 1);
        while (left) {
            std::string_view found;
            for (auto op : kLevels[level])
                if (peek(op)) {
                    found = op;
                    break;
                }
            if (found.empty()) break;
            eat(found);
            NodePtr right = binary(level + 1);
            if (!right) return nullptr;
            auto n = std::make_shared<Node>();
            n->kind = Node::Binary;
            n->op = std::string(found);
            n->a = left, n->b = right;
            left = n;
        }
        return left;
    }

    NodePtr unary() {
        if (eat("!")) {
            NodePtr inner = unary();
            if (!inner) return nullptr;
            auto n = std::make_shared<Node>();
            n->kind = Node::Not;
            n->a = inner;
            return n;
        }
        if (eat("(")) {
            NodePtr inner = expression();
            return inner && eat(")") ? inner : nullptr;
        }
        skip();
        if (pos_ < s_.size() && s_[pos_] == 'n') {
            ++pos_;
            auto n = std::make_shared<Node>();
            n->kind = Node::Count;
            return n;
        }
        unsigned long v = 0;
        // from_chars skips no blanks, hence skip() above. A minus sign, the end of the text or a
        // number too big for unsigned long fails the parse.
        auto [end, ec] = std::from_chars(s_.data() + pos_, s_.data() + s_.size(), v);
        if (ec != std::errc{}) return nullptr;
        pos_ = static_cast<size_t>(end - s_.data());
        auto n = std::make_shared<Node>();
        n->value = v;
        return n;
    }

    void skip() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    bool peek(std::string_view tok) {
        skip();
        if (s_.substr(pos_, tok.size()) != tok) return false;
        // "<" must not take the first half of "<=", nor "!" of "!=".
        if (tok.size() == 1 && pos_ + 1 < s_.size() && s_[pos_ + 1] == '=' &&
            (tok == "<" || tok == ">" || tok == "!"))
            return false;
        return true;
    }
    bool eat(std::string_view tok) {
        if (!peek(tok)) return false;
        pos_ += tok.size();
        return true;
    }

    std::string_view s_;
    size_t pos_ = 0;
    int depth_ = 0;
};

// The text after "key=" up to the next ';' (or the end).
std::string_view valueOf(std::string_view header, std::string_view key) {
    // In "nplurals=2; plural=(n != 1);" the key "plural" is first found at 1, passed over because
    // "n" precedes it, and then accepted at 12. A missing key and an empty value both give an
    // empty view.
    for (size_t from = 0;;) {
        size_t at = header.find(key, from);
        if (at == std::string_view::npos) return {};
        from = at + 1;
        // "plural" also ends "nplurals": a key starts the header or follows a separator.
        if (at > 0 && std::isalpha(static_cast<unsigned char>(header[at - 1]))) continue;
        at += key.size();
        while (at < header.size() && header[at] == ' ') ++at;
        if (at >= header.size() || header[at] != '=') continue;
        std::string_view rest = header.substr(at + 1);
        return rest.substr(0, rest.find(';'));
    }
}

}  // namespace

PluralRule::PluralRule() {
    parse("nplurals=2; plural=(n != 1);");
}

bool PluralRule::parse(std::string_view header) {
    std::string_view count = valueOf(header, "nplurals");
    std::string_view expr = valueOf(header, "plural");
    while (!count.empty() && count.front() == ' ') count.remove_prefix(1);
    int forms = 0;
    auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), forms);
    (void)end;
    if (ec != std::errc{} || forms < 1 || forms > 6 || expr.empty()) return false;
    Reader reader(expr);
    NodePtr root = reader.expression();
    if (!root || !reader.atEnd()) return false;
    // Assigned last, so a rejected header leaves forms_ and root_ as they were.
    forms_ = forms;
    root_ = std::move(root);
    return true;
}

// With the three-form rule quoted in plural_rule.h, 22 gives 1 (22 % 10 is 2 and 22 % 100 is at
// least 20), while 12 gives 2. A result outside the declared forms becomes 0.
int PluralRule::formFor(unsigned long n) const {
    const unsigned long form = root_ ? root_->eval(n) : (n != 1);
    return form < static_cast<unsigned long>(forms_) ? static_cast<int>(form) : 0;
}

}  // namespace platform
