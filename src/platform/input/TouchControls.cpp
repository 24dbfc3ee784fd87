/*
 * Tracks which fingers rest on which touch zones and derives each zone's pressed flag from that.
 * HandleFinger updates the finger list, Refresh rebuilds the flags, and the difference from the
 * flags before gives the newly pressed zones.
 */
#include "platform/input/TouchControls.h"

#include <utility>

namespace engine {

TouchControls::TouchControls(std::vector<TouchZone> zones) : zones_(std::move(zones)) {
    for (TouchZone& z : zones_) z.pressed = false;
}

const TouchZone* TouchControls::Find(const std::string& id) const {
    for (const TouchZone& z : zones_)
        if (z.id == id) return &z;
    return nullptr;
}

bool TouchControls::IsPressed(const std::string& id) const {
    const TouchZone* z = Find(id);
    return z && z->pressed;
}

bool TouchControls::SetZoneRect(const std::string& id, Rect rect) {
    for (TouchZone& z : zones_)
        if (z.id == id) {
            z.rect = rect;
            return true;
        }
    return false;
}

void TouchControls::SetEnabled(bool enabled) {
    enabled_ = enabled;
    // Forgetting the fingers means that one still resting on the screen presses nothing after
    // re-enabling until it goes down again.
    if (!enabled) ReleaseAll();
}

void TouchControls::ReleaseAll() {
    fingers_.clear();
    Refresh();
}

// Edges belong to the zone, and where zones overlap the first in the list wins.
int TouchControls::ZoneAt(float x, float y) const {
    for (size_t i = 0; i < zones_.size(); ++i) {
        const Rect& r = zones_[i].rect;
        if (x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height) return static_cast<int>(i);
    }
    return -1;
}

void TouchControls::Refresh() {
    // Rebuilding from nothing keeps a zone pressed until the last of several fingers leaves it.
    for (TouchZone& z : zones_) z.pressed = false;
    for (const Finger& f : fingers_)
        if (f.zone >= 0) zones_[static_cast<size_t>(f.zone)].pressed = true;
}

std::vector<std::string> TouchControls::HandleFinger(FingerPhase phase, int64_t touchId, int64_t fingerId, float x,
                                                     float y) {
    std::vector<std::string> newlyPressed;
    if (!enabled_) return newlyPressed;
    shown_ = true;
    std::vector<bool> before;
    for (const TouchZone& z : zones_) before.push_back(z.pressed);
    size_t i = 0;
    while (i < fingers_.size() && !(fingers_[i].touchId == touchId && fingers_[i].fingerId == fingerId)) ++i;
    if (phase == FingerPhase::Up) {
        if (i < fingers_.size()) fingers_.erase(fingers_.begin() + static_cast<long>(i));
    } else if (i < fingers_.size()) {
        // Also taken when Down is reported again for a known finger, which keeps one entry per
        // finger.
        fingers_[i].zone = ZoneAt(x, y);
    } else if (phase == FingerPhase::Down) {
        // A finger that lands on no zone is stored with -1, so it can still slide onto one later.
        fingers_.push_back({touchId, fingerId, ZoneAt(x, y)});
    }
    // A move of a finger we never saw go down (it went down while disabled) is ignored.
    Refresh();
    for (size_t z = 0; z < zones_.size(); ++z)
        if (zones_[z].pressed && !before[z]) newlyPressed.push_back(zones_[z].id);
    return newlyPressed;
}

}  // namespace engine
