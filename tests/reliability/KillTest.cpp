// The game killed with SIGKILL at random moments and started again on the same data folder.
//
// The autoplay plays on from the saved progress, from the consent screen, and changes the sound
// and quality settings through the game's own screens every few frames, printing each write of
// the saved settings store as it starts and once it has committed (--trace-writes). After each
// kill a fresh read-only SQLite connection checks the file: integrity, every key at the value of
// its last committed write or of the one write in flight, progress never lower; and the
// restarted game must read back what the file holds and go on from the saved day.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWorkers = 8;
constexpr int kKillsPerWorker = 26;
constexpr double kLongestRunSeconds = 20;  // a run that gets this far is killed anyway

struct Run {
    std::vector<std::string> lines;
    bool killed = false;
    int exitCode = 0;
};

// Starts the autoplay on `dir` and kills it once `shouldKill` says so for a line just read, or
// `killAt` seconds after the start, whichever comes first.
template <class OnLine>
Run RunAndKill(const fs::path& dir, double killAt, OnLine shouldKill) {
    const std::string dirArg = dir.string();
    const char* argv[] = {SD_AUTOPLAY_BIN, "--from-start", "--continue", "--trace-writes", "--settings-every", "20",
                          "--data-dir", dirArg.c_str(), nullptr};
    Run run;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        run.exitCode = -1;
        return run;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec: other threads hold locks.
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    close(fds[1]);
    const auto start = Clock::now();
    std::string partial;
    char buf[65536];
    bool eof = false;
    auto kill = [&] {
        if (!run.killed) ::kill(pid, SIGKILL);
        run.killed = true;
    };
    while (!eof) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const double deadline = std::min(killAt, kLongestRunSeconds);
        if (!run.killed && elapsed >= deadline) kill();
        pollfd p{fds[0], POLLIN, 0};
        const int wait = run.killed ? 1000 : std::max(1, int((deadline - elapsed) * 1000));
        if (poll(&p, 1, wait) <= 0) continue;
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) {
            eof = true;
            break;
        }
        partial.append(buf, size_t(n));
        size_t from = 0;
        for (size_t nl; (nl = partial.find('\n', from)) != std::string::npos; from = nl + 1) {
            run.lines.push_back(partial.substr(from, nl - from));
            if (!run.killed && shouldKill(run.lines.back())) kill();
        }
        partial.erase(0, from);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A run that ended by itself (every day played) is not a kill.
    if (run.killed && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) run.killed = false;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return run;
}

bool ParseKeyValue(const std::string& line, const char* head, std::string& key, long long& value) {
    if (line.rfind(head, 0) != 0) return false;
    const std::string rest = line.substr(std::char_traits<char>::length(head));
    const size_t eq = rest.rfind('=');
    if (eq == std::string::npos) return false;
    key = rest.substr(0, eq);
    char* end = nullptr;
    value = std::strtoll(rest.c_str() + eq + 1, &end, 10);
    return *end == '\0';
}

bool ParseNumberAfter(const std::string& line, const char* head, long long& value) {
    if (line.rfind(head, 0) != 0) return false;
    value = std::strtoll(line.c_str() + std::char_traits<char>::length(head), nullptr, 10);
    return true;
}

// The file as a fresh reader finds it: integrity_check's answer and every row.
struct FileState {
    bool exists = false;
    std::string integrity;
    std::map<std::string, long long> rows;
    std::string error;
};

FileState ReadPrefs(const fs::path& dir) {
    FileState s;
    const fs::path db = dir / "prefs.db";
    s.exists = fs::exists(db);
    if (!s.exists) return s;
    sqlite3* conn = nullptr;
    if (sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        s.error = std::string("open: ") + sqlite3_errmsg(conn);
        sqlite3_close(conn);
        return s;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(conn, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        s.integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    else
        s.error = std::string("integrity_check: ") + sqlite3_errmsg(conn);
    sqlite3_finalize(st);
    st = nullptr;
    // Killed before the table was made: an empty store.
    const bool hasTable = sqlite3_prepare_v2(conn, "SELECT key, value FROM prefs", -1, &st, nullptr) == SQLITE_OK;
    while (hasTable && sqlite3_step(st) == SQLITE_ROW)
        s.rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    st = nullptr;
    // The progress table, traced and compared as "progress/<key>" (absent in a file killed early).
    const bool hasProgress = sqlite3_prepare_v2(conn, "SELECT key, value FROM progress", -1, &st, nullptr) == SQLITE_OK;
    while (hasProgress && sqlite3_step(st) == SQLITE_ROW)
        s.rows[std::string("progress/") + reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    sqlite3_close(conn);
    return s;
}

struct Tally {
    int kills = 0, finishedRuns = 0, writesCommitted = 0, killsInFlight = 0, inFlightKept = 0, inFlightLanded = 0;
    int holdsChecked = 0, daysCompleted = 0, progressRowsCommitted = 0;
    long long progress = 0;
    std::vector<std::string> failures;
};

// Checks one run's trace against the file it left. `saved` is what the file held before the
// run (checked after the previous kill); it becomes what the file holds now.
void CheckRun(const Run& run, const fs::path& dir, std::map<std::string, long long>& saved, Tally& t, const std::string& where) {
    auto fail = [&](const std::string& what) { t.failures.push_back(where + ": " + what); };
    std::map<std::string, long long> committed = saved;
    std::map<std::string, std::set<long long>> inFlight;
    const long long progressBefore = saved.count("CompletedLevels") ? saved["CompletedLevels"] : 0;
    bool sawFirstDay = false;
    for (const std::string& line : run.lines) {
        std::string key;
        long long v = 0;
        if (ParseKeyValue(line, "prefs: writing ", key, v)) {
            inFlight[key].insert(v);
        } else if (ParseKeyValue(line, "prefs: wrote ", key, v)) {
            committed[key] = v;
            inFlight[key].erase(v);
            ++t.writesCommitted;
            if (key.rfind("progress/", 0) == 0) ++t.progressRowsCommitted;
        } else if (ParseKeyValue(line, "prefs: rolled back ", key, v)) {
            inFlight[key].erase(v);
        } else if (ParseKeyValue(line, "prefs: holds ", key, v)) {
            // What the game believes it saved must be in the file already.
            ++t.holdsChecked;
            auto it = committed.find(key);
            if (it == committed.end() || it->second != v)
                fail("the game holds " + key + "=" + std::to_string(v) + " but the file's last committed " + key + " is " +
                     (it == committed.end() ? "absent" : std::to_string(it->second)));
        } else if (ParseNumberAfter(line, "autoplay: going on after day ", v)) {
            if (v != progressBefore)
                fail("the restarted game goes on after day " + std::to_string(v) + " but the file held CompletedLevels " +
                     std::to_string(progressBefore));
        } else if (!sawFirstDay && ParseNumberAfter(line, "autoplay: day ", v) && line.find("reached through the menus") != std::string::npos) {
            sawFirstDay = true;
            const long long want = progressBefore >= 10 ? 1 : progressBefore + 1;
            if (v != want) fail("the restarted game went to day " + std::to_string(v) + ", not day " + std::to_string(want));
        } else if (line.find("autoplay: day ") == 0 && line.find(" complete: ") != std::string::npos) {
            ++t.daysCompleted;
        } else if (line.rfind("autoplay: FAILED", 0) == 0 || line.rfind("prefs: cannot read", 0) == 0) {
            fail(line);
        }
    }
    if (!run.killed && run.exitCode != 0) fail("the autoplay exited with " + std::to_string(run.exitCode) + " without being killed");

    const FileState file = ReadPrefs(dir);
    if (!file.error.empty()) fail(file.error);
    if (file.exists && file.error.empty() && file.integrity != "ok") fail("integrity_check: " + file.integrity);
    std::set<std::string> keys;
    for (auto& [k, v] : committed) keys.insert(k);
    for (auto& [k, v] : file.rows) keys.insert(k);
    bool anyInFlight = false;
    for (const std::string& k : keys) {
        const auto f = file.rows.find(k);
        const auto c = committed.find(k);
        const std::set<long long>& flying = inFlight[k];
        const bool asCommitted = (f == file.rows.end()) == (c == committed.end()) && (f == file.rows.end() || f->second == c->second);
        const bool asInFlight = f != file.rows.end() && flying.count(f->second);
        if (!asCommitted && !asInFlight)
            fail(k + ": the file holds " + (f == file.rows.end() ? "nothing" : std::to_string(f->second)) + ", its last committed write was " +
                 (c == committed.end() ? "none" : std::to_string(c->second)) + " and " + std::to_string(flying.size()) + " write(s) were in flight");
        if (!flying.empty()) {
            anyInFlight = true;
            (asInFlight ? t.inFlightLanded : t.inFlightKept)++;
        }
    }
    if (run.killed) {
        ++t.kills;
        if (anyInFlight) ++t.killsInFlight;
    } else {
        ++t.finishedRuns;
    }
    const long long progressAfter = file.rows.count("CompletedLevels") ? file.rows.at("CompletedLevels") : 0;
    if (progressAfter < progressBefore)
        fail("CompletedLevels went down from " + std::to_string(progressBefore) + " to " + std::to_string(progressAfter));
    t.progress = progressAfter;
    saved = file.rows;
}

void Worker(int id, unsigned seed, const fs::path& dir, Tally& t) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> moment(0.02, 6.0);
    std::uniform_int_distribution<int> nthWrite(1, 600), spinMicros(0, 1000), coin(0, 1);
    std::map<std::string, long long> saved;
    for (int i = 0; t.kills < kKillsPerWorker && t.failures.size() < 5 && i < 4 * kKillsPerWorker; ++i) {
        // Half the kills at a moment in time, half as a write has just begun, to land inside one.
        const bool onWrite = coin(rng);
        const double at = onWrite ? kLongestRunSeconds : moment(rng);
        const int nth = nthWrite(rng), spin = spinMicros(rng);
        int writes = 0;
        Run run = RunAndKill(dir, at, [&](const std::string& line) {
            if (!onWrite || line.rfind("prefs: writing ", 0) != 0 || ++writes != nth) return false;
            const auto until = Clock::now() + std::chrono::microseconds(spin);
            while (Clock::now() < until) {
            }
            return true;
        });
        CheckRun(run, dir, saved, t, "worker " + std::to_string(id) + " run " + std::to_string(i + 1) +
                                          (onWrite ? " (killed at write " + std::to_string(nth) + ")" : " (killed at " + std::to_string(at) + " s)"));
    }
}

TEST(KillAndRestart, SavedSettingsSurviveSigkillAtRandomMoments) {
    if (!std::getenv("SD_ASSETS_DIR")) setenv("SD_ASSETS_DIR", SD_ASSETS_DIR, 1);
    unsigned seed = std::random_device{}();
    if (const char* s = std::getenv("SD_KILL_SEED")) seed = unsigned(std::strtoul(s, nullptr, 10));
    std::printf("kill test: seed %u (SD_KILL_SEED=%u draws the same moments again)\n", seed, seed);
    RecordProperty("seed", std::to_string(seed));
    const fs::path root = SD_KILL_DATA;
    fs::remove_all(root);

    const auto start = Clock::now();
    std::vector<Tally> tallies(kWorkers);
    std::vector<std::thread> threads;
    for (int w = 0; w < kWorkers; ++w) {
        fs::create_directories(root / ("worker" + std::to_string(w)));
        threads.emplace_back(Worker, w, seed + unsigned(w), root / ("worker" + std::to_string(w)), std::ref(tallies[w]));
    }
    for (auto& th : threads) th.join();

    Tally all;
    std::string progress;
    for (const Tally& t : tallies) {
        all.kills += t.kills;
        all.finishedRuns += t.finishedRuns;
        all.writesCommitted += t.writesCommitted;
        all.killsInFlight += t.killsInFlight;
        all.inFlightKept += t.inFlightKept;
        all.inFlightLanded += t.inFlightLanded;
        all.holdsChecked += t.holdsChecked;
        all.daysCompleted += t.daysCompleted;
        all.progressRowsCommitted += t.progressRowsCommitted;
        progress += " " + std::to_string(t.progress);
        for (const std::string& f : t.failures) ADD_FAILURE() << f;
    }
    std::printf("kill test: %d kills (%d with a write in flight: %d kept the old value, %d the new), %d runs that ended by "
                "themselves, %d committed writes (%d of them to the progress table) and %d values the game held checked, "
                "%d days completed, progress per folder:%s, %.0f s\n",
                all.kills, all.killsInFlight, all.inFlightKept, all.inFlightLanded, all.finishedRuns, all.writesCommitted,
                all.progressRowsCommitted, all.holdsChecked, all.daysCompleted, progress.c_str(), std::chrono::duration<double>(Clock::now() - start).count());
    EXPECT_GE(all.kills, 200);
    // The progress table is written as the days are played, under the same kills.
    EXPECT_GT(all.progressRowsCommitted, 0);
    EXPECT_GT(all.daysCompleted, 0) << "no run lived long enough to complete a day";
}

}  // namespace
