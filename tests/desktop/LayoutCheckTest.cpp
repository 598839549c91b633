/*
 * Feeds hand-made label boxes to LayoutCheck::problems and compares the returned messages with the
 * expected list. The helpers build the labels, so no window or font is needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/LayoutCheck.h"

namespace {

// The default line height is large enough to pass the readability check, so a row reports only the
// fault its boxes were chosen for.
LayoutCheck::Label label(const char* text, engine::Rect box, float lineHeight = 12.0f) {
    LayoutCheck::Label l;
    l.text = text;
    l.box = box;
    l.lineHeight = lineHeight;
    return l;
}

// Works on a copy of the label and returns it; containerIsButton makes the message say button
// instead of panel.
LayoutCheck::Label inButton(LayoutCheck::Label l, engine::Rect button) {
    l.hasContainer = true;
    l.containerIsButton = true;
    l.container = button;
    return l;
}

}  // namespace

// Each layout fault of a 480 x 320 window is named once, and touching boxes are not a fault.
TEST(LayoutCheckTest, NamesEachFault) {
    const engine::Size window(480, 320);
    struct Case {
        const char* name;
        // Boxes are x, y, width, height. In the touching row, Text spans 255.5 to 280.5 and Title
        // starts at 280, so an overlap of half a point must be tolerated.
        std::vector<LayoutCheck::Label> labels;
        std::vector<std::string> expected;
    };
    const Case kCases[] = {
        {"apart", {label("Title", {100, 280, 200, 30}), label("Text", {100, 250, 200, 25})}, {}},
        {"touching",
         {label("Title", {100, 280, 200, 30}), label("Text", {100, 255.5f, 200, 25})},
         {}},
        {"text over text",
         {label("Title", {100, 270, 200, 30}), label("Text", {120, 255, 200, 25})},
         {"\"Title\" overlaps \"Text\""}},
        {"out of the window",
         {label("Wide\ntext", {-10, 100, 200, 20})},
         {"\"Wide text\" runs out of the window"}},
        {"inside its button", {inButton(label("Exit", {10, 180, 30, 10}), {5, 176, 40, 40})}, {}},
        {"out of its button",
         {inButton(label("Try again", {10, 160, 30, 20}), {5, 176, 40, 40})},
         {"\"Try again\" runs out of its button"}},
        {"out of its panel",
         {[] {
             // Spans x from 100 to 360 while its panel covers 110 to 340, so it sticks out on both
             // sides yet is reported once.
             LayoutCheck::Label l = label("Credits", {100, 100, 260, 20});
             l.hasContainer = true;
             l.container = {110, 90, 230, 50};
             return l;
         }()},
         {"\"Credits\" runs out of its panel"}},
        {"too small",
         {label("Tiny", {10, 10, 40, 6}, 6.0f)},
         {"\"Tiny\" is too small to read (lines 6.0 points high)"}},
        {"just readable", {label("Small", {10, 10, 40, 9}, LayoutCheck::kMinLineHeight)}, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Compares whole lists, so an extra, missing or reordered message fails the row.
        EXPECT_EQ(LayoutCheck::problems(c.labels, window), c.expected);
    }
}
