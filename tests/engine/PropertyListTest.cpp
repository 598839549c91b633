/*
 * Checks reading and writing of XML property lists through PropertyList: a written tree parses
 * back equal, unusual but valid input is accepted, and malformed input gives an error and a null
 * value. Many documents are built in memory by wrap() and nestedArrays() and go straight to
 * PropertyList::parse, so a case is a short body and the outcome it should give. The file
 * functions are tested on files written to a temporary directory and on one fixture. The tests
 * share no state and need no order among themselves.
 */
#include "engine/base/PropertyList.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>

#include "FileTestSupport.h"

namespace engine {
namespace {

std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
           "</plist>\n";
}

// Opens `depth` arrays and then closes as many. A depth of 2 gives one array holding an empty
// array, and 0 gives an empty string.
std::string nestedArrays(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += "<array>";
    }
    for (int i = 0; i < depth; ++i) {
        text += "</array>";
    }
    return text;
}

// Holds 0 to 255 in order. The counter is an int because an 8-bit one would wrap from 255 to 0 and
// the loop would not end.
ValueData everyByte() {
    ValueData bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(i));
    }
    return bytes;
}

TEST(PropertyListTest, EveryKindSurvivesARoundTrip) {
    // The values are chosen for where a text format can lose information. An XML parser turns a
    // literal carriage return into a newline, so those must be written in another form to come
    // back. 0.1 and -2.0 / 3.0 have no exact binary form and need enough digits to read back as
    // the same double, 1e-310 lies below the normal range, and data of 0 to 3 bytes covers each
    // length of base64 tail.
    const Value tree(ValueMap{
        {"strings",
         ValueVector{"plain", "", "<a & b> \"q\" 'a'", "Küken 🐔 日本", " ", "\t\n", "  padded  ",
                     "line\r\nbreaks\rand\nnewlines", "ctrl\x01\x1f", "]]> and &amp; literally"}},
        {"integers", ValueVector{0, -1, 42, INT64_MAX, INT64_MIN}},
        {"reals", ValueVector{0.1, -2.0 / 3.0, 1e-300, DBL_MAX, 1e-310, 5.0, -0.5}},
        {"bools", ValueVector{true, false}},
        {"data",
         ValueVector{ValueData{}, ValueData{1}, ValueData{1, 2}, ValueData{1, 2, 3}, everyByte()}},
        {"nested", ValueMap{{"empty dict", ValueMap{}},
                            {"empty array", ValueVector{}},
                            {"deeper", ValueVector{ValueMap{{"k", ValueVector{ValueVector{7}}}}}}}},
        {"", "empty key"},
        {"key & <entity>", "x"},
        {" ", "space key"},
    });
    const std::string xml = PropertyList::toXml(tree);
    PlistResult back = PropertyList::parse(xml);
    ASSERT_TRUE(back.ok()) << back.error << "\n" << xml;
    EXPECT_EQ(back.value, tree) << xml;
    // Stable: writing what was read gives the same text.
    EXPECT_EQ(PropertyList::toXml(back.value), xml);
}

// The keys are given as b, a, c, d, so finding a before b shows that the writer orders them
// itself. Searching for fragments instead of comparing the whole text leaves the indentation free
// to change.
TEST(PropertyListTest, WriterUsesThePlistFormWithSortedKeys) {
    const std::string xml =
        PropertyList::toXml(Value(ValueMap{{"b", 2}, {"a", 1.5}, {"c", true}, {"d", "x"}}));
    // rfind with position 0 can match only at the start of the text, so the declaration has to
    // come first and not just be present.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
    EXPECT_NE(xml.find("<!DOCTYPE plist"), std::string::npos);
    EXPECT_NE(xml.find("<plist version=\"1.0\">"), std::string::npos);
    const auto a = xml.find("<key>a</key>");
    const auto b = xml.find("<key>b</key>");
    const auto c = xml.find("<key>c</key>");
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_NE(xml.find("<real>1.5</real>"), std::string::npos);
    EXPECT_NE(xml.find("<integer>2</integer>"), std::string::npos);
    EXPECT_NE(xml.find("<true/>"), std::string::npos);
    EXPECT_NE(xml.find("<string>x</string>"), std::string::npos);
}

// The input is given its length of 5 because the NUL inside it would otherwise end it after three
// characters: a, 0xFF, b, NUL, c. The literal is split after the 0xFF escape, since a following b
// would be read as another hex digit.
TEST(PropertyListTest, WriterKeepsTheDocumentReadableForBadText) {
    // Invalid UTF-8 and NUL cannot be carried by XML; they become U+FFFD rather than making the
    // file unreadable.
    const Value tree(ValueMap{{"bad", std::string("a\xff"
                                                  "b\0c",
                                                  5)}});
    PlistResult back = PropertyList::parse(PropertyList::toXml(tree));
    ASSERT_TRUE(back.ok()) << back.error;
    // EF BF BD is U+FFFD in UTF-8. One replacement is expected for each of the two bad bytes, with
    // the letters around them kept in place.
    EXPECT_EQ(back.value.find("bad")->asString(),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD"
              "c");
    // Plists have no null: it is written as an empty string.
    back = PropertyList::parse(PropertyList::toXml(Value(ValueVector{Value()})));
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.value, Value(ValueVector{""}));
}

TEST(PropertyListTest, ReadsAToolWrittenFile) {
    PlistResult result = PropertyList::readFile(TLM_FIXTURES_DIR "/plist_every_type.plist");
    ASSERT_TRUE(result.ok()) << result.error;
    // Kinds matter as well as contents: the date is expected as a plain string, the bytes as
    // decoded data, and the empty containers and empty string keep their places in the list.
    const Value expected(ValueMap{
        {"name", "Küken & Tolmo <3> \"hop\" 'go' 🐔"},
        {"count", -12},
        {"ratio", 0.25},
        {"on", true},
        {"off", false},
        {"bytes", ValueData{0x00, 0x01, 0xFF}},
        {"when", "2013-04-01T12:00:00Z"},
        {"raw", "a<b>c"},
        {"list", ValueVector{1, ValueMap{}, ValueVector{}, ""}},
    });
    EXPECT_EQ(result.value, expected);
}

TEST(PropertyListTest, LenientWhereToolsDiffer) {
    struct Case {
        const char* name;
        std::string body;
        Value expected;
    };
    // QUI has no padding: its three characters carry 18 bits, of which the first 16 are 0x41 and
    // 0x42, the bytes A and B, and the last 2 are dropped. The deepest nesting is the limit
    // itself, the counterpart of the limit plus one among the malformed documents.
    const Case kCases[] = {
        {"no declaration, no version", "<plist><integer>3</integer></plist>", Value(3)},
        {"spaces around numbers",
         "<plist version=\"1.0\"><array><integer> +5 </integer><real>\n2.5\n"
         "</real><real>1</real></array></plist>",
         Value(ValueVector{5, 2.5, 1.0})},
        {"unpadded base64", "<plist><data>QUI</data></plist>", Value(ValueData{'A', 'B'})},
        {"byte order mark", "\xEF\xBB\xBF<plist><string>x</string></plist>", Value("x")},
        {"self-closed string", "<plist><string/></plist>", Value("")},
        {"exactly the deepest nesting",
         "<plist>" + nestedArrays(PropertyList::kMaxNestingDepth) + "</plist>",
         Value()},  // checked for success only
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        PlistResult result = PropertyList::parse(c.body);
        ASSERT_TRUE(result.ok()) << result.error;
        // A null expectation skips the comparison, so a case that needs its value checked has to
        // expect something other than null.
        if (!c.expected.isNull()) {
            EXPECT_EQ(result.value, c.expected);
        }
    }
}

TEST(PropertyListTest, MalformedDocumentsGiveAnErrorAndNoValue) {
    struct Case {
        const char* name;
        std::string text;
        const char* errorPart;  // the error names what is wrong
    };
    // 99999999999999999999 has 20 digits and INT64_MAX has 19, so it must be refused and not
    // wrapped. C3 28 is a two-byte lead without its continuation byte, and C0 AF is a slash spread
    // over two bytes where one is enough. One array beyond kMaxNestingDepth must give the nesting
    // error, while 500 arrays are expected to fail with an XML error instead.
    const Case kCases[] = {
        {"empty", "", "XML"},
        {"not xml", "frames = {}", "XML"},
        {"unclosed", "<plist version=\"1.0\"><dict>", "XML"},
        {"mismatched tags", wrap("<dict></array>"), "XML"},
        {"wrong root", "<dict><key>a</key><string>b</string></dict>", "expected <plist>"},
        {"two roots", "<plist><true/></plist><plist><true/></plist>", "root"},
        {"unknown version", "<plist version=\"2.0\"><true/></plist>", "version"},
        {"empty plist", wrap(""), "no value"},
        {"two values", wrap("<true/><false/>"), "more than one value"},
        {"key without value", wrap("<dict><key>a</key></dict>"), "'a' has no value"},
        {"key then key", wrap("<dict><key>a</key><key>b</key><true/></dict>"), "'a' has no value"},
        {"value without key", wrap("<dict><string>x</string></dict>"), "expected <key>"},
        {"duplicate key", wrap("<dict><key>a</key><true/><key>a</key><false/></dict>"),
         "duplicate key 'a'"},
        {"key outside dict", wrap("<array><key>a</key></array>"), "<key>"},
        {"bad integer", wrap("<integer>12x</integer>"), "bad integer '12x'"},
        {"empty integer", wrap("<integer></integer>"), "bad integer"},
        {"real as integer", wrap("<integer>1.5</integer>"), "bad integer"},
        {"integer overflow", wrap("<integer>99999999999999999999</integer>"), "bad integer"},
        {"bad real", wrap("<real>fast</real>"), "bad real 'fast'"},
        {"bad base64 character", wrap("<data>AB@D</data>"), "base64"},
        {"bad base64 padding", wrap("<data>Q===</data>"), "base64"},
        {"data after padding", wrap("<data>QQ==QQ==</data>"), "base64"},
        {"unknown element", wrap("<set/>"), "unknown element <set>"},
        {"text in dict", wrap("<dict>loose<key>a</key><true/></dict>"), "text inside <dict>"},
        {"text in array", wrap("<array><true/>loose</array>"), "text inside <array>"},
        {"markup in string", wrap("<string>a<b/>c</string>"), "markup inside <string>"},
        {"content in true", wrap("<true>yes</true>"), "must be empty"},
        {"invalid utf-8", wrap("<string>\xC3\x28</string>"), "UTF-8"},
        {"overlong utf-8", wrap("<string>\xC0\xAF</string>"), "UTF-8"},
        {"too deep for us", wrap(nestedArrays(PropertyList::kMaxNestingDepth + 1)), "nested"},
        {"too deep for the XML parser", wrap(nestedArrays(500)), "XML"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        PlistResult result = PropertyList::parse(c.text);
        EXPECT_FALSE(result.ok());
        // The part of the tree read before the error must not be handed back, even when the error
        // comes late in the document.
        EXPECT_TRUE(result.value.isNull());
        EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << result.error;
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << "one line: " << result.error;
    }
}

TEST(PropertyListTest, ErrorsNameTheLineAndTheFile) {
    PlistResult result =
        PropertyList::parse(wrap("\n<dict>\n<key>a</key>\n<integer>x</integer>\n</dict>"));
    EXPECT_NE(result.error.find("line 5"), std::string::npos) << result.error;

    test::TempDirectory dir;
    ASSERT_TRUE(dir.isValid());
    const std::string missing = dir / "missing.plist";
    result = PropertyList::readFile(missing);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find(missing), std::string::npos) << result.error;

    const std::string broken = dir / "broken.plist";
    test::writeText(broken, wrap("<integer>x</integer>"));
    result = PropertyList::readFile(broken);
    // A file that opens but does not parse must give both its path and the parse error, so the
    // path has to be added to the message and not replace it.
    EXPECT_NE(result.error.find(broken), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("bad integer"), std::string::npos) << result.error;
}

TEST(PropertyListTest, ReadDictionaryRefusesOtherRoots) {
    test::TempDirectory dir;
    ASSERT_TRUE(dir.isValid());
    const std::string good = dir / "good.plist";
    const std::string array = dir / "array.plist";
    test::writeText(good, wrap("<dict><key>normal</key><array><string>l1</string></array></dict>"));
    test::writeText(array, wrap("<array><string>l1</string></array>"));

    // Starts with text to show that a successful read clears it; otherwise a caller that reuses
    // the string would take the old error for a new one.
    std::string error = "stale";
    ValueMap map = PropertyList::readDictionary(good, &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(Value(map), Value(ValueMap{{"normal", ValueVector{"l1"}}}));

    // The array file is a valid plist, so only the kind of its root is refused. The error is what
    // tells this empty map from an empty dictionary.
    map = PropertyList::readDictionary(array, &error);
    EXPECT_TRUE(map.empty());
    EXPECT_NE(error.find("expected a dictionary"), std::string::npos) << error;
}

TEST(PropertyListTest, Base64MatchesKnownVectors) {
    struct Case {
        std::string plain;
        const char* encoded;
    };
    // The length modulo 3 decides the padding: 1 byte left over gives two equals signs, 2 bytes
    // give one, and none left over gives none.
    const Case kCases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.encoded);
        const ValueData bytes(c.plain.begin(), c.plain.end());
        EXPECT_EQ(PropertyList::encodeBase64(bytes), c.encoded);
        // Starts non-empty so that appending to old contents, or leaving them alone for the empty
        // input, fails the comparison.
        ValueData decoded{9};
        EXPECT_TRUE(PropertyList::decodeBase64(c.encoded, decoded));
        EXPECT_EQ(decoded, bytes);
    }
    ValueData decoded;
    EXPECT_TRUE(PropertyList::decodeBase64(" Zm9v\n\tYmFy ", decoded));
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), "foobar");
    // Five characters leave one over, whose 6 bits cannot make a byte. The next two inputs have
    // one padding sign too few and one too many: padding may be left out altogether, as the
    // lenient case QUI shows, but when present it has to be complete.
    EXPECT_FALSE(PropertyList::decodeBase64("Zm9vY", decoded));
    EXPECT_FALSE(PropertyList::decodeBase64("Zg=", decoded));
    EXPECT_FALSE(PropertyList::decodeBase64("Zg===", decoded));
}

}  // namespace
}  // namespace engine
