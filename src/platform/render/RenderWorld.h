#pragma once
// Bookkeeping of what is drawn: every sprite renderer, tile layer, particle system, camera and
// canvas registers here when it wakes. The renderer and Camera::main() read it.
#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace engine {

class Component;
class Camera;
class Canvas;

// Assigns each drawable a creation number, used to break sorting-order ties.
uint64_t NextDrawSerial();

class RenderWorld : public EngineSystem {
public:
    explicit RenderWorld(Engine& engine) : engine_(engine) {}
    void AddDrawable(Component* c) { Add(drawables_, c); }
    void AddCamera(Camera* c);
    void AddCanvas(Canvas* c);
    // Live entries (removed ones are dropped on the way).
    std::vector<Component*> Drawables();
    std::vector<Camera*> Cameras();
    std::vector<Canvas*> Canvases();
    // Active canvases as they are drawn (sorting order, then creation); hit tests walk it backwards.
    std::vector<Canvas*> CanvasesInDrawOrder();
    Camera* MainCamera();  // first active and enabled camera, or null
    Engine& engine() { return engine_; }
    // Where the main camera looks is where the game is played: far from it, objects sleep.
    void EndOfFrame() override;
    void BeforeSceneUnload() override { pruneOnAdd_ = true; }
    // Entries kept, removed ones included until they are pruned (for tests).
    size_t Registered() const { return drawables_.size() + cameras_.size() + canvases_.size(); }

private:
    // Removed entries are dropped when the list reads them and also here, so that a run that
    // draws nothing (headless) or loads level after level keeps its lists at the scene's size:
    // at the first entry after a scene is unloaded, and whenever a list has doubled.
    void Add(std::vector<Ref<Component>>& list, Component* c);

    Engine& engine_;
    std::vector<Ref<Component>> drawables_;
    std::vector<Ref<Component>> cameras_;
    std::vector<Ref<Component>> canvases_;
    size_t pruneAt_ = kFirstPrune;
    bool pruneOnAdd_ = false;
    static constexpr size_t kFirstPrune = 64;
};

}  // namespace engine
