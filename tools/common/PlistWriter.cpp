/*
 * Writes a JSON value as property list text by walking it recursively and appending to one string.
 * toXml supplies the header and the closing tag, write emits one element per value, and escape and
 * realText prepare text and fractional numbers for it.
 */
#include "tools/common/PlistWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace restools {

namespace {

// Works byte by byte on the input, so the ampersand of an entity just written is not escaped
// again. Bytes of multi-byte UTF-8 characters match no case and pass through unchanged.
std::string escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The shortest text that reads back to the same double.
std::string realText(double v) {
    // Infinities and NaN are written as 0.
    if (!std::isfinite(v)) {
        return "0";
    }
    char text[40];
    // Whole values get plain digits. The loop below would turn 100 into "1e+02", because one digit
    // is enough to read it back.
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        std::snprintf(text, sizeof(text), "%.0f", v);
        return text;
    }
    // Digits are added until the text reads back as the same value: 1.25 fails with one and two
    // digits and stops at three. Seventeen are enough for any finite double, so the loop always
    // ends with a usable text.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof(text), "%.*g", precision, v);
        if (std::strtod(text, nullptr) == v) {
            break;
        }
    }
    return text;
}

// Appends the element for value, indented by depth tabs and ended with a newline. Children are
// written one level deeper.
void write(const nlohmann::json& value, int depth, std::string& out) {
    const std::string indent(static_cast<size_t>(depth), '\t');
    switch (value.type()) {
        case nlohmann::json::value_t::object: {
            if (value.empty()) {
                out += indent + "<dict/>\n";
                return;
            }
            out += indent + "<dict>\n";
            // nlohmann::json keeps keys sorted; an ordered_json input is sorted here too.
            std::map<std::string, const nlohmann::json*> sorted;
            for (auto it = value.begin(); it != value.end(); ++it) {
                // Only pointers are collected, so nested values are not copied. They stay valid
                // because value is not changed during the call.
                sorted[it.key()] = &it.value();
            }
            for (const auto& [key, item] : sorted) {
                out += indent + "\t<key>" + escape(key) + "</key>\n";
                write(*item, depth + 1, out);
            }
            out += indent + "</dict>\n";
            return;
        }
        case nlohmann::json::value_t::array:
            if (value.empty()) {
                out += indent + "<array/>\n";
                return;
            }
            out += indent + "<array>\n";
            for (const nlohmann::json& item : value) {
                write(item, depth + 1, out);
            }
            out += indent + "</array>\n";
            return;
        case nlohmann::json::value_t::boolean:
            out += indent + (value.get<bool>() ? "<true/>\n" : "<false/>\n");
            return;
        case nlohmann::json::value_t::number_integer:
            out += indent + "<integer>" + std::to_string(value.get<int64_t>()) + "</integer>\n";
            return;
        // Kept apart from the signed case so that values above the int64_t maximum keep their
        // digits.
        case nlohmann::json::value_t::number_unsigned:
            out += indent + "<integer>" + std::to_string(value.get<uint64_t>()) + "</integer>\n";
            return;
        // The JSON type decides the tag, not the value: 2.0 is written as <real>2</real>.
        case nlohmann::json::value_t::number_float:
            out += indent + "<real>" + realText(value.get<double>()) + "</real>\n";
            return;
        case nlohmann::json::value_t::string:
            out += indent + "<string>" + escape(value.get<std::string>()) + "</string>\n";
            return;
        // Binary values end here along with null, and their bytes are not written.
        default:
            out += indent + "<string></string>\n";
            return;
    }
}

}  // namespace

std::string PlistWriter::toXml(const nlohmann::json& value) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    write(value, 0, out);
    out += "</plist>\n";
    return out;
}

}  // namespace restools
