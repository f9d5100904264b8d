#pragma once
// The game's settings file (assets/settings.json): a JSON object of groups, read by dotted
// paths such as "ads.bannerAdId" or "sdk.loadDelay". Ad ids and keys live here, never in code,
// and no value read from it is ever written to the log.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class SettingsFile {
public:
    SettingsFile();
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Replaces the settings with the file's. A missing or malformed file, or one whose top level
    // is not an object, logs one line naming it and leaves the settings empty.
    bool Load(const std::string& path);
    // Same, from text in memory; `name` stands for the file in log lines.
    bool LoadFromText(const std::string& text, const std::string& name);
    void Clear();

    bool Has(const std::string& dottedPath) const;
    // A value of another type logs one line naming the path (never the value) and gives def.
    std::string GetString(const std::string& dottedPath, const std::string& def = "") const;
    double GetNumber(const std::string& dottedPath, double def = 0.0) const;

    const std::string& SourceName() const { return source_; }

    // Empties the process-wide settings.
    static void ResetForTests();

private:
    const nlohmann::json* Find(const std::string& dottedPath) const;

    std::unique_ptr<nlohmann::json> root_;
    std::string source_;
};

// The game's one settings file. The app loads it from the assets folder at start-up.
SettingsFile& Settings();

}  // namespace engine
