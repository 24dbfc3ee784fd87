#pragma once
// The 2D physics system: the world of colliders, trigger notifications, ray casts, overlap tests
// and the per-layer-pair collision switches.
//
//   auto hit = engine::Physics2D::Raycast(origin, engine::Vector2::Down(), 1.0f,
//                                         engine::LayerMask::GetMask({"Platforms"}));
//   if (hit) { ... hit.collider, hit.point, hit.normal, hit.distance ... }
//
// The static functions use the current engine's system; the members do the same on a given one.
// Every fixed step (after all FixedUpdates) collider bodies follow their objects and the trigger
// notifications of that step are sent: enter for new overlaps, stay for lasting ones, exit for
// ended ones, to every enabled component of both objects.
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"

class b2World;

namespace engine {

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    GameObject* gameObject = nullptr;
    Vector2 point{};
    Vector2 normal{};
    float distance = 0;  // from the origin to the point
    float fraction = 0;  // distance / the ray's length
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D : public EngineSystem {
public:
    static constexpr int AllLayers = LayerMask::Everything;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    explicit Physics2D(Engine& engine);
    ~Physics2D() override;

    // The system of the current engine (made on first use).
    static Physics2D& Current();

    // --- Queries on the current engine -------------------------------------------------------
    // Nearest collider on the ray within distance, among the layers of layerMask. A ray that
    // starts inside a collider does not see that collider.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Infinity,
                                int layerMask = AllLayers);
    // A collider overlapping the circle (the one made first), or null.
    static Collider2D* OverlapCircle(Vector2 point, float radius, int layerMask = AllLayers);
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius, int layerMask = AllLayers);
    // Switches trigger notifications between two layers off (ignore = true) or on again.
    // Switching off ends current overlaps with exits in the next step; switching on reports
    // them again with enters in the next step. Queries are not affected.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Whether queries see trigger colliders (default true: the map's colliders are triggers).
    static void SetQueriesHitTriggers(bool hit);
    static bool QueriesHitTriggers();

    // --- The same on this system ------------------------------------------------------------
    RaycastHit2D CastRay(Vector2 origin, Vector2 direction, float distance, int layerMask) const;
    Collider2D* QueryCircle(Vector2 point, float radius, int layerMask) const;
    void QueryCircleAll(Vector2 point, float radius, int layerMask, std::vector<Collider2D*>& out) const;
    void SetLayersIgnored(int layerA, int layerB, bool ignore);
    bool LayersIgnored(int layerA, int layerB) const;
    bool queriesHitTriggers = true;

    // Batch queries for movers that cast many short rays in one small area (the motor): gather
    // the candidates once, then cast rays against them. Same filtering as Raycast.
    void GatherColliders(const Rect& area, int layerMask, std::vector<Collider2D*>& out,
                         const GameObject* exclude = nullptr) const;
    static RaycastHit2D CastRayAgainst(const std::vector<Collider2D*>& candidates, Vector2 origin,
                                       Vector2 direction, float distance);
    // The one filter every query applies: in the world, on a layer of the mask, trigger rule.
    bool Accepts(const Collider2D& collider, int layerMask) const;

    // Moves every collider body to where its object is now. Each fixed step and before each
    // frame's Update the moving colliders follow their objects; colliders that have never moved
    // are looked at every fourth fixed step. Call this after placing objects by hand when a
    // query must see them at once.
    void SyncTransforms();
    // The same for the colliders of one object only.
    void SyncColliders(const GameObject& object);
    void SyncCollider(Collider2D& collider);

    int colliderCount() const;
    int overlapCount() const { return static_cast<int>(overlaps_.size()); }

    void AfterFixedUpdate() override;
    void BeforeUpdate() override;
    void BeforeSceneUnload() override;
    // A sleeping object's colliders leave the world; what they overlapped stays as it was.
    void SleepChanged(GameObject& root, bool asleep) override;

private:
    friend class Collider2D;
    struct Overlap {
        Ref<Collider2D> a, b;
    };
    enum class Event { Enter, Stay, Exit };

    void Register(Collider2D& c);
    void Unregister(Collider2D& c, bool notify);
    void BuildFixtures(Collider2D& c);
    void DestroyBody(Collider2D& c);
    void UpdateOverlaps();
    bool PairReports(const Collider2D& a, const Collider2D& b) const;
    void Deliver(Event e, Collider2D& a, Collider2D& b);
    void DeliverDeferred();
    void SyncMoving(int staticPhase);  // -1: moving colliders only
    // The colliders in the world (of objects awake), in the order of colliders_: those the steps
    // sync.
    std::vector<Collider2D*> awake_;
    std::vector<Collider2D*>::iterator AwakePlace(const Collider2D& c);
    void AddAwake(Collider2D& c);
    void RemoveAwake(Collider2D& c);
    static constexpr int kStaticSyncPhases = 4;
    int staticPhase_ = 0;
    static uint64_t Key(const Collider2D& a, const Collider2D& b);

    Engine& engine_;
    std::unique_ptr<b2World> world_;
    std::vector<Collider2D*> colliders_;
    std::unordered_map<uint64_t, Overlap> overlaps_;
    uint32_t ignore_[kLayerCount] = {};
    bool quiet_ = false;  // no notifications while a scene is being unloaded
    int delivering_ = 0;  // inside a notification: overlaps ended now report after it
    std::vector<Overlap> deferredExits_;
};

}  // namespace engine
