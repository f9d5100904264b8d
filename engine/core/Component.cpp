/*
 * Answers for a component's name, tag and type from its object and type record, with a fallback
 * when either is null. Enabling is left to the World.
 */
#include "engine/core/Component.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/core/TypeRecord.h"

namespace engine {

Component::~Component() = default;

const std::string& Component::name() const {
    // Static because a reference to it is returned.
    static const std::string empty;
    return object_ ? object_->name : empty;
}

const std::string& Component::tag() const {
    static const std::string empty;
    return object_ ? object_->tag : empty;
}

bool Component::HasTag(std::string_view t) const { return object_ && object_->tag == t; }

void Component::SetEnabled(bool on) { World::Get().SetComponentEnabled(this, on); }

std::string Component::TypeName() const { return type_ ? type_->name : std::string("Component"); }

}  // namespace engine
