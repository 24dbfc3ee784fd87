/*
 * Builds a JSON object from four engine values followed by the fields that game code registered.
 * The registered fields live in one process-wide list that the static methods share, so they
 * outlast a single engine until Remove or Clear drops them. Build runs the writers at the time of
 * the call, so they report the state at that moment.
 */
#include "platform/core/StateReport.h"

#include <exception>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

namespace {
const char* const kBuiltIn[] = {"scene", "frames", "seed", "objects"};

// The list is created on first use, so Add also works from another file's static initialiser.
std::vector<std::pair<std::string, StateReport::FieldWriter>>& Fields() {
    static std::vector<std::pair<std::string, StateReport::FieldWriter>> fields;
    return fields;
}
}  // namespace

void StateReport::Add(const std::string& name, FieldWriter writer) {
    for (const char* b : kBuiltIn)
        if (name == b) {
            Log::Warning("state report: \"" + name + "\" is written by the engine; the added field is ignored");
            return;
        }
    for (auto& f : Fields())
        if (f.first == name) {
            // Replacing in place keeps the field's position in the output; Remove followed by Add
            // would move it to the end.
            f.second = std::move(writer);
            return;
        }
    Fields().emplace_back(name, std::move(writer));
}

void StateReport::Remove(const std::string& name) {
    auto& fields = Fields();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (it->first == name) {
            fields.erase(it);
            return;
        }
}

void StateReport::Clear() { Fields().clear(); }

bool StateReport::Has(const std::string& name) {
    for (auto& f : Fields())
        if (f.first == name) return true;
    return false;
}

std::string StateReport::Build(Engine& engine) {
    JsonWriter w;
    w.BeginObject();
    w.Field("scene", engine.scene().name());
    w.Field("frames", static_cast<uint64_t>(engine.time().frameCount()));
    w.Field("seed", static_cast<uint64_t>(engine.options().seed));
    w.Field("objects", engine.scene().objectCount());
    for (auto& [name, writer] : Fields()) {
        // Each writer fills its own JsonWriter, so output cut short by an exception never reaches
        // the report; only a complete value is copied in by Raw.
        JsonWriter value;
        std::string problem;
        try {
            if (writer) writer(value);
        } catch (const std::exception& e) {
            problem = std::string("threw: ") + e.what();
        } catch (...) {
            problem = "threw";
        }
        if (problem.empty() && !value.complete()) problem = "did not write exactly one value";
        w.Key(name);
        if (problem.empty()) {
            w.Raw(value.str());
        } else {
            Log::Warning("state report: field \"" + name + "\" " + problem);
            w.Null();
        }
    }
    w.EndObject();
    return w.str();
}

}  // namespace engine
