/*
 * Mirrors enabled colliders as Box2D bodies made of sensors and uses the Box2D world to find
 * contacts and answer queries, not to move anything. Register and Unregister keep the bodies,
 * colliders_ and awake_ in step, and the sync methods copy object poses onto the bodies. After a
 * fixed update the contacts are refreshed and compared with overlaps_, the pairs known so far,
 * which yields the enter, stay and exit notifications. Callbacks may switch colliders off in the
 * middle of this, so their exits queue in deferredExits_ until the running delivery is done.
 * Queries see poses as last synced.
 */
#include "platform/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/ColliderPose.h"

namespace engine {

namespace {

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

bool ValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

// The walk begins at b's parent, so an object is not its own ancestor.
bool IsAncestor(const GameObject* a, const GameObject* b) {
    for (const GameObject* p = b->parent(); p; p = p->parent())
        if (p == a) return true;
    return false;
}

// A polygon Box2D accepts: at least three points apart from each other, not all on a line.
bool UsablePolygon(const b2Vec2* p, int n) {
    if (n < 3 || n > b2_maxPolygonVertices) return false;
    float area = 0;
    for (int i = 0; i < n; ++i) {
        const b2Vec2& u = p[i];
        const b2Vec2& v = p[(i + 1) % n];
        area += u.x * v.y - v.x * u.y;
        // The factors 0.5, 0.5 and 4 cancel, so two points closer than b2_linearSlop reject the
        // polygon. Box2D welds close points together, which could leave it fewer than three.
        for (int j = i + 1; j < n; ++j)
            if (b2DistanceSquared(p[i], p[j]) < 0.5f * b2_linearSlop * 0.5f * b2_linearSlop * 4) return false;
    }
    // A mirroring scale reverses the winding, so the sign is ignored; b2PolygonShape::Set orders
    // the points itself.
    return std::fabs(area) * 0.5f > 1e-5f;
}

}  // namespace

Physics2D::Physics2D(Engine& engine) : engine_(engine), world_(std::make_unique<b2World>(b2Vec2(0, 0))) {
    // Box2D doesn't refresh contacts between sleeping bodies, and overlaps are read from those
    // contacts.
    world_->SetAllowSleeping(false);
    world_->SetContinuousPhysics(false);
    world_->SetAutoClearForces(false);  // nothing here applies forces
}

Physics2D::~Physics2D() {
    // Colliders can outlive this system. With body_ and physics_ nulled, their destructors don't
    // call back into it; the bodies themselves go with world_.
    for (Collider2D* c : colliders_) {
        c->body_ = nullptr;
        c->fixtures_.clear();
        c->physics_ = nullptr;
    }
}

Physics2D& Physics2D::Current() { return Engine::Current().GetSystem<Physics2D>(); }

// --- Static conveniences -----------------------------------------------------------------

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    return Current().CastRay(origin, direction, distance, layerMask);
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, int layerMask) {
    return Current().QueryCircle(point, radius, layerMask);
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, int layerMask) {
    std::vector<Collider2D*> out;
    Current().QueryCircleAll(point, radius, layerMask, out);
    return out;
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    Current().SetLayersIgnored(layerA, layerB, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) { return Current().LayersIgnored(layerA, layerB); }

void Physics2D::SetQueriesHitTriggers(bool hit) { Current().queriesHitTriggers = hit; }

bool Physics2D::QueriesHitTriggers() { return Current().queriesHitTriggers; }

// --- Layer pairs ---------------------------------------------------------------------------

void Physics2D::SetLayersIgnored(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        Log::Warning("layer collision switch for layers " + std::to_string(layerA) + " and " +
                     std::to_string(layerB) + ": layers are 0 to 31; nothing changed");
        return;
    }
    if (ignore) {
        // Both rows are written so that the lookup works in either order: ignoring layers 2 and 5
        // sets bit 5 in row 2 and bit 2 in row 5.
        ignore_[layerA] |= 1u << layerB;
        ignore_[layerB] |= 1u << layerA;
    } else {
        ignore_[layerA] &= ~(1u << layerB);
        ignore_[layerB] &= ~(1u << layerA);
    }
}

bool Physics2D::LayersIgnored(int layerA, int layerB) const {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    return (ignore_[layerA] & (1u << layerB)) != 0;
}

// --- Colliders in the world ----------------------------------------------------------------

int Physics2D::colliderCount() const { return static_cast<int>(colliders_.size()); }

// Expects a collider without a body. The synced pose is recorded before BuildFixtures runs,
// because the fixtures are scaled by syncedScale_.
void Physics2D::Register(Collider2D& c) {
    ColliderPose pose = PoseOf(c.gameObject().transform());
    b2BodyDef def;
    def.type = c.moving_ ? b2_dynamicBody : b2_staticBody;
    def.position.Set(pose.position.x, pose.position.y);
    def.angle = pose.rotation * mathf::Deg2Rad;
    def.gravityScale = 0;
    def.allowSleep = false;
    def.fixedRotation = true;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.body_ = world_->CreateBody(&def);
    c.syncedPosition_ = pose.position;
    c.syncedRotation_ = pose.rotation;
    c.syncedScale_ = pose.scale;
    c.slot_ = colliders_.size();
    colliders_.push_back(&c);
    // The new slot is the highest so far, so adding at the end keeps awake_ sorted by slot.
    awake_.push_back(&c);  // the body is made in the world
    BuildFixtures(c);
}

// Replaces all fixtures of the collider from its present outline and syncedScale_, so a caller
// reacting to a new scale must store it first.
void Physics2D::BuildFixtures(Collider2D& c) {
    for (b2Fixture* f : c.fixtures_) c.body_->DestroyFixture(f);
    c.fixtures_.clear();
    c.shapeDirty_ = false;
    std::vector<ColliderShape> shapes;
    c.GetShapes(shapes);
    // A Box2D body has a position and an angle but no scale, so the scale is multiplied into the
    // vertices and a change of scale means a rebuild.
    Vector2 s = c.syncedScale_;
    b2FixtureDef fd;
    fd.isSensor = true;  // colliders never push: the motor resolves its own moves
    fd.density = 0;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    // CreateFixture clones the shape, so the local shapes below may go out of scope afterwards.
    auto add = [&](const b2Shape& shape) {
        fd.shape = &shape;
        c.fixtures_.push_back(c.body_->CreateFixture(&fd));
    };
    for (const auto& shape : shapes) {
        switch (shape.kind) {
        case ColliderShape::Kind::Polygon: {
            b2Vec2 v[b2_maxPolygonVertices];
            int n = static_cast<int>(std::min<size_t>(shape.points.size(), b2_maxPolygonVertices));
            for (int i = 0; i < n; ++i) v[i].Set(shape.points[i].x * s.x, shape.points[i].y * s.y);
            // A scale of 0 on one axis flattens the polygon, for example. The piece is left out,
            // and the collider stays registered without it.
            if (!UsablePolygon(v, n)) break;
            b2PolygonShape poly;
            poly.Set(v, n);
            add(poly);
            break;
        }
        case ColliderShape::Kind::Circle: {
            // Box2D has no ellipses, so the larger axis sets the radius: 0.5 at scale (1, 3) gives
            // 1.5.
            float r = shape.radius * std::max(std::fabs(s.x), std::fabs(s.y));
            if (shape.points.empty() || !(r > 0)) break;
            b2CircleShape circle;
            circle.m_p.Set(shape.points[0].x * s.x, shape.points[0].y * s.y);
            circle.m_radius = r;
            add(circle);
            break;
        }
        case ColliderShape::Kind::Edge: {
            // A chain of n points gives up to n - 1 separate edges, two-sided so that rays hit
            // them from either side.
            for (size_t i = 0; i + 1 < shape.points.size(); ++i) {
                b2Vec2 a(shape.points[i].x * s.x, shape.points[i].y * s.y);
                b2Vec2 b(shape.points[i + 1].x * s.x, shape.points[i + 1].y * s.y);
                if (b2DistanceSquared(a, b) < b2_linearSlop * b2_linearSlop) continue;
                b2EdgeShape edge;
                edge.SetTwoSided(a, b);
                add(edge);
            }
            break;
        }
        }
    }
}

void Physics2D::DestroyBody(Collider2D& c) {
    if (!c.body_) return;
    // Destroying the body frees its fixtures too, so the list of pointers is just cleared.
    world_->DestroyBody(c.body_);
    c.body_ = nullptr;
    c.fixtures_.clear();
}

// Takes the collider out of the world in constant time for colliders_ by moving the last entry
// into its slot. With slots 0 to 4, removing slot 1 makes the collider of slot 4 the new slot 1.
// RemoveAwake has to come first, since it finds the collider by its slot.
void Physics2D::Unregister(Collider2D& c, bool notify) {
    RemoveAwake(c);
    DestroyBody(c);
    if (c.slot_ < colliders_.size() && colliders_[c.slot_] == &c) {
        // The last one takes its place (and, among the awake, its place in their order).
        Collider2D* last = colliders_.back();
        // The last collider has the highest slot, so if it is awake it sits at the end of awake_.
        // It is popped before its slot changes and put back afterwards; otherwise the list would
        // lose the order that AwakePlace searches by.
        bool lastAwake = last != &c && !awake_.empty() && awake_.back() == last;
        if (lastAwake) awake_.pop_back();
        colliders_[c.slot_] = last;
        last->slot_ = c.slot_;
        colliders_.pop_back();
        if (lastAwake) AddAwake(*last);
    }
    // Its overlaps end now.
    std::vector<Overlap> ended;
    for (auto it = overlaps_.begin(); it != overlaps_.end();) {
        Collider2D* a = it->second.a.get();
        Collider2D* b = it->second.b.get();
        // Pairs with a side that no longer exists are swept out on the way, without a
        // notification.
        if (a == &c || b == &c || !a || !b) {
            if (a && b) ended.push_back(it->second);
            it = overlaps_.erase(it);
        } else {
            ++it;
        }
    }
    // The overlaps are already erased here, so a silent removal leaves no stale pairs behind.
    if (!notify || quiet_) return;
    for (auto& o : ended) deferredExits_.push_back(o);
    // Inside a callback the exits wait; the outermost Deliver sends them when it ends.
    if (delivering_ == 0) DeliverDeferred();
}

void Physics2D::DeliverDeferred() {
    // The raised count keeps a callback's own Deliver or Unregister from starting a second pass
    // over the same queue. Exits they add are picked up by this loop.
    ++delivering_;
    for (size_t i = 0; i < deferredExits_.size(); ++i) {  // callbacks may add more
        // Copied, because a callback may append to the queue and move its storage.
        Overlap o = deferredExits_[i];
        if (o.a && o.b) Deliver(Event::Exit, *o.a, *o.b);
    }
    deferredExits_.clear();
    --delivering_;
}

// Brings the body up to the object's present pose. A sleeping object's body is disabled and left
// alone, dirty flag included, until SleepChanged wakes it.
void Physics2D::SyncCollider(Collider2D& c) {
    if (!c.body_ || !c.body_->IsEnabled()) return;
    ColliderPose pose = PoseOf(c.gameObject().transform());
    if (!(pose.scale == c.syncedScale_)) {
        c.syncedScale_ = pose.scale;
        c.shapeDirty_ = true;
    }
    if (c.shapeDirty_) BuildFixtures(c);
    // A change of scale or outline alone ends here, so it doesn't turn a static collider into a
    // moving one.
    if (pose.position == c.syncedPosition_ && pose.rotation == c.syncedRotation_) return;
    // The first change of position or rotation makes the collider moving for good as far as
    // syncing goes: from then on SyncMoving visits it on every call while it is awake.
    if (!c.moving_) c.SetMoving(true);
    c.syncedPosition_ = pose.position;
    c.syncedRotation_ = pose.rotation;
    c.body_->SetTransform(b2Vec2(pose.position.x, pose.position.y), pose.rotation * mathf::Deg2Rad);
}

void Physics2D::SyncTransforms() {
    for (size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i]);
}

void Physics2D::SyncMoving(int staticPhase) {
    // Moving colliders every time; colliders that never moved yet a quarter at a time (a level
    // has thousands of them and they rarely start moving; the motor syncs its ground itself).
    // Those of sleeping objects are out of the world and wait.
    for (size_t i = 0; i < awake_.size(); ++i) {
        Collider2D* c = awake_[i];
        // A phase of -1 takes moving colliders alone. With four phases, phase 1 also takes slots
        // 1, 5, 9 and so on, so a static collider that starts to move may be noticed a few fixed
        // steps late.
        if (c->moving_ || (staticPhase >= 0 && static_cast<int>(c->slot_ % kStaticSyncPhases) == staticPhase))
            SyncCollider(*c);
    }
}

std::vector<Collider2D*>::iterator Physics2D::AwakePlace(const Collider2D& c) {
    // A binary search, valid as long as awake_ is sorted by slot_. It gives the collider's place,
    // or the place where it would go; the callers compare the entry to tell which.
    return std::lower_bound(awake_.begin(), awake_.end(), c.slot_,
                            [](const Collider2D* x, size_t slot) { return x->slot_ < slot; });
}

void Physics2D::AddAwake(Collider2D& c) {
    auto it = AwakePlace(c);
    if (it == awake_.end() || *it != &c) awake_.insert(it, &c);
}

void Physics2D::RemoveAwake(Collider2D& c) {
    auto it = AwakePlace(c);
    if (it != awake_.end() && *it == &c) awake_.erase(it);
}

void Physics2D::SyncColliders(const GameObject& object) {
    // Covers the colliders on this object itself, not those of its children.
    for (auto& comp : object.components())
        if (auto* c = dynamic_cast<Collider2D*>(comp.get())) SyncCollider(*c);
}

// --- Steps and notifications ---------------------------------------------------------------

void Physics2D::AfterFixedUpdate() {
    quiet_ = false;
    // The order matters: the step finds contacts from the poses synced here, and UpdateOverlaps
    // reads those contacts.
    SyncMoving(staticPhase_);
    staticPhase_ = (staticPhase_ + 1) % kStaticSyncPhases;
    // A zero-length step only refreshes the contacts: nothing in this world moves by itself.
    world_->Step(0.0f, 1, 1);
    UpdateOverlaps();
}

void Physics2D::BeforeUpdate() {
    quiet_ = false;
    // Moving colliders are refreshed so that queries made during the update find them where they
    // stand. Contacts and overlaps are left as they are.
    SyncMoving(-1);
}

// Silences notifications, so tearing a scene down sends no exits. The next fixed or normal update
// turns them on again.
void Physics2D::BeforeSceneUnload() { quiet_ = true; }

void Physics2D::SleepChanged(GameObject& root, bool asleep) {
    for (auto* c : root.GetComponentsInChildren<Collider2D>(true)) {
        if (!c->body_) continue;
        // The body is kept but disabled, which takes it out of queries and contacts. On waking it
        // has to be enabled before SyncCollider, which skips disabled bodies.
        c->body_->SetEnabled(!asleep);
        if (asleep) {
            RemoveAwake(*c);
        } else {
            AddAwake(*c);
            SyncCollider(*c);
        }
    }
}

// The smaller id goes into the upper half, so both orders give one key: ids 7 and 3 make (3 << 32)
// | 7 either way.
uint64_t Physics2D::Key(const Collider2D& a, const Collider2D& b) {
    uint64_t x = a.id_, y = b.id_;
    if (x > y) std::swap(x, y);
    return (x << 32) | y;
}

bool Physics2D::PairReports(const Collider2D& a, const Collider2D& b) const {
    if (!a.isTrigger && !b.isTrigger) return false;
    const GameObject* oa = &a.gameObject();
    const GameObject* ob = &b.gameObject();
    // Colliders of one object, or of an object and its ancestor, don't report each other. Two
    // siblings under one parent do.
    if (oa == ob || IsAncestor(oa, ob) || IsAncestor(ob, oa)) return false;
    int la = oa->layer, lb = ob->layer;
    if (ValidLayer(la) && ValidLayer(lb) && LayersIgnored(la, lb)) return false;
    return true;
}

// Works in two stages: it first brings overlaps_ up to date and collects the events, then sends
// them. Callbacks can remove colliders and change overlaps_, which would break the loops if they
// ran in between.
void Physics2D::UpdateOverlaps() {
    struct Found {
        uint64_t key;
        Collider2D* a;
        Collider2D* b;
        bool operator<(const Found& o) const { return key < o.key; }
    };
    std::vector<Found> now;
    for (b2Contact* ct = world_->GetContactList(); ct; ct = ct->GetNext()) {
        // Box2D lists a contact as soon as the bounding boxes meet; touching means the shapes
        // themselves overlap.
        if (!ct->IsTouching()) continue;
        Collider2D* a = ColliderOf(ct->GetFixtureA());
        Collider2D* b = ColliderOf(ct->GetFixtureB());
        if (!a || !b || a == b || !PairReports(*a, *b)) continue;
        // The lower id comes first, so which side is notified first doesn't depend on the order of
        // Box2D's fixtures.
        if (a->id_ > b->id_) std::swap(a, b);
        now.push_back({Key(*a, *b), a, b});
    }
    // Colliders with several fixtures can give several contacts for one pair. Sorting by key puts
    // them side by side, and one is kept; the sorted list also serves the binary search below.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end(), [](const Found& x, const Found& y) { return x.key == y.key; }),
              now.end());

    struct Pending {
        Event e;
        uint64_t key;
        Overlap pair;
    };
    std::vector<Pending> events;
    // Ended overlaps (sorted for a repeatable order).
    std::vector<uint64_t> endedKeys;
    for (auto& [key, o] : overlaps_) {
        if (std::binary_search(now.begin(), now.end(), Found{key, nullptr, nullptr})) continue;
        // Two sleeping sides keep their overlap: they wake to find it as they left it. With an
        // awake side (the player leaving) it ends as any other.
        Collider2D* a = o.a.get();
        Collider2D* b = o.b.get();
        if (a && b && a->gameObject().asleep() && b->gameObject().asleep()) continue;
        endedKeys.push_back(key);
    }
    std::sort(endedKeys.begin(), endedKeys.end());
    for (uint64_t key : endedKeys) {
        // The pair is copied into the event before its entry is erased.
        events.push_back({Event::Exit, key, overlaps_[key]});
        overlaps_.erase(key);
    }
    // Stays are kept apart and appended last, so the order of sending is exits, enters, stays.
    std::vector<Pending> stays;
    for (const Found& f : now) {
        auto it = overlaps_.find(f.key);
        if (it == overlaps_.end()) {
            // Held by Ref, so a collider destroyed by an earlier callback reads as null when its
            // event comes up.
            Overlap o{Ref<Collider2D>(f.a), Ref<Collider2D>(f.b)};
            overlaps_.emplace(f.key, o);
            events.push_back({Event::Enter, f.key, o});
        } else {
            stays.push_back({Event::Stay, f.key, it->second});
        }
    }
    events.insert(events.end(), stays.begin(), stays.end());

    for (auto& ev : events) {
        Collider2D* a = ev.pair.a.get();
        Collider2D* b = ev.pair.b.get();
        if (!a || !b) continue;
        // An overlap ended by a callback (collider switched off) reports nothing more.
        if (ev.e != Event::Exit && overlaps_.find(ev.key) == overlaps_.end()) continue;
        Deliver(ev.e, *a, *b);
    }
}

// Tells the active components on both objects about the event, a's object first. A callback can
// destroy or disable nearly anything, so the sides and components are checked again as the loop
// goes on.
void Physics2D::Deliver(Event e, Collider2D& a, Collider2D& b) {
    if (quiet_) return;
    Ref<Collider2D> ra(&a), rb(&b);
    auto send = [&](const Ref<Collider2D>& self, const Ref<Collider2D>& other) {
        if (!self || !other) return;
        GameObject& o = self->gameObject();
        if (o.isDestroyed()) return;
        // Indexed, with the size read anew, because a callback may add or remove components.
        for (size_t i = 0; i < o.components().size(); ++i) {
            Component* comp = o.components()[i].get();
            if (!comp->isActiveAndEnabled()) continue;
            if (!other) return;
            switch (e) {
            case Event::Enter: comp->OnTriggerEnter2D(*other); break;
            case Event::Stay: comp->OnTriggerStay2D(*other); break;
            case Event::Exit: comp->OnTriggerExit2D(*other); break;
            }
        }
    };
    ++delivering_;
    send(ra, rb);
    send(rb, ra);
    --delivering_;
    // Only the outermost delivery drains the queue, so exits caused by a callback follow the event
    // that caused them and come before the next one.
    if (delivering_ == 0 && !deferredExits_.empty()) DeliverDeferred();
}

// --- Queries: every one goes through Accepts ----------------------------------------------

bool Physics2D::Accepts(const Collider2D& c, int layerMask) const {
    // The layer and trigger flag are read from the object at the time of the query, so changing
    // them takes effect without a new fixture.
    if (!c.body_) return false;
    int layer = c.gameObject().layer;
    if (!ValidLayer(layer) || (layerMask & (1 << layer)) == 0) return false;
    return queriesHitTriggers || !c.isTrigger;
}

namespace {

// Colliders made of several pieces: a ray from inside one piece would hit the next piece's
// inner side, so a ray starting inside such a collider skips all of it.
bool StartsInside(const std::vector<b2Fixture*>& fixtures, b2Vec2 origin) {
    if (fixtures.size() < 2) return false;  // a single piece never reports a ray from inside
    for (b2Fixture* f : fixtures)
        if (f->TestPoint(origin)) return true;
    return false;
}

}  // namespace

RaycastHit2D Physics2D::CastRay(Vector2 origin, Vector2 direction, float distance, int layerMask) const {
    RaycastHit2D result;
    Vector2 dir = direction.Normalized();
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones.
    if (dir.SqrLength() == 0 || !(distance > 0) || std::isnan(origin.x) || std::isnan(origin.y)) return result;
    // The cap also makes an infinite distance usable, since the end point has to be finite.
    float length = std::min(distance, 1.0e5f);
    b2Vec2 p1(origin.x, origin.y), p2(origin.x + dir.x * length, origin.y + dir.y * length);

    struct Callback : b2RayCastCallback {
        const Physics2D* self;
        int mask;
        b2Vec2 origin;
        b2Fixture* best = nullptr;
        b2Vec2 point, normal;
        float fraction = 1;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
            Collider2D* c = ColliderOf(f);
            // Returning -1 tells Box2D to ignore this fixture and go on with the ray unchanged.
            if (!c || !self->Accepts(*c, mask)) return -1;
            if (StartsInside(c->fixtures_, origin)) return -1;
            // Returning the fraction cuts the ray at this hit, so later reports can't be farther
            // away and the last one stored is the nearest.
            best = f, point = p, normal = n, fraction = fr;
            return fr;
        }
    } cb;
    cb.self = this, cb.mask = layerMask, cb.origin = p1;
    world_->RayCast(&cb, p1, p2);
    if (!cb.best) return result;
    float hitDistance = cb.fraction * length;
    if (length > 1000) {
        // Long rays lose precision in the fraction: measure the hit again with a short ray.
        std::vector<Collider2D*> one{ColliderOf(cb.best)};
        // The extra unit keeps the surface within reach if the first distance came out slightly
        // short. If this cast misses, the first result is used.
        RaycastHit2D again = CastRayAgainst(one, origin, dir, hitDistance + 1.0f);
        if (again) {
            again.fraction = std::isinf(distance) ? 0 : again.distance / distance;
            return again;
        }
    }
    result.collider = ColliderOf(cb.best);
    result.gameObject = &result.collider->gameObject();
    result.point = {cb.point.x, cb.point.y};
    result.normal = {cb.normal.x, cb.normal.y};
    result.distance = hitDistance;
    // Relative to the distance asked for, not the capped length: at distance 200000 a hit at 50000
    // has a Box2D fraction of 0.5 but reports 0.25. An infinite distance reports 0.
    result.fraction = std::isinf(distance) ? 0 : hitDistance / distance;
    return result;
}

// Tests just the given colliders, with no layer mask, trigger check or sync, so the caller has to
// choose and sync them. The distance must be finite, as it isn't capped here.
RaycastHit2D Physics2D::CastRayAgainst(const std::vector<Collider2D*>& candidates, Vector2 origin, Vector2 direction,
                                       float distance) {
    RaycastHit2D result;
    Vector2 dir = direction.Normalized();
    if (dir.SqrLength() == 0 || !(distance > 0)) return result;
    b2RayCastInput in;
    in.p1.Set(origin.x, origin.y);
    in.p2.Set(origin.x + dir.x * distance, origin.y + dir.y * distance);
    in.maxFraction = 1;
    // Above the largest possible fraction of 1, so a hit at the very end of the ray still counts.
    // On a tie the earlier candidate is kept.
    float best = 2;
    for (Collider2D* c : candidates) {
        if (!c->body_) continue;
        bool inside = false, checked = false;
        for (b2Fixture* f : c->fixtures_) {
            int children = f->GetShape()->GetChildCount();
            for (int i = 0; i < children; ++i) {
                b2RayCastOutput out;
                if (!f->RayCast(&out, in, i) || out.fraction >= best) continue;
                // The inside test is put off until a hit would win, and done once per collider. It
                // comes before the result is written, so a collider around the origin leaves no
                // trace in it.
                if (!checked) {
                    inside = StartsInside(c->fixtures_, in.p1);
                    checked = true;
                }
                if (inside) break;
                best = out.fraction;
                result.collider = c;
                result.normal = {out.normal.x, out.normal.y};
            }
            if (inside) break;
        }
    }
    if (!result.collider) return result;
    result.gameObject = &result.collider->gameObject();
    result.distance = best * distance;
    result.fraction = best;
    result.point = origin + dir * result.distance;
    return result;
}

// Collects by the bounding boxes in Box2D's tree, which are slightly enlarged, so colliders just
// outside the area may be included. It suits gathering candidates for an exact test such as
// CastRayAgainst.
void Physics2D::GatherColliders(const Rect& area, int layerMask, std::vector<Collider2D*>& out,
                                const GameObject* exclude) const {
    out.clear();
    struct Callback : b2QueryCallback {
        const Physics2D* self;
        int mask;
        const GameObject* exclude;
        std::vector<Collider2D*>* out;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = ColliderOf(f);
            if (!c || !self->Accepts(*c, mask) || &c->gameObject() == exclude) return true;
            // The query reports fixtures, so a collider of several pieces can come up more than
            // once.
            if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
            return true;
        }
    } cb;
    cb.self = this, cb.mask = layerMask, cb.exclude = exclude, cb.out = &out;
    b2AABB box;
    box.lowerBound.Set(area.xMin(), area.yMin());
    box.upperBound.Set(area.xMax(), area.yMax());
    world_->QueryAABB(&cb, box);
}

void Physics2D::QueryCircleAll(Vector2 point, float radius, int layerMask, std::vector<Collider2D*>& out) const {
    out.clear();
    // A negative or NaN radius finds nothing; zero is allowed.
    if (!(radius >= 0)) return;
    b2CircleShape circle;
    circle.m_p.Set(0, 0);
    circle.m_radius = radius;
    b2Transform at;
    at.Set(b2Vec2(point.x, point.y), 0);
    struct Callback : b2QueryCallback {
        const Physics2D* self;
        int mask;
        const b2CircleShape* circle;
        b2Transform at;
        std::vector<Collider2D*>* out;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = ColliderOf(f);
            if (!c || !self->Accepts(*c, mask)) return true;
            if (std::find(out->begin(), out->end(), c) != out->end()) return true;
            // The tree query is a rough one by bounding box; this tests the real shapes, and one
            // overlapping piece is enough.
            for (int i = 0; i < f->GetShape()->GetChildCount(); ++i)
                if (b2TestOverlap(f->GetShape(), i, circle, 0, f->GetBody()->GetTransform(), at)) {
                    out->push_back(c);
                    break;
                }
            return true;
        }
    } cb;
    cb.self = this, cb.mask = layerMask, cb.circle = &circle, cb.at = at, cb.out = &out;
    b2AABB box;
    box.lowerBound.Set(point.x - radius, point.y - radius);
    box.upperBound.Set(point.x + radius, point.y + radius);
    world_->QueryAABB(&cb, box);
    // The tree reports in no fixed order, so sorting by id makes the result repeatable.
    std::sort(out.begin(), out.end(), [](Collider2D* x, Collider2D* y) { return x->colliderId() < y->colliderId(); });
}

Collider2D* Physics2D::QueryCircle(Vector2 point, float radius, int layerMask) const {
    std::vector<Collider2D*> all;
    QueryCircleAll(point, radius, layerMask, all);
    // With several overlaps this is the collider with the lowest id, not the nearest one.
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
