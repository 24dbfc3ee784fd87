/*
 * Builds JSON text by appending to one string, while a stack of open levels decides where commas
 * go. The value methods go through BeforeValue, which writes the comma in an array or uses up the
 * waiting key in an object; Key writes the comma between members. A call out of order sets
 * misuse_, which nothing here clears, so complete() stays false from then on.
 */
#include "platform/core/JsonWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/PrintableText.h"

namespace engine {

std::string JsonWriter::Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t len = Utf8SequenceLength(text, i);
        if (len == 0) {
            out += "\\ufffd";  // a byte that breaks UTF-8 would make the whole document invalid
            ++i;
            continue;
        }
        // Multi-byte characters are copied whole, since JSON may hold UTF-8 directly.
        if (len > 1) {
            out.append(text, i, len);
            i += len;
            continue;
        }
        ++i;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

// A second top-level value marks misuse but is still counted and written by the caller.
void JsonWriter::BeforeValue() {
    if (stack_.empty()) {
        if (values_ > 0) misuse_ = true;
        ++values_;
        return;
    }
    Level& top = stack_.back();
    // No comma here for an object: Key has already written it in front of the key.
    if (top.object) {
        if (!top.keyPending) misuse_ = true;  // a value without a key
        top.keyPending = false;
    } else {
        if (top.count > 0) out_ += ',';
        ++top.count;
    }
}

JsonWriter& JsonWriter::Key(const std::string& key) {
    // A refused key writes nothing. After Key("a") then Key("b"), "a" is still waiting and takes
    // the next value.
    if (stack_.empty() || !stack_.back().object || stack_.back().keyPending) {
        misuse_ = true;
        return *this;
    }
    Level& top = stack_.back();
    if (top.count > 0) out_ += ',';
    ++top.count;
    top.keyPending = true;
    out_ += Escape(key);
    out_ += ':';
    return *this;
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    out_ += '{';
    stack_.push_back({true});
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    // Closing while a key waits would leave text such as {"a":}.
    if (stack_.empty() || !stack_.back().object || stack_.back().keyPending) {
        misuse_ = true;
        return *this;
    }
    stack_.pop_back();
    out_ += '}';
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    out_ += '[';
    stack_.push_back({false});
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    if (stack_.empty() || stack_.back().object) {
        misuse_ = true;
        return *this;
    }
    stack_.pop_back();
    out_ += ']';
    return *this;
}

JsonWriter& JsonWriter::String(const std::string& value) {
    BeforeValue();
    out_ += Escape(value);
    return *this;
}

JsonWriter& JsonWriter::Int(int64_t value) {
    BeforeValue();
    out_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::UInt(uint64_t value) {
    BeforeValue();
    out_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Double(double value) {
    // Tested before BeforeValue because Null calls that itself; calling it twice would count two
    // values or write two commas.
    if (!std::isfinite(value)) return Null();
    BeforeValue();
    char buf[32];
    // Seventeen significant digits identify any double, so this is the fallback. For 0.1 the loop
    // stops at precision 1 with "0.1" instead of "0.10000000000000001".
    std::snprintf(buf, sizeof buf, "%.17g", value);
    // Shortest form that reads back to the same double.
    for (int precision = 1; precision < 17; ++precision) {
        char shorter[32];
        std::snprintf(shorter, sizeof shorter, "%.*g", precision, value);
        if (std::strtod(shorter, nullptr) == value) {
            std::snprintf(buf, sizeof buf, "%s", shorter);
            break;
        }
    }
    // The comma is replaced only now, because strtod above reads with the same locale that
    // snprintf wrote with.
    std::string text = buf;
    for (char& c : text)
        if (c == ',') c = '.';  // a locale with a decimal comma
    out_ += text;
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    out_ += "null";
    return *this;
}

// The text is not parsed: invalid JSON passed in goes out as it is and complete() does not notice.
JsonWriter& JsonWriter::Raw(const std::string& json) {
    BeforeValue();
    out_ += json;
    return *this;
}

}  // namespace engine
