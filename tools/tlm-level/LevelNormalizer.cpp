/*
 * Turns the shapes on a level drawing's physics layers into path elements and saves the result.
 * The normalize pass walks the layers and picks a rewrite by tag: turnedCircle first singles out
 * circles under a turn or mirror, PathNormalizer takes ordinary path data, and the rest is built
 * by makeEllipsePath or joined from its points. Edits go straight into the document's tree, while
 * changes and shapes left alone are reported in two separate lists. The write step comes
 * afterwards and maps the edited tree back onto the source text, printing the whole tree only when
 * that mapping fails.
 */
#include "tools/tlm-level/LevelNormalizer.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "TQGameKit/physics/TQB2SVGParser.h"
#include "TQGameKit/physics/TQLevelText.h"
#include "tools/tlm-level/PathNormalizer.h"
#include "tools/tlm-level/XmlSourceEdit.h"

namespace {

using Element = tinyxml2::XMLElement;

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

double number(const Element* element, const char* name) {
    return TQLevelText::readFloat(LevelDocument::attribute(element, name));
}

std::string num(double value) {
    return PathNormalizer::formatNumber(value);
}

// The numbers of a "points" list, separated by commas or blanks.
std::vector<double> pointList(std::string_view text) {
    // A run of separators counts as one, so "10,20 30,40" and "10, 20  30, 40" both give {10, 20,
    // 30, 40}. The numbers stay a flat list; the caller pairs them up as x and y.
    std::vector<double> values;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ',' || text[i] == ' ' || text[i] == '\t' ||
                                   text[i] == '\n' || text[i] == '\r')) {
            ++i;
        }
        size_t end = i;
        while (end < text.size() && text[end] != ',' && text[end] != ' ' && text[end] != '\t' &&
               text[end] != '\n' && text[end] != '\r') {
            ++end;
        }
        // Nothing lies between the two indices only when trailing separators ended the text, and
        // then no number is added.
        if (end > i) {
            values.push_back(TQLevelText::readFloat(text.substr(i, end - i)));
        }
        i = end;
    }
    return values;
}

// Makes `element` the Inkscape ellipse path of centre (cx, cy) and radii (rx, ry): the reader
// reads its "sodipodi:" numbers, and "d" draws it for every other program.
void makeEllipsePath(Element* element, double cx, double cy, double rx, double ry) {
    // These belong to "circle" and "ellipse" and mean nothing on a path. The caller has already
    // read them into the double arguments, so deleting them first loses nothing.
    for (const char* name : {"cx", "cy", "r", "rx", "ry"}) {
        element->DeleteAttribute(name);
    }
    element->SetName("path");
    element->SetAttribute("sodipodi:type", "arc");
    element->SetAttribute("sodipodi:cx", num(cx).c_str());
    element->SetAttribute("sodipodi:cy", num(cy).c_str());
    element->SetAttribute("sodipodi:rx", num(rx).c_str());
    element->SetAttribute("sodipodi:ry", num(ry).c_str());
    // Two half arcs are needed because an SVG arc whose start and end coincide is not drawn. For
    // centre 10,20 and both radii 5 the path starts at 15,20, goes round to 5,20 and comes back to
    // 15,20.
    const std::string radii = num(rx) + "," + num(ry);
    const std::string d = "M " + num(cx + rx) + "," + num(cy) + " A " + radii + " 0 1 1 " +
                          num(cx - rx) + "," + num(cy) + " A " + radii + " 0 1 1 " + num(cx + rx) +
                          "," + num(cy) + " Z";
    element->SetAttribute("d", d.c_str());
}

engine::AffineTransform transformOf(const Element* element) {
    engine::AffineTransform transform;
    TQB2SVGParser::parseTransform(LevelDocument::attribute(element, "transform"), transform);
    return transform;
}

// The transform that undoes the layer's, so that the element's coordinates are the document's;
// none when the layer has no transform.
void undoLayerTransform(Element* element, const Element* layer) {
    // The element's own transform is already worked into the new centre and radius, so it must be
    // replaced here; left in place it would apply a second time. The layer's transform stays, as
    // other elements of the layer depend on it, and its inverse on the element cancels it.
    const engine::AffineTransform inverse = transformOf(layer).inverse();
    if (inverse == engine::AffineTransform::identity()) {
        element->DeleteAttribute("transform");
    } else if (inverse.a == 1 && inverse.b == 0 && inverse.c == 0 && inverse.d == 1) {
        // A layer that is only moved gets the short form: under translate(10,20) the element
        // receives translate(-10,-20).
        element->SetAttribute(
            "transform", ("translate(" + num(inverse.tx) + "," + num(inverse.ty) + ")").c_str());
    } else {
        const std::string matrix = "matrix(" + num(inverse.a) + "," + num(inverse.b) + "," +
                                   num(inverse.c) + "," + num(inverse.d) + "," + num(inverse.tx) +
                                   "," + num(inverse.ty) + ")";
        element->SetAttribute("transform", matrix.c_str());
    }
}

// Makes a turned or mirrored circle the unturned Inkscape ellipse path of the circle it looks
// like.
void unturnCircle(Element* element, const Element* layer,
                  const LevelNormalizer::TurnedCircle& circle) {
    // To a ten-thousandth of a point: the single-precision turn leaves noise below that.
    const auto round = [](double value) { return std::round(value * 1e4) / 1e4; };
    // A radius that comes out as 12.0000005 is written as 12.
    const double radius = round(circle.radius);
    makeEllipsePath(element, round(circle.centre.x), round(circle.centre.y), radius, radius);
    undoLayerTransform(element, layer);
}

std::string turnText(const LevelNormalizer::TurnedCircle& circle) {
    return "circle under a rotation or mirror made the unturned circle of radius " +
           num(std::round(circle.radius * 1e4) / 1e4) + " it looks like";
}

}  // namespace

// Reads the centre and radii from whichever of the three circle forms the element has, then judges
// the combined transform rather than the element's own. A plain circle on a rotated layer
// therefore counts as turned, and one whose rotation cancels its layer's does not.
std::optional<LevelNormalizer::TurnedCircle> LevelNormalizer::turnedCircle(const Element* layer,
                                                                           const Element* element) {
    const std::string_view tag = element->Name();
    double cx = 0;
    double cy = 0;
    double rx = 0;
    double ry = 0;
    if (tag == "path" && LevelDocument::attribute(element, "sodipodi:type") == "arc") {
        cx = number(element, "sodipodi:cx");
        cy = number(element, "sodipodi:cy");
        rx = number(element, "sodipodi:rx");
        ry = number(element, "sodipodi:ry");
    } else if (tag == "circle") {
        cx = number(element, "cx");
        cy = number(element, "cy");
        rx = ry = number(element, "r");
    } else if (tag == "ellipse") {
        cx = number(element, "cx");
        cy = number(element, "cy");
        rx = number(element, "rx");
        ry = number(element, "ry");
    } else {
        return std::nullopt;
    }
    // As the reader combines them: the element's own first, then its layer's.
    const engine::AffineTransform m = transformOf(layer) * transformOf(element);
    // The lengths of the transformed x and y unit vectors. Unlike m.a and m.d they do not shrink
    // or change sign under a rotation, so they give the size that is drawn.
    const double xScale = std::hypot(m.a, m.b);
    const double yScale = std::hypot(m.c, m.d);
    // Rounding of a whole turn is no turn.
    const double tolerance = 1e-6 * std::max(xScale, yScale);
    // The signs matter as well as b and c: a half turn has b and c near 0 but a and d negative,
    // and a mirror makes one of the two negative. The tolerance grows with the scale, so a large
    // drawing is judged like a small one.
    if (std::fabs(m.b) <= tolerance && std::fabs(m.c) <= tolerance && m.a > 0 && m.d > 0) {
        return std::nullopt;
    }
    TurnedCircle circle;
    circle.matrix = m;
    // For a circle of radius 10 without scaling, a 60 degree turn gives a readRadius of 5, a
    // quarter turn about 0 and a half turn -10, while radius stays 10 in all three. Unequal radii
    // are averaged in both values: 10 and 6 give a radius of 8.
    circle.readRadius = (m.a * rx + m.d * ry) / 2;
    circle.radius = (xScale * rx + yScale * ry) / 2;
    circle.centre = m.apply(engine::Vec2(static_cast<float>(cx), static_cast<float>(cy)));
    return circle;
}

std::vector<LevelNormalizer::Change> LevelNormalizer::normalize(LevelDocument& document,
                                                                std::vector<Change>& problems) {
    std::vector<Change> changes;
    tinyxml2::XMLElement* root = document.getMutableDocument().RootElement();
    if (root == nullptr) {
        return changes;
    }
    bool madeArc = false;
    for (Element* layer = root->FirstChildElement("g"); layer != nullptr;
         layer = layer->NextSiblingElement("g")) {
        // Only groups directly under the root are looked at, and below only their direct children;
        // shapes in nested groups are not visited.
        if (!startsWith(LevelDocument::label(layer), LevelDocument::kPhysicsPrefix)) {
            continue;
        }
        for (Element* element = layer->FirstChildElement(); element != nullptr;
             element = element->NextSiblingElement()) {
            const std::string_view tag = element->Name();
            // The description and line are taken before any rewrite, since the branches below may
            // rename the element to "path" and the message should name what the designer drew.
            const std::string name = LevelDocument::describe(element);
            const int line = element->GetLineNum();
            // This test has to come first. The plain circle and ellipse branches keep the
            // element's transform, so a turned one must not reach them, and the path branch skips
            // arcs altogether. An unturned arc matches no branch and stays untouched.
            const std::optional<TurnedCircle> turned = turnedCircle(layer, element);
            if (turned) {
                unturnCircle(element, layer, *turned);
                madeArc = true;
                changes.push_back({line, name + ": " + turnText(*turned)});
            } else if (tag == "path" &&
                       LevelDocument::attribute(element, "sodipodi:type") != "arc") {
                const std::string_view d = LevelDocument::attribute(element, "d");
                std::string normal;
                std::string error;
                // On failure the element keeps its old data. Data that is already in normal form
                // compares equal and is not listed as a change.
                if (!PathNormalizer::normalize(d, normal, error)) {
                    problems.push_back({line, name + ": left as it is: " + error});
                } else if (normal != d) {
                    element->SetAttribute("d", normal.c_str());
                    changes.push_back(
                        {line, name + ": path data rewritten as absolute M, L, C, Z"});
                }
            } else if (tag == "circle") {
                const double r = number(element, "r");
                makeEllipsePath(element, number(element, "cx"), number(element, "cy"), r, r);
                madeArc = true;
                changes.push_back({line, name + ": circle made an ellipse path"});
            } else if (tag == "ellipse") {
                makeEllipsePath(element, number(element, "cx"), number(element, "cy"),
                                number(element, "rx"), number(element, "ry"));
                madeArc = true;
                changes.push_back({line, name + ": ellipse made an ellipse path"});
            } else if (tag == "polygon" || tag == "polyline" || tag == "line") {
                std::vector<double> values;
                if (tag == "line") {
                    values = {number(element, "x1"), number(element, "y1"), number(element, "x2"),
                              number(element, "y2")};
                } else {
                    values = pointList(LevelDocument::attribute(element, "points"));
                }
                // Two points take four numbers. A "line" always supplies four, so only "points"
                // lists can end up here.
                if (values.size() < 4) {
                    problems.push_back({line, name + ": left as it is: fewer than two points"});
                    continue;
                }
                std::string d;
                // Takes the numbers in pairs, so {0, 0, 10, 0, 10, 5} becomes a move to 0,0 and
                // lines to 10,0 and 10,5. An odd number at the end has no partner and is dropped.
                for (size_t i = 0; i + 1 < values.size(); i += 2) {
                    d += (i == 0 ? "M " : " L ") + num(values[i]) + "," + num(values[i + 1]);
                }
                // Only a polygon is closed; a polyline or line stays open.
                if (tag == "polygon") {
                    d += " Z";
                }
                for (const char* attribute : {"points", "x1", "y1", "x2", "y2"}) {
                    element->DeleteAttribute(attribute);
                }
                element->SetName("path");
                element->SetAttribute("d", d.c_str());
                changes.push_back({line, name + ": " + std::string(tag) + " made a path"});
            }
        }
    }
    // An attribute with an undeclared prefix is not well formed under XML namespaces, so a drawing
    // that has just gained its first "sodipodi:" attributes needs the declaration on its root.
    if (madeArc && root->Attribute("xmlns:sodipodi") == nullptr) {
        root->SetAttribute("xmlns:sodipodi", "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd");
    }
    return changes;
}

bool LevelNormalizer::write(const LevelDocument& document, const std::string& path,
                            std::string& error, std::string* notice) {
    std::string edited;
    std::string problem;
    tinyxml2::XMLPrinter printer;
    // A view into either edited or printer. Both are declared outside the branches so that they
    // outlive it until the file is written.
    std::string_view text;
    if (XmlSourceEdit::rewrite(document.getText(), document.getDocument(), edited, problem)) {
        text = edited;
    } else {
        if (notice != nullptr) {
            *notice = "the file's text could not be kept (" + problem +
                      "): it is written whole as the parser holds it";
        }
        document.getDocument().Print(&printer);
        // CStrSize counts the terminating null, which must not end up in the file.
        text = std::string_view(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
    }
    if (endsWith(path, ".svgz")) {
        gzFile out = gzopen(path.c_str(), "wb9");
        // gzwrite returns the number of uncompressed bytes it took, so the result is compared with
        // the text's size, not with the compressed size.
        const bool ok =
            out != nullptr && gzwrite(out, text.data(), static_cast<unsigned>(text.size())) ==
                                  static_cast<int>(text.size());
        // gzclose stands before the check of ok so that the file is closed even after a failed
        // write. It also flushes the last compressed data, so its own result decides success too.
        if (out == nullptr || gzclose(out) != Z_OK || !ok) {
            error = "cannot write " + path;
            return false;
        }
        return true;
    }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // As above, closing comes first and counts: buffered bytes may reach the disk only now, and a
    // full disk can show up here.
    if (std::fclose(out) != 0 || !ok) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
