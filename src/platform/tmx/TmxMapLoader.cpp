/*
 * Turns the text of a Tiled map into a TmxMap and its tile layers into objects in the scene.
 * CreateMap calls Parse, which checks the root element and hands its children to ReadLayers; that
 * walk passes each tileset, tile layer and object group to its own reader, which adds to map.data.
 * The walk keeps document order, and a tile layer is checked against the tilesets read so far, so
 * tilesets have to come first. Any reader can stop the whole reading by throwing MapError through
 * Fail. Parse turns that into map.ok, map.error and map.errorLine, and CreateMap still builds the
 * layers finished by then.
 */
#include "platform/tmx/TmxMapLoader.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/PrintableText.h"
#include "platform/xml/Xml.h"

namespace engine {

namespace {

// Thrown only inside this file and caught by Parse: the first bad element ends the reading.
struct MapError {
    // Line in the map text, not in this source; Parse puts it into map.errorLine and the message.
    int line;
    std::string message;
};

// Being noreturn matters to the callers: BoolAttr ends in a call to it without returning a value,
// and IntAttr goes on as if its optional were filled.
[[noreturn]] void Fail(int line, std::string message) { throw MapError{line, std::move(message)}; }

// Map text quoted in a message: cut short, and only printable UTF-8.
std::string Quoted(const std::string& s) { return "\"" + Printable(s) + "\""; }

// Names an element for a message by its tag and, when it has one, its name attribute, so that one
// of many similar objects or layers can be found.
std::string Describe(const XmlElement& e) {
    auto name = e.attribute("name");
    return "<" + Printable(e.name(), 40) + (name ? " name=" + Quoted(*name) : std::string()) + ">";
}

// Without a fallback the attribute is required. The fallback is returned as it is, without the
// range check, so a caller must pass one that already lies between lo and hi.
int IntAttr(const XmlElement& e, const char* attr, std::optional<int> fallback, long long lo = -2147483647LL,
            long long hi = 2147483647LL) {
    auto v = e.attribute(attr);
    if (!v) {
        if (fallback) return *fallback;
        Fail(e.line(), Describe(e) + " has no \"" + attr + "\" attribute");
    }
    // Parsed as 64-bit so that a number too large for int still gets the range message: 3000000000
    // parses, then fails against the default upper limit of 2147483647. The limits fit int, which
    // makes the final cast lossless.
    long long n = 0;
    if (!ParseInteger(*v, n))
        Fail(e.line(), Describe(e) + " attribute \"" + attr + "\" is not a valid integer: " + Quoted(*v));
    if (n < lo || n > hi)
        Fail(e.line(), Describe(e) + " attribute \"" + attr + "\" is out of range (" + std::to_string(lo) + " to " +
                           std::to_string(hi) + "): " + Quoted(*v));
    return static_cast<int>(n);
}

// A missing attribute gives the fallback, but one that is present and unreadable ends the reading
// instead of quietly becoming the fallback.
float FloatAttr(const XmlElement& e, const char* attr, float fallback) {
    auto v = e.attribute(attr);
    if (!v) return fallback;
    float f = 0;
    if (!ParseFiniteFloat(*v, f)) Fail(e.line(), Describe(e) + " attribute \"" + attr + "\" is not a number: " + Quoted(*v));
    return f;
}

// Accepts both spellings, 1 or 0 and true or false, in lower case only; anything else ends the
// reading.
bool BoolAttr(const XmlElement& e, const char* attr, bool fallback) {
    auto v = e.attribute(attr);
    if (!v) return fallback;
    if (*v == "1" || *v == "true") return true;
    if (*v == "0" || *v == "false") return false;
    Fail(e.line(), Describe(e) + " attribute \"" + attr + "\" is not 0 or 1: " + Quoted(*v));
}

// Cuts at the last slash of either kind, so paths written on Windows work too: "../art/tiles.png"
// becomes "tiles.png". Images are therefore looked up by file name alone, whatever folder the map
// names.
std::string FileNameOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ---- tile data ----------------------------------------------------------------------------------

int LineAt(const XmlElement& data, const std::string& text, size_t pos) {
    return data.line() + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(pos), '\n'));
}

// Collects 6 bits per character in acc and hands out a byte whenever 8 or more are waiting. "AQAA"
// gives the values 0, 16, 0, 0: after the second, 12 bits are held, the top 8 make byte 1 and 4
// stay behind; the other two characters complete two zero bytes. On failure badPos is the offset
// of the offending character, which LineAt can turn into a line.
bool DecodeBase64(const std::string& text, std::string& out, size_t& badPos) {
    static int8_t table[256];
    static bool ready = false;
    if (!ready) {
        // Minus one marks characters outside the alphabet, since 0 is the valid value of 'A'.
        std::fill(std::begin(table), std::end(table), static_cast<int8_t>(-1));
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
        ready = true;
    }
    out.clear();
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            // After the first '=' only more padding or white space may follow; a further data
            // character is reported as bad. Bits left over at the end are dropped, so "AQ==" holds
            // 12 bits and yields one byte.
            padding = true;
            continue;
        }
        int8_t v = table[c];
        if (v < 0 || padding) {
            badPos = i;
            return false;
        }
        // Old bits fall off the top of the unsigned value, which does no harm: fewer than 8 bits
        // are pending between characters, and the mask below picks out just the byte wanted.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    return true;
}

// Inflates zlib (windowBits 15) or gzip (16 + 15) data into exactly `expected` bytes.
bool Inflate(const std::string& in, int windowBits, size_t expected, std::string& out, std::string& problem) {
    z_stream zs{};
    if (inflateInit2(&zs, windowBits) != Z_OK) {
        problem = "cannot start decompression";
        return false;
    }
    out.assign(expected + 1, '\0');  // one byte more shows data that is too long
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH asks for the whole stream in one call, which works because input and output are
    // both complete buffers. The counts are taken from zs before inflateEnd ends its use.
    int rc = inflate(&zs, Z_FINISH);
    size_t produced = out.size() - zs.avail_out;
    size_t unread = zs.avail_in;
    inflateEnd(&zs);
    // A stream that ended with input left over is refused, so a second gzip member after the first
    // counts as junk.
    if (rc == Z_STREAM_END && unread > 0) {
        problem = "compressed tile data has " + std::to_string(unread) + " byte(s) of junk after its end";
        return false;
    }
    // A full output buffer without the end of the stream is let through here: the data is too
    // long, and DecodeTileData refuses it. For 4 tiles the buffer has 17 bytes, and 17 is not a
    // multiple of 4. Data that ends cleanly but is too short passes as well and fails on its size
    // there.
    if (rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && zs.avail_out == 0)) {
        problem = rc == Z_DATA_ERROR ? "compressed tile data is corrupt"
                                     : "compressed tile data ends too early";
        if (rc == Z_BUF_ERROR && produced < expected) problem = "compressed tile data ends too early";
        return false;
    }
    out.resize(produced);
    return true;
}

}  // namespace

// Brings all supported encodings to one list of ids, row by row, with the flip bits untouched. On
// false, problem holds the reason and gids may be partly filled, so the caller must not use it.
// The caller adds the layer's name to the message.
bool TmxMapLoader::DecodeTileData(const XmlElement& data, size_t expected, std::vector<uint32_t>& gids,
                                  std::string& problem, int& problemLine) {
    gids.clear();
    // The element's own line is the default; branches that know a closer place overwrite it.
    problemLine = data.line();
    for (const XmlElement& c : data.children())
        if (c.name() == "chunk") {
            problem = "infinite maps (tile chunks) are not supported";
            return false;
        }
    auto encoding = data.attribute("encoding");
    auto compression = data.attribute("compression");
    if (!encoding) {
        if (compression) {
            problem = "compression without an encoding";
            return false;
        }
        for (const XmlElement& t : data.children()) {
            if (t.name() != "tile") continue;
            long long v = 0;
            auto g = t.attribute("gid");
            // The full unsigned 32-bit range is allowed because the flip bits sit above the id. A
            // tile element without a gid counts as an empty cell, 0, and so still takes its place
            // in the row.
            if (g && !ParseIntegerIn(*g, 0, 0xFFFFFFFFLL, v)) {
                problem = "tile gid is not a valid number: " + Quoted(*g);
                problemLine = t.line();
                return false;
            }
            gids.push_back(g ? static_cast<uint32_t>(v) : 0u);
        }
    } else if (*encoding == "csv") {
        if (compression && !compression->empty()) {
            problem = "CSV tile data cannot be compressed";
            return false;
        }
        std::string text = data.text();
        gids.reserve(expected);
        size_t i = 0, n = text.size();
        auto space = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
        while (true) {
            while (i < n && space(text[i])) ++i;
            if (i >= n) break;
            size_t start = i;
            uint64_t v = 0;
            while (i < n && text[i] >= '0' && text[i] <= '9') {
                v = v * 10 + static_cast<uint64_t>(text[i] - '0');
                // Stopping at the first value above 32 bits keeps v far below the 64-bit limit,
                // however many digits follow. The check after the loop then reports the number.
                if (v > 0xFFFFFFFFull) break;
                ++i;
            }
            // No digit at this place, as in "1,,2" or "-1", or a number too large. The message
            // quotes up to 20 characters, ending at the next comma or white space.
            if (i == start || v > 0xFFFFFFFFull) {
                size_t end = start;
                while (end < n && text[end] != ',' && !space(text[end])) ++end;
                problem = "CSV tile data holds something that is not a tile id: " +
                          Quoted(text.substr(start, std::min<size_t>(end - start, 20)));
                problemLine = LineAt(data, text, start);
                return false;
            }
            gids.push_back(static_cast<uint32_t>(v));
            while (i < n && space(text[i])) ++i;
            if (i < n) {
                // Numbers must be parted by a comma; white space alone is not enough, so "1 2"
                // fails here. A comma after the last number is accepted, since the outer loop then
                // just finds the end of the text.
                if (text[i] != ',') {
                    problem = "CSV tile data expects a comma, found " + Quoted(text.substr(i, 4));
                    problemLine = LineAt(data, text, i);
                    return false;
                }
                ++i;
            }
        }
    } else if (*encoding == "base64") {
        std::string text = data.text();
        std::string bytes;
        size_t bad = 0;
        if (!DecodeBase64(text, bytes, bad)) {
            problem = "base64 tile data holds an invalid character";
            problemLine = LineAt(data, text, bad);
            return false;
        }
        std::string c = compression ? *compression : "";
        if (c == "zlib" || c == "gzip") {
            std::string raw;
            if (!Inflate(bytes, c == "zlib" ? 15 : 16 + MAX_WBITS, expected * 4, raw, problem)) return false;
            // From here on bytes holds plain ids whether or not they were compressed, so one piece
            // of code reads both.
            bytes.swap(raw);
        } else if (!c.empty()) {
            problem = "tile data compression " + Quoted(c) + " is not supported";
            return false;
        }
        if (bytes.size() % 4 != 0) {
            problem = "base64 tile data is not a whole number of tile ids";
            return false;
        }
        gids.resize(bytes.size() / 4);
        for (size_t k = 0; k < gids.size(); ++k) {
            // Ids are stored lowest byte first. Building them from single bytes gives the same
            // result on any processor: 2, 1, 0, 0 becomes 2 + 256 = 258. The bytes are read as
            // unsigned so that values above 127 do not spread their sign bit over the id.
            const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data()) + k * 4;
            gids[k] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                      static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
        }
    } else {
        problem = "tile data encoding " + Quoted(*encoding) + " is not supported";
        return false;
    }
    // The one size check shared by all encodings. ReadTileLayer relies on it when it turns an
    // index into a column and row.
    if (gids.size() != expected) {
        problem = "tile data holds " + std::to_string(gids.size()) + " tiles, the layer needs " +
                  std::to_string(expected);
        return false;
    }
    return true;
}

namespace {

// What a layer inherits from the groups around it. The defaults are neutral, so a layer directly
// under the map keeps its own values.
struct LayerFrame {
    float offsetX = 0, offsetY = 0;
    float opacity = 1;
    bool visible = true;
};

// The frame of a layer or group inside `outer`: offsets add up, opacities multiply, hidden stays hidden.
LayerFrame Nested(const XmlElement& e, const LayerFrame& outer) {
    LayerFrame inner;
    inner.visible = outer.visible && BoolAttr(e, "visible", true);
    // Each opacity is clamped before it is multiplied, so the product stays between 0 and 1: a
    // layer of 0.5 in a group of 0.5 ends at 0.25.
    inner.opacity = outer.opacity * std::clamp(FloatAttr(e, "opacity", 1), 0.0f, 1.0f);
    inner.offsetX = outer.offsetX + FloatAttr(e, "offsetx", 0);
    inner.offsetY = outer.offsetY + FloatAttr(e, "offsety", 0);
    return inner;
}

// Checks one embedded tileset and adds it to map.data.tilesets, which stays sorted by firstGid and
// free of overlapping id ranges. The tileset is added only after the last check, so a bad one
// leaves no trace in the list.
void ReadTileset(const XmlElement& e, TmxMap& map, const std::string& imageFolder) {
    if (e.hasAttribute("source"))
        Fail(e.line(), "external tileset " + Quoted(*e.attribute("source")) +
                           " is not supported; embed the tileset in the map");
    constexpr long long kLastGid = TilemapLayer::kGidMask;
    TilesetInfo t;
    t.firstGid = IntAttr(e, "firstgid", std::nullopt, 1, kLastGid);
    t.name = e.attribute("name").value_or("");
    t.tileWidth = IntAttr(e, "tilewidth", map.data.tileWidth, 1, 4096);
    t.tileHeight = IntAttr(e, "tileheight", map.data.tileHeight, 1, 4096);
    t.margin = IntAttr(e, "margin", 0, 0);
    t.spacing = IntAttr(e, "spacing", 0, 0);
    XmlElement image = e.child("image");
    if (!image) Fail(e.line(), "tileset " + Quoted(t.name) + " has no image (image collections are not supported)");
    auto source = image.attribute("source");
    if (!source || source->empty()) Fail(image.line(), "tileset image has no \"source\" attribute");
    t.imageWidth = IntAttr(image, "width", 0, 0);
    t.imageHeight = IntAttr(image, "height", 0, 0);
    t.imagePath = imageFolder + "/" + FileNameOf(*source);
    // 64-bit: huge margins, spacings and counts must not wrap around into plausible numbers.
    auto fit = [&](long long image, long long tile) {
        return image > 0 ? std::max(0LL, (image - 2LL * t.margin + t.spacing) / (tile + t.spacing)) : 0LL;
    };
    long long fitColumns = fit(t.imageWidth, t.tileWidth), fitRows = fit(t.imageHeight, t.tileHeight);
    // The counts written in the map win; the computed ones only fill in for missing attributes.
    // They are cut to kLastGid first so that the conversion to int cannot wrap.
    t.columns = IntAttr(e, "columns", static_cast<int>(std::min(fitColumns, kLastGid)), 0, kLastGid);
    t.tileCount = IntAttr(e, "tilecount", static_cast<int>(std::min(fitColumns * fitRows, kLastGid)), 0, kLastGid);
    if (t.tileCount <= 0 || t.columns <= 0)
        Fail(e.line(), "tileset " + Quoted(t.name) + " has no tiles (tilecount and columns must be above 0)");
    long long lastGid = static_cast<long long>(t.firstGid) + t.tileCount - 1;
    if (lastGid > kLastGid)
        Fail(e.line(), "tileset " + Quoted(t.name) + " reaches tile id " + std::to_string(lastGid) +
                           ", beyond the largest tile id " + std::to_string(kLastGid));
    // Rounds up, so a partly filled last row counts: 10 tiles in 4 columns need 13 / 4 = 3 rows.
    long long rows = (t.tileCount + t.columns - 1) / t.columns;
    // Takes the smaller of columns and tileCount because a tileset with fewer tiles than columns
    // does not reach the last column. This keeps the pixel edges of the tiles within int.
    long long right = t.margin + std::min<long long>(t.columns, t.tileCount) * (t.tileWidth + 1LL * t.spacing);
    long long bottom = t.margin + rows * (t.tileHeight + 1LL * t.spacing);
    if (right > INT32_MAX || bottom > INT32_MAX)
        Fail(e.line(), "tileset " + Quoted(t.name) + " is too large: its tiles would lie beyond " +
                           std::to_string(INT32_MAX) + " pixels");
    // Two ranges overlap when each starts no later than the other ends. With ids 1 to 100 taken, a
    // tileset of 100 to 149 is refused over the shared id 100. Without this rule an id could
    // belong to two tilesets.
    for (const auto& other : map.data.tilesets)
        if (t.firstGid <= static_cast<long long>(other.firstGid) + other.tileCount - 1 && other.firstGid <= lastGid)
            Fail(e.line(), "tileset " + Quoted(t.name) + " overlaps the tile ids of tileset " + Quoted(other.name));
    map.data.tilesets.push_back(t);
    std::sort(map.data.tilesets.begin(), map.data.tilesets.end(),
              [](const TilesetInfo& a, const TilesetInfo& b) { return a.firstGid < b.firstGid; });
}

// Reads one layer and adds it only when its data decoded and each id in it belongs to a known
// tileset. A layer that fails is left out entirely, while those before it stay.
void ReadTileLayer(const XmlElement& e, TmxMap& map, const LayerFrame& frame) {
    TmxTileLayer layer;
    layer.line = e.line();
    layer.name = e.attribute("name").value_or("");
    layer.width = IntAttr(e, "width", map.data.width, 1, 100000);
    layer.height = IntAttr(e, "height", map.data.height, 1, 100000);
    // A finite map's layers all cover the map; anything else is a map the editor did not write.
    if (layer.width != map.data.width || layer.height != map.data.height)
        Fail(e.line(), "layer " + Quoted(layer.name) + " is " + std::to_string(layer.width) + "x" +
                           std::to_string(layer.height) + " cells, the map " + std::to_string(map.data.width) + "x" +
                           std::to_string(map.data.height));
    // Checked before the data is decoded, so an oversized map is refused before memory is taken
    // for the layer. The limit is 8388608 cells: two layers of 4096 x 1024 reach it exactly and
    // pass, a third fails.
    long long tilesSoFar = 0;
    for (const TmxTileLayer& l : map.data.tileLayers) tilesSoFar += static_cast<long long>(l.gids.size());
    if (tilesSoFar + static_cast<long long>(layer.width) * layer.height > TmxMapLoader::kMaxTiles)
        Fail(e.line(), "layer " + Quoted(layer.name) + ": the map's tile layers would hold more than " +
                           std::to_string(TmxMapLoader::kMaxTiles) + " tiles in all");
    LayerFrame own = Nested(e, frame);
    layer.visible = own.visible;
    layer.opacity = own.opacity;
    layer.offsetX = own.offsetX;
    layer.offsetY = own.offsetY;
    XmlElement data = e.child("data");
    if (!data) Fail(e.line(), "layer " + Quoted(layer.name) + " has no <data> element");
    std::string problem;
    int problemLine = 0;
    if (!TmxMapLoader::DecodeTileData(data, static_cast<size_t>(layer.width) * layer.height, layer.gids, problem,
                                      problemLine))
        Fail(problemLine, "layer " + Quoted(layer.name) + ": " + problem);
    for (size_t i = 0; i < layer.gids.size(); ++i) {
        // The flip bits are masked off for the lookup only; layer.gids keeps them. An id of 0 is
        // an empty cell and needs no tileset.
        uint32_t gid = layer.gids[i] & TilemapLayer::kGidMask;
        if (gid == 0) continue;
        bool found = false;
        for (const auto& t : map.data.tilesets)
            if (static_cast<int64_t>(gid) >= t.firstGid && static_cast<int64_t>(gid) < t.firstGid + t.tileCount) found = true;
        if (!found) {
            // Cells run row by row: index 25 in a layer 10 wide is column 5, row 2.
            int column = static_cast<int>(i % static_cast<size_t>(layer.width));
            int row = static_cast<int>(i / static_cast<size_t>(layer.width));
            Fail(data.line(), "layer " + Quoted(layer.name) + ": tile id " + std::to_string(gid) + " at column " +
                                  std::to_string(column) + ", row " + std::to_string(row) + " is in no tileset");
        }
    }
    map.data.tileLayers.push_back(std::move(layer));
}

// Reads pairs such as "0,0 16,0 16,16", parted by one or more spaces. A missing attribute reads as
// an empty list and fails the two-point minimum at the end. Points stay relative, as written; the
// object's position is not added.
std::vector<Vector2> ReadPoints(const XmlElement& e) {
    std::vector<Vector2> out;
    std::string s = e.attribute("points").value_or("");
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        if (i >= s.size()) break;
        size_t end = s.find(' ', i);
        if (end == std::string::npos) end = s.size();
        std::string pair = s.substr(i, end - i);
        size_t comma = pair.find(',');
        Vector2 p;
        if (comma == std::string::npos || !ParseFiniteFloat(pair.substr(0, comma), p.x) ||
            !ParseFiniteFloat(pair.substr(comma + 1), p.y))
            Fail(e.line(), "<" + e.name() + "> point is not \"x,y\": " + Quoted(pair));
        // Tested before adding, so exactly kMaxShapePoints points are accepted and the next one
        // ends the reading.
        if (out.size() == TmxMapLoader::kMaxShapePoints)
            Fail(e.line(), "<" + e.name() + "> has more than " + std::to_string(TmxMapLoader::kMaxShapePoints) +
                               " points");
        out.push_back(p);
        i = end;
    }
    if (out.size() < 2) Fail(e.line(), "<" + e.name() + "> needs at least two points");
    return out;
}

void ReadObjects(const XmlElement& e, TmxObjectGroup& group, size_t objectsBefore);

// Square map pixels enclosed (shoelace formula; a self-crossing outline counts its parts apart).
double PolygonArea(const std::vector<Vector2>& points) {
    double twice = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector2& a = points[i];
        // The remainder joins the last point back to the first, which closes the outline. The
        // points (0,0), (16,0), (16,16) sum to 256, and half of that is 128.
        const Vector2& b = points[(i + 1) % points.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    // The sum is negative for one winding direction, so the sign is dropped.
    return std::abs(twice) / 2;
}

// objectsBefore: the objects of the groups read so far; this group's are added.
void ReadObjectGroup(const XmlElement& e, TmxMap& map, const LayerFrame& frame, size_t& objectsBefore) {
    TmxObjectGroup group;
    group.line = e.line();
    group.name = e.attribute("name").value_or("");
    LayerFrame own = Nested(e, frame);
    group.visible = own.visible;
    group.opacity = own.opacity;
    group.offsetX = own.offsetX;
    group.offsetY = own.offsetY;
    try {
        ReadObjects(e, group, objectsBefore);
    } catch (const MapError&) {
        map.data.objectGroups.push_back(std::move(group));  // the objects before the bad one stay
        throw;
    }
    // Adds this group's count for the limit that spans all groups. The failure path skips it, as
    // no further group is read after an error.
    objectsBefore += group.objects.size();
    map.data.objectGroups.push_back(std::move(group));
}

// Appends the objects of one group, each only after it has passed its checks. On an error the
// earlier ones remain in group, which ReadObjectGroup then stores.
void ReadObjects(const XmlElement& e, TmxObjectGroup& group, size_t objectsBefore) {
    for (const XmlElement& o : e.children()) {
        if (o.name() != "object") continue;
        // Equality is enough because the total grows by one object at a time and is tested before
        // each. Children that are not objects do not count.
        if (objectsBefore + group.objects.size() == TmxMapLoader::kMaxObjects)
            Fail(o.line(), "the map's object layers hold more than " + std::to_string(TmxMapLoader::kMaxObjects) +
                               " objects");
        TmxObject obj;
        obj.line = o.line();
        obj.id = IntAttr(o, "id", 0);
        obj.name = o.attribute("name").value_or("");
        // The type attribute wins, and class is read only when type is absent.
        obj.type = o.attribute("type").value_or(o.attribute("class").value_or(""));
        obj.x = FloatAttr(o, "x", 0);
        obj.y = FloatAttr(o, "y", 0);
        obj.width = FloatAttr(o, "width", 0);
        obj.height = FloatAttr(o, "height", 0);
        obj.rotation = FloatAttr(o, "rotation", 0);
        obj.visible = BoolAttr(o, "visible", true);
        // The presence of a gid makes this a tile object, even with the value 0. The flip bits
        // stay in obj.gid.
        if (auto g = o.attribute("gid")) {
            long long v = 0;
            if (!ParseIntegerIn(*g, 0, 0xFFFFFFFFLL, v))
                Fail(o.line(), "object gid is not a valid number: " + Quoted(*g));
            obj.gid = static_cast<uint32_t>(v);
            obj.shape = TmxShape::Tile;
        }
        // A shape element found here replaces the shape set by a gid, and the last one decides if
        // there are several.
        for (const XmlElement& c : o.children()) {
            const std::string n = c.name();
            if (n == "ellipse") obj.shape = TmxShape::Ellipse;
            else if (n == "point") obj.shape = TmxShape::Point;
            else if (n == "polygon") { obj.shape = TmxShape::Polygon; obj.points = ReadPoints(c); }
            else if (n == "polyline") { obj.shape = TmxShape::Polyline; obj.points = ReadPoints(c); }
            else if (n == "properties") {
                for (const XmlElement& p : c.children())
                    obj.properties.push_back({p.attribute("name").value_or(""), p.attribute("type").value_or("string"),
                                              p.attribute("value").value_or(p.text())});
            }
        }
        // ReadPoints guarantees only two points, which is enough for a polyline but not for an
        // outline.
        if (obj.shape == TmxShape::Polygon && obj.points.size() < 3) Fail(o.line(), "polygon needs at least three points");
        // Compared with a small threshold instead of 0, because rounding can leave points on one
        // line with a tiny area.
        if (obj.shape == TmxShape::Polygon && PolygonArea(obj.points) < 1e-3)
            Fail(o.line(), "polygon encloses no area (its points lie on one line)");
        group.objects.push_back(std::move(obj));
    }
}

// Groups nest to any depth: they are walked with a list of open groups, not by recursion, so a
// map of thousands of nested groups cannot exhaust the stack.
void ReadLayers(const XmlElement& root, TmxMap& map, const std::string& imageFolder) {
    // One group being walked: its children, the index of the next one to read and the frame they
    // inherit.
    struct Open {
        std::vector<XmlElement> children;
        size_t next = 0;
        LayerFrame frame;
    };
    std::vector<Open> open;
    open.push_back({root.children(), 0, LayerFrame{}});
    size_t objects = 0;
    while (!open.empty()) {
        Open& top = open.back();
        // This group is finished, so the walk returns to the one around it, whose next already
        // points past the group. Layers thus come out in document order, which CreateMap turns
        // into the drawing order.
        if (top.next == top.children.size()) {
            open.pop_back();
            continue;
        }
        // Copied for the same reason as the frame: pushing a group can move the list's storage.
        // The index advances before the push, so a group is not entered twice.
        XmlElement c = top.children[top.next++];
        const LayerFrame frame = top.frame;  // `top` dies when a group is pushed
        const std::string n = c.name();
        if (n == "tileset") {
            ReadTileset(c, map, imageFolder);
        } else if (n == "layer") {
            ReadTileLayer(c, map, frame);
        } else if (n == "objectgroup") {
            ReadObjectGroup(c, map, frame, objects);
        } else if (n == "group") {
            LayerFrame inner = Nested(c, frame);
            open.push_back({c.children(), 0, inner});
        }
        // image layers, map properties and editor settings carry nothing the loader builds
    }
}

}  // namespace

// Resets the data and the error state, so one TmxMap can be parsed into again. The sourceName,
// parent and shapes are left alone; sourceName must be set beforehand because the error message
// begins with it.
bool TmxMapLoader::Parse(const std::string& mapText, const std::string& imageFolder, TmxMap& map) {
    map.data = TmxMapData{};
    map.ok = true;
    map.error.clear();
    map.errorLine = 0;
    XmlDocument doc;
    XmlParseResult parsed;
    // Text above the limit is never given to the XML parser. The failure itself is raised inside
    // the try block, so that it is reported like the others.
    if (mapText.size() <= kMaxMapBytes) parsed = doc.Parse(mapText);
    try {
        if (mapText.size() > kMaxMapBytes)
            Fail(1, "the map text is larger than " + std::to_string(kMaxMapBytes >> 20) + " MiB");
        if (!parsed)
            Fail(parsed.line, "malformed XML at column " + std::to_string(parsed.column) + ": " + parsed.message);
        XmlElement root = doc.root();
        if (root.name() != "map") Fail(root.line(), "the root element is " + Describe(root) + ", not <map>");
        std::string orientation = root.attribute("orientation").value_or("orthogonal");
        if (orientation != "orthogonal")
            Fail(root.line(), "map orientation " + Quoted(orientation) + " is not supported (only orthogonal)");
        if (BoolAttr(root, "infinite", false)) Fail(root.line(), "infinite maps are not supported");
        map.data.width = IntAttr(root, "width", std::nullopt, 1, 100000);
        map.data.height = IntAttr(root, "height", std::nullopt, 1, 100000);
        map.data.tileWidth = IntAttr(root, "tilewidth", std::nullopt, 1, 4096);
        map.data.tileHeight = IntAttr(root, "tileheight", std::nullopt, 1, 4096);
        // CreateMap relies on square tiles: it derives a single cell size from the width alone.
        if (map.data.tileWidth != map.data.tileHeight)
            Fail(root.line(), "map tiles must be square (tilewidth " + std::to_string(map.data.tileWidth) +
                                  ", tileheight " + std::to_string(map.data.tileHeight) + ")");
        ReadLayers(root, map, imageFolder);
    } catch (const MapError& e) {
        map.ok = false;
        map.errorLine = e.line;
        map.error = map.sourceName + ":" + std::to_string(e.line) + ": " + e.message;
    }
    return map.ok;
}

// Returns a map in every case, never null; the caller has to look at ok to learn whether the
// reading succeeded. Order matters: Parse fills the data, image paths are settled, the layer
// objects are built, and onLoaded runs last, so that it finds them in place.
std::shared_ptr<TmxMap> TmxMapLoader::CreateMap(const std::string& mapText, const std::string& mapsPath,
                                                GameObject* parent, const TileMaterial& material, int sortingOrder,
                                                bool /*makeUnique*/, const LoadedHandler& onLoaded,
                                                int ellipsePrecision, bool simpleTileObjectCalculation,
                                                double clipperArcTolerance, double clipperMiterLimit,
                                                ClipperJoinType joinType, ClipperEndType endType, float deltaOffset,
                                                const std::string& sourceName,
                                                const std::string& firstImageFolder) {
    auto map = std::make_shared<TmxMap>();
    map->sourceName = sourceName;
    map->parent = parent;
    // Fewer than 3 would not describe a closed shape, so smaller values are raised.
    map->shapes.ellipsePrecision = std::max(3, ellipsePrecision);
    map->shapes.simpleTileObjectCalculation = simpleTileObjectCalculation;
    map->shapes.arcTolerance = clipperArcTolerance;
    map->shapes.miterLimit = clipperMiterLimit;
    map->shapes.joinType = joinType;
    map->shapes.endType = endType;
    map->shapes.deltaOffset = deltaOffset;
    if (!parent) {
        map->ok = false;
        map->error = sourceName + ":0: no parent object to build the map under";
        Log::Error(map->error);
        return map;
    }
    Resources& resources = parent->scene().engine().resources();
    // A mapsPath that is not accepted as a name is replaced by "Maps", not reported.
    std::string folder = Resources::IsSafeName(mapsPath) ? resources.Path(mapsPath) : resources.Path("Maps");
    Parse(mapText, folder, *map);
    // Must run before the layers are built, because each layer takes over the tileset list as it
    // is then. The path set by Parse stays when the file cannot be opened in this folder.
    if (!firstImageFolder.empty())
        for (auto& ts : map->data.tilesets) {
            std::string beside = firstImageFolder + "/" + FileNameOf(ts.imagePath);
            if (std::ifstream(beside).good()) ts.imagePath = beside;
        }
    if (!map->ok) Log::Error(map->error);

    // Tile layers: what was read before a problem is still built.
    Scene& scene = parent->scene();
    // World units per tile. At 32 pixels per unit, 32-pixel tiles give 1 and 16-pixel tiles give
    // 0.5.
    float cellSize = static_cast<float>(map->data.tileWidth) / TmxMap::kPixelsPerUnit;
    int index = 0;
    for (const TmxTileLayer& layer : map->data.tileLayers) {
        // Groups get no object of their own: layers hang directly under the parent, and the
        // groups' offsets, opacity and visibility are already contained in the layer's values.
        GameObject* o = scene.CreateObject(layer.name, parent);
        Vector2 offset = TmxMap::PixelToWorld(layer.offsetX, layer.offsetY);
        o->transform().SetLocalPosition({offset.x, offset.y, 0});
        auto* t = o->AddComponent<TilemapLayer>();
        t->layerName = layer.name;
        t->width = layer.width;
        t->height = layer.height;
        t->gids = layer.gids;
        t->tilesets = map->data.tilesets;
        t->color = material.color;
        // Scales the material's own alpha, so a half-transparent material stays so on a fully
        // opaque layer.
        t->color.a *= layer.opacity;
        // Later layers get higher numbers and so lie above earlier ones: starting at 5, three
        // layers get 5, 6 and 7.
        t->sortingOrder = sortingOrder + index++;
        t->visible = layer.visible;
        t->cellSize = cellSize;
        map->layerObjects.emplace_back(o);
    }
    // A missing image is only a warning: map->ok stays as it was, and onLoaded still runs.
    for (const auto& ts : map->data.tilesets)
        if (!std::ifstream(ts.imagePath).good())
            Log::Warning(sourceName + ": tileset image " + Quoted(ts.imagePath) + " not found");
    if (map->ok && onLoaded) onLoaded(*map);
    return map;
}

// Returns the first group when several share the name, or null when none has it. The pointer leads
// into data.objectGroups, so it lasts only as long as the map lives and that list is unchanged;
// parsing into the map again ends it.
const TmxObjectGroup* TmxMap::FindObjectGroup(const std::string& name) const {
    for (const auto& g : data.objectGroups)
        if (g.name == name) return &g;
    return nullptr;
}

}  // namespace engine
