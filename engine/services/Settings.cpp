#include "engine/core/JsonDepth.h"
#include "engine/services/Settings.h"

#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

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

// Where the parser stands, as a dotted key path ("[]" for an array's entry). Keys are names the
// game reads, not values; control bytes and overlong names are cut so the line stays one line.
class KeyPath {
public:
    bool Track(int depth, nlohmann::json::parse_event_t event, const nlohmann::json& parsed) {
        using E = nlohmann::json::parse_event_t;
        const auto d = static_cast<std::size_t>(depth);
        switch (event) {
            case E::key:
                parts_.resize(d);
                parts_[d - 1] = parsed.get_ref<const std::string&>();
                break;
            case E::array_start:
                parts_.resize(d + 1);
                parts_[d] = "[]";
                break;
            case E::object_start:
            case E::object_end:
            case E::array_end:
                parts_.resize(d);
                break;
            case E::value:
                break;
        }
        return true;
    }

    std::string Describe() const {
        if (parts_.empty()) return "the top level";
        std::string path;
        for (const std::string& part : parts_) {
            if (!path.empty() && part != "[]") path += '.';
            path += part;
        }
        constexpr std::size_t kMax = 80;
        if (path.size() > kMax) path = path.substr(0, kMax) + "...";
        for (char& c : path)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        return "'" + path + "'";
    }

private:
    std::vector<std::string> parts_;
};

// nlohmann's id for a number that does not fit a double.
constexpr int kNumberOverflow = 406;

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
    KeyPath at;
    try {
        parsed = nlohmann::json::parse(text, [&at](int depth, nlohmann::json::parse_event_t event,
                                                   nlohmann::json& value) {
            return at.Track(depth, event, value);
        });
    } catch (const nlohmann::json::exception& e) {
        // The overflow message quotes the digits, which may be part of a secret.
        if (e.id == kNumberOverflow) {
            Log::Error("Settings: '" + name + "' is not valid JSON (number overflow at " +
                       at.Describe() + ": expected a number within the range of a double); "
                       "using empty settings. Fix the file.");
            return false;
        }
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
