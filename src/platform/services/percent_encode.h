// Percent-encoding for addresses: every byte but the ASCII letters and digits and the ones named
// in `keep` becomes %XX (upper-case hex), a space included (so it reads %20, never "+"). The
// callers differ only in what they keep: a query value the unreserved "-._~", a file address
// also "/", the support mail's subject and body "-._*".
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string percentEncode(std::string_view text, std::string_view keep);

}  // namespace platform
