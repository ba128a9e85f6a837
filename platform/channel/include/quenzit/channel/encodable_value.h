// A value of the standard message codec: null, Boolean, 32- or 64-bit integer, double, text,
// byte array, list or map. Texts are UTF-8 byte strings; the codec carries their bytes unchanged.
#ifndef QUENZIT_CHANNEL_ENCODABLE_VALUE_H
#define QUENZIT_CHANNEL_ENCODABLE_VALUE_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quenzit::channel {

class EncodableValue;
using EncodableList = std::vector<EncodableValue>;
using EncodableMap = std::map<EncodableValue, EncodableValue>;
using ByteArray = std::vector<uint8_t>;

class EncodableValue {
public:
    using Variant = std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, ByteArray,
        EncodableList, EncodableMap>;

    EncodableValue() = default;
    EncodableValue(std::nullptr_t) { }
    EncodableValue(bool value)
        : value_(value)
    { }
    EncodableValue(int32_t value)
        : value_(value)
    { }
    EncodableValue(int64_t value)
        : value_(value)
    { }
    EncodableValue(double value)
        : value_(value)
    { }
    EncodableValue(std::string value)
        : value_(std::move(value))
    { }
    EncodableValue(const char* value)
        : value_(std::string(value))
    { }
    EncodableValue(ByteArray value)
        : value_(std::move(value))
    { }
    EncodableValue(EncodableList value)
        : value_(std::move(value))
    { }
    EncodableValue(EncodableMap value)
        : value_(std::move(value))
    { }

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }

    template <typename T> bool holds() const { return std::holds_alternative<T>(value_); }

    // Throws std::bad_variant_access when the value is of another kind.
    template <typename T> const T& get() const { return std::get<T>(value_); }

    template <typename T> const T* getIf() const { return std::get_if<T>(&value_); }

    // Either integer kind, widened; empty for any other kind.
    std::optional<int64_t> integer() const;

    const Variant& variant() const { return value_; }

    friend bool operator==(const EncodableValue& a, const EncodableValue& b) { return a.value_ == b.value_; }
    // Kinds order by their position in Variant, values within a kind by their own order; maps need it.
    friend bool operator<(const EncodableValue& a, const EncodableValue& b) { return a.value_ < b.value_; }

private:
    Variant value_;
};

} // namespace quenzit::channel

#endif
