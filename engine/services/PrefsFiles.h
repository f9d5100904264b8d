#pragma once
// The files behind the saved settings store as found on disk: what a -wal's header says, what a
// database's schema holds, and setting damaged files aside. The store decides what follows.
#include <cstdint>
#include <initializer_list>
#include <string>

struct sqlite3;

namespace engine::prefsfiles {

// The store's settings table, as its file must hold it.
extern const char* const kCreateTable;
// Its second table: what the game recorded of each day for the grown-ups' progress view.
extern const char* const kCreateProgressTable;

// path -> path.corrupt-<unix time> (or the stem given) with each suffix's file beside it; empty
// with error set when a rename fails.
std::string MoveAside(const std::string& path, std::string& error,
                      std::initializer_list<const char*> suffixes, std::string stem = {});

// What a -wal that SQLite would ignore is ("5000 bytes that do not start as ..."); empty when it
// is a write-ahead log, empty or absent.
std::string InspectWal(const std::string& walPath);

enum class Schema { Empty, Ours, Foreign };
// found names what a foreign schema holds, by kind only; rc is SQLite's result.
Schema ReadSchema(sqlite3* db, std::string& found, int& rc);

// A file: URI for path, with the characters SQLite would read as URI syntax escaped.
std::string FileUri(const std::string& path);

}  // namespace engine::prefsfiles
