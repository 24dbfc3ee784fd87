#pragma once
// 2D collider components. A collider follows its object (position, rotation, scale; a negative
// scale mirrors it). Colliders never push each other: they report overlaps as trigger
// notifications (when at least one of the two is a trigger) and they are what ray casts and
// overlap tests find. The character motor stands on them.
//
// Enable/disable with Component::SetEnabled; a disabled, removed or deactivated collider leaves
// the physics world at once and its overlaps end with exit notifications.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class b2Body;
class b2Fixture;

namespace engine {

class Physics2D;

// One piece of a collider's outline in the object's local space (offset applied, not scaled).
struct ColliderShape {
    enum class Kind { Polygon, Circle, Edge };
    Kind kind = Kind::Polygon;
    std::vector<Vector2> points;  // polygon: convex, 3..8 points; circle: the centre; edge: a chain
    float radius = 0;             // circle only
};

class Collider2D : public Component {
public:
    ~Collider2D() override;

    // Triggers report overlaps; plain colliders are solid ground for the motor and report
    // overlaps only with triggers. Both are seen by ray casts unless queries skip triggers.
    bool isTrigger = false;
    // Whether character motors stand on it and stop at it (triggers included); a hazard that only
    // reports who touches it, and must not hold anyone up, clears this.
    bool solidForMotors = true;

    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 offset);

    // World-space axis-aligned box around the collider as its object stands now.
    Rect Bounds() const;
    // Whether a world point lies inside (edges contain no points).
    bool OverlapPoint(Vector2 point) const;

    GameObject* attachedObject() const { return &gameObject(); }
    int layer() const;

    // Moving colliders are checked against the colliders that never move. A collider becomes
    // moving by itself the first time its object is found moved; the motor marks its colliders
    // at once.
    bool moving() const { return moving_; }
    void SetMoving(bool moving);

    // In the physics world right now (enabled, active, awake, not removed).
    bool inWorld() const { return body_ != nullptr && !gameObject().asleep(); }
    uint32_t colliderId() const { return id_; }

    // The outline pieces in local space.
    virtual void GetShapes(std::vector<ColliderShape>& out) const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider2D();
    // Subclasses call this when their outline changes.
    void ShapeChanged();

private:
    friend class Physics2D;
    Vector2 offset_{};
    uint32_t id_;
    Physics2D* physics_ = nullptr;
    b2Body* body_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    bool moving_ = false;
    bool shapeDirty_ = true;
    // pose the body was last placed at
    Vector2 syncedPosition_{};
    float syncedRotation_ = 0;
    Vector2 syncedScale_{1, 1};
    size_t slot_ = 0;  // index in the physics system's list
};

class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(Vector2 size, Vector2 offset = {}) : size_(size) { SetOffset(offset); }
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size);
    void GetShapes(std::vector<ColliderShape>& out) const override;

private:
    Vector2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() = default;
    explicit CircleCollider2D(float radius, Vector2 offset = {}) : radius_(radius) { SetOffset(offset); }
    float radius() const { return radius_; }
    void SetRadius(float radius);
    void GetShapes(std::vector<ColliderShape>& out) const override;

private:
    float radius_ = 0.5f;
};

// A closed outline; concave outlines are split into convex pieces.
class PolygonCollider2D : public Collider2D {
public:
    PolygonCollider2D() = default;
    explicit PolygonCollider2D(std::vector<Vector2> points) { SetPoints(std::move(points)); }
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);
    void GetShapes(std::vector<ColliderShape>& out) const override;

private:
    std::vector<Vector2> points_;
    std::vector<ColliderShape> pieces_;  // convex pieces, computed when the points are set
};

// An open chain of line segments.
class EdgeCollider2D : public Collider2D {
public:
    EdgeCollider2D() = default;
    explicit EdgeCollider2D(std::vector<Vector2> points) { SetPoints(std::move(points)); }
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);
    void GetShapes(std::vector<ColliderShape>& out) const override;

private:
    std::vector<Vector2> points_;
};

}  // namespace engine
