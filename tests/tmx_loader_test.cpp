/*
 * Checks the TMX loader end to end: small maps are put together as strings, read by
 * TmxMapLoader::CreateMap, and compared with the layers, errors and colliders that come out. The
 * encoders turn one gid list into each form a data element can take, and MapWith and Layer wrap
 * the result in XML with a fixed line layout that the error tests count on. The fixture holds the
 * engine, the parent object that maps are built under, and the captured log. Colliders come in a
 * second step, when GenerateColliders2D is called on a map that has loaded.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/tmx/TmxMapLoader.h"

using namespace engine;

namespace {

// 4 x 2 cells; flip bits on two tiles; gids from two tilesets (1..64 and 65..68).
const std::vector<uint32_t> kGids = {1, 0, 9, 0x80000000u | 2, 0, 65, 0x40000000u | 0x20000000u | 68, 64};

// Takes three bytes at a time into a 24-bit number and writes it as four 6-bit letters. A rest of
// one or two bytes is padded with "=": the single byte 0x01 gives v = 0x010000, so indexes 0 and
// 16, and the text "AQ==". Empty input gives an empty string.
std::string Base64(const std::string& bytes) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Comparing i + 2 with the size, not i with size() - 2, keeps the unsigned arithmetic from
    // wrapping on input shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts to uint8_t matter where char is signed: a byte such as 0x80 would otherwise be
        // sign-extended and overwrite the bits of its neighbours.
        uint32_t v = (uint8_t)bytes[i] << 16 | (uint8_t)bytes[i + 1] << 8 | (uint8_t)bytes[i + 2];
        // The first index needs no mask because v has at most 24 bits, so v >> 18 is at most 63.
        out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], a[v & 63]};
    }
    if (bytes.size() - i == 1) {
        uint32_t v = (uint8_t)bytes[i] << 16;
        out += {a[v >> 18], a[(v >> 12) & 63], '=', '='};
    } else if (bytes.size() - i == 2) {
        uint32_t v = (uint8_t)bytes[i] << 16 | (uint8_t)bytes[i + 1] << 8;
        out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], '='};
    }
    return out;
}

// Writes each gid as four bytes, lowest first, by shifting, so the result does not depend on the
// byte order of the machine. 0x80000002 becomes 02 00 00 80.
std::string Raw(const std::vector<uint32_t>& gids) {
    std::string s;
    for (uint32_t g : gids)
        for (int k = 0; k < 4; ++k) s.push_back(static_cast<char>((g >> (8 * k)) & 0xFF));
    return s;
}

// Compresses the whole input in one call. The window bits choose the wrapper: 15 gives a zlib
// stream, and 16 added to it gives a gzip header and trailer around the same kind of data.
std::string Deflate(const std::string& in, int windowBits) {
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // The 64 spare bytes leave room for the wrapper when short input does not shrink; the kGids
    // data is only 32 bytes long. The string is cut to the bytes really written afterwards.
    std::string out(in.size() + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Starts with a line break and breaks again after every fourth gid, so the first row stands one
// line below its data tag. The comma goes before the break and is left out after the last gid:
// kGids ends in "0,65,1610612804,64" on its second row. The flip bits are part of the decimal
// number.
std::string Csv(const std::vector<uint32_t>& gids) {
    std::string s = "\n";
    for (size_t i = 0; i < gids.size(); ++i) s += std::to_string(gids[i]) + (i + 1 < gids.size() ? "," : "") + (i % 4 == 3 ? "\n" : "");
    return s;
}

const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"4\" "
    "height=\"2\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\" nextlayerid=\"3\" nextobjectid=\"1\">\n"
    " <tileset firstgid=\"1\" name=\"desert\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"64\" columns=\"8\">\n"
    "  <image source=\"Tileset_1.png\" width=\"256\" height=\"256\"/>\n"
    " </tileset>\n"
    " <tileset firstgid=\"65\" name=\"small\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"4\" columns=\"2\">\n"
    "  <image source=\"../elsewhere/Small.png\" width=\"64\" height=\"64\"/>\n"
    " </tileset>\n";

std::string MapWith(const std::string& layers) { return std::string(kHeader) + layers + "</map>\n"; }

// The data is put directly after the opening tag, so the caller decides on which lines it stands.
// Both attribute strings need a leading space, as they are joined straight onto the tag.
std::string Layer(const std::string& name, const std::string& dataAttrs, const std::string& data,
                  const std::string& extra = "") {
    return " <layer id=\"1\" name=\"" + name + "\" width=\"4\" height=\"2\"" + extra + ">\n  <data" + dataAttrs +
           ">" + data + "</data>\n </layer>\n";
}

// Gives each test a fresh engine with one "Level" object as the parent for maps, and collects the
// log lines instead of letting them go to the previous sink.
class TmxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture is destroyed; a later log line would otherwise use a dead object.
        previous_ = Log::SetSink([this](LogLevel, const std::string& line) { log.push_back(line); });
        parent = engine.scene().CreateObject("Level");
    }
    void TearDown() override { Log::SetSink(previous_); }

    // Loads with the settings most tests share: 16 points to an ellipse and an offset of 0, which
    // leaves shapes as drawn. The handler counts its runs in calls, which may be null. "TestMap"
    // is the name that error messages start with.
    std::shared_ptr<TmxMap> Load(const std::string& text, int* calls = nullptr, int sortingOrder = 0) {
        TileMaterial material;
        material.color = {1, 1, 1, 0.5f};
        return TmxMapLoader::CreateMap(
            text, "Maps", parent, material, sortingOrder, false,
            [calls](TmxMap&) {
                if (calls) ++*calls;
            },
            16, false, 0.25, 2.0, ClipperJoinType::Round, ClipperEndType::ClosedPolygon, 0, "TestMap");
    }
    std::vector<TilemapLayer*> Layers() const { return parent->GetComponentsInChildren<TilemapLayer>(true); }

    Engine engine;
    GameObject* parent = nullptr;
    std::vector<std::string> log;
    Log::Sink previous_;
};

TEST_F(TmxTest, AllTileEncodingsGiveTheSameGids) {
    std::string tiles;
    // An empty cell is written as a tile element without a gid attribute, so this case also checks
    // that a missing gid is read as 0.
    for (uint32_t g : kGids) tiles += "   <tile" + (g ? " gid=\"" + std::to_string(g) + "\"" : std::string()) + "/>\n";
    struct Case {
        const char* name;
        std::string attrs, data;
    } cases[] = {
        {"csv", " encoding=\"csv\"", Csv(kGids)},
        {"base64", " encoding=\"base64\"", "\n   " + Base64(Raw(kGids)) + "\n  "},
        {"zlib", " encoding=\"base64\" compression=\"zlib\"", "\n   " + Base64(Deflate(Raw(kGids), 15)) + "\n  "},
        {"gzip", " encoding=\"base64\" compression=\"gzip\"", "\n   " + Base64(Deflate(Raw(kGids), 16 + 15)) + "\n  "},
        {"xml", "", "\n" + tiles + "  "},
    };
    // The parent is shared by all cases and gathers their layers, so the checks read the map's own
    // data and not the children.
    for (const Case& c : cases) {
        int calls = 0;
        auto map = Load(MapWith(Layer(c.name, c.attrs, c.data)), &calls);
        ASSERT_TRUE(map->ok) << c.name << ": " << map->error;
        EXPECT_EQ(calls, 1) << c.name;
        ASSERT_EQ(map->data.tileLayers.size(), 1u);
        EXPECT_EQ(map->data.tileLayers[0].gids, kGids) << c.name;
    }
}

TEST_F(TmxTest, TileLayersBecomeChildObjectsInTheWorldFrame) {
    std::string layers = Layer("back", " encoding=\"csv\"", Csv(kGids), " opacity=\"0.5\" offsetx=\"16\" offsety=\"32\"") +
                         Layer("front", " encoding=\"csv\"", Csv(kGids), " visible=\"0\"");
    TmxMap* seen = nullptr;
    auto map = TmxMapLoader::CreateMap(MapWith(layers), "Maps", parent, TileMaterial{}, 10, false,
                                       [&](TmxMap& m) {
                                           seen = &m;
                                           // the tiles are there when the handler runs
                                           EXPECT_EQ(parent->transform().childCount(), 2);
                                       });
    // The handler is given the same map object that CreateMap returns.
    EXPECT_EQ(seen, map.get());
    auto built = Layers();
    ASSERT_EQ(built.size(), 2u);
    TilemapLayer* back = built[0];
    EXPECT_EQ(back->gameObject().name, "back");
    EXPECT_EQ(back->gameObject().parent(), parent);
    EXPECT_EQ(back->width, 4);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->gids, kGids);
    // Column 3 of row 0 is the fourth gid; its flip bit is kept in the stored value and not
    // stripped on loading.
    EXPECT_EQ(back->GidAt(3, 0), 0x80000000u | 2);
    EXPECT_FLOAT_EQ(back->color.a, 0.5f);
    EXPECT_TRUE(back->visible);
    // The order passed in belongs to the first layer, and the layer after it gets one more: 10,
    // then 11.
    EXPECT_EQ(back->sortingOrder, 10);
    EXPECT_EQ(built[1]->sortingOrder, 11);
    EXPECT_FALSE(built[1]->visible);
    EXPECT_FLOAT_EQ(back->cellSize, 1.0f);
    // 32 px per unit, y down on the map is y up in the world.
    EXPECT_EQ(back->gameObject().transform().localPosition(), Vector3(0.5f, -1, 0));
    ASSERT_EQ(back->tilesets.size(), 2u);
    EXPECT_EQ(back->tilesets[1].firstGid, 65);
    // Gid 66 lies in 65..68, the range of the second tileset.
    EXPECT_EQ(back->TilesetFor(66)->name, "small");
    // Tileset images are found in the resource folder "Maps", whatever folder the map names.
    EXPECT_EQ(back->tilesets[0].imagePath, engine.resources().Path("Maps/Tileset_1.png"));
    EXPECT_EQ(back->tilesets[1].imagePath, engine.resources().Path("Maps/Small.png"));
}

TEST_F(TmxTest, BadDataStopsAtTheFirstBadElementWithItsLine) {
    std::string good = Layer("good", " encoding=\"csv\"", Csv(kGids));
    struct Case {
        std::string text;
        int line;
        const char* words;
    } cases[] = {
        {MapWith(good + Layer("short", " encoding=\"csv\"", "\n1,2,3\n")), 16, "3 tiles"},
        {MapWith(good + Layer("letters", " encoding=\"csv\"", "\n1,2,3,4,\n5,x,7,8\n")), 18, "\"x\""},
        {MapWith(good + Layer("b64", " encoding=\"base64\"", "\n  ab$d\n")), 17, "base64"},
        {MapWith(good + Layer("zlib", " encoding=\"base64\" compression=\"zlib\"", Base64("not zlib at all"))), 16, "corrupt"},
        {MapWith(good + Layer("zstd", " encoding=\"base64\" compression=\"zstd\"", "AAAA")), 16, "zstd"},
        {MapWith(good + Layer("range", " encoding=\"csv\"", Csv({1, 2, 3, 4, 5, 6, 7, 70}))), 16, "70"},
        {MapWith(good + "<layer name=\"broken\">\n<data encoding=\"csv\">1,2</layer>\n"), 16, "malformed"},
        {MapWith(good + " <tileset firstgid=\"100\" source=\"ext.tsx\"/>\n"), 15, "external tileset"},
    };
    for (const Case& c : cases) {
        // Without this, log[0] would still be the message of an earlier case.
        log.clear();
        int calls = 0;
        auto map = Load(c.text, &calls);
        EXPECT_FALSE(map->ok);
        EXPECT_EQ(calls, 0) << "the handler runs only for a map read to its end";
        EXPECT_EQ(map->errorLine, c.line) << map->error;
        EXPECT_NE(map->error.find("TestMap:" + std::to_string(c.line) + ":"), std::string::npos) << map->error;
        EXPECT_NE(map->error.find(c.words), std::string::npos) << map->error;
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0], map->error);
        // the layer read before the bad one is built (except for XML that does not parse at all)
        size_t expected = std::string(c.words) == "malformed" ? 0u : 1u;
        EXPECT_EQ(map->layerObjects.size(), expected) << c.words;
        // Walks a copy of the child list, so that destroying objects cannot disturb the loop. The
        // step after it lets the destruction take place before the next case loads.
        for (Transform* t : std::vector<Transform*>(parent->transform().children())) engine.scene().Destroy(&t->gameObject());
        engine.Step(0);
    }
}

TEST_F(TmxTest, NoTextOrWrongRootBuildsNothing) {
    for (std::string text : {std::string(), std::string("<notamap/>"),
                             std::string("<map orientation=\"isometric\" width=\"1\" height=\"1\" tilewidth=\"32\" tileheight=\"32\"/>")}) {
        int calls = 0;
        auto map = Load(text, &calls);
        EXPECT_FALSE(map->ok) << text;
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(parent->transform().childCount(), 0);
    }
}

// The tests pick these shapes by child index, which follows the order here from 0 to 5. The point
// stays last so that its removal does not move the others. The group's offset of 32 px shifts
// everything one unit to the right.
const char* kObjects =
    " <objectgroup id=\"2\" name=\"trap\" offsetx=\"32\">\n"
    "  <object id=\"1\" x=\"64\" y=\"96\" width=\"64\" height=\"32\"/>\n"
    "  <object id=\"2\" x=\"0\" y=\"0\" width=\"32\" height=\"32\" rotation=\"90\"/>\n"
    "  <object id=\"3\" x=\"0\" y=\"0\" width=\"64\" height=\"32\"><ellipse/></object>\n"
    "  <object id=\"4\" x=\"32\" y=\"32\"><polygon points=\"0,0 64,0 64,64\"/></object>\n"
    "  <object id=\"5\" x=\"32\" y=\"32\"><polyline points=\"0,0 64,0 64,-32\"/></object>\n"
    "  <object id=\"6\" x=\"10\" y=\"10\"><point/></object>\n"
    " </objectgroup>\n";

TEST_F(TmxTest, ObjectLayerShapesBecomeTriggerCollidersUnderANamedHolder) {
    auto map = Load(MapWith(Layer("main", " encoding=\"csv\"", Csv(kGids)) + kObjects));
    ASSERT_TRUE(map->ok) << map->error;
    EXPECT_EQ(map->GenerateColliders2D("trap"), 5);  // the point has no shape
    // Find can give null, which is passed on as a null holder so that the assertion below reports
    // it.
    GameObject* holder = parent->transform().Find("trap") ? &parent->transform().Find("trap")->gameObject() : nullptr;
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->transform().childCount(), 6);  // the point's object goes at the end of the frame
    engine.Step(0);
    ASSERT_EQ(holder->transform().childCount(), 5);
    for (Transform* t : holder->transform().children()) {
        EXPECT_EQ(t->gameObject().layer, LayerMask::NameToLayer("Platforms"));
        auto* c = t->gameObject().GetComponent<Collider2D>();
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->isTrigger);
    }
    auto child = [&](int i) -> GameObject& { return holder->transform().GetChild(i)->gameObject(); };
    // Rectangle: top-left at (64 + 32 offset, 96) px -> (3, -3); the box hangs down and right.
    auto* box = child(0).GetComponent<BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    // The object stands at its top-left corner, and the collider's offset is half its size to the
    // right and down: 64 x 32 px is 2 x 1 units, so (1, -0.5). The box covers x 3 to 5 and y -4 to
    // -3.
    EXPECT_EQ(child(0).transform().position(), Vector3(3, -3, 0));
    EXPECT_EQ(box->size(), Vector2(2, 1));
    EXPECT_EQ(box->offset(), Vector2(1, -0.5f));
    Rect r = box->Bounds();
    EXPECT_NEAR(r.xMin(), 3, 1e-4);
    EXPECT_NEAR(r.yMax(), -3, 1e-4);
    // Rotated clockwise by 90 on screen: the box now hangs left of its corner.
    EXPECT_FLOAT_EQ(child(1).transform().rotation(), -90);
    // The corner is at (32, 0) px, so (1, 0) in units. Turning the 1 x 1 box by -90 about that
    // corner moves it from x 1..2 to x 0..1.
    Rect rr = child(1).GetComponent<BoxCollider2D>()->Bounds();
    EXPECT_NEAR(rr.xMax(), 1, 1e-4);
    EXPECT_NEAR(rr.xMin(), 0, 1e-4);
    // Ellipse: a polygon of 16 points within its box.
    auto* ellipse = child(2).GetComponent<PolygonCollider2D>();
    ASSERT_NE(ellipse, nullptr);
    EXPECT_EQ(ellipse->points().size(), 16u);
    // The full 2 x 1 is reached only with points at the ends of both axes; 16 even points turned
    // by half a step would span about 1.96.
    Rect er = ellipse->Bounds();
    EXPECT_NEAR(er.width, 2, 1e-3);
    EXPECT_NEAR(er.height, 1, 1e-3);
    // Polygon points as drawn (delta 0 leaves them unchanged), in world units.
    auto* polygon = child(3).GetComponent<PolygonCollider2D>();
    ASSERT_NE(polygon, nullptr);
    // Points are relative to the object's own position, so its (32, 32) px does not appear in
    // them; (64, 64) px becomes (2, -2).
    EXPECT_EQ(polygon->points(), (std::vector<Vector2>{{0, 0}, {2, 0}, {2, -2}}));
    // Polyline: an open chain.
    auto* edge = child(4).GetComponent<EdgeCollider2D>();
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->points(), (std::vector<Vector2>{{0, 0}, {2, 0}, {2, 1}}));
}

TEST_F(TmxTest, MissingObjectLayerWarnsAndBuildsNothing) {
    auto map = Load(MapWith(Layer("main", " encoding=\"csv\"", Csv(kGids))));
    // Drops what loading may have logged, so that the single line counted below comes from the
    // missing layer.
    log.clear();
    EXPECT_EQ(map->GenerateColliders2D("physics"), 0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("\"physics\""), std::string::npos);
    EXPECT_EQ(parent->transform().Find("physics"), nullptr);
}

// The offset of 16 px is half a unit. The butt-ended polyline spans x 0 to 2.5, as only its
// upright part thickens it sideways; round caps add half a unit at the start, making 3. The
// triangle's sharp left corner, if fully pointed, would reach x -1.21 and a width of 3.71, so the
// limit of 3.6 also checks that the tip is cut.
TEST_F(TmxTest, OffsetSettingsGrowShapesAndThickenPolylines) {
    std::string text = MapWith(Layer("main", " encoding=\"csv\"", Csv(kGids)) + kObjects);
    struct Case {
        ClipperEndType end;
        float delta;
        int polygonIndex;  // child whose collider is checked
        float minWidth, maxWidth;
    } cases[] = {
        {ClipperEndType::ClosedPolygon, 16, 3, 2.9f, 3.6f},  // triangle 2 wide grows by 0.5 or more each side
        {ClipperEndType::OpenButt, 16, 4, 2.4f, 2.6f},       // polyline becomes a band 1 unit thick
        {ClipperEndType::OpenRound, 16, 4, 2.9f, 3.1f},      // with round caps half a unit past each end
    };
    for (const Case& c : cases) {
        // A new parent for each case keeps Find("trap") from meeting the holder of an earlier one.
        GameObject* p = engine.scene().CreateObject("p");
        auto map = TmxMapLoader::CreateMap(text, "Maps", p, TileMaterial{}, 0, false, nullptr, 16, false, 0.25, 2.0,
                                           ClipperJoinType::Miter, c.end, c.delta);
        ASSERT_TRUE(map->ok);
        map->GenerateColliders2D("trap");
        GameObject& o = p->transform().Find("trap")->GetChild(c.polygonIndex)->gameObject();
        // A thickened polyline has an area, so it too must now be a polygon collider and no longer
        // an edge.
        auto* poly = o.GetComponent<PolygonCollider2D>();
        ASSERT_NE(poly, nullptr) << static_cast<int>(c.end);
        Rect b = poly->Bounds();
        EXPECT_GT(b.width, c.minWidth) << static_cast<int>(c.end);
        EXPECT_LT(b.width, c.maxWidth) << static_cast<int>(c.end);
    }
}

}  // namespace
