/*
 * Pins down how Value picks a type from its constructor argument, converts between types, parses
 * and prints numbers, compares, and hands out or moves its contents. The conversions never fail:
 * input that makes no sense yields zero, false or something empty, whereas the static parse
 * functions report it as nullopt. Printing and parsing are tied together, since the text of a real
 * must read back to the same bits.
 */
#include "engine/base/Value.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {
namespace {

TEST(ValueTest, ConstructorsPickTheExpectedType) {
    EXPECT_EQ(Value().getType(), Value::Type::Null);
    EXPECT_EQ(Value(true).getType(), Value::Type::Bool);
    // A string literal must not decay into a bool.
    EXPECT_EQ(Value("text").getType(), Value::Type::String);
    EXPECT_EQ(Value(std::string_view("text")).getType(), Value::Type::String);
    EXPECT_EQ(Value(7).getType(), Value::Type::Integer);
    // Signed, unsigned and 64-bit arguments share the one Integer type, so the original width is
    // not kept.
    EXPECT_EQ(Value(7u).getType(), Value::Type::Integer);
    EXPECT_EQ(Value(7LL).getType(), Value::Type::Integer);
    EXPECT_EQ(Value(std::int64_t{7}).getType(), Value::Type::Integer);
    EXPECT_EQ(Value(2.5f).getType(), Value::Type::Real);
    EXPECT_EQ(Value(2.5).getType(), Value::Type::Real);
    EXPECT_EQ(Value(ValueVector{1, "a"}).getType(), Value::Type::Array);
    EXPECT_EQ(Value(ValueMap{{"k", 1}}).getType(), Value::Type::Dictionary);
    EXPECT_EQ(Value(ValueData{1, 2}).getType(), Value::Type::Data);
    EXPECT_STREQ(Value::getTypeName(Value::Type::Dictionary), "dictionary");
}

// Reads each value through every scalar accessor, so a row shows how one source behaves across all
// targets.
TEST(ValueTest, ScalarConversions) {
    struct Case {
        const char* name;
        Value value;
        std::string asString;
        std::int64_t asInt64;
        // Saturates separately from the 64-bit result: the text "5000000000" is kept whole by
        // asInt64 but gives INT_MAX here.
        int asInt;
        double asDouble;
        bool asBool;
    };
    // Text counts as a number only when all of it parses, so "12abc" gives 0 and not 12, while
    // "3.9" parses as a real and truncates to 3. Words such as "yes" affect asBool alone. NaN
    // gives 0 as an integer yet true as a bool, and arrays and dictionaries read as empty text, 0
    // and false even when they hold items.
    const Case kCases[] = {
        {"null", Value(), "", 0, 0, 0.0, false},
        {"true", Value(true), "true", 1, 1, 1.0, true},
        {"false", Value(false), "false", 0, 0, 0.0, false},
        {"integer", Value(-42), "-42", -42, -42, -42.0, true},
        {"zero", Value(0), "0", 0, 0, 0.0, false},
        {"big integer", Value(INT64_MAX), "9223372036854775807", INT64_MAX, INT_MAX,
         9.2233720368547758e18, true},
        {"negative real truncates", Value(-2.75), "-2.75", -2, -2, -2.75, true},
        {"huge real saturates", Value(1e300), "1e+300", INT64_MAX, INT_MAX, 1e300, true},
        {"nan", Value(std::nan("")), "nan", 0, 0, std::nan(""), true},
        {"integer text", Value(" 17 "), " 17 ", 17, 17, 17.0, true},
        {"signed text", Value("+5"), "+5", 5, 5, 5.0, true},
        {"real text", Value("3.9"), "3.9", 3, 3, 3.9, true},
        {"exponent text", Value("1e3"), "1e3", 1000, 1000, 1000.0, true},
        {"zero text", Value("0"), "0", 0, 0, 0.0, false},
        {"word true", Value("TRUE"), "TRUE", 0, 0, 0.0, true},
        {"word yes", Value("yes"), "yes", 0, 0, 0.0, true},
        {"word no", Value("no"), "no", 0, 0, 0.0, false},
        {"not a number", Value("12abc"), "12abc", 0, 0, 0.0, false},
        {"empty text", Value(""), "", 0, 0, 0.0, false},
        {"int64 text beyond int", Value("5000000000"), "5000000000", 5000000000LL, INT_MAX, 5e9,
         true},
        {"array", Value(ValueVector{1}), "", 0, 0, 0.0, false},
        {"dictionary", Value(ValueMap{{"a", 1}}), "", 0, 0, 0.0, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asString(), c.asString);
        EXPECT_EQ(c.value.asInt64(), c.asInt64);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        // NaN is unequal to itself, so the equality checks in the other branch could not pass for
        // it.
        if (std::isnan(c.asDouble)) {
            EXPECT_TRUE(std::isnan(c.value.asDouble()));
            EXPECT_TRUE(std::isnan(c.value.asFloat()));
        } else {
            EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
            EXPECT_FLOAT_EQ(c.value.asFloat(), static_cast<float>(c.asDouble));
        }
        EXPECT_EQ(c.value.asBool(), c.asBool);
    }
}

// Runs the same text through all three parsers, where nullopt means refused and so stays distinct
// from a parsed 0 or false.
TEST(ValueTest, NumericTextParsing) {
    struct Case {
        const char* text;
        // Accepts whole numbers within the int64 range only. "0.5" is refused here and not
        // truncated, unlike asInt64 on a text value, and 9223372036854775808, one above INT64_MAX,
        // is refused while the number parser takes it.
        std::optional<std::int64_t> integer;
        std::optional<double> number;
        // Text that parses as a number is true unless it is zero, and the words match in any
        // letter case. "maybe" is nullopt here, where asBool would have to settle for false.
        std::optional<bool> boolean;
    };
    // Space around a number is skipped but space inside it is not, a single sign is allowed, and
    // hex and decimal commas are refused. "1e999" exceeds the range of a double and is refused by
    // all three parsers instead of becoming infinity.
    const Case kCases[] = {
        {"42", 42, 42.0, true},
        {"  -7\n", -7, -7.0, true},
        {"+0", 0, 0.0, false},
        {"-9223372036854775808", INT64_MIN, -9223372036854775808.0, true},
        {"9223372036854775808", std::nullopt, 9223372036854775808.0, true},
        {"0.5", std::nullopt, 0.5, true},
        {"-1.5e-3", std::nullopt, -1.5e-3, true},
        {"1e999", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt, std::nullopt},
        {"1,5", std::nullopt, std::nullopt, std::nullopt},
        {"4 2", std::nullopt, std::nullopt, std::nullopt},
        {"False", std::nullopt, std::nullopt, false},
        {"Yes", std::nullopt, std::nullopt, true},
        {"maybe", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Value::parseIntegerText(c.text), c.integer);
        EXPECT_EQ(Value::parseNumberText(c.text), c.number);
        EXPECT_EQ(Value::parseBoolText(c.text), c.boolean);
    }
}

TEST(ValueTest, RealTextReadsBackToTheSameDouble) {
    // Values that expose lost digits or range: thirds have no exact decimal form, and the widened
    // 0.3f differs from the double 0.3, so printing it as "0.3" would read back wrong.
    const double kValues[] = {0.1,     1.0 / 3.0, -2.0 / 3.0,    1e-310 /* subnormal */,
                              DBL_MAX, DBL_MIN,   123456789.125, -0.0,
                              1e21,    0.3f /* a float widened */};
    for (double value : kValues) {
        const std::string text = Value::formatReal(value);
        SCOPED_TRACE(text);
        auto back = Value::parseNumberText(text);
        ASSERT_TRUE(back.has_value());
        // Compares bits because == treats -0.0 and 0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&*back, &value, sizeof(double)), 0) << "bits differ";
    }
    // Exact round trips must not cost readability: 0.1 prints without trailing noise digits. A
    // whole real prints without a fraction, so its text alone does not tell it from an integer.
    EXPECT_EQ(Value::formatReal(0.1), "0.1");
    EXPECT_EQ(Value::formatReal(2.0), "2");
}

// No conversion takes place before comparing: integer 1 differs from real 1.0, from "1" and from
// true, although all of them convert to 1.
TEST(ValueTest, EqualityComparesTypeAndContents) {
    EXPECT_EQ(Value(1), Value(1));
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_EQ(Value(), Value());
    // Both give an empty string through asString, but null and empty text remain different values.
    EXPECT_NE(Value(), Value(""));
    const Value tree(ValueMap{{"list", ValueVector{1, 2.5, "x", ValueMap{{"deep", true}}}},
                              {"bytes", ValueData{0, 255}}});
    // Lists the same entries in the opposite order, which must not matter for a dictionary.
    Value same(ValueMap{{"bytes", ValueData{0, 255}},
                        {"list", ValueVector{1, 2.5, "x", ValueMap{{"deep", true}}}}});
    EXPECT_EQ(tree, same);
    // Differs from the tree only in one bool inside a dictionary inside the array, so the
    // comparison has to descend through every level.
    Value different(ValueMap{{"bytes", ValueData{0, 255}},
                             {"list", ValueVector{1, 2.5, "x", ValueMap{{"deep", false}}}}});
    EXPECT_NE(tree, different);
}

// Lookup returns a pointer that is null both for a missing key and for a value that is not a
// dictionary, so callers must test it before use.
TEST(ValueTest, ContainerAccessors) {
    const Value tree(ValueMap{{"a", ValueVector{1, 2}}, {"b", "text"}});
    ASSERT_NE(tree.find("a"), nullptr);
    EXPECT_EQ(tree.find("a")->asValueVector().size(), 2u);
    EXPECT_EQ(tree.find("missing"), nullptr);
    EXPECT_EQ(tree.find("b")->find("a"), nullptr);  // not a dictionary
    // Containers read as another kind are empty, never a crash.
    EXPECT_TRUE(tree.find("b")->asValueMap().empty());
    EXPECT_TRUE(tree.find("b")->asValueVector().empty());
    EXPECT_TRUE(tree.find("b")->asData().empty());
    EXPECT_TRUE(tree.asValueVector().empty());
    EXPECT_EQ(tree.asValueMap().size(), 2u);
}

TEST(ValueTest, MovesTransferStorageWithoutCopying) {
    ValueVector items(1000, Value("item"));
    // Taken before the first move. A copy would need a buffer of its own, so finding this address
    // again at each stage proves that the storage itself was handed on.
    const Value* itemsBuffer = items.data();
    Value array(std::move(items));
    Value moved(std::move(array));
    EXPECT_EQ(moved.asValueVector().data(), itemsBuffer);

    Value assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.asValueVector().data(), itemsBuffer);

    // The std::move on the value matters: it lets the accessor give up its array, while reading
    // from a named value and storing the result would copy all 1000 items.
    ValueVector out = std::move(assigned).asValueVector();
    EXPECT_EQ(out.data(), itemsBuffer);
    EXPECT_EQ(out.size(), 1000u);

    // std::vector moves its elements when it grows only if their move constructor cannot throw;
    // otherwise it copies copyable ones, which for nested values means whole trees.
    EXPECT_TRUE(std::is_nothrow_move_constructible_v<Value>);
    EXPECT_TRUE(std::is_nothrow_move_assignable_v<Value>);
}

}  // namespace
}  // namespace engine
