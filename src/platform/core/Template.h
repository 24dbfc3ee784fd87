#pragma once
// A template is a builder that fills a fresh object with its components, children and tuning values.
// Copies are made with Scene::Instantiate; an empty template stands for missing optional content.
#include <functional>
#include <string>

namespace engine {

class GameObject;

struct Template {
    std::string name;
    std::function<void(GameObject&)> build;

    Template() = default;
    Template(std::string n, std::function<void(GameObject&)> b) : name(std::move(n)), build(std::move(b)) {}
    explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace engine
