#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

class Value;

using ValueVector = std::vector<Value>;
// Sorted keys, so that writers emit dictionaries in a stable order.
using ValueMap = std::map<std::string, Value>;
// Raw bytes, as a property list's <data> holds them.
using ValueData = std::vector<std::uint8_t>;

// A loosely typed tree of values: what property lists, resource descriptions and the settings
// store hold. Conversions between scalar kinds are lenient in the way resource files need
// ("12" reads as 12, 3.0 as "3"); containers are only ever read as what they are.
class Value {
  public:
    enum class Type { Null, Bool, Integer, Real, String, Array, Dictionary, Data };

    Value() noexcept;
    Value(bool value) noexcept;
    // Every integer type except bool becomes an Integer (a 64-bit signed number; an unsigned
    // value above INT64_MAX wraps).
    template <typename T,
              std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Value(T value) noexcept : Value(IntegerTag{}, static_cast<std::int64_t>(value)) {}
    template <typename T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    Value(T value) noexcept : Value(RealTag{}, static_cast<double>(value)) {}
    Value(const char* text);
    Value(std::string text) noexcept;
    Value(std::string_view text);
    Value(ValueVector array) noexcept;
    Value(ValueMap dictionary) noexcept;
    Value(ValueData data) noexcept;

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const;
    // "null", "bool", "integer", "real", "string", "array", "dictionary", "data".
    static const char* getTypeName(Type type);

    bool isNull() const { return getType() == Type::Null; }
    bool isBool() const { return getType() == Type::Bool; }
    bool isInteger() const { return getType() == Type::Integer; }
    bool isReal() const { return getType() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return getType() == Type::String; }
    bool isArray() const { return getType() == Type::Array; }
    bool isDictionary() const { return getType() == Type::Dictionary; }
    bool isData() const { return getType() == Type::Data; }

    // Scalars as text: a bool is "true" / "false", an integer decimal, a real the shortest text
    // that reads back to the same double. Null and containers give "".
    std::string asString() const;
    // Numbers from a number (a real is truncated toward zero and saturated), from a bool (0/1)
    // or from numeric text (see parseNumberText); anything else is 0.
    std::int64_t asInt64() const;
    // As asInt64, saturated to the range of int.
    int asInt() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    // A number is true when non-zero; text as parseBoolText, unrecognised text is false.
    bool asBool() const;

    // The contents of a container, or an empty one when this value is of another type.
    const ValueVector& asValueVector() const&;
    const ValueMap& asValueMap() const&;
    const ValueData& asData() const&;
    // Moves the contents out of a temporary.
    ValueVector asValueVector() &&;
    ValueMap asValueMap() &&;
    ValueData asData() &&;

    // The entry under a key of a dictionary; nullptr when missing or not a dictionary.
    const Value* find(const std::string& key) const;

    // Same type and same contents (so the integer 1 differs from the real 1.0).
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // Text to number: surrounding white space allowed, then a decimal integer or a real number
    // ("-12", "3.5", "1e-3", "inf", "nan"); the whole text must be the number. Independent of
    // the C locale.
    static std::optional<std::int64_t> parseIntegerText(std::string_view text);
    static std::optional<double> parseNumberText(std::string_view text);
    // "true" / "yes" and "false" / "no" in any case, or a number (true when non-zero).
    static std::optional<bool> parseBoolText(std::string_view text);
    // The shortest decimal text that reads back to exactly the same double.
    static std::string formatReal(double value);

  private:
    struct IntegerTag {};
    struct RealTag {};
    Value(IntegerTag, std::int64_t value) noexcept;
    Value(RealTag, double value) noexcept;

    // Alternatives in the order of Type.
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string,
                                 ValueVector, ValueMap, ValueData>;
    Storage storage;
};

}  // namespace engine
