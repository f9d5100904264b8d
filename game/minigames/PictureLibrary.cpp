/*
 * Builds one process-wide list of quiz pictures from a JSON catalogue and the pack folders, then
 * draws a day's quiz from it. The list is built on first request and again when the assets root,
 * data folder or language differs from the last load. The catalogue must go in before the packs,
 * because a pack is checked against the names already listed, and the earlier holder keeps a name.
 * Reading a pack only gathers a report; loading decides which packs join and hands their speech
 * files to the narration. Images are decoded when a quiz first asks for the sprite, and the result
 * stays with the picture.
 */
#include "game/minigames/PictureLibrary.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundClip.h"
#include "engine/core/Log.h"
#include "engine/scene/Asset.h"
#include "engine/services/DataDir.h"
#include "engine/ui/Sprite.h"
#include "game/core/Language.h"
#include "game/core/Narration.h"
#include "game/learning/Learner.h"

namespace game {
namespace fs = std::filesystem;

namespace {

// Folds ASCII letters alone; the bytes of accented letters pass through unchanged. That is enough
// for names accepted by Typeable, which takes accented letters in their small form only.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// A plain file name that stays in its folder: no separators, no "..", not absolute.
bool PlainFileName(const std::string& f) {
    // Looks at the text alone, so a link with a plain name passes here and is left to Inside. The
    // colon test keeps out Windows drive prefixes, and ".." is refused anywhere, even in
    // "a..b.png".
    return !f.empty() && f.find('/') == std::string::npos && f.find('\\') == std::string::npos && f.find("..") == std::string::npos &&
           f.find(':') == std::string::npos && f[0] != '.';
}

// Width and height from a PNG's header, or a reason it is not a PNG.
bool PngSize(const fs::path& file, int& w, int& h, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    // 24 bytes reach just far enough: 8 of signature, 4 of chunk length, 4 of chunk type (IHDR),
    // then width at 16 and height at 20.
    std::array<unsigned char, 24> b{};
    if (!in.read(reinterpret_cast<char*>(b.data()), b.size())) {
        why = "is not a PNG picture (too short)";
        return false;
    }
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(sig, sig + 8, b.begin()) || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') {
        why = "is not a PNG picture: save it as PNG";
        return false;
    }
    // PNG stores numbers with the high byte first: 00 00 01 00 gives 256. A value with the top bit
    // set comes out negative and fails the caller's kMinSide test.
    auto be = [&](int at) { return int((uint32_t(b[size_t(at)]) << 24) | (uint32_t(b[size_t(at) + 1]) << 16) | (uint32_t(b[size_t(at) + 2]) << 8) | b[size_t(at) + 3]); };
    w = be(16);
    h = be(20);
    return true;
}

// Whether `file` is inside `dir` once links are followed.
bool Inside(const fs::path& dir, const fs::path& file) {
    std::error_code ec;
    const fs::path d = fs::weakly_canonical(dir, ec), f = fs::weakly_canonical(file, ec);
    if (ec) return false;
    // Compares whole path elements, not characters, so "packs/farm2/a.png" does not count as
    // inside "packs/farm". The file is inside when every element of the folder was matched.
    auto [a, b] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
    return a == d.end();
}

// The order is the rotation ThemeOfDay steps through. The spelling must equal the catalogue's
// "theme" values, or that day finds no themed pictures.
const char* const kThemes[] = {"animals", "food", "school", "vehicles", "body", "colours", "numbers"};

}  // namespace

std::shared_ptr<engine::Sprite> LibraryPicture::Sprite() const {
    if (tried_) return sprite_;
    // Set before loading, so a failure is remembered too: later calls return null without reading
    // the file or logging again.
    tried_ = true;
    std::string err;
    // An empty pack means `file` is an asset name for the asset loader; otherwise it is a path on
    // disk.
    if (pack.empty()) {
        sprite_ = engine::Assets::Get().Load<engine::Sprite>(file, err);
    } else {
        sprite_ = engine::Sprite::LoadFile(file, &err);
        // Named like the game's own, so the quizzes, the checker and the log read its answer.
        if (sprite_) sprite_->name = "pics/" + name;
    }
    if (!sprite_) engine::Log::Warning("Picture '" + name + "'" + (pack.empty() ? "" : " of pack '" + pack + "'") + " cannot be shown: " + err);
    return sprite_;
}

std::string PackReport::RefusalLine() const {
    // The "?" keeps front() off an empty list if this is called on a good report. With three
    // problems the line shows the first and then "and 2 more".
    std::string line = "Picture pack '" + pack + "' is not used: " + (problems.empty() ? std::string("?") : problems.front());
    if (problems.size() > 1) line += " (and " + std::to_string(problems.size() - 1) + " more: schoolday-check --pack lists them)";
    return line;
}

namespace {
std::unique_ptr<PictureLibrary>& Instance() {
    static std::unique_ptr<PictureLibrary> lib;
    return lib;
}
void LoadAll(PictureLibrary& lib) {
    std::string err;
    if (!lib.LoadCatalogue(fs::path(engine::Assets::Root()) / "pictures" / "pics" / "catalogue.json", &err))
        engine::Log::Warning("PictureLibrary: " + err + "; the quizzes ask the scene's own pictures");
    // Runs even when the catalogue failed, so the packs alone can make up the library.
    lib.LoadPacks(engine::DataDir::Path() / "packs");
}
}  // namespace

// The folders the library was read from: another run's data folder reads them again.
static std::string& ReadFrom() {
    static std::string where;
    return where;
}

PictureLibrary& PictureLibrary::Get() {
    auto& lib = Instance();
    // Read again when the folders or the game's language change (a pack waits for its language).
    const std::string where = engine::Assets::Root() + "|" + (engine::DataDir::Path() / "packs").string() + "|" + game::Language::Current();
    if (!lib || where != ReadFrom()) {
        ReadFrom() = where;
        // Destroys the previous library, so a reference from an earlier Get, or a LibraryPicture
        // pointer into it, must not be held across a change of folder or language. The key and the
        // new object are both in place before LoadAll, so a Get made during loading would return
        // this object instead of starting over.
        lib = std::make_unique<PictureLibrary>();
        LoadAll(*lib);
    }
    return *lib;
}

void PictureLibrary::Reset() {
    // The key built in Get contains at least its "|" separators, so an empty one cannot match and
    // the next line rebuilds at once.
    ReadFrom().clear();
    Get();
}

const std::string& PictureLibrary::Language() { return game::Language::Current(); }

bool PictureLibrary::Typeable(std::string_view name) {
    // The limit counts bytes, not letters: an accented letter takes two, so "piñata" uses 7 of the
    // 24. A hyphen is refused at the start but allowed at the end.
    if (name.empty() || name.size() > kMaxNameBytes || name.front() == ' ' || name.back() == ' ' || name.front() == '-') return false;
    // Small accented letters, two bytes each in UTF-8.
    static const std::set<std::string_view> accented = {"á", "é", "í", "ó", "ú", "ü", "ñ", "ç", "à", "è", "ì", "ò", "ù", "â", "ê", "î", "ô", "û", "ä", "ë", "ï", "ö"};
    char prev = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = (unsigned char)name[i];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') {
        } else if (c == ' ') {
            // Single inner spaces pass, as in "ice cream"; two in a row do not.
            if (prev == ' ') return false;
        } else if (i + 1 < name.size() && accented.count(name.substr(i, 2))) {
            ++i;
        } else {
            return false;
        }
        prev = char(c);
    }
    return true;
}

// Second names count as much as first ones: if "bicycle" also answers to "bike", then "Bike" is
// taken.
bool PictureLibrary::Taken(std::string_view name) const {
    const std::string n = Lower(name);
    for (const auto& p : pictures_) {
        if (Lower(p.name) == n) return true;
        for (const auto& a : p.also)
            if (Lower(a) == n) return true;
    }
    return false;
}

// Unlike Taken, this matches exact case and first names only. The pointer goes into pictures_, so
// adding pictures can invalidate it.
const LibraryPicture* PictureLibrary::Find(std::string_view name) const {
    for (const auto& p : pictures_)
        if (p.name == name) return &p;
    return nullptr;
}

bool PictureLibrary::LoadCatalogue(const fs::path& file, std::string* error) {
    std::ifstream in(file);
    if (!in) {
        if (error) *error = "no picture catalogue at " + file.string();
        return false;
    }
    // The last argument turns parse exceptions off; bad JSON comes back as a discarded value,
    // tested below.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("pictures") || !j["pictures"].is_array()) {
        if (error) *error = file.string() + " is not a picture catalogue (tools/sprites writes it)";
        return false;
    }
    for (auto& e : j["pictures"]) {
        // The null default lets one is_string test cover both a missing name and one of the wrong
        // type. The object test must come first, because value() throws on anything else.
        if (!e.is_object() || !e.value("name", nlohmann::json()).is_string()) continue;
        LibraryPicture p;
        p.name = e["name"].get<std::string>();
        p.theme = e.value("theme", std::string());
        if (auto a = e.find("also"); a != e.end() && a->is_array())
            for (auto& s : *a)
                if (s.is_string()) p.also.push_back(s.get<std::string>());
        p.file = "pics/" + p.name;
        // Such entries are dropped without a log line; of two entries with the same name the first
        // stays.
        if (!Typeable(p.name) || Find(p.name)) continue;
        pictures_.push_back(std::move(p));
    }
    return true;
}

// Faults that leave no picture list to go through return at once; the others are gathered, so one
// run can report several. The library itself is not changed.
PackReport PictureLibrary::ReadPack(const fs::path& dir, bool decode) const {
    PackReport r;
    r.pack = dir.filename().string();
    auto bad = [&](std::string s) { r.problems.push_back(std::move(s)); };
    const fs::path json = dir / "pack.json";
    std::ifstream in(json);
    if (!in) {
        bad("it has no pack.json: add one that names the pictures (README \"Picture packs\")");
        return r;
    }
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        bad("pack.json is not valid JSON: check its commas, quotes and brackets");
        return r;
    }
    const nlohmann::json theme = j.value("theme", nlohmann::json()), lang = j.value("language", nlohmann::json("en"));
    if (!theme.is_string() || theme.get<std::string>().empty()) bad("pack.json has no \"theme\": give the pack's theme, e.g. \"theme\": \"farm\"");
    else r.theme = theme.get<std::string>();
    // The type test comes first because get() throws on a non-string. get_ref is used for the
    // range so that begin and end belong to the same string; two get() calls would give two
    // separate copies. "en" passes, "EN" and "eng" do not.
    if (!lang.is_string() || lang.get<std::string>().size() != 2 || !std::all_of(lang.get_ref<const std::string&>().begin(), lang.get_ref<const std::string&>().end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        bad("\"language\" must be a two-letter code such as \"en\"");
    else r.language = lang.get<std::string>();
    const nlohmann::json list = j.value("pictures", nlohmann::json());
    if (!list.is_array() || list.empty()) {
        bad("pack.json has no \"pictures\" list: name each picture, e.g. \"pictures\": [{\"name\": \"goat\"}]");
        return r;
    }
    if (list.size() > size_t(kMaxPackPictures))
        bad("it has " + std::to_string(list.size()) + " pictures: at most " + std::to_string(kMaxPackPictures) + " fit in a pack, split it in two");
    std::set<std::string> seen;
    auto clash = [&](const std::string& n, const std::string& what) {
        const std::string l = Lower(n);
        // Checks the library first, then this pack's own names, and reports at most one problem
        // per name. First and second names share `seen`, so a second name equal to another
        // picture's first name clashes too.
        if (Taken(l)) {
            bad(what + " \"" + n + "\" is already one of the game's pictures (or another pack's): take it out or rename it");
            return;
        }
        if (!seen.insert(l).second) bad(what + " \"" + n + "\" comes twice in pack.json: keep one");
    };
    size_t index = 0;
    for (const auto& e : list) {
        ++index;
        // Tested once per picture, so the list can end slightly above 20 when the last picture
        // examined has several faults.
        if (r.problems.size() >= 20) break;  // enough to go on with
        if (!e.is_object() || !e.value("name", nlohmann::json()).is_string()) {
            bad("picture " + std::to_string(index) + " in pack.json has no \"name\": write {\"name\": \"goat\"}");
            continue;
        }
        LibraryPicture p;
        p.name = e["name"].get<std::string>();
        p.pack = r.pack;
        p.theme = e.value("theme", nlohmann::json()).is_string() ? e["theme"].get<std::string>() : r.theme;
        if (!Typeable(p.name)) {
            bad("the name \"" + p.name + "\" cannot be typed in the name quiz: use letters, digits, spaces or hyphens (at most " +
                std::to_string(kMaxNameBytes) + " characters)");
            continue;
        }
        // A clash does not skip the picture: the pack is already refused, but its remaining faults
        // are still worth listing.
        clash(p.name, "the name");
        if (auto a = e.find("also"); a != e.end()) {
            if (!a->is_array()) bad("\"also\" of \"" + p.name + "\" must be a list, e.g. \"also\": [\"bike\"]");
            else
                for (auto& s : *a) {
                    if (!s.is_string() || !Typeable(s.get<std::string>())) {
                        bad("a second name of \"" + p.name + "\" cannot be typed in the name quiz: use letters, digits, spaces or hyphens");
                        continue;
                    }
                    p.also.push_back(s.get<std::string>());
                    clash(p.also.back(), "the second name");
                }
        }
        const std::string pic = e.value("picture", nlohmann::json()).is_string() ? e["picture"].get<std::string>() : p.name + ".png";
        if (!PlainFileName(pic)) {
            bad("the picture \"" + pic + "\" of \"" + p.name + "\" is outside the pack: name a file in the pack's own folder");
            continue;
        }
        const fs::path file = dir / pic;
        std::error_code ec;
        // This follows links, so a link to a real file passes and Inside then judges where it
        // leads. A broken link is reported as missing.
        if (!fs::is_regular_file(file, ec)) {
            bad(pic + " is missing: add the picture of \"" + p.name + "\" named " + pic + " to the pack's folder");
            continue;
        }
        if (!Inside(dir, file)) {  // a link to a file elsewhere
            bad(pic + " is a link to a file outside the pack: copy the picture itself into the pack's folder");
            continue;
        }
        const auto bytes = fs::file_size(file, ec);
        int w = 0, h = 0;
        std::string why;
        // A file of exactly 2097152 bytes still passes. The message shifts by 10 for KB, so
        // 3145728 bytes reads as 3072 KB.
        if (!ec && bytes > kMaxFileBytes) {
            bad(pic + " is " + std::to_string(bytes >> 10) + " KB: make it smaller than " + std::to_string(kMaxFileBytes >> 20) + " MB (256 x 256 is plenty)");
            continue;
        }
        if (!PngSize(file, w, h, why)) {
            bad(pic + " " + why);
            continue;
        }
        if (w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide) {
            bad(pic + " is " + std::to_string(w) + " x " + std::to_string(h) + ": make it between " + std::to_string(kMinSide) + " and " +
                std::to_string(kMaxSide) + " pixels a side (256 x 256 is best)");
            continue;
        }
        // The header test reads only the first 24 bytes, so a picture cut off after them passes
        // it; decoding finds such damage.
        if (decode) {
            std::string err;
            if (!engine::Sprite::LoadFile(file.string(), &err)) {
                bad(pic + " cannot be read (" + err + "): save it again as PNG");
                continue;
            }
        }
        p.file = file.string();
        // The order gives .ogg precedence when both files exist. Speech is looked up by the
        // picture's name, not its file: "goat" shown from "p1.png" needs "goat.ogg" or "goat.wav".
        for (const char* ext : {".ogg", ".wav"}) {
            const fs::path s = dir / (p.name + ext);
            if (p.speech.empty() && fs::is_regular_file(s, ec) && Inside(dir, s)) p.speech = s.string();
        }
        if (p.speech.empty()) r.notes.push_back("\"" + p.name + "\" has no speech: its name is shown and it plays silently; add " + p.name + ".ogg or " + p.name + ".wav to hear it");
        else if (decode) {
            std::string err;
            const bool ogg = p.speech.size() > 4 && p.speech.substr(p.speech.size() - 4) == ".ogg";
            if (!(ogg ? engine::SoundClip::LoadOgg(p.speech, &err) : engine::SoundClip::LoadWav(p.speech, &err)))
                bad(fs::path(p.speech).filename().string() + " cannot be played (" + err + "): save it as Ogg Vorbis or 16-bit WAV");
        }
        r.pictures.push_back(std::move(p));
    }
    // One problem empties the whole list, so a caller cannot take part of a refused pack.
    if (!r.Good()) r.pictures.clear();
    return r;
}

void PictureLibrary::LoadPacks(const fs::path& packsDir) {
    std::error_code ec;
    if (!fs::is_directory(packsDir, ec)) {
        Narration::SetOwnSpeech({});
        return;
    }
    std::vector<fs::path> dirs;
    for (const auto& e : fs::directory_iterator(packsDir, ec))
        if (e.is_directory(ec)) dirs.push_back(e.path());
    // Directory iteration has no fixed order. Sorting makes it repeatable which pack keeps a
    // contested name and which ones fall beyond kMaxPacks.
    std::sort(dirs.begin(), dirs.end());
    int used = 0;
    std::vector<std::pair<std::string, std::string>> speech;
    for (const auto& d : dirs) {
        // Only packs that joined count towards the limit; refused packs and those in another
        // language use no place.
        if (used >= kMaxPacks) {
            engine::Log::Warning("Picture pack '" + d.filename().string() + "' is not used: at most " + std::to_string(kMaxPacks) +
                                 " packs are read; take some out of packs/");
            continue;
        }
        PackReport r = ReadPack(d);
        if (!r.Good()) {
            engine::Log::Warning(r.RefusalLine());
        } else if (r.language != Language()) {
            engine::Log::Info("Picture pack '" + r.pack + "' is in \"" + r.language + "\": it comes up when the game speaks that language");
        } else {
            ++used;
            engine::Log::Info("Picture pack '" + r.pack + "': " + std::to_string(r.pictures.size()) + " pictures (" + r.theme + ")");
            for (const auto& p : r.pictures) {
                // Must happen before the next ReadPack, which checks against pictures_. Packs
                // waiting for their language are not added, so their names block nobody. The
                // picture is copied because the report, moved into packs_ below, keeps its own
                // list.
                pictures_.push_back(p);
                if (!p.speech.empty()) speech.emplace_back(p.name, p.speech);
            }
        }
        packs_.push_back(std::move(r));
    }
    Narration::SetOwnSpeech(std::move(speech));
}

std::string PictureLibrary::ThemeOfDay(int day) {
    const int n = int(sizeof kThemes / sizeof kThemes[0]);
    // Day 1 gives index 0, "animals"; day 10 gives 9 % 7 = 2, "school"; day 8 starts over. Days
    // below 1 are treated as day 1.
    return kThemes[((std::max(day, 1) - 1) % n + n) % n];
}

std::vector<const LibraryPicture*> PictureLibrary::CandidatePictures(int day, size_t count, std::mt19937& rng) const {
    const std::string theme = ThemeOfDay(day);
    std::vector<const LibraryPicture*> again, packs, themed;
    for (const auto& p : pictures_) {
        // Each picture lands in at most one group, so none is drawn twice. Pack pictures are taken
        // whatever their theme, while catalogue pictures of another theme are left out unless they
        // come back.
        if (Learner::ComesBack(p.name)) again.push_back(&p);
        else if (!p.pack.empty()) packs.push_back(&p);
        else if (p.theme == theme) themed.push_back(&p);
    }
    // Shuffling before the cuts below makes each group's leading part a random sample.
    std::shuffle(again.begin(), again.end(), rng);
    std::shuffle(packs.begin(), packs.end(), rng);
    std::shuffle(themed.begin(), themed.end(), rng);
    // Pictures missed on an earlier day come back whatever the day's theme, up to half a quiz.
    std::vector<const LibraryPicture*> out(again.begin(), again.begin() + long(std::min(again.size(), count / 2)));
    // Then the packs' pictures, but never all of a quiz: half at most when the theme has enough.
    const size_t room = count - out.size();
    // Packs get half the room, rounded up, or more when the theme cannot fill the rest. With room
    // 10 and plenty of both, packs give max(0, 5) = 5; with only 2 themed pictures, max(8, 5) = 8.
    // The inner min keeps the unsigned subtraction from wrapping.
    const size_t fromPacks = std::min(packs.size(), std::max(room - std::min(room, themed.size()), (room + 1) / 2));
    out.insert(out.end(), packs.begin(), packs.begin() + long(fromPacks));
    for (const auto* p : themed)
        if (out.size() < count) out.push_back(p);
    for (size_t i = fromPacks; i < packs.size() && out.size() < count; ++i) out.push_back(packs[i]);
    // Mixes the groups, which until here stand one after another. The result can be shorter than
    // `count` when the groups run out.
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

std::vector<std::shared_ptr<engine::Sprite>> PictureLibrary::Candidates(int day, size_t count,
                                                                        const std::vector<std::shared_ptr<engine::Sprite>>& own,
                                                                        std::mt19937& rng) const {
    // Here `own` is neither shuffled nor cut to `count`.
    if (pictures_.empty()) return own;
    std::vector<std::shared_ptr<engine::Sprite>> out;
    std::set<std::string> names;
    // A name is recorded only once its sprite has loaded, so when a library picture fails, a scene
    // sprite of the same name can still take its place.
    for (const auto* p : CandidatePictures(day, count, rng))
        if (auto s = p->Sprite(); s && names.insert(p->name).second) out.push_back(s);
    auto rest = own;
    std::shuffle(rest.begin(), rest.end(), rng);  // a different top-up each day
    for (const auto& s : rest) {
        if (out.size() >= count) break;
        if (!s) continue;
        // "pics/cat" becomes "cat", which is comparable with library names. Without a slash, npos
        // + 1 wraps to 0 and the whole name is kept.
        const std::string n = s->name.substr(s->name.find_last_of('/') + 1);
        if (names.insert(n).second) out.push_back(s);
    }
    return out;
}

}  // namespace game
