// The plural rule of a translation catalogue: the C expression of its "Plural-Forms" header
// ("nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"),
// parsed once and evaluated for each count. A header that cannot be read gives the English
// rule (two forms, singular for 1), so a damaged catalogue still shows sensible words.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace platform {

class PluralRule {
  public:
    PluralRule();  // the English rule
    // Reads "nplurals=N; plural=EXPR;" (the header line's value). False leaves the English rule.
    bool parse(std::string_view header);

    int forms() const { return forms_; }
    // The index of the form for count n, always within [0, forms()).
    int formFor(unsigned long n) const;

    struct Node;

  private:
    int forms_ = 2;
    std::shared_ptr<const Node> root_;
};

}  // namespace platform
