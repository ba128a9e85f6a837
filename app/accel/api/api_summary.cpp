// The log texts of the account client: text forms of requests and answers with their secrets
// masked, cut to the diagnostic log's body limit.
#include "accel/api/api_client.h"

#include "common/diagnostics/diagnostic_redaction.h"
#include "common/text/text_utils.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <type_traits>

namespace quenzit {

namespace {

constexpr qsizetype kLimit = DiagnosticRedaction::kBodyLimit;

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(
        lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// Values under these keys are credentials: login secrets, and the subscription addresses, which
// carry the subscriber's token. Checked for every key of a body, so without allocating.
bool isSecretKey(std::string_view key)
{
    auto holds = [key](std::string_view part) {
        if (part.size() > key.size())
            return false;
        for (std::size_t at = 0; at + part.size() <= key.size(); ++at) {
            std::size_t i = 0;
            while (i < part.size() && std::tolower(static_cast<unsigned char>(key[at + i])) == part[i])
                ++i;
            if (i == part.size())
                return true;
        }
        return false;
    };
    return holds("password") || holds("token") || holds("auth") || holds("subscribe");
}

bool isSecretHeader(std::string_view name)
{
    const std::string lower = lowerCase(name);
    return lower == "authorization" || lower == "cookie" || lower == "set-cookie"
        || lower == "proxy-authorization";
}

// Writes a whole text.
class FullText {
public:
    void append(std::string_view text) { text_.append(text); }
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

// Keeps only the beginning a cut text shows, but counts the full length.
class CutText {
public:
    void append(std::string_view utf8)
    {
        length_ += utf16Length(utf8);
        if (isFull())
            return;
        // At most 4 bytes per unit still needed, so the prefix holds every unit that is kept.
        const auto needed = static_cast<std::size_t>(kLimit - head_.size()) * 4 + 4;
        head_ += QString::fromUtf8(utf8.data(), static_cast<qsizetype>(std::min(utf8.size(), needed)));
        if (head_.size() > kLimit)
            head_.truncate(kLimit);
    }
    // Past the cut only lengths count.
    bool isFull() const { return head_.size() >= kLimit; }
    void skip(qsizetype units) { length_ += units; }
    std::string take() const
    {
        return DiagnosticRedaction::cutBody(QStringView(head_), length_).toStdString();
    }

private:
    QString head_;
    qsizetype length_ = 0;
};

// Counts the UTF-16 length of a text form without writing it.
class CountedText {
public:
    void append(std::string_view utf8) { length_ += utf16Length(utf8); }
    qsizetype length() const { return length_; }

private:
    qsizetype length_ = 0;
};

template <typename Number> void appendNumber(auto& out, Number value)
{
    std::array<char, 32> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

template <bool Masking, typename Out> void write(Out& out, const Json& value);

// The mask of a value's text form; past the cut only its length: "<empty>", "***" up to 8
// characters, else 4 + "***" + 4.
template <typename Out> void writeMasked(Out& out, const Json& value)
{
    if constexpr (std::is_same_v<Out, CutText>) {
        if (out.isFull()) {
            CountedText counted;
            write<false>(counted, value);
            out.skip(counted.length() == 0 ? 7 : counted.length() <= 8 ? 3 : 11);
            return;
        }
    }
    out.append(ApiClient::maskSecret(ApiClient::textForm(value)));
}

template <bool Masking, typename Out> void write(Out& out, const Json& value)
{
    switch (value.type()) {
    case Json::value_t::object: {
        out.append("{");
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out.append(", ");
            first = false;
            out.append(it.key());
            out.append(": ");
            if (Masking && isSecretKey(it.key()))
                writeMasked(out, it.value());
            else
                write<Masking>(out, it.value());
        }
        out.append("}");
        return;
    }
    case Json::value_t::array: {
        out.append("[");
        bool first = true;
        for (const auto& item : value) {
            if (!first)
                out.append(", ");
            first = false;
            write<Masking>(out, item);
        }
        out.append("]");
        return;
    }
    case Json::value_t::string:
        out.append(value.get_ref<const std::string&>());
        return;
    case Json::value_t::boolean:
        out.append(value.get<bool>() ? "true" : "false");
        return;
    case Json::value_t::number_integer:
        appendNumber(out, value.get<std::int64_t>());
        return;
    case Json::value_t::number_unsigned:
        appendNumber(out, value.get<std::uint64_t>());
        return;
    case Json::value_t::number_float:
        out.append(value.dump());
        return;
    case Json::value_t::null:
    case Json::value_t::binary:
    case Json::value_t::discarded:
        out.append("null");
        return;
    }
}

} // namespace

std::string ApiClient::textForm(const Json& value)
{
    FullText out;
    write<false>(out, value);
    return out.take();
}

std::string ApiClient::truncate(std::string_view text)
{
    CutText out;
    out.append(text);
    return out.take();
}

std::string ApiClient::maskSecret(std::optional<std::string_view> value)
{
    const QString text
        = value ? QString::fromUtf8(value->data(), static_cast<qsizetype>(value->size())) : QString();
    return DiagnosticRedaction::maskValue(text).toStdString();
}

std::string ApiClient::summarizeHeaders(const ApiHeaders& headers)
{
    if (headers.empty())
        return "{}";
    // Several values of one name are written together, as a list, where the name first appears.
    std::vector<std::pair<std::string, std::vector<std::string>>> grouped;
    for (const auto& [name, value] : headers) {
        auto found = std::find_if(
            grouped.begin(), grouped.end(), [&](const auto& entry) { return entry.first == name; });
        if (found == grouped.end())
            grouped.push_back({name, {value}});
        else
            found->second.push_back(value);
    }
    CutText out;
    out.append("{");
    bool first = true;
    for (const auto& [name, values] : grouped) {
        if (!first)
            out.append(", ");
        first = false;
        out.append(name);
        out.append(": ");
        std::string text = values.front();
        if (values.size() > 1) {
            text = "[";
            for (std::size_t i = 0; i < values.size(); ++i)
                text += (i ? ", " : "") + values[i];
            text += "]";
        }
        out.append(isSecretHeader(name) ? maskSecret(text) : text);
    }
    out.append("}");
    return out.take();
}

std::string ApiClient::summarizeData(const Json& value)
{
    if (value.is_string()) {
        // A body that is no JSON structure may still carry credentials ("token=...", a JSON text
        // sent as plain text): the part that is shown is masked like a diagnostic line.
        const std::string& text = value.get_ref<const std::string&>();
        constexpr qsizetype kWindow = kLimit * 2;
        const qsizetype total = utf16Length(text);
        QString head = QString::fromUtf8(text.data(),
            static_cast<qsizetype>(std::min(text.size(), static_cast<std::size_t>(kWindow) * 4 + 4)));
        head.truncate(kWindow);
        const QString masked = DiagnosticRedaction::maskSecrets(head);
        if (total <= kWindow)
            return DiagnosticRedaction::cutBody(masked).toStdString();
        return DiagnosticRedaction::cutBody(QStringView(masked), total).toStdString();
    }
    CutText out;
    write<true>(out, value);
    return out.take();
}

} // namespace quenzit
