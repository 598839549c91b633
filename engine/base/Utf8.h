#pragma once

#include <string>

namespace engine {

// UTF-8 text as code points, for the labels that lay out characters. A malformed sequence
// (stray continuation byte, truncated or overlong sequence, surrogate, value above U+10FFFF)
// becomes U+FFFD for each bad byte, so a broken text still shows where it breaks.
std::u32string utf8ToUtf32(const std::string& text);
std::string utf32ToUtf8(const std::u32string& text);

}  // namespace engine
