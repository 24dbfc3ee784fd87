// Input made to break the game: maps, files of the wrong kind or size, text that is not printable.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/JsonWriter.h"
#include "platform/core/Log.h"
#include "platform/core/PrintableText.h"
#include "platform/core/Resources.h"
#include "platform/input/InputScript.h"
#include "platform/settings/Config.h"
#include "platform/tmx/TmxMapLoader.h"

using namespace engine;

namespace {

// Leaves <map> open so that a test can add layers before closing it. The desert tileset owns ids 1
// to 64, and text passed in `tilesets` lands right after it, so a case picks its firstgid against
// that range. `size` is what the map declares; it need not agree with the layers that follow.
std::string Header(const std::string& size = "width=\"4\" height=\"2\"", const std::string& tilesets = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map orientation=\"orthogonal\" " + size +
           " tilewidth=\"32\" tileheight=\"32\">\n"
           " <tileset firstgid=\"1\" name=\"desert\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"64\" columns=\"8\">\n"
           "  <image source=\"Tileset_1.png\" width=\"256\" height=\"256\"/>\n </tileset>\n" +
           tilesets;
}

// `attrs` has to bring firstgid, which is not written here. The 256x256 image holds 8x8 tiles of
// 32 pixels, so a larger tilecount, or a large spacing or margin, contradicts the image.
std::string Tileset(const std::string& attrs) {
    return " <tileset name=\"odd\" tilewidth=\"32\" tileheight=\"32\" " + attrs +
           ">\n  <image source=\"Odd.png\" width=\"256\" height=\"256\"/>\n </tileset>\n";
}

// `attrs` is glued straight onto "<data", so it must start with a space or be empty. The default
// size matches the one in Header.
std::string Layer(const std::string& data, const std::string& attrs = " encoding=\"csv\"",
                  const std::string& size = "width=\"4\" height=\"2\"") {
    return " <layer name=\"main\" " + size + ">\n  <data" + attrs + ">" + data + "</data>\n </layer>\n";
}

// Eight cells for the 4x2 default, with a line break inside the list; the ids stay within the
// desert tileset's 1 to 64.
const char* kCsv = "1,2,3,0,\n0,0,0,9";

// Yields "0,0 37,53 74,106 111,159 148,12 ...": neighbouring points always differ and the line
// keeps crossing itself. The pairs start over after 600 points, so longer lists revisit earlier
// ones.
std::string Points(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += std::to_string(i * 37 % 300) + "," + std::to_string(i * 53 % 200) + " ";
    return s;
}

// Ids run from 1 to n in every call, so two groups built this way share ids.
std::string Objects(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += "  <object id=\"" + std::to_string(i + 1) + "\" x=\"0\" y=\"0\"/>\n";
    return s;
}

// Packs the eight cells of a 4x2 layer, four little-endian bytes each, with tile 1 in the first
// cell and the rest empty. For zlib, windowBits 15 writes a zlib wrapper and 16 + 15 a gzip one.
std::string Compressed(const std::string& tail, int windowBits) {
    std::string raw(8 * 4, '\0');
    raw[0] = 1;
    // The 32 spare bytes cover the gzip header and trailer, which are longer than zlib's; the
    // single deflate call below needs room for the whole stream.
    uLongf size = compressBound(static_cast<uLong>(raw.size())) + 32;
    std::string out(size, '\0');
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    zs.next_in = reinterpret_cast<Bytef*>(raw.data());
    zs.avail_in = static_cast<uInt>(raw.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    // The tail goes in after the finished stream but before base64, so the text decodes cleanly
    // and the extra bytes only show once the stream has been unpacked.
    out += tail;
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string b64;
    int bits = 0;
    uint32_t acc = 0;
    for (unsigned char c : out) {
        // Older bits fall off the top of `acc` harmlessly, since at most 13 are still pending. A
        // first byte of 0x78 gives 30, the letter 'e', and leaves two bits for the next round.
        acc = acc << 8 | c;
        bits += 8;
        while (bits >= 6) b64 += a[(acc >> (bits -= 6)) & 63];
    }
    // Two or four bits can be left over; they are filled with zeros on the right to make a last
    // letter, and '=' then completes the group of four.
    if (bits > 0) b64 += a[(acc << (6 - bits)) & 63];
    while (b64.size() % 4) b64 += '=';
    return b64;
}

bool IsPrintableUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        size_t len = Utf8SequenceLength(s, i);
        // A length of 0 has to end the loop, as `i` would never advance. Without the unsigned
        // cast, bytes from 0x80 up would be negative where char is signed and every accented
        // letter would count as a control character. Tabs and line breaks are refused too.
        if (len == 0 || static_cast<unsigned char>(s[i]) < 0x20) return false;
        i += len;
    }
    return true;
}

// Silences the log for each test and keeps the earlier sink, which TearDown puts back even when an
// ASSERT has ended the test early.
class HostileMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = Log::SetSink([](LogLevel, const std::string&) {});
    }
    void TearDown() override { Log::SetSink(previous_); }
    TmxMap Parse(const std::string& text) {
        TmxMap map;
        map.sourceName = "Hostile";
        TmxMapLoader::Parse(text, "Maps", map);
        return map;
    }
    Log::Sink previous_;
};

}  // namespace

// Each group shifts by 1, so the layer's offset equals the depth only if every level was counted.
// A float holds 60000 exactly.
TEST_F(HostileMapTest, ThousandsOfNestedGroupsAreReadWithoutRecursion) {
    const int depth = 60000;
    std::string text = Header();
    for (int i = 0; i < depth; ++i) text += "<group name=\"g\" offsetx=\"1\">";
    text += Layer(kCsv);
    for (int i = 0; i < depth; ++i) text += "</group>";
    text += "</map>\n";
    TmxMap map = Parse(text);
    ASSERT_TRUE(map.ok) << map.error;
    ASSERT_EQ(map.data.tileLayers.size(), 1u);
    EXPECT_FLOAT_EQ(map.data.tileLayers[0].offsetX, static_cast<float>(depth));
}

TEST_F(HostileMapTest, ArithmeticTraps) {
    // Each case should trip one particular check. 2147483647 is the largest 32-bit int, so adding
    // to it overflows; 200 + 268435400 passes 2^28 though the count alone does not; firstgid 60
    // lies inside the desert's 1 to 64; 100000 x 100000 cells exceed 32 bits. The 4000 x 4000
    // layer has no data, so its size must be refused before its cells are counted. The two object
    // groups hold 4096 and 4097, too many only when added up.
    struct Case {
        const char* what;
        std::string text;
        const char* words;
    } cases[] = {
        {"huge spacing", Header("width=\"4\" height=\"2\"", Tileset("firstgid=\"100\" spacing=\"2147483647\"")) +
                             Layer(kCsv),
         "too large"},
        {"huge margin", Header("width=\"4\" height=\"2\"", Tileset("firstgid=\"100\" margin=\"2147483647\"")) +
                            Layer(kCsv),
         "no tiles"},
        {"huge tilecount", Header("width=\"4\" height=\"2\"", Tileset("firstgid=\"2\" tilecount=\"2147483647\" columns=\"8\"")) +
                               Layer(kCsv),
         "out of range"},
        {"ids past the last", Header("width=\"4\" height=\"2\"", Tileset("firstgid=\"200\" tilecount=\"268435400\" columns=\"8\"")) +
                                  Layer(kCsv),
         "beyond the largest tile id"},
        {"overlap", Header("width=\"4\" height=\"2\"", Tileset("firstgid=\"60\" tilecount=\"8\" columns=\"8\"")) + Layer(kCsv),
         "overlaps"},
        {"junk after zlib", Header() + Layer(Compressed("junk", 15), " encoding=\"base64\" compression=\"zlib\""), "junk"},
        {"junk after gzip", Header() + Layer(Compressed("junk", 16 + 15), " encoding=\"base64\" compression=\"gzip\""),
         "junk"},
        {"declared size", Header("width=\"100000\" height=\"100000\"") + Layer(kCsv), "is 4x2 cells, the map 100000x100000"},
        {"too many tiles", Header("width=\"4000\" height=\"4000\"") + Layer("", " encoding=\"csv\"", "width=\"4000\" height=\"4000\""),
         "tiles in all"},
        {"flat polygon", Header() + Layer(kCsv) +
                             " <objectgroup name=\"physics\">\n  <object id=\"1\" x=\"0\" y=\"0\"><polygon points=\"0,0 32,32 64,64\"/></object>\n"
                             " </objectgroup>\n",
         "no area"},
        {"a tangled line", Header() + Layer(kCsv) + " <objectgroup name=\"physics\">\n  <object id=\"1\" x=\"0\" y=\"0\"><polyline points=\"" +
                               Points(TmxMapLoader::kMaxShapePoints + 1) + "\"/></object>\n </objectgroup>\n",
         "<polyline> has more than 1024 points"},
        {"objects in all", Header() + Layer(kCsv) + " <objectgroup name=\"physics\">\n" +
                               Objects(TmxMapLoader::kMaxObjects / 2) + " </objectgroup>\n <objectgroup name=\"coins\">\n" +
                               Objects(TmxMapLoader::kMaxObjects / 2 + 1) + " </objectgroup>\n",
         "object layers hold more than 8192 objects"},
        {"too long a text", Header() + Layer(kCsv) + "<!--" + std::string(TmxMapLoader::kMaxMapBytes, 'x') + "-->",
         "larger than"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // Closes the map, so that a case fails by its own trap and not for a missing end tag.
        if (text.find("</map>") == std::string::npos) text += "</map>\n";
        TmxMap map = Parse(text);
        EXPECT_FALSE(map.ok) << c.what;
        // A refusal alone proves little; the words show that the intended check made it.
        EXPECT_NE(map.error.find(c.words), std::string::npos) << c.what << ": " << map.error;
    }
    // A map that keeps to the rules still reads (the traps above are not false alarms).
    EXPECT_TRUE(Parse(Header() + Layer(Compressed("", 15), " encoding=\"base64\" compression=\"zlib\"") + "</map>").ok);
    // Sits exactly on both limits, 8191 + 1 objects and 1024 points, so the limits themselves are
    // allowed. Id 0 keeps the last object apart from ids 1 to 8191.
    TmxMap full = Parse(Header() + Layer(kCsv) + " <objectgroup name=\"physics\">\n" + Objects(TmxMapLoader::kMaxObjects - 1) +
                        "  <object id=\"0\" x=\"0\" y=\"0\"><polygon points=\"" + Points(TmxMapLoader::kMaxShapePoints) +
                        "\"/></object>\n </objectgroup>\n</map>");
    EXPECT_TRUE(full.ok) << full.error;
}

TEST_F(HostileMapTest, MessagesQuoteOnlyPrintableUtf8) {
    // the byte after "1" starts a two-byte letter; a cut in its middle must not reach the message
    for (std::string data : {std::string("1\xC3\xA9,2,3,0,0,0,0,9"), std::string("1,\x01\x02,3"),
                             std::string(5000, '7') + "x"}) {
        TmxMap map = Parse(Header() + Layer(data) + "</map>");
        ASSERT_FALSE(map.ok);
        EXPECT_TRUE(IsPrintableUtf8(map.error)) << map.error;
        EXPECT_LT(map.error.size(), 400u) << "no huge echo";
    }
    // The lone \xC3 is followed by 'z', so it is spelled out, while the complete pair \xC3\xA9
    // stays a letter.
    EXPECT_EQ(engine::Printable("a\x01\xC3z\xC3\xA9", 80), "a\\x01\\xC3z\xC3\xA9");
    // The limit counts the text kept; the dots come on top, 13 characters here.
    EXPECT_EQ(engine::Printable(std::string(100, 'a'), 10), std::string(10, 'a') + "...");
    // a report stays valid JSON whatever bytes it quotes
    EXPECT_EQ(JsonWriter::Escape("\xC3"), "\"\\ufffd\"");
}

TEST(HostileFileTest, OnlyRegularFilesAndPipesOfASaneSizeAreRead) {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/castle_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    std::string fifo = dir + "/fifo", big = dir + "/big";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The temporary stream closes at the end of the statement, so all 2000 bytes are on disk
    // before the reads.
    std::ofstream(big) << std::string(2000, 'x');
    struct Case {
        std::string path;
        size_t max;
        const char* words;
    } cases[] = {
        {dir, 1000, "is a folder"},
        {"/dev/zero", 1000, "is a device"},
        {big, 1000, "larger than 1000 bytes"},
        {dir + "/none", 1000, "no such file"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(Resources::ReadFile(c.path, c.max, &why).has_value()) << c.path;
        EXPECT_NE(why.find(c.words), std::string::npos) << c.path << ": " << why;
    }
    // a FIFO nobody writes to reads as empty at once instead of waiting for a writer
    auto text = Resources::ReadFile(fifo, 1000);
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->empty());
    // The limit is inclusive: a file of exactly 2000 bytes is read whole.
    EXPECT_EQ(Resources::ReadFile(big, 2000)->size(), 2000u);
    std::filesystem::remove_all(dir);
}

TEST(HostileTextTest, AFloodOfBadLinesGivesAFewMessagesAndACount) {
    std::string script;
    for (int i = 0; i < 200000; ++i) script += "1 Jump banana\n";
    script += "2 Jump " + std::string(1 << 20, '9') + "9x\n";
    InputScript s = InputScript::Parse(script, "flood.txt");
    ASSERT_FALSE(s.ok());
    ASSERT_EQ(s.errors().size(), FirstProblems::kShown + 1);
    // 200000 short lines and the long one make 200001 errors; five are shown and 199996 counted.
    EXPECT_EQ(s.errors().back(), "flood.txt: 199996 more error(s) not shown");
    for (const std::string& e : s.errors()) EXPECT_LT(e.size(), 200u) << "no value is echoed whole";

    Log::Sink previous = Log::SetSink([](LogLevel, const std::string&) {});
    Config config = Config::ForGame();
    std::string ini = "[ads]\nbanner = x\n";
    // Position 9 follows the six characters of "[ads]\n" and "ban". The NUL is inserted afterwards
    // because a string built from a plain literal would end at it.
    ini.insert(9, 1, '\0');  // "ban\0ner"
    for (int i = 0; i < 100000; ++i) ini += "unknown" + std::to_string(i) + " = 1\n";
    // The result counts every problem, the broken key and 100000 unknown ones, not just the
    // messages kept.
    EXPECT_EQ(config.LoadText(ini, "user.ini"), 100001);
    // Restored before the ASSERT below, which would leave the function and keep the log silent for
    // later tests.
    Log::SetSink(previous);
    ASSERT_EQ(config.messages().size(), FirstProblems::kShown + 1);
    // the NUL byte is shown, not where the message stops
    EXPECT_NE(config.messages()[0].find("\\x00"), std::string::npos) << config.messages()[0];
    EXPECT_EQ(config.messages().back(), "user.ini: 99996 more problem(s) not shown");
}
