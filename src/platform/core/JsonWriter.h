#pragma once
// A small JSON writer: objects, arrays, strings (escaped), numbers, booleans, null.
// Commas and the key/value colons are placed by the writer.
//
//   JsonWriter w;
//   w.BeginObject(); w.Field("scene", "Home"); w.Field("frames", 10); w.EndObject();
//   w.str()  ->  {"scene":"Home","frames":10}
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(const std::string& key);  // inside an object, before each value

    JsonWriter& String(const std::string& value);
    JsonWriter& Int(int64_t value);
    JsonWriter& UInt(uint64_t value);
    JsonWriter& Double(double value);  // NaN and infinities are written as null
    JsonWriter& Bool(bool value);
    JsonWriter& Null();
    // Inserts text that already is one JSON value.
    JsonWriter& Raw(const std::string& json);

    JsonWriter& Field(const std::string& key, const std::string& value) { return Key(key).String(value); }
    JsonWriter& Field(const std::string& key, const char* value) { return Key(key).String(value); }
    // Integers by their built-in names: int64_t and size_t are different ones on different machines.
    JsonWriter& Field(const std::string& key, int value) { return Key(key).Int(value); }
    JsonWriter& Field(const std::string& key, long value) { return Key(key).Int(value); }
    JsonWriter& Field(const std::string& key, long long value) { return Key(key).Int(value); }
    JsonWriter& Field(const std::string& key, unsigned long value) { return Key(key).UInt(value); }
    JsonWriter& Field(const std::string& key, unsigned long long value) { return Key(key).UInt(value); }
    JsonWriter& Field(const std::string& key, double value) { return Key(key).Double(value); }
    JsonWriter& Field(const std::string& key, float value) { return Key(key).Double(value); }
    JsonWriter& Field(const std::string& key, bool value) { return Key(key).Bool(value); }

    const std::string& str() const { return out_; }
    // True when exactly one complete value has been written and every object and array is closed.
    bool complete() const { return stack_.empty() && values_ == 1 && !misuse_; }

    static std::string Escape(const std::string& text);  // with the surrounding quotes

private:
    struct Level {
        bool object;
        int count = 0;
        bool keyPending = false;
    };
    void BeforeValue();

    std::string out_;
    std::vector<Level> stack_;
    int values_ = 0;  // top-level values
    bool misuse_ = false;
};

}  // namespace engine
