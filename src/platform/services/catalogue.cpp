/*
 * Turns the bytes of a .mo file into a hash map from message key to translated forms and answers
 * lookups from it. load reads the file whole and passes it to parse, where MoReader checks each
 * offset against the size before anything is read. The entry with the empty msgid becomes the
 * header, whose Plural-Forms line sets the rule that plural uses. The map owns copies of its
 * strings, so the bytes may go once parse returns.
 */
#include "platform/services/catalogue.h"

#include <cstdint>
#include <fstream>

namespace platform {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uintmax_t kMaxFile = 8u << 20;  // ours are a few tens of kilobytes

// The .mo layout: a header of 32-bit words, then two tables of (length, offset) pairs that
// point at NUL-terminated strings.
class MoReader {
  public:
    // Keeps a view, not a copy: the bytes must outlive the reader and the views that string()
    // gives out.
    explicit MoReader(std::string_view bytes) : b_(bytes) {}

    bool word(size_t at, std::uint32_t& out) const {
        // Comparing what is left avoids at + 4, which could wrap. In 10 bytes, at = 7 leaves 3 and
        // is refused.
        if (at > b_.size() || b_.size() - at < 4) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(b_.data() + at);
        out = swapped_ ? (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 |
                          std::uint32_t(p[2]) << 8 | p[3])
                       : (std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 |
                          std::uint32_t(p[1]) << 8 | p[0]);
        return true;
    }
    bool open() {
        std::uint32_t magic = 0;
        if (!word(0, magic)) return false;
        if (magic != kMagic) {
            // Words are read as little-endian at first. If the magic does not match, the same four
            // bytes are read the other way round; a match then means a big-endian file, and
            // swapped_ stays set for every later word.
            swapped_ = true;
            word(0, magic);
            if (magic != kMagic) return false;
        }
        std::uint32_t revision = 0;
        // Major revision 0 and 1 share the tables we read.
        return word(4, revision) && (revision >> 16) <= 1;
    }
    // The string of table entry i at table offset `table`.
    bool string(std::uint32_t table, std::uint32_t i, std::string_view& out) const {
        std::uint32_t length = 0, offset = 0;
        // Each pair takes 8 bytes, so entry 2 of a table at 28 has its length at 44 and its offset
        // at 48. Widening comes before the multiplication, which could overflow 32 bits.
        const size_t at = size_t(table) + size_t(i) * 8;
        if (!word(at, length) || !word(at + 4, offset)) return false;
        // In 20 bytes, offset 15 with length 4 passes, but length 5 fails because no byte is left
        // after the text.
        if (offset > b_.size() || b_.size() - offset <= length) return false;  // room for NUL
        out = b_.substr(offset, length);
        return true;
    }

  private:
    std::string_view b_;
    bool swapped_ = false;
};

// Splits at NULs: the forms of a plural entry, or msgid and msgid_plural.
std::vector<std::string> split(std::string_view s) {
    std::vector<std::string> out;
    for (size_t from = 0;;) {
        size_t nul = s.find('\0', from);
        out.emplace_back(s.substr(from, nul == std::string_view::npos ? nul : nul - from));
        if (nul == std::string_view::npos) break;
        from = nul + 1;
    }
    return out;
}

}  // namespace

// "Play" in context "menu" becomes "menu\x04Play", apart from a plain "Play". The file stores its
// msgids in this same form, so parse can use them as keys unchanged.
std::string Catalogue::key(std::string_view msgid, std::string_view context) {
    if (context.empty()) return std::string(msgid);
    std::string k(context);
    k += '\x04';
    k += msgid;
    return k;
}

bool Catalogue::load(const std::filesystem::path& file) {
    // Cleared before the first check, so a failed load does not leave the previous language's
    // entries in place.
    entries_.clear();
    header_.clear();
    rule_ = PluralRule();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFile) return false;
    std::ifstream in(file, std::ios::binary);
    std::string bytes(size, '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return false;
    return parse(bytes);
}

bool Catalogue::parse(std::string_view bytes) {
    entries_.clear();
    header_.clear();
    rule_ = PluralRule();
    MoReader mo(bytes);
    std::uint32_t count = 0, originals = 0, translations = 0;
    // The words at 8, 12 and 16 are the entry count and the offsets of the two tables. An entry
    // needs 8 bytes in each table, so a 160-byte file can hold at most 10; a larger count is
    // refused before the loop.
    if (!mo.open() || !mo.word(8, count) || !mo.word(12, originals) || !mo.word(16, translations) ||
        count > bytes.size() / 16)
        return false;
    // Collected apart and moved in at the end, so damage found halfway leaves entries_ empty.
    std::unordered_map<std::string, std::vector<std::string>> read;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view original, translated;
        if (!mo.string(originals, i, original) || !mo.string(translations, i, translated))
            return false;
        if (original.empty()) {
            header_ = std::string(translated);
            continue;
        }
        // An entry with a plural keys on its singular; the plural follows after a NUL.
        std::string_view id = original.substr(0, original.find('\0'));
        // If a msgid occurs twice, the later entry replaces the earlier one.
        read[std::string(id)] = split(translated);
    }
    entries_ = std::move(read);
    std::string forms = header("Plural-Forms");
    if (!forms.empty()) rule_.parse(forms);
    return true;
}

const std::string* Catalogue::find(std::string_view msgid, std::string_view context) const {
    auto it = entries_.find(key(msgid, context));
    // An empty translation counts as none. The pointer returned leads into entries_ and holds only
    // until the next load or parse.
    if (it == entries_.end() || it->second.empty() || it->second[0].empty()) return nullptr;
    return &it->second[0];
}

std::string Catalogue::plural(std::string_view singular, std::string_view pluralForm,
                              unsigned long n, std::string_view context) const {
    auto it = entries_.find(key(singular, context));
    if (it != entries_.end()) {
        const size_t form = static_cast<size_t>(rule_.formFor(n));
        // A form number past the list, or an empty form, falls through to the English choice: the
        // singular for 1, the plural for 0 or 5.
        if (form < it->second.size() && !it->second[form].empty()) return it->second[form];
    }
    return std::string(n == 1 ? singular : pluralForm);
}

std::vector<std::string> Catalogue::msgids() const {
    std::vector<std::string> out;
    // Keys with a context are skipped, since the joined text is not a msgid by itself.
    for (auto& [k, forms] : entries_)
        if (k.find('\x04') == std::string::npos) out.push_back(k);
    return out;
}

std::vector<std::string> Catalogue::texts() const {
    std::vector<std::string> out;
    for (auto& [k, forms] : entries_) out.insert(out.end(), forms.begin(), forms.end());
    return out;
}

std::string Catalogue::header(std::string_view field) const {
    // Header lines read "Field: value\n".
    std::string prefix = std::string(field) + ":";
    for (size_t from = 0; from < header_.size();) {
        size_t end = header_.find('\n', from);
        if (end == std::string::npos) end = header_.size();
        std::string_view line(header_.data() + from, end - from);
        // The colon is part of the comparison, so "Language" does not match a "Language-Team:"
        // line.
        if (line.substr(0, prefix.size()) == prefix) {
            line.remove_prefix(prefix.size());
            while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
            return std::string(line);
        }
        from = end + 1;
    }
    return {};
}

}  // namespace platform
