/*
 * Reads XML property lists into Value trees and writes such trees back as XML. Text passes a UTF-8
 * check, then tinyxml2, then a recursive reader that goes by element name and gives up at the
 * first error, whose message travels up into the result. Reading from a file wraps this and puts
 * the path in front of messages; reading a dictionary also checks the root's type and logs a
 * warning on failure. The writer recurses over the Value types and escapes text to suit the
 * reader's rules on encoding and white space. The base64 functions serve data elements in both
 * directions.
 */
#include "engine/base/PropertyList.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include "engine/base/FileReadLog.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;
using tinyxml2::XMLText;

// A symbol's position is its six-bit value: the encoder indexes the table and the decoder searches
// it, so the order must not change.
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Just the four characters XML counts as white space; std::isspace would also take form feeds and
// depend on the locale.
bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// True for empty text as well, which is what lets an empty true or false element pass in
// readValue.
bool isAllSpace(std::string_view text) {
    for (char c : text) {
        if (!isXmlSpace(c)) {
            return false;
        }
    }
    return true;
}

// Length of the well-formed UTF-8 sequence at the start of `text`, or 0 when it is malformed
// (bad lead or continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short).
std::size_t utf8SequenceLength(std::string_view text) {
    // The text must not be empty, since the lead byte is read before the size is looked at.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // Bounds of the second byte. Certain lead bytes narrow them, which is enough to rule out
    // overlong forms, surrogates and too large code points: E0 80 80 fails because 80 is below A0,
    // and ED A0 80 (U+D800) because A0 is above 9F.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0;  // overlong
        } else if (lead == 0xED) {
            high = 0x9F;  // surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90;  // overlong
        } else if (lead == 0xF4) {
            high = 0x8F;  // beyond U+10FFFF
        }
    } else {
        // Reached by stray continuation bytes (80 to BF), by C0 and C1, which could start only
        // overlong forms, and by F5 and above.
        return 0;
    }
    // Must come before the reads below, which would otherwise run past the end of a sequence cut
    // short.
    if (text.size() < length) {
        return 0;
    }
    if (byte(1) < low || byte(1) > high) {
        return 0;
    }
    // From the third byte on, the plain continuation range applies whatever the lead was.
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Offset of the first malformed UTF-8 byte, or npos.
std::size_t findInvalidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = utf8SequenceLength(text.substr(i));
        if (length == 0) {
            // This is where the bad sequence starts, not the byte inside it that broke it: for
            // "ab" followed by a cut-short E2 82 the result is 2.
            return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

// Walks a tinyxml2 document and builds the Value tree; the first error stops it.
class PlistReader {
  public:
    // Accepts a document with one plist root holding exactly one value. The encoding is checked
    // first because tinyxml2 does not validate UTF-8 and would hand bad bytes on into strings.
    bool readDocument(std::string_view text, Value& out) {
        const std::size_t invalid = findInvalidUtf8(text);
        if (invalid != std::string_view::npos) {
            return fail("text is not valid UTF-8 (byte " + std::to_string(invalid) + ")");
        }
        // Entities are decoded, and spaces inside text are kept rather than collapsed, so strings
        // keep their spacing.
        XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
            return fail(std::string("not well-formed XML: ") + document.ErrorStr());
        }
        const XMLElement* root = nullptr;
        // The whole top level is walked before the root is used, so that a second element after
        // the root is reported instead of ignored.
        for (const XMLNode* node = document.FirstChild(); node != nullptr;
             node = node->NextSibling()) {
            if (node->ToDeclaration() != nullptr || node->ToComment() != nullptr ||
                node->ToUnknown() != nullptr) {
                continue;  // <?xml ...?>, comments, <!DOCTYPE ...>
            }
            const XMLElement* element = node->ToElement();
            if (element == nullptr) {
                return fail(node, "text outside the root element");
            }
            if (root != nullptr) {
                return fail(element, "more than one root element");
            }
            root = element;
        }
        if (root == nullptr) {
            return fail("no <plist> element");
        }
        if (std::strcmp(root->Name(), "plist") != 0) {
            return fail(root,
                        std::string("root element is <") + root->Name() + ">, expected <plist>");
        }
        const char* version = root->Attribute("version");
        // A missing version attribute is accepted; one that is present must be exactly 1.0.
        if (version != nullptr && std::strcmp(version, "1.0") != 0) {
            return fail(root, std::string("unsupported plist version '") + version + "'");
        }
        std::vector<const XMLElement*> children;
        if (!childElements(root, children)) {
            return false;
        }
        if (children.empty()) {
            return fail(root, "<plist> holds no value");
        }
        if (children.size() > 1) {
            return fail(children[1], "<plist> holds more than one value");
        }
        // The single value sits at depth 0; each container adds one for its children.
        return readValue(children[0], 0, out);
    }

    const std::string& getError() const { return error; }

  private:
    // Returns false so that a caller can record the message and leave in one statement.
    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }

    bool fail(const XMLNode* node, const std::string& message) {
        return fail("line " + std::to_string(node->GetLineNum()) + ": " + message);
    }

    // The element children of a container; comments are skipped, anything else is an error.
    bool childElements(const XMLElement* parent, std::vector<const XMLElement*>& out) {
        for (const XMLNode* node = parent->FirstChild(); node != nullptr;
             node = node->NextSibling()) {
            if (node->ToComment() != nullptr) {
                continue;
            }
            if (const XMLElement* element = node->ToElement()) {
                out.push_back(element);
                continue;
            }
            const XMLText* text = node->ToText();
            // Indentation between elements arrives as blank text nodes and is skipped. A CDATA
            // section is refused even when blank, since it is deliberate content rather than
            // layout.
            if (text != nullptr && !text->CData() && isAllSpace(text->Value())) {
                continue;
            }
            return fail(node, std::string("unexpected text inside <") + parent->Name() + ">");
        }
        return true;
    }

    // The character content of a leaf element (text and CDATA joined; comments skipped).
    bool textContent(const XMLElement* element, std::string& out) {
        // Pieces are appended in document order, so "ab", a comment and "cd" give "abcd". An
        // element without children yields an empty string and succeeds.
        out.clear();
        for (const XMLNode* node = element->FirstChild(); node != nullptr;
             node = node->NextSibling()) {
            if (node->ToComment() != nullptr) {
                continue;
            }
            if (const XMLText* text = node->ToText()) {
                out += text->Value();
                continue;
            }
            return fail(node, std::string("unexpected markup inside <") + element->Name() + ">");
        }
        return true;
    }

    // Picks the reading by element name, which is case-sensitive, and recurses through
    // readDictionary and readArray. The output is assigned only on success; on failure the message
    // is already set and callers just pass false up.
    bool readValue(const XMLElement* element, int depth, Value& out) {
        const std::string name = element->Name();
        if (name == "dict" || name == "array") {
            // Bounds the recursion. The outermost container has depth 0, so exactly
            // kMaxNestingDepth containers may nest; a plain value inside the innermost one is
            // still allowed, as the test covers containers alone.
            if (depth >= PropertyList::kMaxNestingDepth) {
                return fail(element, "containers nested deeper than " +
                                         std::to_string(PropertyList::kMaxNestingDepth) +
                                         " levels");
            }
            std::vector<const XMLElement*> children;
            if (!childElements(element, children)) {
                return false;
            }
            return name == "dict" ? readDictionary(children, depth, out)
                                  : readArray(children, depth, out);
        }
        if (name == "true" || name == "false") {
            std::string text;
            if (!textContent(element, text)) {
                return false;
            }
            // White space between an opening and a closing tag is tolerated; any other content is
            // an error.
            if (!isAllSpace(text)) {
                return fail(element, "<" + name + "/> must be empty");
            }
            out = Value(name == "true");
            return true;
        }
        std::string text;
        // A date is kept as its text, unchecked, and becomes an ordinary string value, so writing
        // the tree back yields a string element.
        if (name == "string" || name == "date") {
            if (!textContent(element, text)) {
                return false;
            }
            out = Value(std::move(text));
            return true;
        }
        if (name == "integer") {
            if (!textContent(element, text)) {
                return false;
            }
            auto integer = Value::parseIntegerText(text);
            if (!integer) {
                return fail(element, "bad integer '" + text + "'");
            }
            out = Value(*integer);
            return true;
        }
        if (name == "real") {
            if (!textContent(element, text)) {
                return false;
            }
            auto real = Value::parseNumberText(text);
            if (!real) {
                return fail(element, "bad real '" + text + "'");
            }
            out = Value(*real);
            return true;
        }
        if (name == "data") {
            if (!textContent(element, text)) {
                return false;
            }
            ValueData bytes;
            // The text may be wrapped and indented over several lines, because the decoder skips
            // white space.
            if (!PropertyList::decodeBase64(text, bytes)) {
                return fail(element, "bad base64 in <data>");
            }
            out = Value(std::move(bytes));
            return true;
        }
        // The keys of a dictionary are consumed by readDictionary, so this is met only for a key
        // placed in an array or directly under the root.
        if (name == "key") {
            return fail(element, "<key> outside a <dict>");
        }
        return fail(element, "unknown element <" + name + ">");
    }

    bool readDictionary(const std::vector<const XMLElement*>& children, int depth, Value& out) {
        ValueMap dictionary;
        // Children come as key, value, key, value, so the index moves in pairs and an even index
        // must be a key. With three children the third is a key at index 2, and the check on i + 1
        // reports that it has no value.
        for (std::size_t i = 0; i < children.size(); i += 2) {
            const XMLElement* keyElement = children[i];
            if (std::strcmp(keyElement->Name(), "key") != 0) {
                return fail(keyElement, std::string("expected <key> in <dict>, found <") +
                                            keyElement->Name() + ">");
            }
            std::string key;
            if (!textContent(keyElement, key)) {
                return false;
            }
            if (i + 1 >= children.size()) {
                return fail(keyElement, "key '" + key + "' has no value");
            }
            const XMLElement* valueElement = children[i + 1];
            // Two keys in a row mean the first lacks its value. Catching it here names that key,
            // where readValue would only complain of a key outside a dictionary.
            if (std::strcmp(valueElement->Name(), "key") == 0) {
                return fail(valueElement, "key '" + key + "' has no value");
            }
            // emplace would silently keep the first entry, so a repeated key is refused before its
            // value is read.
            if (dictionary.count(key) != 0) {
                return fail(keyElement, "duplicate key '" + key + "'");
            }
            Value value;
            if (!readValue(valueElement, depth + 1, value)) {
                return false;
            }
            // The key is moved only now, after the last message that quotes it.
            dictionary.emplace(std::move(key), std::move(value));
        }
        out = Value(std::move(dictionary));
        return true;
    }

    bool readArray(const std::vector<const XMLElement*>& children, int depth, Value& out) {
        ValueVector array;
        array.reserve(children.size());
        for (const XMLElement* child : children) {
            Value value;
            if (!readValue(child, depth + 1, value)) {
                return false;
            }
            // Items keep document order and may be of mixed types.
            array.push_back(std::move(value));
        }
        out = Value(std::move(array));
        return true;
    }

    // The message of the failure that stopped the reading; empty as long as nothing has failed.
    std::string error;
};

// The number is decimal: a carriage return, code 13, is written with 13 between the ampersand-hash
// and the semicolon.
void appendCharacterReference(std::string& out, unsigned char c) {
    out += "&#";
    out += std::to_string(static_cast<unsigned>(c));
    out += ';';
}

// Character content that reads back as exactly `text`: the markup characters become entities;
// carriage returns and other control characters become character references (a parser would
// otherwise normalise or refuse them); text made only of white space is written entirely as
// references, since parsers drop white-space-only content between tags.
void appendEscaped(std::string& out, std::string_view text) {
    static const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
    const bool onlySpace = !text.empty() && isAllSpace(text);
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8SequenceLength(text.substr(i));
            // A malformed byte is replaced on its own and the scan resumes at the next one, so C3
            // followed by "(" gives U+FFFD and then "(". The output thus stays valid UTF-8, which
            // readDocument insists on.
            if (length == 0) {
                out += kReplacement;
                ++i;
            } else {
                out.append(text.data() + i, length);
                i += length;
            }
            continue;
        }
        ++i;
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            // Escaping this one as well keeps the sequence "]]>" out of character content, where
            // XML forbids it.
            out += "&gt;";
        } else if (c == 0) {
            // XML allows no NUL, not even as a character reference, so it is replaced and does not
            // read back.
            out += kReplacement;
        } else if (onlySpace || c == '\r' || (c < 0x20 && c != '\t' && c != '\n')) {
            appendCharacterReference(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
}

void appendIndent(std::string& out, int depth) {
    out.append(static_cast<std::size_t>(depth), '\t');
}

void appendElement(std::string& out, const char* tag, std::string_view text, int depth) {
    appendIndent(out, depth);
    out += '<';
    out += tag;
    out += '>';
    // The text goes right between the tags on one line, because a line break or indent added here
    // would become part of the content.
    appendEscaped(out, text);
    out += "</";
    out += tag;
    out += ">\n";
}

// Emits the value with its own indent and a closing newline, and recurses into containers one
// level deeper.
void writeValue(std::string& out, const Value& value, int depth) {
    switch (value.getType()) {
        case Value::Type::Null:
            // The reader knows no element for null, so it is written as an empty string and reads
            // back as a string.
            appendElement(out, "string", "", depth);
            break;
        case Value::Type::Bool:
            appendIndent(out, depth);
            out += value.asBool() ? "<true/>\n" : "<false/>\n";
            break;
        case Value::Type::Integer:
            appendElement(out, "integer", value.asString(), depth);
            break;
        case Value::Type::Real:
            // The tag alone tells the reader the type, so a real whose text looks like a whole
            // number still reads back as a real.
            appendElement(out, "real", value.asString(), depth);
            break;
        case Value::Type::String:
            appendElement(out, "string", value.asString(), depth);
            break;
        case Value::Type::Data:
            appendElement(out, "data", PropertyList::encodeBase64(value.asData()), depth);
            break;
        case Value::Type::Array: {
            const ValueVector& array = value.asValueVector();
            appendIndent(out, depth);
            // An empty container gets the short self-closing form, which the reader turns back
            // into an empty container.
            if (array.empty()) {
                out += "<array/>\n";
                break;
            }
            out += "<array>\n";
            for (const Value& item : array) {
                writeValue(out, item, depth + 1);
            }
            appendIndent(out, depth);
            out += "</array>\n";
            break;
        }
        case Value::Type::Dictionary: {
            const ValueMap& dictionary = value.asValueMap();
            appendIndent(out, depth);
            if (dictionary.empty()) {
                out += "<dict/>\n";
                break;
            }
            out += "<dict>\n";
            for (const auto& [key, item] : dictionary) {
                // Key and value are siblings at the same depth, key first, which is the pairing
                // readDictionary expects. Entries follow the map's iteration order.
                appendElement(out, "key", key, depth + 1);
                writeValue(out, item, depth + 1);
            }
            appendIndent(out, depth);
            out += "</dict>\n";
            break;
        }
    }
}

}  // namespace

PlistResult PropertyList::parse(std::string_view text) {
    PlistResult result;
    PlistReader reader;
    if (!reader.readDocument(text, result.value)) {
        // Resets the value, so a failed parse always gives a null value beside its message.
        result.value = Value();
        result.error = reader.getError();
    }
    return result;
}

PlistResult PropertyList::readFile(const std::string& path) {
    PlistResult result;
    // Noted before the open, so a path that cannot be opened counts too.
    FileReadLog::note(path);
    // Binary mode keeps the bytes as stored, so the offset in a UTF-8 error matches the file.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        result.error = "'" + path + "': cannot open: " + std::strerror(errno);
        return result;
    }
    std::string text;
    char buffer[16384];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        text.append(buffer, count);
    }
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart. The
    // errno is saved at once, since fclose may change it.
    const bool readFailed = std::ferror(file) != 0;
    const int readErrno = errno;
    std::fclose(file);
    if (readFailed) {
        result.error = "'" + path + "': cannot read: " + std::strerror(readErrno);
        return result;
    }
    result = parse(text);
    if (!result.ok()) {
        result.error = "'" + path + "': " + result.error;
    }
    return result;
}

// Failures return an empty map, just like a file that holds an empty dictionary; the error text
// tells the two apart, and the warning is logged whether or not the caller passed a pointer.
ValueMap PropertyList::readDictionary(const std::string& path, std::string* error) {
    PlistResult result = readFile(path);
    if (result.ok() && !result.value.isDictionary()) {
        result.error = "'" + path + "': root is " + Value::getTypeName(result.value.getType()) +
                       ", expected a dictionary";
    }
    // Assigned on success too, so a message left over from an earlier call does not linger.
    if (error != nullptr) {
        *error = result.error;
    }
    if (!result.ok()) {
        log(LogLevel::Warning, "PropertyList: %s", result.error.c_str());
        return ValueMap();
    }
    return std::move(result.value).asValueMap();
}

// The DOCTYPE line is one of the nodes readDocument skips. The value is written at depth 0, level
// with the plist tags.
std::string PropertyList::toXml(const Value& value) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    writeValue(out, value, 0);
    out += "</plist>\n";
    return out;
}

std::string PropertyList::encodeBase64(const ValueData& data) {
    std::string out;
    // Four symbols for every started group of three bytes: 4 bytes give 6 / 3 * 4 = 8.
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap round for fewer than two bytes. Each
    // step packs three bytes into 24 bits and cuts them into four six-bit indices: 4D 61 6E gives
    // 19, 22, 5, 46, which is "TWFu".
    for (; i + 2 < data.size(); i += 3) {
        const unsigned triple = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += kBase64Alphabet[(triple >> 18) & 63];
        out += kBase64Alphabet[(triple >> 12) & 63];
        out += kBase64Alphabet[(triple >> 6) & 63];
        out += kBase64Alphabet[triple & 63];
    }
    // One byte left: its 8 bits fill two symbols, the second ending in four zero bits, so 4D gives
    // "TQ==". With no bytes left, neither branch runs.
    if (i + 1 == data.size()) {
        const unsigned triple = data[i] << 16;
        out += kBase64Alphabet[(triple >> 18) & 63];
        out += kBase64Alphabet[(triple >> 12) & 63];
        out += "==";
    } else if (i + 2 == data.size()) {
        // Two bytes left: 16 bits fill three symbols, the last ending in two zero bits, so 4D 61
        // gives "TWE=".
        const unsigned triple = (data[i] << 16) | (data[i + 1] << 8);
        out += kBase64Alphabet[(triple >> 18) & 63];
        out += kBase64Alphabet[(triple >> 12) & 63];
        out += kBase64Alphabet[(triple >> 6) & 63];
        out += '=';
    }
    return out;
}

// Appends bytes as it goes, so on failure the output may hold those decoded up to that point.
bool PropertyList::decodeBase64(std::string_view text, ValueData& out) {
    out.clear();
    unsigned accumulator = 0;
    int bits = 0;
    int symbols = 0;  // base64 symbols seen, padding included
    int padding = 0;
    for (char c : text) {
        if (isXmlSpace(c)) {
            continue;
        }
        if (c == '=') {
            ++padding;
            ++symbols;
            continue;
        }
        if (padding > 0) {
            return false;  // data after padding
        }
        const char* found = std::strchr(kBase64Alphabet, c);
        // strchr also matches the terminator of the alphabet, so a NUL in the text has to be ruled
        // out separately.
        if (c == '\0' || found == nullptr) {
            return false;
        }
        // At most 12 bits are pending at a time, so 24 are ample. For "TQ==" the symbols 19 and 16
        // give 4D0 in hex with 12 bits; shifting by the 4 left over yields the byte 4D, and those
        // 4 bits are dropped.
        accumulator =
            ((accumulator << 6) | static_cast<unsigned>(found - kBase64Alphabet)) & 0xFFFFFFu;
        bits += 6;
        ++symbols;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((accumulator >> bits) & 0xFF));
        }
    }
    // A lone symbol in the last group carries no whole byte; padding, when present, must fill
    // the group exactly. Unpadded input is accepted.
    const int data = symbols - padding;
    // "TQ" has two data symbols and passes unpadded, while "TQ=" fails below because its three
    // symbols do not complete a group of four.
    if (data % 4 == 1 || padding > 2) {
        return false;
    }
    if (padding > 0 && (symbols % 4 != 0 || (data % 4) + padding != 4)) {
        return false;
    }
    return true;
}

}  // namespace engine
