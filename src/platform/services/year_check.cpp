/*
 * Judges a typed year in two steps, first its form and then its range, with a strict integer
 * parser that writes its result only on success.
 */
#include "platform/services/year_check.h"

#include <cctype>
#include <charconv>
#include <cstdint>

namespace platform {
namespace {

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The ordinary integer parse: blanks around, an optional sign, decimal digits, 32-bit range.
bool parseInt32(std::string_view text, std::int32_t& out) {
    size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b])) ++b;
    while (e > b && isSpace(text[e - 1])) --e;
    std::string_view digits = text.substr(b, e - b);
    bool negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return false;
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // Checked at each digit, so long input cannot overflow the 64-bit sum. The limit is one
        // above INT32_MAX to let -2147483648 through; the signed check below refuses the positive
        // one.
        if (value > 2147483648LL) return false;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

}  // namespace

YearAnswer checkYear(std::string_view text, int oldest, int valid) {
    std::int32_t year = 0;
    // The length counts blanks and sign too: " 199" is read as 199, while " 1990" is BadFormat.
    if (text.size() != 4 || !parseInt32(text, year)) return YearAnswer::BadFormat;
    if (year < oldest || year > valid) return YearAnswer::OutOfRange;
    return YearAnswer::Accepted;
}

}  // namespace platform
