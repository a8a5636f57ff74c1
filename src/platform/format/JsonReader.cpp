#include "platform/format/JsonReader.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "core/Record.h"

namespace platform::format {
namespace {

// Builds the values straight from the parser's events: no intermediate
// document, and the nesting cap is checked before anything deeper is made.
// nlohmann's parser keeps its own nesting on the heap, so deep text cannot
// overflow the stack before the cap stops it.
class JsonValueBuilder {
public:
    using number_integer_t = nlohmann::json::number_integer_t;
    using number_unsigned_t = nlohmann::json::number_unsigned_t;
    using number_float_t = nlohmann::json::number_float_t;
    using string_t = nlohmann::json::string_t;
    using binary_t = nlohmann::json::binary_t;

    bool null() { return put(core::Value()); }
    bool boolean(bool b) { return put(core::Value(b)); }
    bool number_integer(number_integer_t v) {
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return put(core::Value(static_cast<int32_t>(v)));
        return put(core::Value(static_cast<double>(v)));
    }
    bool number_unsigned(number_unsigned_t v) {
        if (v <= static_cast<number_unsigned_t>(std::numeric_limits<int32_t>::max()))
            return put(core::Value(static_cast<int32_t>(v)));
        return put(core::Value(static_cast<double>(v)));
    }
    bool number_float(number_float_t v, const string_t&) { return put(core::Value(v)); }
    bool string(string_t& s) { return put(core::Value(std::move(s))); }
    bool binary(binary_t&) {
        error = "binary data is not JSON";
        return false;
    }
    bool start_object(std::size_t) { return open(core::make<core::Record>()); }
    bool key(string_t& k) {
        _open.back().key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(core::make<core::Array>()); }
    bool end_array() { return close(); }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& ex) {
        error = ex.what();
        // nlohmann prefixes its messages with an id in brackets; the reader's
        // callers want the readable part.
        auto bracket = error.find("] ");
        if (error.rfind("[json.exception", 0) == 0 && bracket != std::string::npos) error.erase(0, bracket + 2);
        return false;
    }

    core::Value result;
    std::string error;

private:
    struct OpenContainer {
        core::Ref<core::Object> container;
        std::string key;  // the member name waiting for its value (objects)
    };

    bool put(core::Value v) {
        if (++_values > JsonReader::kMaxValues) {
            error = "more than " + std::to_string(JsonReader::kMaxValues) + " values";
            return false;
        }
        if (_open.empty()) {
            result = std::move(v);
        } else if (auto* list = dynamic_cast<core::Array*>(_open.back().container.get())) {
            list->push(std::move(v));
        } else {
            static_cast<core::Record&>(*_open.back().container).set(_open.back().key, std::move(v));
        }
        return true;
    }
    bool open(core::Ref<core::Object> container) {
        if (_open.size() >= static_cast<size_t>(JsonReader::kMaxDepth)) {
            error = "nested deeper than " + std::to_string(JsonReader::kMaxDepth) + " levels";
            return false;
        }
        if (!put(core::Value(container))) return false;
        _open.push_back({std::move(container), {}});
        return true;
    }
    bool close() {
        _open.pop_back();
        return true;
    }

    std::vector<OpenContainer> _open;
    size_t _values = 0;
};

// The parser's message quotes the text it stopped in, which is outside
// data: every byte that is not printable ASCII is shown as \xNN, so that a
// trace line never carries control characters or broken UTF-8.
std::string printableOnly(std::string_view message) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(message.size());
    for (const unsigned char c : message) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

core::Value JsonReader::parse(std::string_view text) {
    JsonValueBuilder builder;
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text, &builder);
    } catch (const nlohmann::json::exception& e) {
        builder.error = e.what();
    }
    if (!ok)
        throw core::Error("Invalid JSON: " +
                          (builder.error.empty() ? std::string("parse failed") : printableOnly(builder.error)));
    return builder.result;
}

}  // namespace platform::format
