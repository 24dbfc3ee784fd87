/*
 * Holds each collider's outline in local space and hands it out as convex pieces, circles or
 * chains that Physics2D builds fixtures from. Enabling registers the collider, which gives it a
 * body; disabling or destroying it takes the body away. In between, the setters store the new
 * outline and end in ShapeChanged, which marks it dirty and has Physics2D rebuild at once when a
 * body exists. Bounds works from the outline and the object's present transform, so it needs no
 * body, while OverlapPoint asks the fixtures.
 */
#include "platform/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/ColliderPose.h"
#include "platform/physics/Physics2D.h"

namespace engine {

namespace {
uint32_t nextColliderId = 1;

// Scales, then rotates, then moves, so the scale acts along the object's own axes: (1, 0) with
// scale (2, 1), 90 degrees and position (5, 5) becomes (2, 0), then (0, 2), then (5, 7).
Vector2 ToWorld(const ColliderPose& pose, Vector2 local) {
    Vector2 v{local.x * pose.scale.x, local.y * pose.scale.y};
    if (pose.rotation != 0) {
        float r = pose.rotation * mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
        v = {v.x * c - v.y * s, v.x * s + v.y * c};
    }
    return v + pose.position;
}

// Twice the signed area of triangle o, a, b: positive when the turn is counter-clockwise, zero
// when the points are in line.
float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

float SignedArea(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vector2& u = p[i];
        const Vector2& v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

bool IsConvexCcw(const std::vector<Vector2>& p) {
    for (size_t i = 0, n = p.size(); i < n; ++i)
        if (Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) < -1e-7f) return false;
    return true;
}

// Needs a counter-clockwise triangle. A point on an edge counts as inside, so an outline point
// touching an ear's cut blocks that ear.
bool PointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a simple counter-clockwise outline into triangles.
void Triangulate(std::vector<Vector2> poly, std::vector<ColliderShape>& out) {
    size_t guard = poly.size() * poly.size() + 8;
    while (poly.size() > 3 && guard-- > 0) {
        size_t n = poly.size();
        bool clipped = false;
        for (size_t i = 0; i < n; ++i) {
            Vector2 a = poly[(i + n - 1) % n], b = poly[i], c = poly[(i + 1) % n];
            float cr = Cross(a, b, c);
            // A clearly negative turn is a reflex corner, which can't be an ear.
            if (cr <= 1e-7f) {
                if (std::fabs(cr) <= 1e-7f) {  // collinear point: drop it
                    poly.erase(poly.begin() + static_cast<long>(i));
                    clipped = true;
                    break;
                }
                continue;
            }
            bool empty = true;
            for (size_t j = 0; j < n && empty; ++j) {
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                if (PointInTriangle(poly[j], a, b, c)) empty = false;
            }
            if (!empty) continue;
            out.push_back({ColliderShape::Kind::Polygon, {a, b, c}, 0});
            poly.erase(poly.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // self-intersecting outline: keep what was clipped
    }
    if (poly.size() == 3 && Cross(poly[0], poly[1], poly[2]) > 1e-7f)
        out.push_back({ColliderShape::Kind::Polygon, poly, 0});
}
}  // namespace

Collider2D::Collider2D() : id_(nextColliderId++) {}

// Sends no exit notifications. If the physics system went first, its destructor has nulled both
// pointers and nothing is touched here.
Collider2D::~Collider2D() {
    if (physics_ && body_) physics_->Unregister(*this, false);
}

int Collider2D::layer() const { return gameObject().layer; }

void Collider2D::SetOffset(Vector2 offset) {
    offset_ = offset;
    ShapeChanged();
}

// Without a body the flag is enough, since Register builds the fixtures anyway. On a sleeping
// object SyncCollider returns early and the flag waits for the wake-up.
void Collider2D::ShapeChanged() {
    shapeDirty_ = true;
    if (physics_ && body_) physics_->SyncCollider(*this);
}

void Collider2D::SetMoving(bool moving) {
    if (moving_ == moving) return;
    moving_ = moving;
    // Box2D makes contacts only for pairs with at least one dynamic body, so a collider that moves
    // has to change type to be checked against the static level.
    if (body_) body_->SetType(moving ? b2_dynamicBody : b2_staticBody);
}

void Collider2D::OnEnable() {
    physics_ = &scene().engine().GetSystem<Physics2D>();
    if (!body_) physics_->Register(*this);
}

void Collider2D::OnDisable() {
    if (physics_ && body_) physics_->Unregister(*this, true);
}

Rect Collider2D::Bounds() const {
    std::vector<ColliderShape> shapes;
    GetShapes(shapes);
    ColliderPose pose = PoseOf(gameObject().transform());
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    auto grow = [&](Vector2 p, float r) {
        if (!any) {
            minX = p.x - r, maxX = p.x + r, minY = p.y - r, maxY = p.y + r;
            any = true;
            return;
        }
        minX = std::min(minX, p.x - r), maxX = std::max(maxX, p.x + r);
        minY = std::min(minY, p.y - r), maxY = std::max(maxY, p.y + r);
    };
    // Circles stay round under uneven scale by taking the larger axis, as BuildFixtures does:
    // radius 0.5 at scale (2, -3) gives 1.5.
    float radiusScale = std::max(std::fabs(pose.scale.x), std::fabs(pose.scale.y));
    for (const auto& s : shapes) {
        if (s.kind == ColliderShape::Kind::Circle) {
            if (!s.points.empty()) grow(ToWorld(pose, s.points[0]), s.radius * radiusScale);
        } else {
            for (Vector2 p : s.points) grow(ToWorld(pose, p), 0);
        }
    }
    if (!any) return {pose.position.x, pose.position.y, 0, 0};
    return {minX, minY, maxX - minX, maxY - minY};
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    if (!body_ || !physics_) return false;
    // The object may have moved since the last sync; without this the test would use the old pose.
    physics_->SyncCollider(const_cast<Collider2D&>(*this));
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint(b2Vec2(point.x, point.y))) return true;
    return false;
}

// --- Box ------------------------------------------------------------------------------------

void BoxCollider2D::SetSize(Vector2 size) {
    size_ = size;
    ShapeChanged();
}

void BoxCollider2D::GetShapes(std::vector<ColliderShape>& out) const {
    float hx = std::fabs(size_.x) * 0.5f, hy = std::fabs(size_.y) * 0.5f;
    Vector2 o = offset();
    out.push_back({ColliderShape::Kind::Polygon,
                   {{o.x - hx, o.y - hy}, {o.x + hx, o.y - hy}, {o.x + hx, o.y + hy}, {o.x - hx, o.y + hy}},
                   0});
}

// --- Circle ---------------------------------------------------------------------------------

void CircleCollider2D::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CircleCollider2D::GetShapes(std::vector<ColliderShape>& out) const {
    out.push_back({ColliderShape::Kind::Circle, {offset()}, std::fabs(radius_)});
}

// --- Polygon --------------------------------------------------------------------------------

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    pieces_.clear();
    // Neighbouring points within 0.0001 of each other are merged, and a closing point that repeats
    // the first is dropped, as zero-length sides would upset the corner tests.
    std::vector<Vector2> p;
    for (Vector2 v : points_)
        if (p.empty() || (v - p.back()).SqrLength() > 1e-8f) p.push_back(v);
    while (p.size() > 1 && (p.front() - p.back()).SqrLength() <= 1e-8f) p.pop_back();
    // Fewer than three points or almost no area leaves pieces_ empty, and the collider then has no
    // fixtures.
    if (p.size() >= 3 && std::fabs(SignedArea(p)) > 1e-6f) {
        if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
        // A convex outline within Box2D's vertex limit stays whole; an L of six corners is concave
        // and becomes four triangles.
        if (p.size() <= b2_maxPolygonVertices && IsConvexCcw(p))
            pieces_.push_back({ColliderShape::Kind::Polygon, p, 0});
        else
            Triangulate(p, pieces_);
    }
    ShapeChanged();
}

void PolygonCollider2D::GetShapes(std::vector<ColliderShape>& out) const {
    // pieces_ are stored without the offset, so SetOffset needs no new split.
    Vector2 o = offset();
    for (const auto& piece : pieces_) {
        ColliderShape s = piece;
        for (Vector2& v : s.points) v += o;
        out.push_back(std::move(s));
    }
}

// --- Edge -----------------------------------------------------------------------------------

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    ShapeChanged();
}

void EdgeCollider2D::GetShapes(std::vector<ColliderShape>& out) const {
    if (points_.size() < 2) return;
    ColliderShape s{ColliderShape::Kind::Edge, points_, 0};
    for (Vector2& v : s.points) v += offset();
    out.push_back(std::move(s));
}

}  // namespace engine
