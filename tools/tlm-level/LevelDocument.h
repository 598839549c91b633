#pragma once

#include <tinyxml2.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// A level file as a document, for the level tool's own look at what the reader reads: the
// top-level layers with their labels and the shapes and images in them, by element and line.
// It reads ".svg" and gzip-compressed ".svgz" files as the game does (a ".svgz" name that does
// not exist falls back to the name without the final "z").
class LevelDocument {
  public:
    static constexpr std::string_view kPhysicsPrefix = "physics:";
    static constexpr std::string_view kGfxPrefix = "gfx:";

    // False with `error` set when the file cannot be read, inflated or parsed.
    bool load(const std::string& path, std::string& error);
    // The path that was read (after the ".svgz" fallback).
    const std::string& getPath() const { return resolvedPath; }

    const tinyxml2::XMLElement* getRoot() const { return document.RootElement(); }
    const tinyxml2::XMLDocument& getDocument() const { return document; }
    // For tools that rewrite the drawing (normalize).
    tinyxml2::XMLDocument& getMutableDocument() { return document; }
    // The document's text as read (inflated for a ".svgz"), before any change.
    const std::string& getText() const { return text; }
    // Top-level "g" elements, in order.
    std::vector<const tinyxml2::XMLElement*> getTopLevelGroups() const;
    // The direct children of the layers whose label begins with `prefix` (as the reader compares
    // it) that are elements of one of `tags`, in document order.
    std::vector<const tinyxml2::XMLElement*> getLayerChildren(
        std::string_view prefix, std::initializer_list<std::string_view> tags) const;

    // An attribute, "" when absent.
    static std::string_view attribute(const tinyxml2::XMLElement* element, const char* name);
    static std::string_view label(const tinyxml2::XMLElement* group) {
        return attribute(group, "inkscape:label");
    }
    // The element as the reader names it in its skipped items: `rect id="floor"`.
    static std::string describe(const tinyxml2::XMLElement* element);
    // The element's game data: "gd", or "game_data" when "gd" is absent; null when neither.
    static const char* gameData(const tinyxml2::XMLElement* element);

  private:
    tinyxml2::XMLDocument document;
    std::string text;
    std::string resolvedPath;
};
