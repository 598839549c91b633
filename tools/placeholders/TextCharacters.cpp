/*
 * Gathers the characters that a localisation property list uses, split by language column.
 * readLocalisation loads the file and passes its text to parseLocalisation, which walks the root
 * dictionary twice: once to learn the column names, then again to sort the strings of each array
 * into the set of one language or the shared "*" set.
 */
#include "tools/placeholders/TextCharacters.h"

#include <tinyxml2.h>

#include <cstring>
#include <vector>

#include "tools/common/FileIo.h"
#include "tools/common/PixelFont.h"

namespace restools {

namespace {

using tinyxml2::XMLElement;

void addText(const char* text, std::set<char32_t>& out) {
    if (text == nullptr) {
        return;
    }
    for (char32_t c : PixelFont::fromUtf8(text)) {
        // Control characters such as the line break (0x0A) need no glyph, so they stay out of the
        // set.
        if (c >= 0x20 && c != 0x7F) {
            out.insert(c);
        }
    }
}

// The pointers belong to the XML document and are valid only while it lives. An empty <string/>
// still yields an entry, because a string's position decides its language column.
std::vector<const char*> strings(const XMLElement* array) {
    std::vector<const char*> out;
    for (const XMLElement* s = array->FirstChildElement(); s != nullptr;
         s = s->NextSiblingElement()) {
        if (std::strcmp(s->Name(), "string") == 0) {
            out.push_back(s->GetText() != nullptr ? s->GetText() : "");
        }
    }
    return out;
}

void addArray(const XMLElement* array, const std::vector<std::string>& langs,
              TextCharacters::ByLanguage& out) {
    const std::vector<const char*> texts = strings(array);
    // With three languages, an array of three strings goes one to each column, while an array of
    // one or two goes to "*" as a whole. A lone string is shared even when there is only one
    // language.
    if (texts.size() == langs.size() && texts.size() > 1) {
        for (size_t i = 0; i < texts.size(); ++i) {
            addText(texts[i], out[langs[i]]);
        }
    } else {
        for (const char* t : texts) {
            addText(t, out["*"]);
        }
    }
}

}  // namespace

bool TextCharacters::parseLocalisation(const std::string& xml, ByLanguage& out,
                                       std::string& error) {
    out.clear();
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("not XML: ") + (doc.ErrorStr() != nullptr ? doc.ErrorStr() : "");
        return false;
    }
    const XMLElement* plist = doc.FirstChildElement("plist");
    const XMLElement* dict = plist != nullptr ? plist->FirstChildElement("dict") : nullptr;
    if (dict == nullptr) {
        error = "no <plist><dict> at the root";
        return false;
    }
    // The column names are needed before any other array can be judged, so they get a pass of
    // their own and "langs" may stand anywhere in the dictionary.
    std::vector<std::string> langs;
    for (const XMLElement* key = dict->FirstChildElement("key"); key != nullptr;
         key = key->NextSiblingElement("key")) {
        const XMLElement* value = key->NextSiblingElement();
        if (key->GetText() != nullptr && std::strcmp(key->GetText(), "langs") == 0 &&
            value != nullptr && std::strcmp(value->Name(), "array") == 0) {
            for (const char* code : strings(value)) {
                langs.push_back(code);
            }
        }
    }
    if (langs.empty()) {
        error = "no \"langs\" array";
        return false;
    }
    // Indexing creates the entry, so a language without any text of its own still appears in the
    // result, with an empty set.
    out["*"];
    for (const std::string& l : langs) {
        out[l];
    }
    for (const XMLElement* key = dict->FirstChildElement("key"); key != nullptr;
         key = key->NextSiblingElement("key")) {
        const XMLElement* value = key->NextSiblingElement();
        const char* name = key->GetText();
        if (value == nullptr || name == nullptr || std::strcmp(name, "langs") == 0) {
            continue;
        }
        if (std::strcmp(value->Name(), "array") == 0) {
            // Handled apart from addArray, which would split the lines over the columns if their
            // number happened to equal the number of languages.
            if (std::strcmp(name, "10002") == 0) {
                // The credits lines, shown in every language.
                for (const char* t : strings(value)) {
                    addText(t, out["*"]);
                }
            } else {
                addArray(value, langs, out);
            }
        } else if (std::strcmp(value->Name(), "dict") == 0) {
            for (const XMLElement* inner = value->FirstChildElement("array"); inner != nullptr;
                 inner = inner->NextSiblingElement("array")) {
                addArray(inner, langs, out);
            }
        }
    }
    return true;
}

bool TextCharacters::readLocalisation(const std::string& path, ByLanguage& out,
                                      std::string& error) {
    std::string xml;
    if (!FileIo::readText(path, xml, error)) {
        return false;
    }
    if (!parseLocalisation(xml, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace restools
