#pragma once
// The one-line JSON summary of a run's final state that the headless game prints last.
// The engine writes "scene" and "frames"; game code adds its own fields:
//
//   engine::StateReport::Add("coins", [](engine::JsonWriter& w) { w.Int(GameManager::_gotCoin); });
//
// Each writer writes exactly one value (a number, a string, an object, ...). A writer that writes
// nothing, more than one value or throws gives null for its field, with a warning.
#include <functional>
#include <string>

#include "platform/core/JsonWriter.h"

namespace engine {

class Engine;

class StateReport {
public:
    using FieldWriter = std::function<void(JsonWriter&)>;
    // Adds a field, or replaces the writer of a field of that name. Fields keep the order of addition.
    static void Add(const std::string& name, FieldWriter writer);
    static void Remove(const std::string& name);
    static void Clear();
    static bool Has(const std::string& name);
    // {"scene":...,"frames":...,"seed":...,"objects":..., then the added fields}
    static std::string Build(Engine& engine);
};

}  // namespace engine
