/*
 * Pins down the exact JSON text produced by the writer and by the state report built on it.
 * Strings are escaped, separators follow from the nesting, and complete() tells one finished value
 * from a broken or open one. The report writes the engine's own fields first, then the result of
 * each added callback in the order of first adding. The callbacks live in static state shared by
 * the whole process, so the report test clears them before and after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/JsonWriter.h"
#include "platform/core/Log.h"
#include "platform/core/StateReport.h"

using namespace engine;

namespace {

TEST(JsonWriterTest, StringsAreEscaped) {
    struct Case { std::string in, out; };
    // The NUL case passes its length, since a bare literal would stop at the NUL and give 3
    // characters instead of 5.
    std::vector<Case> cases = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"line\nbreak\ttab\r", "\"line\\nbreak\\ttab\\r\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"caf\xc3\xa9 </script>", "\"caf\xc3\xa9 </script>\""},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonWriter::Escape(c.in), c.out);
}

TEST(JsonWriterTest, NestingCommasAndNumbers) {
    JsonWriter w;
    w.BeginObject();
    w.Field("a", 1);
    w.Key("list").BeginArray().Int(-2).Double(0.5).Bool(false).Null().BeginObject().EndObject().EndArray();
    w.Field("big", std::numeric_limits<uint64_t>::max());
    w.Field("third", 1.0 / 3);
    w.Field("nan", std::nan(""));
    w.Field("inf", std::numeric_limits<double>::infinity());
    // A float is printed as the double it widens to, hence 0.10000000149011612 and not 0.1.
    w.Field("f", 0.1f);
    w.EndObject();
    EXPECT_TRUE(w.complete());
    EXPECT_EQ(w.str(),
              "{\"a\":1,\"list\":[-2,0.5,false,null,{}],\"big\":18446744073709551615,"
              "\"third\":0.3333333333333333,\"nan\":null,\"inf\":null,\"f\":0.10000000149011612}");

    JsonWriter bad;
    bad.BeginObject().Int(3).EndObject();  // a value without a key
    EXPECT_FALSE(bad.complete());
    JsonWriter open;
    open.BeginArray();
    EXPECT_FALSE(open.complete());
    JsonWriter two;
    two.Int(1).Int(2);
    EXPECT_FALSE(two.complete());
}

TEST(StateReportTest, EngineFieldsThenAddedFieldsInOrder) {
    Engine e;
    e.RegisterScene("Home", [](Scene& s) { s.CreateObject("x"); });
    e.LoadSceneNow("Home");
    for (int i = 0; i < 4; ++i) e.Step(1.0 / 60);
    auto sink = Log::SetSink([](LogLevel, const std::string&) {});
    StateReport::Clear();
    StateReport::Add("player", [](JsonWriter& w) { w.BeginObject().Field("name", "a\"b").Field("hearts", 3).EndObject(); });
    StateReport::Add("coins", [](JsonWriter& w) { w.Int(7); });
    // A callback that writes nothing, or throws before writing, gives null, so the object around
    // it stays well formed.
    StateReport::Add("nothing", [](JsonWriter&) {});
    StateReport::Add("throws", [](JsonWriter&) { throw std::runtime_error("boom"); });
    StateReport::Add("coins", [](JsonWriter& w) { w.Int(8); });  // replaces, keeps its place
    StateReport::Add("scene", [](JsonWriter& w) { w.String("fake"); });  // the engine's own: refused
    std::string json = StateReport::Build(e);
    StateReport::Clear();
    Log::SetSink(sink);
    EXPECT_EQ(json,
              "{\"scene\":\"Home\",\"frames\":4,\"seed\":1,\"objects\":1,"
              "\"player\":{\"name\":\"a\\\"b\",\"hearts\":3},\"coins\":8,\"nothing\":null,\"throws\":null}");
}

}  // namespace
