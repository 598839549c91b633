/*
 * Runs JniHelper through tables of cases and compares each result with a value written out by
 * hand. The first three tests give plain C++ values to the UTF-8 and UTF-16 conversions and to the
 * signature check, so they need neither a Java virtual machine nor an environment. The last test
 * clears the virtual machine pointer and checks that lookups, calls and string helpers then fail
 * with false, null or an empty text.
 */
#include "engine/platform/JniHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// The number of U+FFFD marks matters as much as their presence. A sequence cut short gives one
// mark and the byte that interrupted it is kept, so E2 82 'z' becomes U+FFFD and 'z'. A sequence
// of full length with a forbidden value also gives one, as E0 80 AF does, while C0 80 gives two,
// one for each byte.
TEST(JniHelperTest, Utf8ToUtf16KeepsValidTextAndReplacesEachMalformedSequence) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    // Some literals are split after a hex escape because the escape takes in every hex digit that
    // follows: "\xAC5" would be a single escape. The case with an embedded NUL passes explicit
    // lengths, since a string built from a bare pointer would end at the NUL.
    const Case kCases[] = {
        {"ascii", "openURL", u"openURL"},
        {"empty", "", u""},
        {"two-byte", "caf\xC3\xA9", u"caf\u00E9"},
        {"three-byte",
         "\xE2\x82\xAC"
         "5",
         u"\u20AC"
         u"5"},
        {"four-byte becomes a surrogate pair", "\xF0\x9D\x84\x9E", u"\xD834\xDD1E"},
        {"embedded NUL stays a NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"lead cut short by ASCII", "\xE2\x82z", u"\uFFFDz"},
        {"lead cut short by the end", "ok\xF0\x9D", u"ok\uFFFD"},
        {"overlong two-byte NUL", "\xC0\x80", u"\uFFFD\uFFFD"},
        {"overlong three-byte slash", "\xE0\x80\xAF", u"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"invalid lead byte",
         "\xFF"
         "a",
         u"\uFFFD"
         u"a"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JniHelper::utf8ToUtf16(c.utf8), c.utf16);
    }
}

// A pair joins into one code point: D834 DD1E is 0x10000 + (0x34 << 10) + 0x11E = U+1D11E, four
// bytes in UTF-8. A surrogate without its partner becomes EF BF BD, which is U+FFFD, and a letter
// after it is kept.
TEST(JniHelperTest, Utf16ToUtf8RoundTripsAndReplacesUnpairedSurrogates) {
    struct Case {
        const char* name;
        std::u16string utf16;
        std::string utf8;
    };
    const Case kCases[] = {
        {"mixed planes", u"A\u00E9\u20AC\xD834\xDD1E", "A\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E"},
        {"lone high surrogate at the end", u"x\xD834", "x\xEF\xBF\xBD"},
        {"high surrogate before a letter", u"\xD834y", "\xEF\xBF\xBDy"},
        {"lone low surrogate", u"\xDD1E", "\xEF\xBF\xBD"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JniHelper::utf16ToUtf8(c.utf16), c.utf8);
    }
    // The round trip gives the same bytes only for well-formed text, since replaced sequences
    // cannot be recovered. This text has a four-byte character, which passes through a surrogate
    // pair, and a two-byte one.
    const std::string text = "Tolmo \xF0\x9F\x90\x94 poule \xC3\xA0 la porte";
    EXPECT_EQ(JniHelper::utf16ToUtf8(JniHelper::utf8ToUtf16(text)), text);
}

TEST(JniHelperTest, SignatureMatchesOnlyTheArgumentKindsAndReturnTypeItNames) {
    // Both values live outside the loop, so they outlast every argument built from them, whether
    // or not an argument keeps a copy.
    const std::string text = "x";
    const std::vector<std::string> texts = {"a", "b"};
    struct Case {
        const char* name;
        const char* signature;
        char returnType;
        std::vector<JniArgument::Kind> kinds;
        bool matches;
    };
    using K = JniArgument::Kind;
    const Case kCases[] = {
        {"no arguments, void", "()V", 'V', {}, true},
        {"no arguments, boolean", "()Z", 'Z', {}, true},
        {"wrong return type", "()Z", 'V', {}, false},
        {"one string", "(Ljava/lang/String;)V", 'V', {K::String}, true},
        {"two strings",
         "(Ljava/lang/String;Ljava/lang/String;)V",
         'V',
         {K::String, K::String},
         true},
        {"too few arguments", "(Ljava/lang/String;Ljava/lang/String;)V", 'V', {K::String}, false},
        {"too many arguments", "(Ljava/lang/String;)V", 'V', {K::String, K::String}, false},
        {"int where a string is wanted", "(Ljava/lang/String;)V", 'V', {K::Int}, false},
        {"boolean and int", "(ZI)V", 'V', {K::Boolean, K::Int}, true},
        {"string arrays",
         "(Ljava/lang/String;[Ljava/lang/String;[Ljava/lang/String;)V",
         'V',
         {K::String, K::StringArray, K::StringArray},
         true},
        {"unsupported parameter type", "(J)V", 'V', {K::Int}, false},
        {"other object type", "(Ljava/lang/Object;)V", 'V', {K::String}, false},
        {"missing parenthesis", "Ljava/lang/String;)V", 'V', {K::String}, false},
        {"trailing garbage", "()Vx", 'V', {}, false},
        {"truncated", "(Ljava/lang/Str", 'V', {K::String}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<JniArgument> arguments;
        for (K kind : c.kinds) {
            // The C++ type passed to emplace_back decides the kind of the argument, so each branch
            // must pass a value of exactly the type its kind stands for.
            switch (kind) {
                case K::String:
                    arguments.emplace_back(text);
                    break;
                case K::Boolean:
                    arguments.emplace_back(true);
                    break;
                case K::Int:
                    arguments.emplace_back(7);
                    break;
                case K::StringArray:
                    arguments.emplace_back(texts);
                    break;
            }
        }
        bool matches = false;
        // The length of a braced list is fixed in the source, so each argument count needs a call
        // of its own. The last branch passes three arguments; a case with four kinds would need
        // another branch.
        switch (arguments.size()) {
            case 0:
                matches = JniHelper::signatureMatches(c.signature, c.returnType, {});
                break;
            case 1:
                matches = JniHelper::signatureMatches(c.signature, c.returnType, {arguments[0]});
                break;
            case 2:
                matches = JniHelper::signatureMatches(c.signature, c.returnType,
                                                      {arguments[0], arguments[1]});
                break;
            default:
                matches = JniHelper::signatureMatches(c.signature, c.returnType,
                                                      {arguments[0], arguments[1], arguments[2]});
                break;
        }
        EXPECT_EQ(matches, c.matches);
    }
}

TEST(JniHelperTest, WithoutAJavaVirtualMachineEveryCallFailsAndQueriesAnswerFalse) {
    JniHelper::setJavaVM(nullptr);
    EXPECT_EQ(JniHelper::getJavaVM(), nullptr);
    EXPECT_EQ(JniHelper::getEnv(), nullptr);
    // Setting the bridge class fails without an environment, and the failed attempt must not leave
    // a class registered.
    EXPECT_FALSE(JniHelper::setBridgeClass("com/tlm/game/TlmBridge"));
    EXPECT_FALSE(JniHelper::hasBridgeClass());
    JniHelper::MethodInfo info;
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, "openURL", "(Ljava/lang/String;)V"));
    // A failed lookup leaves the method id null.
    EXPECT_EQ(info.methodId, nullptr);
    EXPECT_FALSE(
        JniHelper::callStaticVoidMethod("openURL", "(Ljava/lang/String;)V", {"https://a.b"}));
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod("internetIsNetworkAvailable", "()Z"));
    EXPECT_EQ(JniHelper::jstringToString(nullptr, nullptr), "");
    EXPECT_EQ(JniHelper::newJString(nullptr, "x"), nullptr);
}

}  // namespace
}  // namespace engine
