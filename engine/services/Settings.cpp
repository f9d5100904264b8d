#include "engine/core/JsonDepth.h"
#include "engine/services/Settings.h"

#include <fstream>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The parser's message quotes the text it last read, which may be part of a secret key:
// keep the position and the reason, drop the quote and all after it. The quote may itself hold
// "'; expected ", so the parser's own words after it cannot be told apart from the secret's.
std::string WithoutQuotedInput(std::string message) {
    auto start = message.find("; last read: '");
    if (start != std::string::npos) message.resize(start);
    return message;
}

const char* TypeName(const nlohmann::json& v) {
    return v.is_object() ? "a group" : v.type_name();
}

}  // namespace

SettingsFile::SettingsFile() : root_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}
SettingsFile::~SettingsFile() = default;

bool SettingsFile::Load(const std::string& path) {
    Clear();
    source_ = path;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Settings: cannot open '" + path +
                   "'; using empty settings. Ship assets/settings.json with the game.");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadFromText(text.str(), path);
}

bool SettingsFile::LoadFromText(const std::string& text, const std::string& name) {
    Clear();
    source_ = name;
    nlohmann::json parsed;
    if (JsonNestedDeeperThan(text)) {
        Log::Error("Settings: '" + name + "' is " + JsonTooDeepMessage() + "; using empty settings. Fix the file.");
        return false;
    }
    try {
        parsed = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // also a number too large for a double
        Log::Error("Settings: '" + name + "' is not valid JSON (" + WithoutQuotedInput(e.what()) +
                   "); using empty settings. Fix the file.");
        return false;
    }
    if (!parsed.is_object()) {
        Log::Error("Settings: '" + name + "' must hold a JSON object of groups, not " +
                   parsed.type_name() + "; using empty settings.");
        return false;
    }
    *root_ = std::move(parsed);
    return true;
}

void SettingsFile::Clear() {
    *root_ = nlohmann::json::object();
    source_.clear();
}

const nlohmann::json* SettingsFile::Find(const std::string& dottedPath) const {
    const nlohmann::json* node = root_.get();
    std::string_view rest = dottedPath;
    while (true) {
        auto dot = rest.find('.');
        std::string_view part = rest.substr(0, dot);
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
        if (dot == std::string_view::npos) return node;
        rest.remove_prefix(dot + 1);
    }
}

bool SettingsFile::Has(const std::string& dottedPath) const { return Find(dottedPath) != nullptr; }

std::string SettingsFile::GetString(const std::string& dottedPath, const std::string& def) const {
    const nlohmann::json* v = Find(dottedPath);
    if (!v) return def;
    if (v->is_string()) return v->get<std::string>();
    Log::Warning("Settings: '" + dottedPath + "' in '" + source_ + "' is " + TypeName(*v) +
                 ", expected text; using the default. Write it in quotes.");
    return def;
}

double SettingsFile::GetNumber(const std::string& dottedPath, double def) const {
    const nlohmann::json* v = Find(dottedPath);
    if (!v) return def;
    if (v->is_number()) return v->get<double>();
    Log::Warning("Settings: '" + dottedPath + "' in '" + source_ + "' is " + TypeName(*v) +
                 ", expected a number; using the default. Write it without quotes.");
    return def;
}

SettingsFile& Settings() {
    static SettingsFile settings;
    return settings;
}

void SettingsFile::ResetForTests() { Settings().Clear(); }

}  // namespace engine
