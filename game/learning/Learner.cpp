#include "game/learning/Learner.h"

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/services/PrefsStore.h"

namespace game {
using engine::Prefs;

int Learner::missesInARow_ = 0;
bool Learner::easeNext_ = false;

namespace {
constexpr const char* kRecentKey = "learn.recent";
constexpr const char* kCountKey = "learn.count";
constexpr const char* kPlaysKey = "learn.plays";
std::string MissKey(const std::string& picture) { return "learn.again." + picture; }
constexpr unsigned kRecentMask = (1u << Learner::kRecent) - 1;
}  // namespace

int DifficultyLevel() {
    switch (Learner::SavedSetting()) {
        case Learner::Setting::Easy: return Learner::kEasy;
        case Learner::Setting::Middle: return Learner::kMiddle;
        case Learner::Setting::Hard: return Learner::kHard;
        case Learner::Setting::Auto: break;
    }
    return Learner::AutoLevel();
}

Learner::Setting Learner::SavedSetting() {
    const int v = Prefs().GetInt(kSettingKey, 0);
    // A value no build wrote (a hand-edited file) is read as Auto rather than as some level.
    return v >= 0 && v <= 3 ? Setting(v) : Setting::Auto;
}

void Learner::SetSetting(Setting s) { Prefs().SetInt(kSettingKey, int(s)); }

const char* Learner::SettingName(Setting s) {
    switch (s) {
        case Setting::Auto: return "Auto";
        case Setting::Easy: return "Easy";
        case Setting::Middle: return "Middle";
        case Setting::Hard: return "Hard";
    }
    return "Auto";
}

int Learner::LevelFromAnswers(unsigned recent, int count) {
    count = std::clamp(count, 0, kRecent);
    if (count < 5) return kMiddle;
    int right = 0;
    for (int i = 0; i < count; ++i) right += (recent >> i) & 1u;
    // Shares in tenths, so 9 of 10 and 5 of 5 both count as mostly right.
    if (right * 10 >= count * 9) return kHard;
    if (right * 10 <= count * 6) return kEasy;
    return kMiddle;
}

int Learner::AutoLevel() {
    return LevelFromAnswers(unsigned(Prefs().GetInt(kRecentKey)) & kRecentMask, Prefs().GetInt(kCountKey));
}

int Learner::NextQuestionLevel(int quizLevel) {
    quizLevel = std::clamp(quizLevel, kEasy, kHard);
    if (!easeNext_) return quizLevel;
    easeNext_ = false;
    return std::max(kEasy, quizLevel - 1);
}

void Learner::Answer(const std::string& picture, bool right) {
    const unsigned recent = ((unsigned(Prefs().GetInt(kRecentKey)) << 1) | (right ? 1u : 0u)) & kRecentMask;
    Prefs().SetInt(kRecentKey, int(recent));
    Prefs().SetInt(kCountKey, std::min(kRecent, Prefs().GetInt(kCountKey) + 1));
    if (right) {
        missesInARow_ = 0;
    } else if (++missesInARow_ >= 2) {
        // A third miss in a row does not make it two steps easier: one easier question, then
        // the count starts again.
        easeNext_ = true;
        missesInARow_ = 0;
    }
    if (picture.empty()) return;
    const std::string key = MissKey(picture);
    if (!right) {
        Prefs().SetInt(key, std::max(1, Plays()));
    } else if (ComesBack(picture)) {
        // Right on a later day than the miss: learnt. Right on the same day (after a miss on
        // the same question) still brings it back another day.
        Prefs().SetInt(key, 0);
    }
}

void Learner::DayBegan() { Prefs().SetInt(kPlaysKey, Prefs().GetInt(kPlaysKey) + 1); }

int Learner::Plays() { return Prefs().GetInt(kPlaysKey); }

bool Learner::ComesBack(const std::string& picture) {
    const int missedOn = Prefs().GetInt(MissKey(picture));
    return missedOn > 0 && missedOn < Plays();
}

int Learner::Letters(const std::string& name) {
    int n = 0;
    // A letter is a whole character (an accented one too); spaces and hyphens are no letters.
    for (size_t i = 0; i < name.size(); i = engine::utf8::Next(name, i))
        if (name[i] != ' ' && name[i] != '-') ++n;
    return n;
}

bool Learner::NameFits(int level, const std::string& name) {
    const int n = Letters(name);
    switch (std::clamp(level, kEasy, kHard)) {
        case kEasy: return n >= 3 && n <= 4;
        case kMiddle: return n >= 5 && n <= 6;
        default: return true;
    }
}

void Learner::ResetStatics() {
    missesInARow_ = 0;
    easeNext_ = false;
}

}  // namespace game
