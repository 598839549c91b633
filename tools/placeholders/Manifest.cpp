/*
 * Turns the JSON manifest text into checked lists of sheets, pictures, emitters, fonts, sounds,
 * property lists and provided files, and derives from them the files the resource tree should
 * hold. `read` loads the text and calls `parse`, which goes through the sections in a fixed order
 * because emitters refer to pictures and lists may copy the effect names. Small readers check one
 * key each, while `expandNames` lets one entry stand for a whole numbered series. Failures return
 * false with a message that names the offending entry or section. Once the sections are in,
 * `parse` calls `listFiles` on its own result to find files that are listed twice.
 */
#include "tools/placeholders/Manifest.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <vector>

#include "tools/common/FileIo.h"

namespace restools {

namespace {

using nlohmann::json;

// Errors carry the path of the entry ("sheets[2].frames[4]").
struct Context {
    std::string where;
    // Refers to the caller's string, so a Context must not outlive it.
    std::string& error;

    // Returns false so that a check can report and leave in one statement: `return c.fail(...)`.
    bool fail(const std::string& message) const {
        error = where + ": " + message;
        return false;
    }
};

// Reads a required pair; fractions are allowed, and both sides must be above 0 and at most 4096.
// The overload further down reads a single optional number within given limits.
bool readSize(const json& entry, const Context& c, const char* key, double& w, double& h) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() ||
        !(*it)[1].is_number()) {
        return c.fail(std::string("'") + key + "' must be [width, height]");
    }
    w = (*it)[0].get<double>();
    h = (*it)[1].get<double>();
    // Written as a negated "greater than" so that a NaN would be refused too.
    if (!(w > 0.0) || !(h > 0.0) || w > 4096.0 || h > 4096.0) {
        return c.fail(std::string("'") + key + "' out of range");
    }
    return true;
}

// An optional key that is absent leaves `out` as it was, so callers put the default there
// beforehand. A key that is present must hold a non-empty text even when it is optional.
bool readString(const json& entry, const Context& c, const char* key, std::string& out,
                bool required) {
    auto it = entry.find(key);
    if (it == entry.end()) {
        // `fail` returns false, so the expression is true only for an optional key.
        return !required || c.fail(std::string("'") + key + "' missing");
    }
    if (!it->is_string() || it->get<std::string>().empty()) {
        return c.fail(std::string("'") + key + "' must be a non-empty text");
    }
    out = it->get<std::string>();
    return true;
}

bool readBool(const json& entry, const Context& c, const char* key, bool& out) {
    auto it = entry.find(key);
    if (it == entry.end()) {
        return true;
    }
    if (!it->is_boolean()) {
        return c.fail(std::string("'") + key + "' must be true or false");
    }
    out = it->get<bool>();
    return true;
}

// An absent key keeps the default in `out`; `lo` and `hi` are both allowed values. A number
// written as 2.0 is refused, since the JSON library holds it as floating point.
bool readInt(const json& entry, const Context& c, const char* key, int& out, int lo, int hi) {
    auto it = entry.find(key);
    if (it == entry.end()) {
        return true;
    }
    // Compared as long long, so that a number too large for int meets the limits before the cast
    // below.
    if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi) {
        return c.fail(std::string("'") + key + "' must be a whole number from " +
                      std::to_string(lo) + " to " + std::to_string(hi));
    }
    out = static_cast<int>(it->get<long long>());
    return true;
}

// The optional single-number form: absent keeps the default, and whole numbers are accepted as
// well as fractions.
bool readSize(const json& entry, const Context& c, const char* key, float& out, float lo,
              float hi) {
    auto it = entry.find(key);
    if (it == entry.end()) {
        return true;
    }
    if (!it->is_number() || it->get<double>() < lo || it->get<double>() > hi) {
        return c.fail(std::string("'") + key + "' must be a number from " + std::to_string(lo) +
                      " to " + std::to_string(hi));
    }
    out = it->get<float>();
    return true;
}

// A printf pattern with exactly one integer conversion (%d, %i, %02d, %04d, ...).
bool checkPattern(const std::string& pattern) {
    // The pattern later reaches `snprintf` with a single int argument, so another conversion such
    // as %s, or a second %d, would read an argument that was not passed.
    int conversions = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            continue;
        }
        size_t j = i + 1;
        // "%%" prints a plain percent sign and takes no argument, so both characters are skipped:
        // "a%%_%02d" counts one conversion.
        if (j < pattern.size() && pattern[j] == '%') {
            i = j;
            continue;
        }
        if (j < pattern.size() && pattern[j] == '0') {
            ++j;
        }
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j]))) {
            ++j;
        }
        // Reached after an optional zero flag and width digits. A trailing '%', a precision or a
        // length modifier such as "%ld" ends up here and is refused.
        if (j >= pattern.size() || (pattern[j] != 'd' && pattern[j] != 'i')) {
            return false;
        }
        ++conversions;
        i = j;
    }
    return conversions == 1;
}

// The pattern must have passed `checkPattern` or been built from a prefix without '%'.
std::string format(const std::string& pattern, int n) {
    char text[256];
    std::snprintf(text, sizeof(text), pattern.c_str(), n);
    return text;
}

struct Named {
    std::string name;
    // The number put into the name, or -1 for an entry given by plain "name".
    int number;
    // Names of one pattern or prefix share a colour.
    std::string group;
};

// The names an entry stands for: "name"; "prefix" + count/numbers (animated-sprite frames);
// "pattern" + count/first/numbers. `suffix` completes a "name"-less prefix entry.
bool expandNames(const json& entry, const Context& c, bool allowPrefix, std::vector<Named>& out) {
    out.clear();
    const bool hasName = entry.contains("name");
    const bool hasPrefix = entry.contains("prefix");
    const bool hasPattern = entry.contains("pattern");
    // The sum counts how many of the three keys are present, so none and several fail alike.
    if (static_cast<int>(hasName) + static_cast<int>(hasPrefix) + static_cast<int>(hasPattern) !=
        1) {
        return c.fail(allowPrefix ? "give exactly one of 'name', 'prefix' and 'pattern'"
                                  : "give exactly one of 'name' and 'pattern'");
    }
    if (hasPrefix && !allowPrefix) {
        return c.fail("'prefix' is for sheet frames");
    }
    if (hasName) {
        std::string name;
        if (!readString(entry, c, "name", name, true)) {
            return false;
        }
        // The name is its own group, so a single picture gets a colour key of its own.
        out.push_back(Named{name, -1, name});
        return true;
    }
    std::string pattern;
    std::string text;
    if (hasPrefix) {
        if (!readString(entry, c, "prefix", text, true)) {
            return false;
        }
        // The prefix becomes a pattern, so both forms share the code below: "hero" with a count of
        // 2 gives "hero_e0000.png" and "hero_e0001.png".
        pattern = text + "_e%04d.png";
        for (char ch : text) {
            // The prefix is now part of a printf pattern, where a '%' of its own would start
            // another conversion.
            if (ch == '%') {
                return c.fail("a prefix holds no '%'");
            }
        }
    } else {
        if (!readString(entry, c, "pattern", pattern, true)) {
            return false;
        }
        if (!checkPattern(pattern)) {
            return c.fail("'pattern' needs exactly one integer conversion such as %02d");
        }
    }
    std::vector<int> numbers;
    auto it = entry.find("numbers");
    if (it != entry.end()) {
        // "numbers" is a complete list in itself and cannot be combined with a range.
        if (entry.contains("count") || entry.contains("first")) {
            return c.fail("give 'numbers' or 'count', not both");
        }
        if (!it->is_array() || it->empty()) {
            return c.fail("'numbers' must be a non-empty list");
        }
        // The order of the list is kept and repeated numbers are not refused here. For files and
        // sheet frames the resulting equal names are caught at the end of `parse`.
        for (const json& n : *it) {
            if (!n.is_number_integer() || n.get<long long>() < 0 || n.get<long long>() > 99999) {
                return c.fail("'numbers' holds whole numbers from 0 to 99999");
            }
            numbers.push_back(static_cast<int>(n.get<long long>()));
        }
    } else {
        int count = 0;
        // Numbering starts at 0 unless "first" says otherwise.
        int first = 0;
        if (!entry.contains("count")) {
            return c.fail("'count' or 'numbers' missing");
        }
        if (!readInt(entry, c, "count", count, 1, 10000) ||
            !readInt(entry, c, "first", first, 0, 99999)) {
            return false;
        }
        // A "first" of 3 with a "count" of 2 gives 3 and 4. The limits above keep the sum at
        // 109999 at most, well within int.
        for (int n = first; n < first + count; ++n) {
            numbers.push_back(n);
        }
    }
    for (int n : numbers) {
        // The pattern itself is the group, so every name made from it carries the same colour key.
        out.push_back(Named{format(pattern, n), n, pattern});
    }
    return true;
}

bool parseDraw(const json& entry, const Context& c, DrawStyle& out) {
    // The style used when the entry has no "draw". Matching is by exact text, so "Box" is an
    // unknown style.
    std::string text = "box";
    if (!readString(entry, c, "draw", text, false)) {
        return false;
    }
    static const std::pair<const char*, DrawStyle> kStyles[] = {
        {"box", DrawStyle::Box},       {"ellipse", DrawStyle::Ellipse},
        {"ring", DrawStyle::Ring},     {"glow", DrawStyle::Glow},
        {"opaque", DrawStyle::Opaque}, {"gradient", DrawStyle::Gradient},
        {"tile", DrawStyle::Tile},     {"band", DrawStyle::Band},
        {"clouds", DrawStyle::Clouds},
    };
    for (const auto& [name, style] : kStyles) {
        if (text == name) {
            out = style;
            return true;
        }
    }
    return c.fail("unknown 'draw' style '" + text + "'");
}

// The word shown on a placeholder without a number: the last word of the name that is not a
// frame counter ("tlm_ui_btn_sound_off.png" shows "off").
std::string labelOf(const std::string& name) {
    std::string base = name;
    for (const char* ext : {".pvr.ccz", ".png", ".plist"}) {
        const std::string e = ext;
        // The strict comparison keeps at least one character of the name, and the break means that
        // one extension at most is removed.
        if (base.size() > e.size() && base.compare(base.size() - e.size(), e.size(), e) == 0) {
            base.resize(base.size() - e.size());
            break;
        }
    }
    std::vector<std::string> words;
    size_t start = 0;
    // Splits at every underscore. The last pass finds no further one, takes the rest and leaves
    // the loop, so `words` holds at least one entry, though it may be an empty text.
    for (size_t cut = base.find('_');; cut = base.find('_', start)) {
        words.push_back(base.substr(start, cut == std::string::npos ? cut : cut - start));
        if (cut == std::string::npos) {
            break;
        }
        start = cut + 1;
    }
    // Six characters at most. `parsePictures` relies on this cut when it turns an all-digit label
    // into an int.
    std::string word = words.back().substr(0, 6);
    // A short last word ("on", "big") reads better with the word before it, unless that one
    // is only the name's family ("tlm_ui_btn_ok" shows "ok").
    static const std::set<std::string> kFamily = {"tlm", "tq", "ui", "btn", "pic", "tqdb"};
    // True for a word made of digits only, and also for an empty one, as after a trailing
    // underscore. Such a word is not joined with the one before it.
    const bool counter = words.back().find_first_not_of("0123456789") == std::string::npos;
    // "tlm_ui_btn_sound_off.png" ends in "off", which has three letters, and "sound" is not a
    // family word, so the label is "sound off". The earlier word is cut to 5 characters and the
    // last has 4 at most, which limits a joined label to 10.
    if (!counter && words.size() >= 2 && words.back().size() <= 4 &&
        kFamily.count(words[words.size() - 2]) == 0) {
        word = words[words.size() - 2].substr(0, 5) + " " + word;
    }
    return word;
}

// "pixels": how a .pvr.ccz is stored, the format the game loads it in; by default 16-bit RGBA
// (4 bits a channel), the game's default texture format from start-up on.
bool parsePixels(const json& entry, const Context& c, PvrPixels& out) {
    std::string text = "RGBA4444";
    if (!readString(entry, c, "pixels", text, false)) {
        return false;
    }
    static const std::pair<const char*, PvrPixels> kFormats[] = {
        {"RGBA8888", PvrPixels::Rgba8888},
        {"RGBA4444", PvrPixels::Rgba4444},
        {"RGB565", PvrPixels::Rgb565},
    };
    for (const auto& [name, pixels] : kFormats) {
        if (text == name) {
            out = pixels;
            return true;
        }
    }
    return c.fail("unknown 'pixels' format '" + text + "' (RGBA8888, RGBA4444 or RGB565)");
}

// Reads the settings an entry's names share into `base`, then appends one picture per name.
// `allowPrefix` is true for sheet frames and false for standalone pictures. It also decides
// whether "pixels" is read here, because a sheet carries one format for all its frames.
bool parsePictures(const json& entry, const Context& c, std::vector<PictureSpec>& out,
                   bool allowPrefix) {
    std::vector<Named> names;
    if (!expandNames(entry, c, allowPrefix, names)) {
        return false;
    }
    PictureSpec base;
    if (!readSize(entry, c, "size", base.width, base.height) || !parseDraw(entry, c, base.draw) ||
        (!allowPrefix && !parsePixels(entry, c, base.pixels))) {
        return false;
    }
    // These styles start out covering the picture to its edges; box, ellipse and ring keep a
    // margin.
    const bool full = base.draw == DrawStyle::Opaque || base.draw == DrawStyle::Gradient ||
                      base.draw == DrawStyle::Tile || base.draw == DrawStyle::Band ||
                      base.draw == DrawStyle::Clouds || base.draw == DrawStyle::Glow;
    // One point of margin, less on tiny pictures.
    const double insetX = full ? 0.0 : std::min(1.0, base.width / 4);
    // The margin is a quarter of the side below 4 points: a width of 2 gives an inset of 0.5 and
    // leaves an area 1 wide, while a width of 100 gives 1 and 98.
    const double insetY = full ? 0.0 : std::min(1.0, base.height / 4);
    base.areaX = insetX;
    base.areaY = insetY;
    base.areaWidth = base.width - 2 * insetX;
    base.areaHeight = base.height - 2 * insetY;
    // An explicit area replaces the margin entirely. Only its size is checked here; whether it
    // lies inside the picture is checked per name below, once the step has moved it.
    if (auto it = entry.find("area"); it != entry.end()) {
        if (!it->is_array() || it->size() != 4) {
            return c.fail("'area' must be [x, y, width, height]");
        }
        for (const json& v : *it) {
            if (!v.is_number()) {
                return c.fail("'area' must be [x, y, width, height]");
            }
        }
        base.areaX = (*it)[0].get<double>();
        base.areaY = (*it)[1].get<double>();
        base.areaWidth = (*it)[2].get<double>();
        base.areaHeight = (*it)[3].get<double>();
        if (base.areaWidth <= 0 || base.areaHeight <= 0) {
            return c.fail("'area' needs a positive size");
        }
    }
    // Without "step" the area stays in the same place for every number.
    double stepX = 0.0;
    double stepY = 0.0;
    if (auto it = entry.find("step"); it != entry.end()) {
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
            return c.fail("'step' must be [dx, dy]");
        }
        stepX = (*it)[0].get<double>();
        stepY = (*it)[1].get<double>();
    }
    for (const Named& n : names) {
        // Each picture starts from a fresh copy of `base`, so the offset comes from its own number
        // and does not add up from frame to frame.
        PictureSpec p = base;
        p.name = n.name;
        p.number = n.number;
        p.colourKey = n.group;
        p.label = labelOf(n.name);
        if (p.number < 0) {
            // A single name ending in digits ("tlm_sky_00.pvr.ccz") shows them as its number.
            const std::string word = p.label;
            // The test for an empty label matters because `find_first_not_of` finds nothing in an
            // empty text either, and `std::stoi` throws on one.
            if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos) {
                p.number = std::stoi(word);
            }
        }
        // Number 0 stays at the base position. With a step of [2, 0], number 3 is moved 6 to the
        // right, even if it is the first of its series.
        if (p.number > 0) {
            p.areaX += stepX * p.number;
            p.areaY += stepY * p.number;
        }
        // The small tolerance absorbs rounding from fractional sizes and steps, so an area that
        // ends exactly on the edge still passes.
        if (p.areaX < 0 || p.areaY < 0 || p.areaX + p.areaWidth > p.width + 1e-9 ||
            p.areaY + p.areaHeight > p.height + 1e-9) {
            return c.fail("the drawn area of '" + p.name + "' leaves the picture");
        }
        out.push_back(p);
    }
    return true;
}

// Appends to `out`, one sound per expanded name, with "loop" shared by the whole entry. Names are
// written without an extension, since `listFiles` adds ".ogg".
bool parseSounds(const json& list, const std::string& where, std::string& error,
                 std::vector<SoundSpec>& out) {
    if (!list.is_array()) {
        error = where + ": must be a list";
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Context c{where + "[" + std::to_string(i) + "]", error};
        if (!list[i].is_object()) {
            return c.fail("must be an object");
        }
        std::vector<Named> names;
        bool loop = false;
        if (!expandNames(list[i], c, false, names) || !readBool(list[i], c, "loop", loop)) {
            return false;
        }
        for (const Named& n : names) {
            if (n.name.size() > 95) {
                return c.fail("sound names are at most 95 characters");
            }
            out.push_back(SoundSpec{n.name, loop});
        }
    }
    return true;
}

// An absent key reads as an empty list, which makes most sections optional. The result is a
// reference, either into `root`, which must stay alive while it is used, or to the static empty
// list.
const json& member(const json& root, const char* key) {
    static const json kEmpty = json::array();
    auto it = root.find(key);
    return it == root.end() ? kEmpty : *it;
}

bool requireList(const json& value, const std::string& where, std::string& error) {
    if (!value.is_array()) {
        error = where + ": must be a list";
        return false;
    }
    return true;
}

}  // namespace

// Starts from an empty manifest, so nothing of an earlier one is mixed in. It stops at the first
// error and may then leave `out` partly filled, so callers should use the result only when it
// returns true.
bool Manifest::parse(const std::string& text, Manifest& out, std::string& error) {
    out = Manifest{};
    // The last argument turns exceptions off; a syntax error then gives a discarded value, tested
    // on the next line.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "manifest: not a JSON object";
        return false;
    }

    auto scalesIt = root.find("scales");
    if (scalesIt == root.end() || !scalesIt->is_object() || scalesIt->empty()) {
        error = "scales: must map directories to content scales";
        return false;
    }
    for (auto it = scalesIt->begin(); it != scalesIt->end(); ++it) {
        // The type is tested first because reading a text as a number would throw.
        if (!it.value().is_number_integer() || it.value().get<int>() < 1 ||
            it.value().get<int>() > 8) {
            error = "scales." + it.key() + ": must be a whole number from 1 to 8";
            return false;
        }
        out.scales.push_back(ScaleDir{it.key(), it.value().get<int>()});
    }
    // The JSON object yields its keys in alphabetical order; this puts the directories in order of
    // scale, the order in which `listFiles` walks them.
    std::sort(out.scales.begin(), out.scales.end(),
              [](const ScaleDir& a, const ScaleDir& b) { return a.scale < b.scale; });

    const json& sheets = member(root, "sheets");
    if (!requireList(sheets, "sheets", error)) {
        return false;
    }
    for (size_t i = 0; i < sheets.size(); ++i) {
        const Context c{"sheets[" + std::to_string(i) + "]", error};
        SheetSpec sheet;
        // The object test comes first, so `readString` runs only on an object. The line below
        // reports the other case itself and otherwise keeps the message `readString` has written.
        if (!sheets[i].is_object() || !readString(sheets[i], c, "name", sheet.name, true)) {
            return sheets[i].is_object() ? false : c.fail("must be an object");
        }
        if (!parsePixels(sheets[i], c, sheet.pixels)) {
            return false;
        }
        const json& frames = member(sheets[i], "frames");
        // A sheet without "frames" arrives here as the empty list from `member`, so it is refused
        // too.
        if (!frames.is_array() || frames.empty()) {
            return c.fail("'frames' must be a non-empty list");
        }
        for (size_t k = 0; k < frames.size(); ++k) {
            // Extends the sheet's path, so a message begins for example with
            // "sheets[2].frames[4]".
            const Context fc{c.where + ".frames[" + std::to_string(k) + "]", error};
            if (!frames[k].is_object()) {
                return fc.fail("must be an object");
            }
            if (!parsePictures(frames[k], fc, sheet.frames, true)) {
                return false;
            }
        }
        out.sheets.push_back(std::move(sheet));
    }

    const json& pictures = member(root, "pictures");
    if (!requireList(pictures, "pictures", error)) {
        return false;
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Context c{"pictures[" + std::to_string(i) + "]", error};
        if (!pictures[i].is_object()) {
            return c.fail("must be an object");
        }
        if (!parsePictures(pictures[i], c, out.pictures, false)) {
            return false;
        }
    }
    // Checked on the expanded names, so a pattern has to supply the extension as well. The size
    // tests demand at least one character before it.
    for (const PictureSpec& p : out.pictures) {
        const bool png = p.name.size() > 4 && p.name.compare(p.name.size() - 4, 4, ".png") == 0;
        const bool ccz = p.name.size() > 8 && p.name.compare(p.name.size() - 8, 8, ".pvr.ccz") == 0;
        if (!png && !ccz) {
            error = "pictures: '" + p.name + "' must end in .png or .pvr.ccz";
            return false;
        }
    }

    const json& emitters = member(root, "emitters");
    if (!requireList(emitters, "emitters", error)) {
        return false;
    }
    for (size_t i = 0; i < emitters.size(); ++i) {
        const Context c{"emitters[" + std::to_string(i) + "]", error};
        EmitterSpec e;
        if (!emitters[i].is_object()) {
            return c.fail("must be an object");
        }
        if (!readString(emitters[i], c, "name", e.name, true) ||
            !readString(emitters[i], c, "texture", e.texture, true)) {
            return false;
        }
        // The object test above must come first, because `value` throws on anything else. The
        // parameters are kept as given; only their being an object is checked.
        e.params = emitters[i].value("params", json::object());
        if (!e.params.is_object()) {
            return c.fail("'params' must be an object");
        }
        // Needs the pictures section to be parsed already. The name must match in full, extension
        // included, and frames on sheets do not count.
        if (out.findPicture(e.texture) == nullptr) {
            return c.fail("texture '" + e.texture + "' is not a picture of the manifest");
        }
        out.emitters.push_back(std::move(e));
    }

    const json& fonts = member(root, "fonts");
    if (!requireList(fonts, "fonts", error)) {
        return false;
    }
    for (size_t i = 0; i < fonts.size(); ++i) {
        const Context c{"fonts[" + std::to_string(i) + "]", error};
        FontSpec f;
        if (!fonts[i].is_object()) {
            return c.fail("must be an object");
        }
        if (!readString(fonts[i], c, "name", f.name, true) ||
            !readInt(fonts[i], c, "pointsPerPixel", f.pointsPerPixel, 1, 16) ||
            !readBool(fonts[i], c, "shadow", f.shadow) ||
            !readSize(fonts[i], c, "size", f.size, 4.0f, 200.0f) ||
            !readSize(fonts[i], c, "outline", f.outline, 0.0f, 8.0f)) {
            return false;
        }
        // These three keys are optional lists of texts and share one loop. Only alphabet names are
        // checked against known values, after the loop.
        for (const char* key : {"alphabets", "languages", "faces"}) {
            const json& list = member(fonts[i], key);
            std::vector<std::string>& target = std::string(key) == "alphabets" ? f.alphabets
                                               : std::string(key) == "faces"   ? f.faces
                                                                               : f.languages;
            for (const json& v : list) {
                if (!v.is_string()) {
                    return c.fail(std::string("'") + key + "' holds texts");
                }
                target.push_back(v.get<std::string>());
            }
        }
        for (const std::string& a : f.alphabets) {
            if (a != "ascii" && a != "latin" && a != "cyrillic") {
                return c.fail("unknown alphabet '" + a + "' (ascii, latin, cyrillic)");
            }
        }
        out.fonts.push_back(std::move(f));
    }
    // The key may be left out, but if it is present it must hold a non-empty text.
    if (root.contains("fontTexts")) {
        const Context c{"manifest", error};
        if (!readString(root, c, "fontTexts", out.fontTexts, true)) {
            return false;
        }
    }

    // Must come before the lists, which may copy the effect names.
    if (!parseSounds(member(root, "effects"), "effects", error, out.effects) ||
        !parseSounds(member(root, "music"), "music", error, out.music)) {
        return false;
    }

    const json& lists = member(root, "lists");
    if (!requireList(lists, "lists", error)) {
        return false;
    }
    for (size_t i = 0; i < lists.size(); ++i) {
        const Context c{"lists[" + std::to_string(i) + "]", error};
        ListSpec l;
        if (!lists[i].is_object() || !readString(lists[i], c, "name", l.name, true)) {
            return lists[i].is_object() ? false : c.fail("must be an object");
        }
        // If several of the three keys are present, the first in this order wins and the others
        // are ignored. Testing with `contains` first is required, because indexing a constant JSON
        // object with an absent key is undefined.
        if (lists[i].contains("contents")) {
            if (lists[i]["contents"] != "effects") {
                return c.fail("'contents' can only be \"effects\"");
            }
            // Copies the effect names in manifest order, without extension and with patterns
            // already expanded.
            l.contents = json::array();
            for (const SoundSpec& s : out.effects) {
                l.contents.push_back(s.name);
            }
        } else if (lists[i].contains("array")) {
            l.contents = lists[i]["array"];
            if (!l.contents.is_array()) {
                return c.fail("'array' must be a list");
            }
        } else if (lists[i].contains("dictionary")) {
            l.contents = lists[i]["dictionary"];
            if (!l.contents.is_object()) {
                return c.fail("'dictionary' must be an object");
            }
        } else {
            return c.fail("give 'contents', 'array' or 'dictionary'");
        }
        out.lists.push_back(std::move(l));
    }

    const json& provided = member(root, "provided");
    if (!requireList(provided, "provided", error)) {
        return false;
    }
    for (size_t i = 0; i < provided.size(); ++i) {
        const Context c{"provided[" + std::to_string(i) + "]", error};
        if (!provided[i].is_object()) {
            return c.fail("must be an object");
        }
        std::vector<Named> names;
        ProvidedSpec p;
        if (!expandNames(provided[i], c, false, names) ||
            !readString(provided[i], c, "dir", p.dir, true) ||
            !readBool(provided[i], c, "pending", p.pending)) {
            return false;
        }
        // One `p` is reused: only the name changes, while the directory and the pending flag are
        // the same for all names of the entry.
        for (const Named& n : names) {
            p.name = n.name;
            out.provided.push_back(p);
        }
    }

    // Every file once; every frame name once over all sheets (the frame cache keeps the first).
    std::set<std::string> files;
    // Works on derived names, so it also finds clashes between sections: a font "title" and a
    // picture "title.png" in one scale directory, or an effect and a music track of the same name.
    for (const RootEntry& e : out.listFiles()) {
        if (!files.insert(e.dir + "/" + e.name).second) {
            error = "manifest: '" + e.dir + "/" + e.name + "' is listed twice";
            return false;
        }
    }
    // Kept apart from the file names, so a frame may have the same name as a standalone picture.
    std::set<std::string> frameNames;
    for (const SheetSpec& s : out.sheets) {
        for (const PictureSpec& f : s.frames) {
            if (!frameNames.insert(f.name).second) {
                error = "sheets: frame '" + f.name + "' is on two sheets (or twice on one)";
                return false;
            }
        }
    }
    return true;
}

// A parse error gets the path put in front, while a read error is passed on as `FileIo` gave it.
// If reading fails, `out` is not touched.
bool Manifest::read(const std::string& path, Manifest& out, std::string& error) {
    std::string text;
    if (!FileIo::readText(path, text, error)) {
        return false;
    }
    if (!parse(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Sheets, pictures and fonts are repeated for each scale directory, everything else appears once.
// Two scales with one sheet, three pictures and one font give 2 * (2 + 3 + 2) = 14 entries, as a
// sheet and a font are two files each. `parse` relies on this list for its duplicate check, so a
// new kind of file has to be added here to be covered.
std::vector<RootEntry> Manifest::listFiles() const {
    using Kind = RootEntry::Kind;
    std::vector<RootEntry> out;
    for (const ScaleDir& s : scales) {
        for (const SheetSpec& sheet : sheets) {
            out.push_back(RootEntry{Kind::SheetList, s.dir, sheet.name + ".plist"});
            out.push_back(RootEntry{Kind::SheetTexture, s.dir, sheet.name + ".pvr.ccz"});
        }
        for (const PictureSpec& p : pictures) {
            out.push_back(RootEntry{Kind::Picture, s.dir, p.name});
        }
        for (const FontSpec& f : fonts) {
            out.push_back(RootEntry{Kind::FontDescription, s.dir, f.name + ".fnt"});
            out.push_back(RootEntry{Kind::FontPage, s.dir, f.name + ".png"});
        }
    }
    for (const EmitterSpec& e : emitters) {
        out.push_back(RootEntry{Kind::Emitter, kCommonDir, e.name});
    }
    for (const SoundSpec& s : effects) {
        out.push_back(RootEntry{Kind::Effect, kSoundDir, s.name + ".ogg"});
    }
    for (const SoundSpec& s : music) {
        out.push_back(RootEntry{Kind::Music, kSoundDir, s.name + ".ogg"});
    }
    for (const ListSpec& l : lists) {
        out.push_back(RootEntry{Kind::List, kCommonDir, l.name});
    }
    for (const ProvidedSpec& p : provided) {
        // Provided files name their own directory, and this is the one kind that passes on a
        // pending flag.
        out.push_back(RootEntry{Kind::Provided, p.dir, p.name, p.pending});
    }
    return out;
}

// Compares whole names one by one and returns null when none matches. The pointer leads into
// `pictures`, so it is valid only until that vector changes.
const PictureSpec* Manifest::findPicture(const std::string& name) const {
    for (const PictureSpec& p : pictures) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

}  // namespace restools
