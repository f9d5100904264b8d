/*
 * Readies a label when it is created, keeps its coloured runs in a fixed array and declares its
 * scene fields. OnCreate first repairs the text and the size, then hands text that came from the
 * scene to SetText, which translates it and records it as shown_. RunAt answers, byte by byte,
 * which of the runs taken by AddRun applies.
 */
#include "engine/ui/Text.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace engine {

void Text::OnCreate() {
    size_t bad = 0;
    if (!utf8::IsValid(text)) {
        text = utf8::Sanitize(text, &bad);
        Log::Warning("Text on '" + name() + "': " + std::to_string(bad) + " byte sequence(s) were not UTF-8 and show as U+FFFD; save the text as UTF-8");
    }
    // Only sizes of 0 or less are replaced; 1 and up stay as set.
    if (fontSize <= 0) {
        Log::Warning("Text on '" + name() + "': fontSize " + std::to_string(fontSize) + " must be above 0; 14 is used");
        fontSize = 14;
    }
    // From the scene: shown through the catalogue. Set through SetText before this: already is.
    if (text != shown_) SetText(text);
}

bool Text::AddRun(size_t begin, size_t end, Color color, Color mark) {
    if (runCount_ >= kMaxRuns || end <= begin) return false;
    runs_[size_t(runCount_++)] = {uint32_t(begin), uint32_t(end), color, mark};
    return true;
}

const TextRun* Text::RunAt(size_t at) const {
    // Searched from the newest run back: with [0, 10) added first and [4, 6) second, byte 5 gets
    // the second and byte 7 the first.
    for (int i = runCount_ - 1; i >= 0; --i)
        if (at >= runs_[size_t(i)].begin && at < runs_[size_t(i)].end) return &runs_[size_t(i)];
    return nullptr;
}

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text);
    // The fonts the game draws with; another name would draw nothing, so the scene is refused.
    t.Field("font", &Text::font, std::function<bool(const std::string&, std::string&)>([](const std::string& f, std::string& err) {
                if (f == "DejaVuSans" || f == "DejaVuSans-Bold") return true;
                // The name becomes part of a path, so an empty one, or one with ".." or "/", is
                // refused before the disk is asked.
                if (!f.empty() && f.find("..") == std::string::npos && f.find('/') == std::string::npos &&
                    std::filesystem::exists(Assets::Root() + "/fonts/" + f + ".ttf"))
                    return true;
                err = "font '" + f + "' not found (DejaVuSans, DejaVuSans-Bold, or fonts/<name>.ttf in the assets)";
                return false;
            }));
    t.Field("fontSize", &Text::fontSize);
    t.Field("fontStyle", &Text::fontStyle);
    t.Field("alignment", &Text::alignment);
    t.Field("lineSpacing", &Text::lineSpacing);
    t.Field("bestFit", &Text::bestFit);
    t.Field("resizeTextMinSize", &Text::resizeTextMinSize);
    t.Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
    // SetText is overloaded for int, so the cast picks the string version.
    t.Method("SetText", static_cast<void (Text::*)(std::string)>(&Text::SetText));
}

}  // namespace engine
