#include "game/core/Narration.h"

#include <algorithm>
#if defined(__GLIBC__)
#endif
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <locale>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/audio/Mixer.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Asset.h"
#include "engine/core/SceneObject.h"
#include "engine/services/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/SpokenName.h"
#include "game/core/Language.h"

namespace game {
using namespace engine;

std::function<void(const SpokenLine&)> Narration::onLine;

namespace {

constexpr float kDuck = 0.35f;       // the background under a spoken line
// Decoded lines kept for replays; a line is some 100 KB of samples, and one sounds at a time.
constexpr size_t kCachedClips = 4;

struct State {
    bool loaded = false;
    std::string root;  // the assets folder the index was read from
    std::string folder;  // the current language's speech folder in it ("voice", "voice/es")
    std::vector<SpokenLine> lines;
    std::map<std::string, size_t, std::less<>> byKey;
    // Decoded clips, oldest first.
    std::vector<std::pair<std::string, std::shared_ptr<SoundClip>>> cache;
    VoiceId voice;
    const SpokenLine* current = nullptr;
    // Said, and started at the end of the next frame: of lines said in quick succession (a day's
    // points open together while the day is set up, then its first point) only the last sounds.
    const SpokenLine* pending = nullptr;
    bool hasPending = false;
    long pendingFrame = 0;
    const SpokenLine* last = nullptr;
    // Said one after another once the current line ends; and what followed the last line said
    // with Say, for SayAgain.
    static constexpr int kQueue = 6;
    std::array<const SpokenLine*, kQueue> queue{};
    int queued = 0;
    std::array<const SpokenLine*, kQueue> lastQueue{};
    int lastQueued = 0;
    double startedAt = 0;                  // real time the current line began
    bool muted = false;
    float volume = -1;
    std::deque<SpokenLine> own;  // a deque: lines are pointed at while more are added
    const Button* announced = nullptr;  // the held button that has said its name  // < 0: not read from the saved settings yet
};

State& S() {
    static State s;
    return s;
}

Mixer& M() { return AudioSystem::Get().mixer(); }

// The whole file in one read (a stream read char by char cost more than the parse).
bool ReadWhole(const std::string& path, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(size_t(size));
        ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
}

// The speech index read straight into lines, with no document in between: the document of some
// 700 lines and their word times cost several times the parse itself. Depth 1 is the index, 2 its
// "lines", 3 a line, 4 its "words", 5 one [word, ms] pair; what else the file holds is skipped.
// A line needs a string "text" and "file" (a plain name in the voice folder); a word pair that
// is not [string, number] is left out.
class IndexReader : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit IndexReader(std::vector<SpokenLine>& out) : out_(out) {}
    bool sawLines = false;  // the index has a "lines" object

    bool null() override { return Value(nullptr, nullptr); }
    bool boolean(bool) override { return Value(nullptr, nullptr); }
    bool number_integer(number_integer_t v) override { return Number(double(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Number(double(v)); }
    bool number_float(number_float_t v, const string_t&) override { return Number(v); }
    bool string(string_t& v) override { return Value(&v, nullptr); }
    bool binary(binary_t&) override { return Value(nullptr, nullptr); }
    bool start_object(std::size_t) override { return Open(false); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
    bool key(string_t& k) override {
        if (skip_) return true;
        if (depth_ == 1) rootKey_ = std::move(k);
        else if (depth_ == 2) lineKey_ = std::move(k);
        else if (depth_ == 3) {
            field_ = std::move(k);
            if (field_ == "text") textOk_ = false;
            if (field_ == "file") fileOk_ = false;
        }
        return true;
    }

private:
    bool Number(double v) { return Value(nullptr, &v); }
    bool Value(string_t* text, const double* number) {
        if (skip_) return true;
        if (depth_ == 3) {
            if (field_ == "text") {
                textOk_ = text != nullptr;
                if (text) line_.text = std::move(*text);
            } else if (field_ == "file") {
                fileOk_ = text != nullptr;
                if (text) line_.file = std::move(*text);
            } else if (field_ == "length_ms") {
                line_.length = number ? std::trunc(*number) / 1000.0 : 0;
            } else if (field_ == "words") {
                line_.words.clear();
            }
        } else if (depth_ == 5) {
            if (pairAt_ == 0 && text) word_.word = std::move(*text);
            else if (pairAt_ == 1 && number) word_.start = *number / 1000.0;
            else pairOk_ = false;
            ++pairAt_;
        }
        return true;
    }
    bool Open(bool array) {
        ++depth_;
        if (skip_) return true;
        switch (depth_) {
        case 1:
            if (array) skip_ = depth_;
            break;
        case 2:
            if (!array && rootKey_ == "lines") sawLines = true;
            else skip_ = depth_;
            break;
        case 3:
            if (array) {
                skip_ = depth_;
                break;
            }
            line_ = SpokenLine{};
            line_.key = lineKey_;
            field_.clear();
            textOk_ = fileOk_ = false;
            break;
        case 4:
            if (array && field_ == "words") line_.words.clear();
            else skip_ = depth_;
            break;
        case 5:
            if (!array) {
                skip_ = depth_;
                break;
            }
            word_ = SpokenWord{};
            pairAt_ = 0;
            pairOk_ = true;
            break;
        default:  // something inside a word pair
            pairOk_ = false;
            ++pairAt_;
            skip_ = depth_;
        }
        return true;
    }
    bool Close() {
        const int closed = depth_--;
        if (skip_) {
            if (closed == skip_) skip_ = 0;
            return true;
        }
        if (closed == 5 && pairOk_ && pairAt_ == 2) line_.words.push_back(std::move(word_));
        if (closed == 3 && textOk_ && fileOk_) {
            // A file name is a plain name in the voice folder, never a path out of it.
            const std::string& f = line_.file;
            if (f.find('/') == std::string::npos && f.find('\\') == std::string::npos && f.find("..") == std::string::npos)
                out_.push_back(std::move(line_));
        }
        return true;
    }

    std::vector<SpokenLine>& out_;
    int depth_ = 0;
    int skip_ = 0;  // the depth of a container being skipped, or 0
    std::string rootKey_, lineKey_, field_;
    SpokenLine line_;
    SpokenWord word_;
    int pairAt_ = 0;
    bool pairOk_ = false, textOk_ = false, fileOk_ = false;
};

// JSON text read straight into a reader of nlohmann's SAX kind. The index is some 100 KB of
// short strings, on which nlohmann's own lexer spent over 120 instructions a byte; this one
// copies runs of plain characters at once. As strict as JSON (no trailing commas, no control
// characters in strings, nothing after the value); false on anything else.
class JsonWalk {
public:
    JsonWalk(std::string_view text, IndexReader& to) : p_(text.data()), end_(text.data() + text.size()), to_(to) {}
    bool Document() {
        if (!Value(0)) return false;
        Space();
        return p_ == end_;
    }

private:
    static constexpr int kMaxDepth = 64;
    static bool Digit(char c) { return c >= '0' && c <= '9'; }
    bool DigitHere() const { return p_ < end_ && Digit(*p_); }
    void Space() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    bool Eat(char c) {
        Space();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    bool Word(std::string_view w) {
        if (size_t(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w) return false;
        p_ += w.size();
        return true;
    }
    bool Value(int depth) {
        Space();
        if (p_ == end_ || depth > kMaxDepth) return false;
        switch (*p_) {
        case '{': return Object(depth);
        case '[': return Array(depth);
        case '"': return String() && to_.string(buf_);
        case 't': return Word("true") && to_.boolean(true);
        case 'f': return Word("false") && to_.boolean(false);
        case 'n': return Word("null") && to_.null();
        default: return Number();
        }
    }
    bool Object(int depth) {
        ++p_;
        if (!to_.start_object(std::size_t(-1))) return false;
        if (Eat('}')) return to_.end_object();
        do {
            Space();
            if (p_ == end_ || *p_ != '"' || !String() || !to_.key(buf_) || !Eat(':') || !Value(depth + 1)) return false;
        } while (Eat(','));
        return Eat('}') && to_.end_object();
    }
    bool Array(int depth) {
        ++p_;
        if (!to_.start_array(std::size_t(-1))) return false;
        if (Eat(']')) return to_.end_array();
        do {
            if (!Value(depth + 1)) return false;
        } while (Eat(','));
        return Eat(']') && to_.end_array();
    }
    // The string whose opening quote is at p_, into buf_ with its escapes decoded.
    bool String() {
        ++p_;
        buf_.clear();
        for (;;) {
            const char* run = p_;
            while (p_ < end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20) ++p_;
            buf_.append(run, p_);
            if (p_ == end_ || static_cast<unsigned char>(*p_) < 0x20) return false;
            if (*p_++ == '"') return true;
            if (p_ == end_) return false;
            switch (const char e = *p_++) {
            case '"':
            case '\\':
            case '/': buf_ += e; break;
            case 'b': buf_ += '\b'; break;
            case 'f': buf_ += '\f'; break;
            case 'n': buf_ += '\n'; break;
            case 'r': buf_ += '\r'; break;
            case 't': buf_ += '\t'; break;
            case 'u': {
                unsigned cp = 0;
                if (!Hex4(cp)) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {  // a surrogate pair
                    unsigned low = 0;
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                    p_ += 2;
                    if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return false;
                }
                Utf8(cp);
                break;
            }
            default: return false;
            }
        }
    }
    bool Hex4(unsigned& v) {
        if (end_ - p_ < 4) return false;
        for (int i = 0; i < 4; ++i) {
            const char c = *p_++;
            v <<= 4;
            if (Digit(c)) v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= unsigned(c - 'A' + 10);
            else return false;
        }
        return true;
    }
    void Utf8(unsigned cp) {
        if (cp < 0x80) {
            buf_ += char(cp);
        } else if (cp < 0x800) {
            buf_ += char(0xC0 | (cp >> 6));
            buf_ += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            buf_ += char(0xE0 | (cp >> 12));
            buf_ += char(0x80 | ((cp >> 6) & 0x3F));
            buf_ += char(0x80 | (cp & 0x3F));
        } else {
            buf_ += char(0xF0 | (cp >> 18));
            buf_ += char(0x80 | ((cp >> 12) & 0x3F));
            buf_ += char(0x80 | ((cp >> 6) & 0x3F));
            buf_ += char(0x80 | (cp & 0x3F));
        }
    }
    bool Number() {
        const char* start = p_;
        if (p_ < end_ && *p_ == '-') ++p_;
        if (!DigitHere()) return false;
        if (*p_ == '0') ++p_;
        else while (DigitHere()) ++p_;
        bool integer = true;
        if (p_ < end_ && *p_ == '.') {
            integer = false;
            ++p_;
            if (!DigitHere()) return false;
            while (DigitHere()) ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            integer = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!DigitHere()) return false;
            while (DigitHere()) ++p_;
        }
        if (integer) {
            std::int64_t v = 0;
            const auto r = std::from_chars(start, p_, v);
            if (r.ec == std::errc() && r.ptr == p_) return to_.number_integer(v);
        }
        // A fraction, or an integer too long for 64 bits: rare in an index (its times are whole
        // milliseconds). Read in the classic locale, as the browser's library has no floating
        // from_chars.
        double d = 0;
        std::istringstream in(std::string(start, p_));
        in.imbue(std::locale::classic());
        in >> d;
        static const std::string kNoText;
        return !in.fail() && in.peek() == std::char_traits<char>::eof() && to_.number_float(d, kNoText);
    }

    const char* p_;
    const char* end_;
    IndexReader& to_;
    std::string buf_;
};

void Load() {
    State& s = S();
    // Read once per run (a new run resets the narration, and with it this).
    if (s.loaded) return;
    s.loaded = true;
    s.root = Assets::Root();
    s.folder = Language::VoiceFolder();
    const std::string& root = s.root;
    s.lines.clear();
    s.byKey.clear();
    s.cache.clear();
    s.current = s.last = s.pending = nullptr;
    s.hasPending = false;
    s.queued = s.lastQueued = 0;
    const std::string path = root + "/" + s.folder + "/lines.json";
    std::string text;
    if (!ReadWhole(path, text)) {
        Log::Warning("Narration: no speech index at " + path + " (tools/voice/make_voice.py makes it); lines play silently");
        return;
    }
    IndexReader reader(s.lines);
    if (!JsonWalk(text, reader).Document() || !reader.sawLines) {
        s.lines.clear();
        Log::Warning("Narration: " + path + " is not a speech index; lines play silently");
        return;
    }
    for (size_t i = 0; i < s.lines.size(); ++i) s.byKey.emplace(s.lines[i].key, i);
}

std::shared_ptr<SoundClip> ClipOf(const SpokenLine& l) {
    State& s = S();
    for (auto& [k, c] : s.cache)
        if (k == l.key) return c;
    std::string err;
    const bool own = !l.file.empty() && l.file[0] == '/';
    const bool wav = own && l.file.size() > 4 && l.file.compare(l.file.size() - 4, 4, ".wav") == 0;
    auto clip = wav ? SoundClip::LoadWav(l.file, &err) : SoundClip::LoadOgg(own ? l.file : s.root + "/" + s.folder + "/" + l.file, &err);
    if (!clip) {
        Log::Warning("Narration: the speech of '" + l.text + "' cannot be played: " + err);
        return nullptr;
    }
    if (s.cache.size() >= kCachedClips) s.cache.erase(s.cache.begin());
    s.cache.emplace_back(l.key, clip);
    return clip;
}

float SavedVolume() {
    State& s = S();
    if (s.volume < 0) s.volume = std::clamp(Prefs().GetInt("SpeechVolume", 100), 0, 100) / 100.0f;
    return s.volume;
}

void Start(const SpokenLine* l) {
    State& s = S();
    M().Stop(s.voice);
    s.voice = {};
    s.current = l;
    if (!l) {
        M().SetDuck(1);
        return;
    }
    s.startedAt = World::Get().realTime;
    if (auto clip = ClipOf(*l)) {
        s.voice = M().Play(clip, SavedVolume());
        M().SetMute(s.voice, s.muted);
    }
    if (!s.muted) M().SetDuck(kDuck);
    if (Narration::onLine) Narration::onLine(*l);
}

// Tick is called from the frame's end through this system.
class NarrationSystem : public System {
public:
    SystemPlace Place() const override { return SystemPlace::Audio; }
    void EndOfFrame() override { Narration::Tick(); }
    void Reset() override { Narration::Reset(); }
};

}  // namespace

std::string Narration::Normalise(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool space = false;
    for (char c : text) {
        const bool ws = c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
        if (ws) {
            space = !out.empty();
            continue;
        }
        if (space) out.push_back(' ');
        space = false;
        out.push_back(c);
    }
    return out;
}

std::string Narration::LineKey(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : Normalise(text)) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

bool Narration::IsSpoken(std::string_view text) {
    const std::string n = Normalise(text);
    if (n == "O" || n == "II" || n == "X" || n == "?" || n == "--") return false;
    for (unsigned char c : n)
        if (std::isalnum(c)) return true;
    return false;
}

const SpokenLine* Narration::Find(std::string_view text) {
    Load();
    State& s = S();
    const std::string key = LineKey(text);
    auto it = s.byKey.find(key);
    // The game's code says its lines in English; the speech is of their translation.
    if (it == s.byKey.end() && !Language::English()) it = s.byKey.find(LineKey(Language::Tr(text)));
    if (it != s.byKey.end()) return &s.lines[it->second];
    for (const SpokenLine& l : s.own)
        if (l.key == key) return &l;
    return nullptr;
}

void Narration::SetOwnSpeech(std::vector<std::pair<std::string, std::string>> textAndFile) {
    State& s = S();
    if (s.current || s.pending || s.last) Stop();
    s.current = s.last = s.pending = nullptr;
    s.hasPending = false;
    s.queued = s.lastQueued = 0;
    s.cache.clear();
    s.own.clear();
    for (auto& [text, file] : textAndFile) {
        SpokenLine l;
        l.key = LineKey(text);
        l.text = Normalise(text);
        l.file = std::filesystem::absolute(file).string();
        // The length paces a muted line; the clip is decoded again when said.
        std::string err;
        const bool wav = l.file.size() > 4 && l.file.compare(l.file.size() - 4, 4, ".wav") == 0;
        if (auto clip = wav ? SoundClip::LoadWav(l.file, &err) : SoundClip::LoadOgg(l.file, &err)) l.length = clip->Length();
        else continue;
        // No word times come with a recording: the words spread over its length.
        size_t at = 0, n = 0, words = size_t(std::count(l.text.begin(), l.text.end(), ' ')) + 1;
        while (at <= l.text.size()) {
            const size_t space = std::min(l.text.find(' ', at), l.text.size());
            l.words.push_back({l.text.substr(at, space - at), l.length * double(n++) / double(words)});
            at = space + 1;
        }
        s.own.push_back(std::move(l));
    }
}

const std::vector<SpokenLine>& Narration::AllLines() {
    Load();
    return S().lines;
}

bool Narration::Say(std::string_view text) {
    return SayLine(Normalise(text).empty() ? nullptr : Find(text));
}

void Narration::Prepare(const SpokenLine* line) {
    if (line) ClipOf(*line);
}

bool Narration::SayLine(const SpokenLine* l) {
    State& s = S();
    // The old line stops now; the new one starts at the end of the next frame.
    if (s.current) Start(nullptr);
    s.pending = l;
    s.hasPending = true;
    s.pendingFrame = World::Get().frameCount;
    s.queued = s.lastQueued = 0;
    s.last = l;
    return l != nullptr;
}

void Narration::SayNext(std::string_view text) {
    State& s = S();
    const SpokenLine* l = Find(text);
    if (!l) return;
    if (!s.current && !s.hasPending) {
        Say(text);
        return;
    }
    if (s.queued < State::kQueue) s.queue[size_t(s.queued++)] = l;
    if (s.lastQueued < State::kQueue) s.lastQueue[size_t(s.lastQueued++)] = l;
}

void Narration::SayAgain() {
    State& s = S();
    if (s.current) Start(nullptr);
    s.pending = s.last;
    s.hasPending = true;
    s.pendingFrame = World::Get().frameCount;
    s.queue = s.lastQueue;
    s.queued = s.lastQueued;
}

void Narration::Stop() {
    State& s = S();
    s.pending = nullptr;
    s.hasPending = false;
    s.queued = 0;
    Start(nullptr);
}

bool Narration::Speaking() { return Current() != nullptr; }
bool Narration::Audible() {
    State& s = S();
    return M().Exists(s.voice) && !M().IsMuted(s.voice);
}
const SpokenLine* Narration::Current() {
    State& s = S();
    return s.hasPending ? s.pending : s.current;
}

double Narration::Elapsed() {
    State& s = S();
    if (s.hasPending || !s.current) return 0;
    if (M().Exists(s.voice)) return M().Time(s.voice);
    return World::Get().realTime - s.startedAt;
}

int Narration::WordsSpoken() {
    const SpokenLine* l = Current();
    if (!l) return 0;
    const double t = Elapsed();
    int n = 0;
    for (const SpokenWord& w : l->words) {
        if (w.start > t) break;
        ++n;
    }
    return n;
}

void Narration::SetMuted(bool muted) {
    State& s = S();
    s.muted = muted;
    if (muted && s.current) Start(nullptr);  // what is said from now on runs silently
}

bool Narration::Muted() { return S().muted; }

void Narration::SetVolume(float volume) {
    State& s = S();
    s.volume = std::clamp(volume, 0.0f, 1.0f);
    Prefs().SetInt("SpeechVolume", int(s.volume * 100 + 0.5f));
    M().SetVolume(s.voice, s.volume);
}

float Narration::Volume() { return SavedVolume(); }

std::string Narration::ButtonName(const SceneObject* button) {
    if (!button) return {};
    // A button with no word says the name it was given (a switch, what it shows now).
    if (const SpokenName* named = button->Get<SpokenName>()) return Normalise(named->Now());
    // Words first, then numbers: a day button says "Day 3" whichever label comes first.
    std::string words, numbers;
    std::vector<const Transform*> stack{button->transform()};
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        // What the label shows in the game's language (a label not yet shown is still as set).
        if (auto* label = t->object()->Get<Text>(); label && IsSpoken(Language::Tr(label->source()))) {
            const std::string n = Normalise(Language::Tr(label->source()));
            const bool number = std::all_of(n.begin(), n.end(), [](unsigned char c) { return std::isdigit(c); });
            std::string& to = number ? numbers : words;
            if (!to.empty()) to += ' ';
            to += n;
        }
        auto& kids = t->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    if (words.empty() && numbers.empty()) {
        // A picture to tap (a balloon, a quiz's picture) says its name.
        if (const Image* img = button->Get<Image>(); img && img->sprite && img->sprite->name.rfind("pics/", 0) == 0)
            return img->sprite->name.substr(5);
    }
    return words.empty() ? numbers : numbers.empty() ? words : words + " " + numbers;
}

bool Narration::ForGrownUps(const SceneObject* go) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (t->object()->tag == "GrownUps") return true;
    return false;
}

void Narration::Tick() {
    State& s = S();
    // A button held for a moment says its name.
    Button* held = Button::Held();
    if (!held || !held->IsPressed()) {
        s.announced = nullptr;
    } else if (held != s.announced && World::Get().realTime - Button::HeldSince() >= kHoldToHear) {
        s.announced = held;
        const std::string name = ButtonName(held->object());
        if (!name.empty() && !ForGrownUps(held->object())) Say(name);
    }
    if (s.hasPending) {
        if (World::Get().frameCount <= s.pendingFrame) return;
        s.hasPending = false;
        Start(s.pending);
        s.pending = nullptr;
        return;
    }
    if (s.current) {
        // A line is over when its voice has ended, or (no voice: a clip that failed) its length.
        const bool over = s.voice.IsNull() ? World::Get().realTime - s.startedAt >= s.current->length : !M().Exists(s.voice);
        if (!over) return;
    }
    if (s.queued == 0) {
        if (s.current) Start(nullptr);
        return;
    }
    const SpokenLine* then = s.queue[0];
    std::copy(s.queue.begin() + 1, s.queue.end(), s.queue.begin());
    --s.queued;
    Start(then);
}

void Narration::Reset() {
    State& s = S();
    M().Stop(s.voice);
    M().SetDuck(1);
    s.voice = {};
    s.current = s.last = s.pending = nullptr;
    s.hasPending = false;
    s.queued = s.lastQueued = 0;
    s.muted = false;
    s.volume = -1;
    s.announced = nullptr;
    Button::ResetHeld();
    s.loaded = false;  // the next run may have another assets folder
    s.lines.clear();
    s.byKey.clear();
    s.cache.clear();
}

void Narration::ChangeLanguage() {
    State& s = S();
    Stop();
    s.last = nullptr;
    s.lastQueued = 0;
    s.current = nullptr;
    s.loaded = false;  // the next line is looked up in the new language's speech
    s.lines.clear();
    s.byKey.clear();
    s.cache.clear();
}

void Narration::Install() {
    static NarrationSystem system;
    static bool done = false;
    if (done) return;
    done = true;
    World::Get().AddSystem(&system);
}

}  // namespace game
