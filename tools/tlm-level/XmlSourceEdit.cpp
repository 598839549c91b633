/*
 * Carries changes made to a parsed XML document back into its source text, touching only the
 * element names and attributes that differ. scan records the character positions of tags and
 * attributes; rewrite parses the same text again, pairs scanned, old and changed elements by their
 * index in document order, and collects replacements as edits. These are applied from the end of
 * the text to its start. Whatever no edit covers, such as comments, indentation and the choice of
 * quotes, stays as it was written.
 */
#include "tools/tlm-level/XmlSourceEdit.h"

#include <algorithm>
#include <cstring>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The length is tested first because compare throws when `at` lies beyond the end of the text.
bool startsAt(std::string_view text, size_t at, std::string_view prefix) {
    return text.size() >= at + prefix.size() && text.compare(at, prefix.size(), prefix) == 0;
}

// Returns the text's size when nothing ends the name. In "<rect/>", starting at 1, it stops at 5,
// on the slash.
size_t nameEnd(std::string_view text, size_t at) {
    while (at < text.size() && !isBlank(text[at]) && text[at] != '/' && text[at] != '>' &&
           text[at] != '=') {
        ++at;
    }
    return at;
}

// The elements of a document in the order of a depth-first walk.
void walk(const tinyxml2::XMLElement* element, std::vector<const tinyxml2::XMLElement*>& out) {
    // A parent is listed before its children and these before its next sibling, which is the order
    // of start tags in the text. scan adds elements in that same order, and rewrite relies on it
    // to pair them.
    for (; element != nullptr; element = element->NextSiblingElement()) {
        out.push_back(element);
        walk(element->FirstChildElement(), out);
    }
}

std::vector<const tinyxml2::XMLElement*> elementsOf(const tinyxml2::XMLDocument& document) {
    std::vector<const tinyxml2::XMLElement*> elements;
    walk(document.FirstChildElement(), elements);
    return elements;
}

// Replaces the characters from `begin` up to but not including `end` of the original text. Equal
// positions make an insertion, and an empty text makes a removal.
struct Edit {
    size_t begin;
    size_t end;
    std::string text;
};

}  // namespace

bool XmlSourceEdit::scan(std::string_view text, std::vector<Element>& elements,
                         std::string& error) {
    elements.clear();
    // Start tags still waiting for their end tag, innermost last. Indices are kept instead of
    // pointers because `elements` may move its contents as it grows.
    std::vector<size_t> open;
    size_t i = 0;
    // Positions are reported counting from 1. Inside a tag `i` stays on its "<" while `at` moves
    // on, so a failure points at the tag's start unless `i` is set to `at` first.
    const auto fail = [&](const char* what) {
        error = std::string(what) + " at character " + std::to_string(i + 1);
        return false;
    };
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        // These must be tested before the "<!" branch, which a comment or a CDATA section would
        // match as well. Skipping them whole keeps tags written inside them from being counted as
        // elements.
        if (startsAt(text, i, "<!--") || startsAt(text, i, "<![CDATA[") ||
            startsAt(text, i, "<?")) {
            const char* close = startsAt(text, i, "<!--") ? "-->"
                                : startsAt(text, i, "<?") ? "?>"
                                                          : "]]>";
            const size_t end = text.find(close, i + 2);
            if (end == std::string_view::npos) {
                return fail("an unclosed comment, CDATA section or instruction");
            }
            i = end + std::strlen(close);
        } else if (startsAt(text, i, "<!")) {
            // A document type, with its internal subset in brackets.
            int depth = 0;
            // A ">" inside quotes or brackets does not end the declaration. In <!DOCTYPE a
            // [<!ENTITY b "x>y">]> the first is quoted and the second stands at depth 1, so only
            // the last one closes it.
            char quote = 0;
            size_t at = i + 2;
            for (; at < text.size(); ++at) {
                const char c = text[at];
                if (quote != 0) {
                    quote = c == quote ? 0 : quote;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '[') {
                    ++depth;
                } else if (c == ']') {
                    --depth;
                } else if (c == '>' && depth <= 0) {
                    break;
                }
            }
            if (at >= text.size()) {
                return fail("an unclosed declaration");
            }
            i = at + 1;
        } else if (startsAt(text, i, "</")) {
            const size_t begin = i + 2;
            const size_t end = nameEnd(text, begin);
            // Tags must nest, so an end tag can match only the innermost open element. The empty
            // test comes first because back() needs an entry.
            if (open.empty() || elements[open.back()].name != text.substr(begin, end - begin)) {
                return fail("an end tag without its start tag");
            }
            // Kept so that a renamed element has its end tag changed along with its start tag.
            elements[open.back()].closeNameBegin = begin;
            open.pop_back();
            const size_t close = text.find('>', end);
            if (close == std::string_view::npos) {
                return fail("an unclosed end tag");
            }
            i = close + 1;
        } else {
            Element element;
            element.nameBegin = i + 1;
            size_t at = nameEnd(text, element.nameBegin);
            element.name = std::string(text.substr(element.nameBegin, at - element.nameBegin));
            // Without attributes this stays right behind the name, and new ones are inserted
            // there; otherwise it moves to the end of the last attribute.
            element.attributesEnd = at;
            if (element.name.empty()) {
                return fail("a tag without a name");
            }
            bool closed = false;
            bool empty = false;
            while (at < text.size()) {
                // An attribute's range starts at the blanks before it, so removing it leaves no
                // gap: <a x="1" y="2"/> without y becomes <a x="1"/>.
                const size_t blank = at;
                while (at < text.size() && isBlank(text[at])) {
                    ++at;
                }
                if (startsAt(text, at, "/>")) {
                    closed = empty = true;
                    at += 2;
                    break;
                }
                if (at < text.size() && text[at] == '>') {
                    closed = true;
                    ++at;
                    break;
                }
                Attribute attribute;
                attribute.begin = blank;
                const size_t nameBegin = at;
                at = nameEnd(text, at);
                attribute.name = std::string(text.substr(nameBegin, at - nameBegin));
                while (at < text.size() && isBlank(text[at])) {
                    ++at;
                }
                // A stray slash ends up here too, since nameEnd stops on it and leaves the name
                // empty. Each round of the loop therefore fails, leaves the loop or moves past a
                // quoted value.
                if (attribute.name.empty() || at >= text.size() || text[at] != '=') {
                    i = at;
                    return fail("an attribute without a value");
                }
                ++at;
                while (at < text.size() && isBlank(text[at])) {
                    ++at;
                }
                if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) {
                    i = at;
                    return fail("an attribute value without quotes");
                }
                attribute.quote = text[at];
                // The value's range leaves out the quotes, the attribute's range includes them.
                // For x="12" starting at 0, the value is 3 to 5 and the attribute ends at 6.
                attribute.valueBegin = at + 1;
                attribute.valueEnd = text.find(attribute.quote, attribute.valueBegin);
                if (attribute.valueEnd == std::string_view::npos) {
                    return fail("an unclosed attribute value");
                }
                at = attribute.valueEnd + 1;
                attribute.end = at;
                element.attributesEnd = at;
                element.attributes.push_back(std::move(attribute));
            }
            if (!closed) {
                return fail("an unclosed tag");
            }
            // An element closed by "/>" never waits for an end tag, so its closeNameBegin is not
            // set here.
            if (!empty) {
                // The size before the push below is the index this element is about to get.
                open.push_back(elements.size());
            }
            elements.push_back(std::move(element));
            i = at;
        }
    }
    if (!open.empty()) {
        error = "element '" + elements[open.back()].name + "' is not closed";
        return false;
    }
    return true;
}

// Only the quote that delimits the value is escaped: a"b becomes a&quot;b between double quotes
// and stays as it is between single ones. A newline is written as a character reference because
// XML parsers turn a raw one in an attribute into a space.
std::string XmlSourceEdit::escape(std::string_view value, char quote) {
    std::string out;
    for (char c : value) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == quote) {
            out += quote == '"' ? "&quot;" : "&apos;";
        } else if (c == '\n') {
            out += "&#10;";
        } else {
            out += c;
        }
    }
    return out;
}

// `original` has to be the text `changed` was parsed from, before its changes. On failure `out` is
// left as it was, since it is assigned only after all edits are known.
bool XmlSourceEdit::rewrite(std::string_view original, const tinyxml2::XMLDocument& changed,
                            std::string& out, std::string& error) {
    std::vector<Element> scanned;
    if (!scan(original, scanned, error)) {
        return false;
    }
    // The values as written resolve entities; compare them with what the parser made of them.
    tinyxml2::XMLDocument before;
    if (before.Parse(original.data(), original.size()) != tinyxml2::XML_SUCCESS) {
        error = "the original text does not parse";
        return false;
    }
    const std::vector<const tinyxml2::XMLElement*> old = elementsOf(before);
    const std::vector<const tinyxml2::XMLElement*> now = elementsOf(changed);
    // Pairing by index needs three lists of equal length, so renaming elements and changing
    // attributes is supported, but not a change in the number of elements.
    if (old.size() != scanned.size() || now.size() != scanned.size()) {
        error = "the document's elements were added or removed";
        return false;
    }
    std::vector<Edit> edits;
    for (size_t i = 0; i < scanned.size(); ++i) {
        const Element& source = scanned[i];
        // Confirms that the scan and the parser saw the same elements, before any position from
        // the scan is used for this one.
        if (source.name != old[i]->Name()) {
            error = "the text's elements are not the parsed document's";
            return false;
        }
        const std::string name = now[i]->Name();
        if (name != source.name) {
            edits.push_back({source.nameBegin, source.nameBegin + source.name.size(), name});
            if (source.closeNameBegin != std::string::npos) {
                edits.push_back(
                    {source.closeNameBegin, source.closeNameBegin + source.name.size(), name});
            }
        }
        for (const Attribute& attribute : source.attributes) {
            const char* value = now[i]->Attribute(attribute.name.c_str());
            const char* was = old[i]->Attribute(attribute.name.c_str());
            if (value == nullptr) {
                edits.push_back({attribute.begin, attribute.end, ""});
            } else if (was == nullptr || std::strcmp(value, was) != 0) {
                edits.push_back(
                    {attribute.valueBegin, attribute.valueEnd, escape(value, attribute.quote)});
            }
        }
        // New attributes go after the last one, laid out as it is (on a line of its own when
        // it stands on one).
        std::string separator = " ";
        if (!source.attributes.empty()) {
            const Attribute& last = source.attributes.back();
            // last.begin is where the blanks before the attribute start, so the text from there to
            // the first non-blank is the line break and indentation to repeat.
            size_t blank = last.begin;
            while (blank < original.size() && isBlank(original[blank])) {
                ++blank;
            }
            const std::string_view lead = original.substr(last.begin, blank - last.begin);
            if (lead.find('\n') != std::string_view::npos) {
                separator = std::string(lead);
            }
        }
        std::string added;
        for (const tinyxml2::XMLAttribute* attribute = now[i]->FirstAttribute();
             attribute != nullptr; attribute = attribute->Next()) {
            // Attributes the old element already had were dealt with above; the new ones keep the
            // order they have in the changed document.
            if (old[i]->Attribute(attribute->Name()) == nullptr) {
                added +=
                    separator + attribute->Name() + "=\"" + escape(attribute->Value(), '"') + "\"";
            }
        }
        if (!added.empty()) {
            edits.push_back({source.attributesEnd, source.attributesEnd, added});
        }
    }
    // From the end, so that earlier positions stay valid; an insertion at the end of a removed
    // attribute goes first.
    std::stable_sort(edits.begin(), edits.end(),
                     [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
    // Take <a x="1"/> with x removed and y="2" added. The insertion at 8 is applied first, then
    // the removal of 2 to 8, which gives <a y="2"/>.
    out.assign(original.data(), original.size());
    for (const Edit& edit : edits) {
        out.replace(edit.begin, edit.end - edit.begin, edit.text);
    }
    return true;
}
