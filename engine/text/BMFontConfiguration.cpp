/*
 * Parses the text form of a bitmap font description into glyph rectangles, kerning pairs and page
 * picture names, and keeps parsed fonts for reuse. getCached looks a font up by full path and on a
 * miss goes through createWithFile and createWithText to parse, which splits lines with splitLine
 * and stops at the first bad one. The cache and the set of failures already logged are shared by
 * all callers until purgeCache empties both. In the text, the common line has to come before page
 * and char lines, which are checked against it.
 */
#include "engine/text/BMFontConfiguration.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// A `tag key=value ...` line: quoted values may hold spaces.
struct Line {
    std::string tag;
    std::map<std::string, std::string> values;
};

// The first word becomes the tag and the rest pairs: info face="My Font" size=32 gives tag info,
// face My Font and size 32. A quote left open runs to the end of the line, a word without "=" gets
// an empty value, and a repeated key keeps its last value.
Line splitLine(const std::string& text) {
    Line line;
    size_t i = 0;
    const size_t n = text.size();
    auto skipSpaces = [&] {
        // std::getline leaves the carriage return of a Windows line end in the text, so it counts
        // as a blank.
        while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) {
            ++i;
        }
    };
    skipSpaces();
    while (i < n && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') {
        line.tag.push_back(text[i++]);
    }
    while (true) {
        skipSpaces();
        if (i >= n) {
            break;
        }
        std::string key;
        while (i < n && text[i] != '=' && text[i] != ' ' && text[i] != '\t') {
            key.push_back(text[i++]);
        }
        std::string value;
        if (i < n && text[i] == '=') {
            ++i;
            if (i < n && text[i] == '"') {
                ++i;
                while (i < n && text[i] != '"') {
                    value.push_back(text[i++]);
                }
                if (i < n) {
                    ++i;
                }
            } else {
                while (i < n && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') {
                    value.push_back(text[i++]);
                }
            }
        }
        line.values[key] = value;
    }
    return line;
}

// The whole text has to be a decimal number: "12px" fails because `end` stops at the p. `out`
// keeps its value on failure.
bool toInt(const std::string& text, int& out) {
    if (text.empty()) {
        return false;
    }
    // strtol sets errno on overflow but does not clear it on success, so an old error would look
    // like a new one.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// The order of the pair matters: 65 then 86 and 86 then 65 are different keys. The cast must come
// before the shift, since shifting a 32-bit value by 32 is undefined.
uint64_t pairKey(char32_t first, char32_t second) {
    return (static_cast<uint64_t>(first) << 32) | second;
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::unordered_map<std::string, RefPtr<BMFontConfiguration>>& cache() {
    static std::unordered_map<std::string, RefPtr<BMFontConfiguration>> entries;
    return entries;
}

std::unordered_set<std::string>& reportedFailures() {
    static std::unordered_set<std::string> names;
    return names;
}

}  // namespace

// Page names stay as written in the text. On success the result is autoreleased, so a caller that
// keeps it needs its own reference; a failed parse releases the half-filled object and returns
// null.
BMFontConfiguration* BMFontConfiguration::createWithText(const std::string& text,
                                                         std::string& error) {
    BMFontConfiguration* config = new BMFontConfiguration();
    if (!config->parse(text, error)) {
        config->release();
        return nullptr;
    }
    config->autorelease();
    return config;
}

BMFontConfiguration* BMFontConfiguration::createWithFile(const std::string& filename,
                                                         std::string& error) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(filename);
    if (path.empty()) {
        error = "no such file";
        return nullptr;
    }
    std::string text;
    if (!files->getContents(path, text, &error)) {
        return nullptr;
    }
    BMFontConfiguration* config = createWithText(text, error);
    if (config) {
        const std::string dir = directoryOf(path);
        // A page "a.png" of "/res/fonts/a.fnt" becomes "/res/fonts/a.png"; a name starting with a
        // slash is left as it is.
        for (std::string& page : config->pages) {
            if (!page.empty() && page[0] != '/') {
                page = dir + page;
            }
        }
    }
    return config;
}

// A failure is not cached, so each call tries the file again, but its warning is logged once per
// key until purgeCache. The pointer is borrowed from the cache.
BMFontConfiguration* BMFontConfiguration::getCached(const std::string& filename) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    // An unresolved name serves as its own key, so its failure can be remembered too.
    const std::string key = path.empty() ? filename : path;
    auto found = cache().find(key);
    if (found != cache().end()) {
        return found->second.get();
    }
    std::string error;
    BMFontConfiguration* config = createWithFile(filename, error);
    if (!config) {
        if (reportedFailures().insert(key).second) {
            log(LogLevel::Warning, "engine: bitmap font '%s': %s", filename.c_str(), error.c_str());
        }
        return nullptr;
    }
    cache()[key] = config;
    return config;
}

void BMFontConfiguration::purgeCache() {
    cache().clear();
    reportedFailures().clear();
}

const BMFontGlyph* BMFontConfiguration::getGlyph(char32_t code) const {
    auto found = glyphs.find(code);
    return found == glyphs.end() ? nullptr : &found->second;
}

int BMFontConfiguration::getKerning(char32_t first, char32_t second) const {
    auto found = kernings.find(pairKey(first, second));
    return found == kernings.end() ? 0 : found->second;
}

// Writes straight into the members, so after false the object is partly filled. Lines with an
// unknown tag are skipped, and kerning lines may stand anywhere.
bool BMFontConfiguration::parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    int pageCount = -1;
    bool haveCommon = false;
    std::vector<bool> pageSeen;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    // A missing optional key leaves `out` at its default, while a present one that is no number
    // fails even if optional.
    auto number = [&](const Line& line, const char* key, int& out, bool required) {
        auto found = line.values.find(key);
        if (found == line.values.end()) {
            return !required;
        }
        return toInt(found->second, out);
    };
    while (std::getline(in, raw)) {
        ++lineNumber;
        const Line line = splitLine(raw);
        if (line.tag.empty()) {
            continue;
        }
        if (line.tag == "info") {
            auto faceValue = line.values.find("face");
            if (faceValue != line.values.end()) {
                face = faceValue->second;
            }
            if (!number(line, "size", size, false)) {
                return fail("bad size");
            }
        } else if (line.tag == "common") {
            // A second one would change the page size under the characters already checked.
            if (haveCommon) {
                return fail("common given twice");
            }
            if (!number(line, "lineHeight", lineHeight, true) ||
                !number(line, "base", base, false) || !number(line, "scaleW", scaleW, true) ||
                !number(line, "scaleH", scaleH, true) || !number(line, "pages", pageCount, true)) {
                return fail("common needs lineHeight, scaleW, scaleH and pages as numbers");
            }
            if (lineHeight <= 0 || scaleW <= 0 || scaleH <= 0) {
                return fail("lineHeight, scaleW and scaleH must be positive");
            }
            // Checked before the lists below are sized: a negative count turned into size_t would
            // ask for an enormous allocation.
            if (pageCount < 1 || pageCount > 64) {
                return fail("pages must be between 1 and 64");
            }
            pages.assign(static_cast<size_t>(pageCount), std::string());
            pageSeen.assign(static_cast<size_t>(pageCount), false);
            haveCommon = true;
        } else if (line.tag == "page") {
            if (!haveCommon) {
                return fail("page before common");
            }
            int id = -1;
            auto file = line.values.find("file");
            if (!number(line, "id", id, true) || file == line.values.end() ||
                file->second.empty()) {
                return fail("page needs an id and a file");
            }
            if (id < 0 || id >= pageCount) {
                return fail("page id " + std::to_string(id) + " outside the page count");
            }
            if (pageSeen[static_cast<size_t>(id)]) {
                return fail("page " + std::to_string(id) + " given twice");
            }
            pageSeen[static_cast<size_t>(id)] = true;
            pages[static_cast<size_t>(id)] = file->second;
        } else if (line.tag == "char") {
            if (!haveCommon) {
                return fail("char before common");
            }
            int id = -1;
            BMFontGlyph g;
            if (!number(line, "id", id, true) || !number(line, "x", g.x, true) ||
                !number(line, "y", g.y, true) || !number(line, "width", g.width, true) ||
                !number(line, "height", g.height, true) ||
                !number(line, "xoffset", g.xOffset, false) ||
                !number(line, "yoffset", g.yOffset, false) ||
                !number(line, "xadvance", g.xAdvance, true) ||
                !number(line, "page", g.page, false)) {
                return fail("char needs id, x, y, width, height and xadvance as numbers");
            }
            if (id < 0 || id > 0x10FFFF) {
                return fail("char id " + std::to_string(id) + " is not a code point");
            }
            if (g.page < 0 || g.page >= pageCount) {
                return fail("char " + std::to_string(id) + " on a page that does not exist");
            }
            // Written as a subtraction because g.x + g.width could overflow an int, while scaleW -
            // g.width cannot once both are known not to be negative. On a page 256 wide a glyph of
            // width 20 may start at 236 at most.
            if (g.x < 0 || g.y < 0 || g.width < 0 || g.height < 0 || g.x > scaleW - g.width ||
                g.y > scaleH - g.height) {
                return fail("char " + std::to_string(id) + " lies outside its page");
            }
            glyphs[static_cast<char32_t>(id)] = g;
        } else if (line.tag == "kerning") {
            int first = -1;
            int second = -1;
            int amount = 0;
            // Only the codes must not be negative, as they are cast to char32_t; the amount may
            // be, to draw a pair closer.
            if (!number(line, "first", first, true) || !number(line, "second", second, true) ||
                !number(line, "amount", amount, true) || first < 0 || second < 0) {
                return fail("kerning needs first, second and amount as numbers");
            }
            kernings[pairKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] = amount;
        } else if (line.tag == "chars" || line.tag == "kernings") {
            int count = 0;
            // Only checked to be a non-negative number; it is not compared with the lines that
            // follow.
            if (!number(line, "count", count, false) || count < 0) {
                return fail("bad count");
            }
        }
    }
    if (!haveCommon) {
        lineNumber = 0;
        return fail("no common line");
    }
    for (size_t i = 0; i < pageSeen.size(); ++i) {
        if (!pageSeen[i]) {
            lineNumber = 0;
            return fail("page " + std::to_string(i) + " has no file");
        }
    }
    return true;
}

}  // namespace engine
