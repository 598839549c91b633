// Changes to a parsed document written back into its text: only the changed names and attributes
// are rewritten, everything else stays byte for byte.

#include "tools/tlm-level/XmlSourceEdit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Finds an element by its id, depth first in document order: an element is tested before its
// children, and its children before its next sibling. The first match wins, and the result is null
// if there is none.
tinyxml2::XMLElement* byId(tinyxml2::XMLDocument& document, const char* id) {
    // The search calls itself, which a lambda held in an auto variable can't do by its own name,
    // hence the std::function. Capturing by reference is enough because it runs only while this
    // function does.
    std::function<tinyxml2::XMLElement*(tinyxml2::XMLElement*)> find =
        [&](tinyxml2::XMLElement* element) -> tinyxml2::XMLElement* {
        for (; element != nullptr; element = element->NextSiblingElement()) {
            const char* value = element->Attribute("id");
            // Attribute gives null for an element without an id, and a std::string can't be made
            // from null, so the order of the two tests matters.
            if (value != nullptr && std::string(value) == id) {
                return element;
            }
            // For an element without children the call gets null, its loop doesn't run and it
            // returns null, which ends the recursion and lets the search go on to the next
            // sibling.
            if (tinyxml2::XMLElement* inner = find(element->FirstChildElement())) {
                return inner;
            }
        }
        return nullptr;
    };
    return find(document.FirstChildElement());
}

// Each case parses its text, changes the one element with the id "e" in the tree and compares the
// whole rewritten text. A change of a single blank or quote anywhere else therefore fails too.
TEST(XmlSourceEditTest, RewritesOnlyWhatChanged) {
    struct Case {
        const char* name;
        const char* text;
        // Works on the parsed tree only. The text isn't touched, so rewrite has to find out by
        // itself what differs between the two.
        std::function<void(tinyxml2::XMLElement&)> change;
        const char* expected;
    };
    // The blank in front of an attribute belongs to it. Removing y takes the line break and five
    // spaces before it but leaves the space before "/>", and adding z after an x on its own line
    // repeats that line break and indent.
    const Case kCases[] = {
        {"a changed value keeps its quotes and its neighbours",
         "<svg><a id='e' x='1'   y=\"2\"/></svg>",
         [](tinyxml2::XMLElement& e) { e.SetAttribute("x", "3"); },
         "<svg><a id='e' x='3'   y=\"2\"/></svg>"},
        {"a removed attribute takes its blank with it",
         "<svg>\n  <a id=\"e\"  x=\"1\"\n     y=\"2\" />\n</svg>",
         [](tinyxml2::XMLElement& e) { e.DeleteAttribute("y"); },
         "<svg>\n  <a id=\"e\"  x=\"1\" />\n</svg>"},
        {"a new attribute takes the layout of the last one, on its own line",
         "<svg>\n  <a\n     id=\"e\"\n     x=\"1\"/>\n</svg>",
         [](tinyxml2::XMLElement& e) { e.SetAttribute("z", "3"); },
         "<svg>\n  <a\n     id=\"e\"\n     x=\"1\"\n     z=\"3\"/>\n</svg>"},
        {"a new attribute on one line", "<svg><a id=\"e\">text</a></svg>",
         [](tinyxml2::XMLElement& e) { e.SetAttribute("z", "a<b"); },
         "<svg><a id=\"e\" z=\"a&lt;b\">text</a></svg>"},
        {"a renamed element is renamed in its end tag too",
         "<svg><circle id=\"e\" r=\"1\"><title>t</title></circle></svg>",
         [](tinyxml2::XMLElement& e) { e.SetName("path"); },
         "<svg><path id=\"e\" r=\"1\"><title>t</title></path></svg>"},
        {"entities of an unchanged value stay as written",
         "<svg><a id=\"e\" t=\"a &amp; b &#65;\" u=\"1\"/></svg>",
         [](tinyxml2::XMLElement& e) { e.SetAttribute("u", "2"); },
         "<svg><a id=\"e\" t=\"a &amp; b &#65;\" u=\"2\"/></svg>"},
        {"a quote in a new value is escaped for the value's quotes",
         "<svg><a id=\"e\" t='x' u=\"y\"/></svg>",
         [](tinyxml2::XMLElement& e) {
             // Which character is escaped depends on the quotes already in the text: t stands in
             // single quotes, so its apostrophe would end the value early, while u stands in
             // double quotes and needs the same for its inner ones.
             e.SetAttribute("t", "it's");
             e.SetAttribute("u", "say \"hi\"");
         },
         "<svg><a id=\"e\" t='it&apos;s' u=\"say &quot;hi&quot;\"/></svg>"},
        {"comments, CDATA, the declaration and the document type are no elements",
         "<?xml version='1.0'?>\n<!DOCTYPE svg [ <!ENTITY x \"y\"> ]>\n<!-- <a id=\"e\"/> -->"
         "<svg><![CDATA[<a id=\"e\">]]><a id=\"e\" x=\"1\"/></svg>",
         [](tinyxml2::XMLElement& e) { e.SetAttribute("x", "2"); },
         "<?xml version='1.0'?>\n<!DOCTYPE svg [ <!ENTITY x \"y\"> ]>\n<!-- <a id=\"e\"/> -->"
         "<svg><![CDATA[<a id=\"e\">]]><a id=\"e\" x=\"2\"/></svg>"},
        {"nothing changed, nothing rewritten", "<svg  a = \"1\" >\t<a id='e'/>\r\n</svg>",
         [](tinyxml2::XMLElement&) {}, "<svg  a = \"1\" >\t<a id='e'/>\r\n</svg>"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        tinyxml2::XMLDocument document;
        // Parse works on its own copy of the text, so c.text is still the unchanged original when
        // it is handed to rewrite below.
        ASSERT_EQ(document.Parse(c.text), tinyxml2::XML_SUCCESS);
        tinyxml2::XMLElement* element = byId(document, "e");
        ASSERT_NE(element, nullptr);
        c.change(*element);
        std::string out;
        std::string error;
        // The original text and the changed tree go in together: the text supplies every byte that
        // stays, the tree the new names and values.
        ASSERT_TRUE(XmlSourceEdit::rewrite(c.text, document, out, error)) << error;
        EXPECT_EQ(out, c.expected);
    }
}

// The rewriter handles changed names and attributes, not a changed set of elements. It must report
// failure when tree and text no longer match, and so must the scan of a text that isn't well
// formed.
TEST(XmlSourceEditTest, RefusesADocumentWhoseElementsAreNotTheText) {
    const char* text = "<svg><a/><b/></svg>";
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(text), tinyxml2::XML_SUCCESS);
    // The tree now has one element fewer than the text, which still holds <b/>.
    document.RootElement()->DeleteChild(document.RootElement()->FirstChildElement("b"));
    std::string out;
    std::string error;
    EXPECT_FALSE(XmlSourceEdit::rewrite(text, document, out, error));
    EXPECT_NE(error.find("added or removed"), std::string::npos) << error;

    std::vector<XmlSourceEdit::Element> elements;
    // scan gets only the text, with no parsed document, so it has to notice by itself that the
    // value of x has no quotes.
    EXPECT_FALSE(XmlSourceEdit::scan("<svg><a x=1/></svg>", elements, error));
    EXPECT_NE(error.find("without quotes"), std::string::npos) << error;
    // Here <a> is still open when </svg> comes. Only the refusal is checked, not the wording of
    // the message.
    EXPECT_FALSE(XmlSourceEdit::scan("<svg><a></svg>", elements, error));
}

}  // namespace
