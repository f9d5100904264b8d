#pragma once
// Stand-in for the analytics SDK. Each event is kept in an in-memory list tests read and is
// appended as one JSON line to DataDir/"analytics.jsonl" (flushed per event). Nothing is sent
// anywhere. The game and secret keys are kept for the real SDK's sake and are never logged or
// written.
#include <string>
#include <vector>

namespace engine {

enum class ProgressionStatus { Begin, Complete, Fail };
enum class ResourceFlow { Source, Sink };
enum class AnalyticsEventKind { Design, Progression, Resource };

struct AnalyticsEvent {
    AnalyticsEventKind kind = AnalyticsEventKind::Design;
    // Design
    std::string id;
    bool hasValue = false;
    float value = 0.0f;
    // Progression
    ProgressionStatus status = ProgressionStatus::Begin;
    std::string progression1, progression2, progression3;
    int score = 0;
    // Resource
    ResourceFlow flow = ResourceFlow::Source;
    std::string currency;
    float amount = 0.0f;
    std::string itemType, itemId;

    double time = 0.0;         // seconds since the Unix epoch
    bool initialized = false;  // whether Initialize had run when the event was added
};

class AnalyticsSdk {
public:
    static void Initialize(const std::string& gameKey, const std::string& secretKey);
    static bool IsInitialized();

    static void AddDesignEvent(const std::string& eventId);
    static void AddDesignEvent(const std::string& eventId, float value);
    static void AddProgressionEvent(ProgressionStatus status, const std::string& progression1,
                                    const std::string& progression2,
                                    const std::string& progression3, int score);
    static void AddResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                                 const std::string& itemType, const std::string& itemId);

    // The newest events (at least the last 1024: a long session must not grow it for ever).
    static const std::vector<AnalyticsEvent>& Events();
    // Empties the in-memory list; the file keeps its lines.
    static void Clear();

    // Forgets the keys, the events and the open file.
    static void ResetForTests();
};

}  // namespace engine
