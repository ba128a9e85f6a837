/*
 * Reads a start request's body with nlohmann's SAX parser, so that duplicate keys and wrong types
 * can be reported with a line and column. parseStartParams owns a byte counter that
 * TrackingIterator advances and StartParamsReader reads when it finds a fault. The reader's
 * callbacks fill two slots from an object or an array, and returning false from one stops the
 * parse. errorAt then turns the byte offset into a position in the text.
 */
#include "start_params.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <iterator>
#include <optional>

namespace quenzit::helper {

namespace {

// A byte iterator that records how far the JSON reader has read, so faults found by the SAX
// handler (which gets no position) can still be placed.
class TrackingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackingIterator() = default;
    // The end iterator is given a null counter, because only the reading side reports progress.
    TrackingIterator(const char* at, std::size_t* consumed, const char* base)
        : at_(at)
        , consumed_(consumed)
        , base_(base)
    { }

    reference operator*() const { return *at_; }
    TrackingIterator& operator++()
    {
        ++at_;
        // Copies share one counter, so it follows whichever copy moved last; the position is kept
        // even though the parser works on its own copy.
        if (consumed_)
            *consumed_ = static_cast<std::size_t>(at_ - base_);
        return *this;
    }
    TrackingIterator operator++(int)
    {
        auto copy = *this;
        ++*this;
        return copy;
    }
    bool operator==(const TrackingIterator& other) const { return at_ == other.at_; }

private:
    const char* at_ = nullptr;
    std::size_t* consumed_ = nullptr;
    const char* base_ = nullptr;
};

std::string inQuotes(const std::string& key)
{
    return "\"" + key + "\"";
}

class StartParamsReader : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit StartParamsReader(const std::size_t& consumed)
        : consumed_(consumed)
    { }

    // Set only when the outermost value closes. It may be set although the parse fails later, on
    // text after the value.
    std::optional<StartParams> result;
    std::string fault;
    std::size_t faultOffset = 0;
    bool syntaxFault = false;

    bool null() override { return scalar("null"); }
    bool boolean(bool) override { return scalar("boolean"); }
    bool number_integer(number_integer_t) override { return scalar("integer"); }
    bool number_unsigned(number_unsigned_t) override { return scalar("integer"); }
    bool number_float(number_float_t, const string_t&) override { return scalar("floating point number"); }
    bool binary(binary_t&) override { return scalar("binary data"); }

    bool string(string_t& value) override
    {
        if (depth_ == 0)
            return fail("invalid type: found string, expected struct StartParams");
        if (depth_ == 1 && kind_ == Kind::Array)
            return arrayElement(&value);
        if (depth_ == 1 && kind_ == Kind::Object && currentKey_)
            *currentKey_ = std::move(value);
        // Strings under ignored keys or deeper in the value are dropped.
        return true;
    }

    bool start_object(std::size_t) override { return open(Kind::Object, "map"); }
    bool start_array(std::size_t) override { return open(Kind::Array, "sequence"); }

    bool key(string_t& key) override
    {
        // Forgetting the previous key first keeps an ignored key's value out of the last slot.
        currentKey_ = nullptr;
        // Only keys of the outermost object count, so {"x":{"path":1},"path":"a","arg":"b"} is
        // accepted.
        if (depth_ != 1)
            return true;
        std::optional<std::string>* slot = key == "path" ? &path_ : key == "arg" ? &arg_ : nullptr;
        if (!slot)
            return true;
        if (seen(key))
            return fail("duplicate key " + inQuotes(key));
        seen(key) = true;
        // The value must be a string; anything else is caught by the scalar and open callbacks.
        currentKey_ = slot;
        return true;
    }

    bool end_object() override
    {
        --depth_;
        if (depth_ != 0)
            return true;
        // A key whose value was not a string has already failed, so an empty slot is a missing key.
        if (!path_)
            return fail("missing key \"path\"");
        if (!arg_)
            return fail("missing key \"arg\"");
        result = StartParams {std::move(*path_), std::move(*arg_)};
        return true;
    }

    bool end_array() override
    {
        --depth_;
        if (depth_ != 0)
            return true;
        // Too many elements have already failed in arrayElement, so this catches zero or one. With
        // exactly two, both slots are filled, because an element that is not a string stops the
        // parse.
        if (elements_ != 2)
            return fail("invalid length " + std::to_string(elements_)
                + ", expected struct StartParams with 2 elements");
        result = StartParams {std::move(*path_), std::move(*arg_)};
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override
    {
        // The library's message starts with its own id and position; keep only the description.
        std::string what = e.what();
        const auto colon = what.find(": ");
        fault = colon == std::string::npos ? what : what.substr(colon + 2);
        // The parser's position counts the bytes read, so one less is the zero-based offset of the
        // last of them, as in fail.
        faultOffset = position > 0 ? position - 1 : 0;
        syntaxFault = true;
        return false;
    }

private:
    enum class Kind { None, Object, Array };

    // Any name other than "path" maps to the flag for "arg", so key must rule out other names
    // before calling this.
    bool& seen(const std::string& key) { return key == "path" ? pathSeen_ : argSeen_; }

    bool fail(std::string text)
    {
        fault = std::move(text);
        // Points at the last byte read. In {"path":true} the fault is found after 12 bytes, which
        // gives offset 11 and, in errorAt, column 12.
        faultOffset = consumed_ > 0 ? consumed_ - 1 : 0;
        return false;
    }

    bool scalar(const char* what)
    {
        if (depth_ == 0)
            return fail(std::string("invalid type: found ") + what + ", expected struct StartParams");
        if (depth_ == 1 && kind_ == Kind::Array)
            return arrayElement(nullptr, what);
        // currentKey_ is set only while a wanted key awaits its value, so other keys may hold any
        // type. Its address tells which key to name.
        if (depth_ == 1 && currentKey_)
            return fail(std::string("invalid type for ") + inQuotes(currentKey_ == &path_ ? "path" : "arg")
                + ": found " + what + ", expected a string");
        return true;
    }

    // Tracks nesting and remembers the kind of the outermost value. A container in place of a
    // wanted string fails like a scalar; one under an ignored key is entered and its content
    // skipped.
    bool open(Kind kind, const char* what)
    {
        if (depth_ == 0)
            kind_ = kind;
        else if (depth_ == 1 && kind_ == Kind::Array)
            return arrayElement(nullptr, what) && (++depth_, true);
        else if (depth_ == 1 && currentKey_)
            return scalar(what);
        ++depth_;
        return true;
    }

    bool arrayElement(std::string* value, const char* what = nullptr)
    {
        // Counting first makes the number in the messages 1-based. The length is checked before
        // the type, so ["a","b",3] reports length 3, not a wrong type.
        ++elements_;
        if (elements_ > 2)
            return fail("invalid length " + std::to_string(elements_)
                + ", expected struct StartParams with 2 elements");
        if (!value)
            return fail(std::string("invalid type for element ") + std::to_string(elements_) + ": found "
                + what + ", expected a string");
        (elements_ == 1 ? path_ : arg_) = std::move(*value);
        return true;
    }

    // Refers to the counter in parseStartParams, which must outlive the reader.
    const std::size_t& consumed_;
    int depth_ = 0;
    Kind kind_ = Kind::None;
    std::optional<std::string> path_;
    std::optional<std::string> arg_;
    bool pathSeen_ = false;
    bool argSeen_ = false;
    // Points at path_ or arg_ for a wanted key and is null for any other.
    std::optional<std::string>* currentKey_ = nullptr;
    std::size_t elements_ = 0;
};

StartParamsError errorAt(std::string_view body, std::string description, std::size_t offset)
{
    // The loop below indexes the body up to the offset, so it must not pass the end.
    if (offset > body.size())
        offset = body.size();
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (body[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return StartParamsError {std::move(description), line, offset - lineStart + 1};
}

} // namespace

std::string StartParamsError::text() const
{
    return description + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

std::variant<StartParams, StartParamsError> parseStartParams(std::string_view body)
{
    std::size_t consumed = 0;
    StartParamsReader reader(consumed);
    const TrackingIterator first(body.data(), &consumed, body.data());
    const TrackingIterator last(body.data() + body.size(), nullptr, body.data());
    const bool ok = nlohmann::json::sax_parse(
        first, last, &reader, nlohmann::json::input_format_t::json, /*strict=*/true);
    // Both conditions count: ["a","b"] x fills the result, but strict parsing then fails on the
    // trailing text.
    if (ok && reader.result)
        return *reader.result;
    if (reader.fault.empty())
        reader.fault = "invalid input";
    return errorAt(body, reader.fault, reader.faultOffset);
}

} // namespace quenzit::helper
