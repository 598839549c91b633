/*
 * Reads a level file, plain or compressed, into a tinyxml2 tree and answers questions about its
 * layers and attributes. load() has to succeed before the other methods have anything to find. The
 * elements and texts they hand out belong to the tree, so they must not be used after the document
 * is destroyed or loaded again.
 */
#include "tools/tlm-level/LevelDocument.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "TQGameKit/physics/TQB2SVGParser.h"
#include "engine/base/Inflater.h"
#include "engine/platform/FileUtils.h"

namespace {

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// On failure `error` holds the reason and the result is false.
bool LevelDocument::load(const std::string& path, std::string& error) {
    std::error_code ec;
    resolvedPath = path;
    // A missing "a.svgz" falls back to "a.svg" by dropping the last letter; an existing .svgz is
    // preferred. resolvedPath keeps the name actually used.
    if (!std::filesystem::is_regular_file(resolvedPath, ec) && endsWith(path, ".svgz")) {
        resolvedPath = path.substr(0, path.size() - 1);
    }
    if (!std::filesystem::is_regular_file(resolvedPath, ec)) {
        // The name as given: a directory or a device says so rather than "no such file".
        error = engine::FileUtils::whyNotARegularFile(path);
        if (error.empty()) {
            error = "no such file";
        }
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(resolvedPath, ec);
    // Checked before reading, so an oversized file is never loaded into memory.
    if (ec || size > TQB2SVGParser::kMaxDocumentBytes) {
        error = ec ? "cannot read the file" : "the file is too large to be a level";
        return false;
    }
    std::ifstream in(resolvedPath, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    // A file that cannot be opened leaves the stream with failbit set and without eofbit, which
    // ends here.
    if (!in.good() && !in.eof()) {
        error = "cannot read the file";
        return false;
    }
    // Tests resolvedPath rather than `path`, because after the fallback the file is plain SVG. The
    // size limit is passed on again, since a small compressed file can unpack to a huge one.
    if (endsWith(resolvedPath, ".svgz")) {
        std::vector<uint8_t> inflated;
        if (!engine::Inflater::inflateGzipOrZlib(
                bytes.data(), bytes.size(), TQB2SVGParser::kMaxDocumentBytes, inflated, error)) {
            error = "cannot inflate the .svgz file: " + error;
            return false;
        }
        bytes = std::move(inflated);
    }
    text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A text can parse and still contain no element, for example only a comment, so the root is
    // checked as well.
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS ||
        document.RootElement() == nullptr) {
        error = TQB2SVGParser::describeXmlError(document);
        return false;
    }
    return true;
}

std::vector<const tinyxml2::XMLElement*> LevelDocument::getTopLevelGroups() const {
    std::vector<const tinyxml2::XMLElement*> groups;
    const tinyxml2::XMLElement* root = document.RootElement();
    if (root == nullptr) {
        return groups;
    }
    for (const tinyxml2::XMLElement* child = root->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (std::string_view(child->Name()) == "g") {
            groups.push_back(child);
        }
    }
    return groups;
}

// Looks one level deep only; the result keeps document order across all layers with the prefix.
std::vector<const tinyxml2::XMLElement*> LevelDocument::getLayerChildren(
    std::string_view prefix, std::initializer_list<std::string_view> tags) const {
    std::vector<const tinyxml2::XMLElement*> children;
    for (const tinyxml2::XMLElement* layer : getTopLevelGroups()) {
        if (!startsWith(label(layer), prefix)) {
            continue;
        }
        for (const tinyxml2::XMLElement* child = layer->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            for (std::string_view tag : tags) {
                if (std::string_view(child->Name()) == tag) {
                    children.push_back(child);
                    // Adds a child once, even if a tag is listed twice.
                    break;
                }
            }
        }
    }
    return children;
}

// A missing attribute and an empty one look the same to the caller.
std::string_view LevelDocument::attribute(const tinyxml2::XMLElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

std::string LevelDocument::describe(const tinyxml2::XMLElement* element) {
    std::string text = element->Name();
    if (const char* id = element->Attribute("id")) {
        text += " id=\"";
        text += id;
        text += "\"";
    }
    return text;
}

// "gd" wins over "game_data" whenever it is present, even if empty. The result is null if the
// element has neither, so callers must test it.
const char* LevelDocument::gameData(const tinyxml2::XMLElement* element) {
    const char* text = element->Attribute("gd");
    return text != nullptr ? text : element->Attribute("game_data");
}
