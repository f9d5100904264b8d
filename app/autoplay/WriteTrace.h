#pragma once
// Lines for a harness that kills the game at random moments and then checks the saved settings
// file: which writes had been committed, and what the game itself believed it had saved.
//
//   prefs: writing KEY=VALUE   before SQLite writes the row
//   prefs: wrote KEY=VALUE     once the row's transaction has committed (before SetInt returns)
//   prefs: rolled back KEY=VALUE   a write whose transaction did not commit
//   prefs: holds KEY=VALUE     after a frame in which the game's value of a saved key changed
//                              (and for every key at the first frame: what the game read back)
//
// The lines come from SQLite's own trace of the store's connection, so the store is observed
// as it is, not told about. Each line is one write(2): a kill never leaves one in a buffer.
#include <string_view>

namespace schoolday {

// Call before the store is opened: it hooks every SQLite connection to a file named prefs.db.
void InstallWriteTrace();
// Call after the runtime has started: the end-of-frame watch behind the "holds" lines.
void InstallPrefsWatch();
// One line on stdout with a single unbuffered write.
void WriteLineNow(std::string_view line);

}  // namespace schoolday
