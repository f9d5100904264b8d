#pragma once
// The game's voice: every line a child must understand is spoken from speech made at build time
// (tools/voice writes assets/voice/: one Ogg file per line and lines.json with each line's word
// start times). One line sounds at a time; a new one stops the old. While a line sounds the
// background (music and other looping sounds) is ducked. The sound switch mutes speech as it
// mutes every other sound; a muted line still runs its course silently, so what follows it
// (typing, hints) keeps its pace. A line without speech is silent and is reported by the scene
// checker.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class SceneObject;
class SoundClip;
}

namespace game {

struct SpokenWord {
    std::string word;  // as written in the line, split at white space
    double start = 0;  // seconds into the speech
};

struct SpokenLine {
    std::string key;   // LineKey of the text
    std::string text;  // normalised
    std::string file;  // in the language's speech folder (assets/voice/, assets/voice/es/), or a full path
                       // for a picture pack's own speech
    double length = 0;
    std::vector<SpokenWord> words;
};

class Narration {
public:
    // The line as it is looked up: white space runs are one space, none at the ends.
    static std::string Normalise(std::string_view text);
    // FNV-1a 64 of the normalised text in 16 hex digits; tools/voice names the speech by it.
    static std::string LineKey(std::string_view text);
    // Whether the game speaks this text: it has a letter or a digit and is not a symbol drawn
    // with letters ("II", "X") or the objective label's placeholder "O". tools/voice agrees.
    static bool IsSpoken(std::string_view text);
    // The made speech of the line, or null when there is none.
    static const SpokenLine* Find(std::string_view text);
    // Lines whose speech is a file of their own (a picture pack's name.ogg or name.wav): text and
    // path. Found like the made lines, which win; kept across runs until replaced.
    static void SetOwnSpeech(std::vector<std::pair<std::string, std::string>> textAndFile);
    // Every line that has speech (loads the index on first use).
    static const std::vector<SpokenLine>& AllLines();

    // Speaks the line, stopping the one sounding. Returns false (and stays silent) when the line
    // has no speech. Empty text stops speech.
    static bool Say(std::string_view text);
    // The same for a line already found (nothing to look up: a tap on a picture costs nothing).
    static bool SayLine(const SpokenLine* line);
    // Decodes the line's speech now, so that saying it later (a picture's name on every touch)
    // costs nothing then.
    static void Prepare(const SpokenLine* line);
    // Then this one, once the current line has ended (a wrong-answer hint is two lines).
    static void SayNext(std::string_view text);
    // The last line said, again from its start (with what followed it).
    static void SayAgain();
    static void Stop();

    static bool Speaking();                  // a line is running (muted or not)
    static bool Audible();                   // a line's speech is sounding, not muted
    static const SpokenLine* Current();      // the running line, or null
    static double Elapsed();                 // seconds into the running line
    // Words of the running line whose start has come: 0 before the first.
    static int WordsSpoken();

    // The sound switch: muted speech is silent, and muting stops the line sounding.
    static void SetMuted(bool muted);
    static bool Muted();
    // The speech volume of the settings panel, 0 to 1 (saved as "SpeechVolume", 0-100).
    static void SetVolume(float volume);
    static float Volume();

    // What a button says when held: its SpokenName, else the words of its labels, in order
    // ("Next day"), else the name of the picture it is ("dog").
    static std::string ButtonName(const engine::SceneObject* button);
    // Screens for grown-ups (the gate, the progress view) are tagged "GrownUps": nothing on them
    // is ever spoken, so a child cannot hear the gate's question or its buttons.
    static bool ForGrownUps(const engine::SceneObject* go);
    // How long a button is held before it says its name (it still acts on release).
    static constexpr double kHoldToHear = 0.5;

    // Told once for every line that starts (tests and the autoplay listen here).
    static std::function<void(const SpokenLine&)> onLine;

    // Per frame: the next queued line, the duck of the background.
    static void Tick();
    static void Reset();
    // The language changed: what sounds stops, and lines are looked up in its speech from now.
    static void ChangeLanguage();
    static void Install();
};

}  // namespace game
