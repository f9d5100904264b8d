/*
 * Records analytics events locally, in a list in memory and as one JSON line each in a file in the
 * data folder. The public Add functions fill in an event of their kind and pass it to Add, which
 * stamps it, stores it and then writes it. A file that cannot be opened or written costs only the
 * line on disk, since the list is updated first. One static state holds the keys, the list and the
 * open file.
 */
#include "engine/services/AnalyticsSdk.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/DataDir.h"
#include "engine/services/RecentRecords.h"

namespace engine {
namespace {

struct AnalyticsState {
    std::string gameKey;    // never logged or written
    std::string secretKey;  // never logged or written
    bool initialized = false;
    std::vector<AnalyticsEvent> events;
    std::FILE* file = nullptr;
    std::string filePath;       // the file open (or last tried) for appending
    bool fileFailing = false;   // one line per run of failures, not one per event

    // Runs at normal program exit, as the state is a static object.
    ~AnalyticsState() {
        if (file) std::fclose(file);
    }
};

AnalyticsState& State() {
    static AnalyticsState s;
    return s;
}

// Begin is written as "Start", so the text in the file differs from the enumerator's name. The
// last return covers a value outside the enum.
const char* StatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Begin: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    return "Start";
}

// Writes only the fields that belong to the event's kind, plus the time and the initialized flag.
nlohmann::json ToJson(const AnalyticsEvent& e) {
    nlohmann::json j;
    switch (e.kind) {
        case AnalyticsEventKind::Design:
            j["kind"] = "design";
            j["id"] = e.id;
            // Left out when no value was given, so a reader can tell a design event without a
            // value from one whose value is 0.
            if (e.hasValue) j["value"] = e.value;
            break;
        case AnalyticsEventKind::Progression:
            j["kind"] = "progression";
            j["status"] = StatusName(e.status);
            j["p1"] = e.progression1;
            j["p2"] = e.progression2;
            j["p3"] = e.progression3;
            j["score"] = e.score;
            break;
        case AnalyticsEventKind::Resource:
            j["kind"] = "resource";
            j["flow"] = e.flow == ResourceFlow::Source ? "Source" : "Sink";
            j["currency"] = e.currency;
            j["amount"] = e.amount;
            j["itemType"] = e.itemType;
            j["itemId"] = e.itemId;
            break;
    }
    j["time"] = e.time;
    j["initialized"] = e.initialized;
    return j;
}

// The file follows the data folder, so `--data-dir` and each test's fresh folder get their own.
std::FILE* FileForAppend(AnalyticsState& s) {
    const std::string path = (DataDir::Path() / "analytics.jsonl").string();
    // An unchanged path returns the stored handle even when it is null. A folder whose file could
    // not be opened is therefore tried and logged once, not again for each event, until the path
    // changes or ResetForTests clears it.
    if (path == s.filePath) return s.file;
    if (s.file) std::fclose(s.file);
    s.filePath = path;
    s.fileFailing = false;
    // Append mode keeps the lines of earlier runs and adds new ones after them.
    s.file = std::fopen(path.c_str(), "a");
    if (!s.file) {
        s.fileFailing = true;
        Log::Error("AnalyticsSdk: cannot open '" + path + "' for appending (" +
                   std::strerror(errno) + "); events stay in memory only. Check the data folder.");
    }
    return s.file;
}

void Add(AnalyticsEvent e) {
    AnalyticsState& s = State();
    using namespace std::chrono;
    // Wall-clock seconds since the system clock's epoch, with a fraction. A change of the device's
    // clock can make a later event carry an earlier time.
    e.time = duration<double>(system_clock::now().time_since_epoch()).count();
    // Records whether Initialize had run when the event was sent; a later Initialize does not
    // alter events already stored.
    e.initialized = s.initialized;
    // Events sent before Initialize are kept, not dropped: the consent screen starts the SDK
    // on its first frame, and a screen whose first frame runs earlier in that same frame (or a
    // scene started directly) must not lose its screen event.
    AppendRecent(s.events, e);

    std::FILE* f = FileForAppend(s);
    if (!f) return;
    // Invalid UTF-8 in a name is replaced rather than losing the line.
    const std::string line =
        ToJson(e).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // Flushing after each line hands it to the operating system at once, so a crash of the game
    // does not lose lines already written. A short write or a failed flush both count as failure.
    const bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fflush(f) == 0;
    if (!ok && !s.fileFailing) {
        Log::Error("AnalyticsSdk: cannot append to '" + s.filePath + "' (" + std::strerror(errno) +
                   "); events stay in memory only until writing works again.");
    }
    // A success ends the run of failures, so the next failure is logged again: with the results
    // ok, fail, fail, ok, fail, the second and the fifth write log a line.
    s.fileFailing = !ok;
}

}  // namespace

void AnalyticsSdk::Initialize(const std::string& gameKey, const std::string& secretKey) {
    AnalyticsState& s = State();
    // Empty keys only cause a warning; the SDK still becomes initialized, and a second call
    // replaces both keys.
    if (gameKey.empty() || secretKey.empty())
        Log::Warning("AnalyticsSdk: Initialize with an empty game key or secret key; events are "
                     "still recorded locally. Set analytics.gameKey and analytics.secretKey in "
                     "assets/settings.json.");
    s.gameKey = gameKey;
    s.secretKey = secretKey;
    s.initialized = true;
}

bool AnalyticsSdk::IsInitialized() { return State().initialized; }

void AnalyticsSdk::AddDesignEvent(const std::string& eventId) {
    AnalyticsEvent e;
    e.kind = AnalyticsEventKind::Design;
    e.id = eventId;
    Add(std::move(e));
}

void AnalyticsSdk::AddDesignEvent(const std::string& eventId, float value) {
    AnalyticsEvent e;
    e.kind = AnalyticsEventKind::Design;
    e.id = eventId;
    // Marks the value as given, so ToJson writes it even when it is 0.
    e.hasValue = true;
    e.value = value;
    Add(std::move(e));
}

void AnalyticsSdk::AddProgressionEvent(ProgressionStatus status, const std::string& progression1,
                                       const std::string& progression2,
                                       const std::string& progression3, int score) {
    AnalyticsEvent e;
    e.kind = AnalyticsEventKind::Progression;
    e.status = status;
    e.progression1 = progression1;
    e.progression2 = progression2;
    e.progression3 = progression3;
    e.score = score;
    Add(std::move(e));
}

void AnalyticsSdk::AddResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                                    const std::string& itemType, const std::string& itemId) {
    AnalyticsEvent e;
    e.kind = AnalyticsEventKind::Resource;
    e.flow = flow;
    e.currency = currency;
    // Stored as passed: the direction is told by flow alone, and the sign is neither checked nor
    // changed.
    e.amount = amount;
    e.itemType = itemType;
    e.itemId = itemId;
    Add(std::move(e));
}

// Refers to the live list, so a later event, Clear or ResetForTests changes what the caller sees
// and can invalidate its iterators.
const std::vector<AnalyticsEvent>& AnalyticsSdk::Events() { return State().events; }

// Empties the list in memory only; lines already in the file stay.
void AnalyticsSdk::Clear() { State().events.clear(); }

void AnalyticsSdk::ResetForTests() {
    AnalyticsState& s = State();
    if (s.file) std::fclose(s.file);
    // Set to null after closing, or the destructor or the next FileForAppend would close the same
    // handle twice.
    s.file = nullptr;
    // With the path forgotten, the next event opens the file again even if the data folder is the
    // same.
    s.filePath.clear();
    s.fileFailing = false;
    s.gameKey.clear();
    s.secretKey.clear();
    s.initialized = false;
    s.events.clear();
}

}  // namespace engine
