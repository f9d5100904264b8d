#pragma once
// Events bound in scene files: a list of {target, component, method, arg} calls, plus listeners
// added from code. An event with a dynamic argument (a dropdown's new value, an input field's
// text) passes it to bindings marked "dynamic": true.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Reflection.h"

namespace engine {

struct EventBinding {
    Ref<SceneObject> target;
    const TypeInfo* type = nullptr;
    const MethodRecord* method = nullptr;
    Value arg;
    bool dynamic = false;
    // "component": "SceneObject", "method": "SetActive": switches the target object itself.
    bool setActive = false;
};

class EventList {
public:
    std::vector<EventBinding> bindings;

    void AddListener(std::function<void(const Value&)> fn) { listeners_.push_back(std::move(fn)); }
    void AddListener(std::function<void()> fn) {
        listeners_.push_back([f = std::move(fn)](const Value&) { f(); });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    // Calls every binding whose target still exists, then every listener.
    void Fire(const Value& dynamicArg = {}) const;
    size_t Count() const { return bindings.size() + listeners_.size(); }

private:
    std::vector<std::function<void(const Value&)>> listeners_;
};

template <>
struct FieldTraits<EventList> {
    static std::string TypeName() { return "event"; }
    static bool Read(const Json& j, EventList& v, LoadContext& ctx, std::string& err);
    static Json Write(const EventList& v);
};

}  // namespace engine
