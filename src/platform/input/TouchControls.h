#pragma once
// On-screen touch buttons: rectangles in normalised screen coordinates (0..1, origin at the
// TOP-left, as touch events report them) and which fingers press them. Drawing is the UI's job;
// it reads zones() and IsPressed().
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

struct TouchZone {
    std::string id;        // names the zone (and its picture "touch_" + id)
    Rect rect;             // x, y = top-left corner, normalised; y grows downwards
    std::string axis;      // axis it drives ("" for none) ...
    float axisValue = 0;   // ... with this value while pressed
    std::string button;    // button it holds ("" for none)
    bool pressed = false;  // at least one finger is on it now
};

class TouchControls {
public:
    explicit TouchControls(std::vector<TouchZone> zones = {});

    const std::vector<TouchZone>& zones() const { return zones_; }
    const TouchZone* Find(const std::string& id) const;
    bool IsPressed(const std::string& id) const;
    bool SetZoneRect(const std::string& id, Rect rect);

    // Disabled controls ignore fingers and release what they held.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // Whether the buttons belong on screen: from the start on a device with a touch screen,
    // else from the first finger on (a desktop player never sees them over the level).
    bool shown() const { return shown_; }
    void Show() { shown_ = true; }

    // Finger events in normalised coordinates. A finger that slides off a zone releases it and
    // presses the zone it slides onto. Returns the ids of zones newly pressed by this event.
    enum class FingerPhase { Down, Move, Up };
    std::vector<std::string> HandleFinger(FingerPhase phase, int64_t touchId, int64_t fingerId, float x, float y);
    void ReleaseAll();
    int activeFingers() const { return static_cast<int>(fingers_.size()); }

private:
    struct Finger {
        int64_t touchId;
        int64_t fingerId;
        int zone;  // -1: on no zone
    };
    int ZoneAt(float x, float y) const;
    void Refresh();
    std::vector<TouchZone> zones_;
    std::vector<Finger> fingers_;
    bool enabled_ = true;
    bool shown_ = false;
};

}  // namespace engine
