#pragma once

#include <tinyxml2.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Writes the changes made to a parsed XML document back into the text it was parsed from, and
// only them: renamed elements, and attributes set, changed or removed, each rewritten in place.
// Everything else (blanks, line breaks, attribute order, quotes, entities, comments) stays byte
// for byte, so a level rewritten by a tool differs from its drawing only where it was changed.
// Elements are neither added nor removed by the tools that use it.
class XmlSourceEdit {
  public:
    // Where one start tag and its attributes are in the text.
    struct Attribute {
        std::string name;
        // From the blank before the name to just past the closing quote.
        size_t begin = 0;
        size_t end = 0;
        // The value between the quotes, as written (entities not resolved).
        size_t valueBegin = 0;
        size_t valueEnd = 0;
        char quote = '"';
    };
    struct Element {
        std::string name;
        size_t nameBegin = 0;
        // Just past the last attribute (or the name): where a new attribute goes.
        size_t attributesEnd = 0;
        // The name in the end tag; npos for an empty-element tag.
        size_t closeNameBegin = std::string::npos;
        std::vector<Attribute> attributes;
    };

    // The start tags of `text` in document order (the order of a depth-first walk of the
    // elements). False with `error` set when the text is not well-formed enough to map.
    static bool scan(std::string_view text, std::vector<Element>& elements, std::string& error);

    // `original` rewritten so that its elements carry the names and attributes of `changed`, a
    // document parsed from `original` and then edited. False with `error` set when `changed`
    // does not have the elements of `original` (they were added, removed or moved).
    static bool rewrite(std::string_view original, const tinyxml2::XMLDocument& changed,
                        std::string& out, std::string& error);

    // `value` written for an attribute quoted with `quote`.
    static std::string escape(std::string_view value, char quote);
};
