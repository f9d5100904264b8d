#pragma once
// The argument of a bound operation: event bindings, CallByName and delayed calls carry one.
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class Asset;  // scene assets: the core only carries them

enum class ArgKind { None, Int, Float, Bool, String, Object, Asset };

struct Value {
    ArgKind kind = ArgKind::None;
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    Ref<Object> object;
    std::shared_ptr<Asset> asset;

    static Value Int(int v) { Value x; x.kind = ArgKind::Int; x.i = v; return x; }
    static Value Float(float v) { Value x; x.kind = ArgKind::Float; x.f = v; return x; }
    static Value Bool(bool v) { Value x; x.kind = ArgKind::Bool; x.b = v; return x; }
    static Value String(std::string v) { Value x; x.kind = ArgKind::String; x.s = std::move(v); return x; }
    static Value Obj(Object* o) { Value x; x.kind = ArgKind::Object; x.object = o; return x; }
    static Value AssetRef(std::shared_ptr<Asset> a) { Value x; x.kind = ArgKind::Asset; x.asset = std::move(a); return x; }
};

const char* ArgKindName(ArgKind k);

}  // namespace engine
