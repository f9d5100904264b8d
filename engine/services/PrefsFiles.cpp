#include "engine/services/PrefsFiles.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace engine::prefsfiles {

// Also the text sqlite_master keeps for the table; a file whose schema says anything else is not
// the store's, however alike it reads.
const char* const kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
    "STRICT, WITHOUT ROWID";
const char* const kCreateProgressTable =
    "CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
    "STRICT, WITHOUT ROWID";

namespace {

std::uint32_t BigEndian32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

// prefs.db -> prefs.db.corrupt-<unix time>, and its companions beside it under the same stem.
// With a stem given (where a damaged -wal already went) a companion whose place is taken is one
// SQLite made while opening the file: it holds nothing and is removed.
std::string MoveAside(const std::string& path, std::string& error,
                      std::initializer_list<const char*> suffixes, std::string stem) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (stem.empty()) {
        const std::string base =
            path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
        stem = base;
        for (int n = 1; fs::exists(stem, ec) || fs::exists(stem + "-wal", ec); ++n)
            stem = base + "." + std::to_string(n);
    }
    for (const char* suffix : suffixes) {
        const std::string from = path + suffix;
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        if (*suffix && fs::exists(fs::symlink_status(stem + suffix, ec)))
            fs::remove(from, ec);
        else
            fs::rename(from, stem + suffix, ec);
        if (ec) {
            error = ec.message();
            return {};
        }
    }
    return stem;
}

// SQLite reads a -wal whose header is not valid as empty, without a word: every change since the
// last checkpoint is then gone. Says what the file is when it is such a one, else nothing.
std::string InspectWal(const std::string& walPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(walPath, ec))) return {};
    const auto size = fs::file_size(walPath, ec);
    if (ec || size == 0) return {};
    const std::string bytes = std::to_string(size) + " bytes";
    unsigned char h[32] = {};
    std::ifstream in(walPath, std::ios::binary);
    in.read(reinterpret_cast<char*>(h), sizeof h);
    if (in.gcount() < static_cast<std::streamsize>(sizeof h))
        return bytes + ", shorter than a write-ahead log header";
    const std::uint32_t magic = BigEndian32(h);
    if ((magic & ~1u) != 0x377f0682u) return bytes + " that do not start as a write-ahead log";
    const std::uint32_t pageSize = BigEndian32(h + 8);
    if (BigEndian32(h + 4) != 3007000u || pageSize < 512 || pageSize > 65536 ||
        (pageSize & (pageSize - 1)) != 0)
        return bytes + " with a write-ahead log header of an unknown format";
    // The header's checksum: word pairs read in the byte order the magic number's low bit names.
    const bool bigEndian = magic & 1u;
    auto word = [&](int at) {
        const unsigned char* p = h + at;
        return bigEndian ? BigEndian32(p)
                         : std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 |
                               std::uint32_t(p[1]) << 8 | p[0];
    };
    std::uint32_t s1 = 0, s2 = 0;
    for (int i = 0; i < 24; i += 8) {
        s1 += word(i) + s2;
        s2 += word(i + 4) + s1;
    }
    if (s1 != BigEndian32(h + 24) || s2 != BigEndian32(h + 28))
        return bytes + " whose write-ahead log header fails its checksum";
    return {};
}

// What sqlite_master holds beside SQLite's own tables: nothing yet, exactly the store's table, or
// something else, told by kind only (names and SQL are the file's own bytes).
Schema ReadSchema(sqlite3* db, std::string& found, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db,
                            "SELECT type, name, sql FROM sqlite_master "
                            "WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!'",
                            -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return Schema::Empty;
    bool ours = false;
    std::string prefsOfAnotherShape;
    std::map<std::string, int> others;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto text = [&](int col) {
            const unsigned char* t = sqlite3_column_text(stmt, col);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        std::string type = text(0);
        const std::string name = text(1);
        if (type != "table" && type != "index" && type != "view" && type != "trigger")
            type = "object";
        if (type == "table" && name == "prefs" && text(2) == kCreateTable)
            ours = true;
        else if (type == "table" && name == "progress" && text(2) == kCreateProgressTable)
            continue;  // the progress table: the store's own too
        else if (sqlite3_stricmp(name.c_str(), "prefs") == 0)
            prefsOfAnotherShape =
                type == "table" ? "a prefs table of another shape" : "a " + type + " named prefs";
        else
            ++others[type];
    }
    sqlite3_finalize(stmt);
    rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    if (prefsOfAnotherShape.empty() && others.empty()) return ours ? Schema::Ours : Schema::Empty;
    found = prefsOfAnotherShape;
    for (const auto& [type, n] : others) {
        if (!found.empty()) found += ", ";
        found += std::to_string(n) + " " + type + (n == 1 ? "" : type == "index" ? "es" : "s");
    }
    return Schema::Foreign;
}

// SQLite reads a URI's %HH escapes and ends the path at '?' or '#'.
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return uri;
}

}  // namespace engine::prefsfiles
