// Colliders from an object layer: one collider object per map object, under a holder object that
// carries the layer's name.
#include <polyclipping/clipper.hpp>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/tmx/TmxMap.h"

namespace engine {

namespace {

// Coordinates, offset distance and arc tolerance are all multiplied by this before clipping, and
// coordinates are divided by it afterwards. The miter limit is a ratio and stays unscaled. A point
// at 10.5 pixels becomes 672.
constexpr double kClipperScale = 64.0;  // clipper works on integers: 1/64 map pixel

// Works for object-local points as well as map positions, because PixelToWorld only scales and
// flips y. The flip also reverses the winding, so orientation has to be tested before this step.
std::vector<Vector2> ToWorld(const std::vector<Vector2>& pixels) {
    std::vector<Vector2> out;
    out.reserve(pixels.size());
    for (Vector2 p : pixels) out.push_back(TmxMap::PixelToWorld(p.x, p.y));
    return out;
}

// The centre is (rx, ry) because the object's position is the top-left corner of its bounds. For a
// 64 by 32 ellipse with 16 segments, point 0 is (64, 16) and point 4 is (32, 32). The first point
// is not repeated at the end.
std::vector<Vector2> EllipseOutline(const TmxObject& o, int segments) {
    std::vector<Vector2> out;
    float rx = o.width / 2, ry = o.height / 2;
    for (int i = 0; i < segments; ++i) {
        float a = 2 * mathf::Pi * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({rx + rx * std::cos(a), ry + ry * std::sin(a)});
    }
    return out;
}

// Offsets an outline (map pixels, object-local) and returns the resulting outlines in pixels.
std::vector<std::vector<Vector2>> Offset(const std::vector<Vector2>& pixels, bool closed, const TmxShapeSettings& s,
                                         std::vector<bool>* outer) {
    ClipperLib::Path path;
    for (Vector2 p : pixels)
        path.push_back(ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(std::llround(p.x * kClipperScale)),
                                            static_cast<ClipperLib::cInt>(std::llround(p.y * kClipperScale))));
    // The casts here and for the join type rely on our enums having the same numbering as
    // Clipper's; reordering either side would silently select another style.
    ClipperLib::EndType end = static_cast<ClipperLib::EndType>(static_cast<int>(s.endType));
    // One end type serves the whole layer, so it is adapted to each shape: a closed outline given
    // an open end is offset as a filled polygon, and an open line is never treated as one.
    if (closed && end != ClipperLib::etClosedLine) end = ClipperLib::etClosedPolygon;
    if (!closed && end == ClipperLib::etClosedPolygon) end = ClipperLib::etOpenButt;
    ClipperLib::ClipperOffset offset(s.miterLimit, std::max(0.01, s.arcTolerance) * kClipperScale);
    offset.AddPath(path, static_cast<ClipperLib::JoinType>(static_cast<int>(s.joinType)), end);
    ClipperLib::Paths result;
    // A negative distance shrinks a closed polygon; if it shrinks away entirely, the result is
    // empty and the caller builds nothing from it.
    offset.Execute(result, static_cast<double>(s.deltaOffset) * kClipperScale);
    std::vector<std::vector<Vector2>> out;
    for (const ClipperLib::Path& r : result) {
        if (r.size() < 3) continue;
        std::vector<Vector2> pts;
        for (const ClipperLib::IntPoint& ip : r)
            pts.push_back({static_cast<float>(ip.X / kClipperScale), static_cast<float>(ip.Y / kClipperScale)});
        out.push_back(std::move(pts));
        // Clipper gives outer borders a true orientation and holes a false one. Pushed after the
        // size check above, so that entry i always describes outline i.
        if (outer) outer->push_back(ClipperLib::Orientation(r));
    }
    return out;
}

// Adds the collider components of one map object; false when the object has no area or line.
bool AddShape(GameObject& o, const TmxObject& obj, const TmxMapData& data, const TmxShapeSettings& s, bool trigger) {
    auto mark = [trigger](Collider2D* c) { c->isTrigger = trigger; };
    std::vector<Vector2> outline;  // closed outline in pixels, object-local
    // Cases that return have finished their colliders; those that break leave a closed outline for
    // the shared code below the switch.
    switch (obj.shape) {
        case TmxShape::Point:
            return false;
        case TmxShape::Tile: {
            float w = obj.width, h = obj.height;
            if (!s.simpleTileObjectCalculation || w <= 0 || h <= 0) {
                // without a size of its own a tile object is as large as its tile
                for (const auto& t : data.tilesets)
                    if (static_cast<int>(obj.gid & TilemapLayer::kGidMask) >= t.firstGid && (w <= 0 || h <= 0)) {
                        w = static_cast<float>(t.tileWidth);
                        h = static_cast<float>(t.tileHeight);
                    }
            }
            if (w <= 0 || h <= 0) return false;
            // a tile object's position is its bottom-left corner
            Vector2 size{w / TmxMap::kPixelsPerUnit, h / TmxMap::kPixelsPerUnit};
            // The box grows up and right from the corner: a 32 by 64 pixel tile gives size (1, 2)
            // centred at (0.5, 1). The offset distance is not applied to tile objects.
            auto* box = o.AddComponent<BoxCollider2D>(size, Vector2{size.x / 2, size.y / 2});
            mark(box);
            return true;
        }
        case TmxShape::Rectangle:
            if (obj.width <= 0 || obj.height <= 0) return false;
            if (s.deltaOffset == 0) {
                Vector2 size{obj.width / TmxMap::kPixelsPerUnit, obj.height / TmxMap::kPixelsPerUnit};
                // A rectangle hangs down from its top-left corner, so the centre's y is negative:
                // 32 by 64 pixels is centred at (0.5, -1).
                auto* box = o.AddComponent<BoxCollider2D>(size, Vector2{size.x / 2, -size.y / 2});
                mark(box);
                return true;
            }
            // Only a rectangle with an offset needs an outline, since the result may have rounded
            // or cut corners that a box cannot represent.
            outline = {{0, 0}, {obj.width, 0}, {obj.width, obj.height}, {0, obj.height}};
            break;
        case TmxShape::Ellipse:
            if (obj.width <= 0 || obj.height <= 0) return false;
            outline = EllipseOutline(obj, s.ellipsePrecision);
            break;
        case TmxShape::Polygon:
            outline = obj.points;
            break;
        case TmxShape::Polyline: {
            // Only a positive distance with an open end type gives a line thickness; any other
            // combination keeps it as a thin edge chain.
            bool thick = s.deltaOffset > 0 && (s.endType == ClipperEndType::OpenButt ||
                                               s.endType == ClipperEndType::OpenSquare ||
                                               s.endType == ClipperEndType::OpenRound);
            if (!thick) {
                mark(o.AddComponent<EdgeCollider2D>(ToWorld(obj.points)));
                return true;
            }
            bool any = false;
            for (auto& piece : Offset(obj.points, false, s, nullptr)) {
                mark(o.AddComponent<PolygonCollider2D>(ToWorld(piece)));
                any = true;
            }
            return any;
        }
    }
    // Without an offset the end type plays no part, so even ClosedLine yields a filled polygon
    // here.
    if (s.deltaOffset == 0) {
        mark(o.AddComponent<PolygonCollider2D>(ToWorld(outline)));
        return true;
    }
    std::vector<bool> outer;
    auto pieces = Offset(outline, true, s, &outer);
    bool any = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (s.endType == ClipperEndType::ClosedLine) {
            // a band around the outline: both of its borders as closed chains
            std::vector<Vector2> loop = ToWorld(pieces[i]);
            // Clipper leaves the closing segment implicit, while an edge chain needs its first
            // point again at the end or one side would stay open.
            loop.push_back(loop.front());
            mark(o.AddComponent<EdgeCollider2D>(std::move(loop)));
            any = true;
        } else if (outer[i]) {
            // Outlines that are holes are passed over, so each outer border becomes a solid
            // polygon.
            mark(o.AddComponent<PolygonCollider2D>(ToWorld(pieces[i])));
            any = true;
        }
    }
    return any;
}

}  // namespace

// All checks come before the first object is created, so an early return of 0 leaves the scene
// untouched. Each call makes its own holder, and nothing here removes colliders built by an
// earlier call.
int TmxMap::GenerateColliders2D(const std::string& layerName, bool colliders2D, bool collidersAreTriggers,
                                float /*depth*/, float /*width*/, bool /*innerColliders*/,
                                const std::string& physicsLayer) {
    GameObject* root = parent.get();
    if (!root) return 0;
    // Used only to learn whether the layer exists; the loop below visits the groups again, since
    // several may share the name.
    const TmxObjectGroup* group = FindObjectGroup(layerName);
    if (!group) {
        Log::Warning(sourceName + ": no object layer \"" + layerName + "\"; no colliders built for it");
        return 0;
    }
    if (!colliders2D) {
        Log::Warning(sourceName + ": 3D colliders are not supported; layer \"" + layerName + "\" skipped");
        return 0;
    }
    int layer = LayerMask::NameToLayer(physicsLayer);
    if (layer < 0) {
        Log::Warning(sourceName + ": no physics layer \"" + physicsLayer + "\"; colliders of \"" + layerName +
                     "\" go on the default layer");
        layer = 0;
    }
    Scene& scene = root->scene();
    GameObject* holder = scene.CreateObject(layerName, root);
    holder->layer = layer;
    int built = 0;
    for (const TmxObjectGroup& g : data.objectGroups) {
        if (g.name != layerName) continue;  // every layer of that name
        for (const TmxObject& obj : g.objects) {
            std::string name = obj.name.empty() ? "object " + std::to_string(obj.id) : obj.name;
            GameObject* o = scene.CreateObject(name, holder);
            o->layer = layer;
            // The layer's offset is added in pixels before the conversion: an object at (64, 32)
            // in a layer offset by (0, 32) lands at (2, -2).
            Vector2 at = PixelToWorld(obj.x + g.offsetX, obj.y + g.offsetY);
            o->transform().SetLocalPosition({at.x, at.y, 0});
            // With y up a positive angle turns counterclockwise, hence the sign. The turn is about
            // the object's position, which is why shapes are built relative to it.
            o->transform().SetLocalRotation(-obj.rotation);  // clockwise on screen
            // The object must exist first because the colliders are attached to it. When none
            // results it is destroyed again and not counted.
            if (AddShape(*o, obj, data, shapes, collidersAreTriggers)) ++built;
            else scene.Destroy(o);
        }
    }
    // Counts objects, not components: one whose outline splits into three polygons adds one.
    return built;
}

}  // namespace engine
