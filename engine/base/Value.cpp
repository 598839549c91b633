/*
 * Converts a variant-held value to the type a caller asks for, and parses and formats the texts
 * involved. The conversion methods look at the stored type and fall back to zero, false or empty
 * where no conversion applies, so callers need no type check first. Text goes through the static
 * parse functions, which return an empty optional for what they can't read in full, leaving the
 * caller to pick the default. Containers are handed out by reference from a named value and by
 * move from a temporary.
 */
#include "engine/base/Value.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Returned by reference when a value holds another type, so they need static lifetime; being
// const, they can be shared.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const ValueData kEmptyData;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char ca = a[i];
        char cb = b[i];
        if (ca >= 'A' && ca <= 'Z') {
            ca = static_cast<char>(ca - 'A' + 'a');
        }
        if (cb >= 'A' && cb <= 'Z') {
            cb = static_cast<char>(cb - 'A' + 'a');
        }
        if (ca != cb) {
            return false;
        }
    }
    return true;
}

// Truncates toward zero, saturating at the ends of int64; NaN becomes 0.
std::int64_t realToInt64(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // 2^63 is exactly representable; every double below it converts without overflow.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    // -2^63 itself is a valid int64, so the comparison is strict here and inclusive at the top.
    if (value < -kLimit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

}  // namespace

Value::Value() noexcept = default;
Value::Value(bool value) noexcept : storage(value) {}
Value::Value(IntegerTag, std::int64_t value) noexcept : storage(value) {}
Value::Value(RealTag, double value) noexcept : storage(value) {}
// A null pointer becomes an empty string, not a null value.
Value::Value(const char* text) : storage(std::string(text != nullptr ? text : "")) {}
Value::Value(std::string text) noexcept : storage(std::move(text)) {}
Value::Value(std::string_view text) : storage(std::string(text)) {}
Value::Value(ValueVector array) noexcept : storage(std::move(array)) {}
Value::Value(ValueMap dictionary) noexcept : storage(std::move(dictionary)) {}
Value::Value(ValueData data) noexcept : storage(std::move(data)) {}

Value::Value(const Value& other) = default;
Value::Value(Value&& other) noexcept = default;
Value& Value::operator=(const Value& other) = default;
Value& Value::operator=(Value&& other) noexcept = default;
Value::~Value() = default;

Value::Type Value::getType() const {
    // Relies on the enumerators of Type standing in the same order as the alternatives of the
    // variant; change both together.
    return static_cast<Type>(storage.index());
}

const char* Value::getTypeName(Type type) {
    switch (type) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return "bool";
        case Type::Integer:
            return "integer";
        case Type::Real:
            return "real";
        case Type::String:
            return "string";
        case Type::Array:
            return "array";
        case Type::Dictionary:
            return "dictionary";
        case Type::Data:
            return "data";
    }
    return "unknown";
}

std::string Value::asString() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(storage) ? "true" : "false";
        case Type::Integer:
            return std::to_string(std::get<std::int64_t>(storage));
        case Type::Real:
            return formatReal(std::get<double>(storage));
        case Type::String:
            return std::get<std::string>(storage);
        default:
            return std::string();
    }
}

std::int64_t Value::asInt64() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(storage) ? 1 : 0;
        case Type::Integer:
            return std::get<std::int64_t>(storage);
        case Type::Real:
            return realToInt64(std::get<double>(storage));
        case Type::String: {
            const std::string& text = std::get<std::string>(storage);
            // The integer parse comes first because a double can't hold every int64:
            // 9007199254740993 would come back as 9007199254740992. The second parse covers texts
            // such as "3.7", giving 3, and integers too large for int64, which saturate.
            if (auto integer = parseIntegerText(text)) {
                return *integer;
            }
            if (auto real = parseNumberText(text)) {
                return realToInt64(*real);
            }
            return 0;
        }
        default:
            return 0;
    }
}

// Clamps rather than wraps: with a 32-bit int, 3000000000 gives 2147483647.
int Value::asInt() const {
    const std::int64_t value = asInt64();
    if (value > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (value < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(storage) ? 1.0 : 0.0;
        case Type::Integer:
            return static_cast<double>(std::get<std::int64_t>(storage));
        case Type::Real:
            return std::get<double>(storage);
        case Type::String:
            return parseNumberText(std::get<std::string>(storage)).value_or(0.0);
        default:
            return 0.0;
    }
}

bool Value::asBool() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(storage);
        case Type::Integer:
            return std::get<std::int64_t>(storage) != 0;
        case Type::Real:
            return std::get<double>(storage) != 0.0;
        case Type::String:
            return parseBoolText(std::get<std::string>(storage)).value_or(false);
        default:
            return false;
    }
}

// The reference points into this value, or to the shared empty array for other types, so don't
// keep it past a change to the value or its destruction.
const ValueVector& Value::asValueVector() const& {
    const auto* array = std::get_if<ValueVector>(&storage);
    return array != nullptr ? *array : kEmptyVector;
}

const ValueMap& Value::asValueMap() const& {
    const auto* dictionary = std::get_if<ValueMap>(&storage);
    return dictionary != nullptr ? *dictionary : kEmptyMap;
}

const ValueData& Value::asData() const& {
    const auto* data = std::get_if<ValueData>(&storage);
    return data != nullptr ? *data : kEmptyData;
}

// Chosen for temporaries: returns the array itself, moved out, since a reference into the
// temporary would dangle after the full expression.
ValueVector Value::asValueVector() && {
    auto* array = std::get_if<ValueVector>(&storage);
    return array != nullptr ? std::move(*array) : ValueVector();
}

ValueMap Value::asValueMap() && {
    auto* dictionary = std::get_if<ValueMap>(&storage);
    return dictionary != nullptr ? std::move(*dictionary) : ValueMap();
}

ValueData Value::asData() && {
    auto* data = std::get_if<ValueData>(&storage);
    return data != nullptr ? std::move(*data) : ValueData();
}

// Tells a missing key from one that holds a null value: the first gives nullptr, the second a
// pointer to it. Other types also give nullptr. The pointer refers to the stored entry, so erasing
// that key invalidates it.
const Value* Value::find(const std::string& key) const {
    const auto* dictionary = std::get_if<ValueMap>(&storage);
    if (dictionary == nullptr) {
        return nullptr;
    }
    auto it = dictionary->find(key);
    return it != dictionary->end() ? &it->second : nullptr;
}

// Types must match too: Integer 1 and Real 1.0 are unequal, and a Real NaN is unequal to itself.
bool Value::operator==(const Value& other) const {
    return storage == other.storage;
}

std::optional<std::int64_t> Value::parseIntegerText(std::string_view text) {
    text = trim(text);
    // std::from_chars takes a minus but no plus, so a plus is removed by hand. The check after it
    // stops "+-5" from being read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "12px" stops at p and is refused, as are an empty text and a
    // number out of range.
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> Value::parseNumberText(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    double value = 0.0;
    const char* end = text.data() + text.size();
    // Accepts decimals, exponents and the words inf and nan, but not a hex prefix: "0x10" stops at
    // x.
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // A result out of range (1e999) is refused rather than silently becoming infinity or zero.
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> Value::parseBoolText(std::string_view text) {
    const std::string_view word = trim(text);
    if (equalsIgnoringCase(word, "true") || equalsIgnoringCase(word, "yes")) {
        return true;
    }
    if (equalsIgnoringCase(word, "false") || equalsIgnoringCase(word, "no")) {
        return false;
    }
    // Numbers count by value, so "0.0" is false and "2" is true; a word such as "on" gives no
    // result.
    if (auto number = parseNumberText(word)) {
        return *number != 0.0;
    }
    return std::nullopt;
}

std::string Value::formatReal(double value) {
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    if (ec != std::errc()) {
        return "0";
    }
    return std::string(buffer, ptr);
}

}  // namespace engine
