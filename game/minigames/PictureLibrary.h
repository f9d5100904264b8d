#pragma once
// Every picture the quizzes can ask: the game's own (assets/pictures/pics/catalogue.json) and the
// pictures of the teachers' packs in the data folder's packs/. A pack is a folder of PNGs named
// by their answers with a pack.json (README "Picture packs"); a pack with any fault is refused
// whole with one line in the log, and the game plays on with its own pictures.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Sprite;
}

namespace game {

struct LibraryPicture {
    std::string name;               // the answer, as shown and typed
    std::string theme;              // "animals", ... or the pack's own theme
    std::vector<std::string> also;  // second names the name quiz also takes ("bike")
    std::string file;               // the PNG; for the game's own pictures the sprite name "pics/<name>"
    std::string speech;             // a pack's own name.ogg / name.wav, or empty
    std::string pack;               // the pack's folder name; empty for the game's own
    // Decoded on first use; null (logged once) when the file cannot be read.
    std::shared_ptr<engine::Sprite> Sprite() const;

private:
    mutable std::shared_ptr<engine::Sprite> sprite_;
    mutable bool tried_ = false;
};

// What reading one pack found: its pictures when it is good, else every fault, one line each
// saying what to fix. Notes are not faults (a picture without speech plays silently).
struct PackReport {
    std::string pack;  // the folder's name
    std::string theme, language;
    std::vector<LibraryPicture> pictures;
    std::vector<std::string> problems;
    std::vector<std::string> notes;
    bool Good() const { return problems.empty(); }
    // The one line the game logs for a refused pack.
    std::string RefusalLine() const;
};

class PictureLibrary {
public:
    static constexpr int kMaxPackPictures = 100;
    static constexpr int kMaxPacks = 20;
    static constexpr int kMinSide = 64, kMaxSide = 1024;
    static constexpr std::uintmax_t kMaxFileBytes = 2u << 20;
    static constexpr size_t kMaxNameBytes = 24;

    // The library of this run: the catalogue under the assets folder and the packs under the
    // data folder, read on first use.
    static PictureLibrary& Get();
    // Reads the folders again (tests, a new data folder).
    static void Reset();
    // The game's language ("en"): packs in another language wait until the game speaks theirs.
    static const std::string& Language();

    // Reads a catalogue (the game's own: every picture names its theme). False with a reason.
    bool LoadCatalogue(const std::filesystem::path& file, std::string* error);
    // Reads every pack folder under `packsDir`, in name order; good ones join the library, bad
    // ones are logged with one line each. A missing folder is no pack and no fault.
    void LoadPacks(const std::filesystem::path& packsDir);
    // Checks one pack folder against the names already in the library. `decode` also decodes
    // each picture (the grown-ups' check); the game reads only the PNG headers.
    PackReport ReadPack(const std::filesystem::path& dir, bool decode = false) const;

    const std::vector<LibraryPicture>& Pictures() const { return pictures_; }
    const std::vector<PackReport>& Packs() const { return packs_; }  // every pack read, good or not
    const LibraryPicture* Find(std::string_view name) const;
    // Whether a name (or a second name) is taken, ignoring case.
    bool Taken(std::string_view name) const;

    // The theme a day's quizzes draw from: the seven themes in turn from day 1.
    static std::string ThemeOfDay(int day);
    // A quiz's pictures: `count` of the day's theme and of the packs' pictures (those come first:
    // a teacher added them to be asked), after the pictures missed on an earlier day (whatever
    // their theme, up to half of `count`), in random order, topped up from the scene's own list
    // `own` when the theme has too few. With no library it is `own` unchanged.
    std::vector<std::shared_ptr<engine::Sprite>> Candidates(int day, size_t count,
                                                            const std::vector<std::shared_ptr<engine::Sprite>>& own,
                                                            std::mt19937& rng) const;
    // The same as pictures, for quizzes that need the names too.
    std::vector<const LibraryPicture*> CandidatePictures(int day, size_t count, std::mt19937& rng) const;

    // The characters a child can type into the name quiz: letters (a-z, either case, and the
    // accented small letters of the languages the game speaks), digits, inner spaces, hyphens.
    static bool Typeable(std::string_view name);

private:
    std::vector<LibraryPicture> pictures_;
    std::vector<PackReport> packs_;
};

}  // namespace game
