#include "app/autoplay/WriteTrace.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/services/PrefsStore.h"

namespace schoolday {
namespace {

struct Row {
    std::string key;
    long long value = 0;
};
std::vector<Row> gUncommitted;  // rows written in the open transaction

void Emit(const char* what, const Row& r) {
    WriteLineNow(std::string("prefs: ") + what + " " + r.key + "=" + std::to_string(r.value));
}

// The store's upsert, as SQLite expands it: "... VALUES('Key', 12) ON CONFLICT ...".
bool ParseUpsert(const char* sql, Row& out) {
    const char* p = sql ? std::strstr(sql, "VALUES(") : nullptr;
    if (!p) return false;
    p += 7;
    if (*p++ != '\'') return false;
    out.key.clear();
    for (;; ++p) {
        if (!*p) return false;
        if (*p == '\'') {
            if (p[1] != '\'') break;
            ++p;  // a doubled quote is one quote of the key
        }
        out.key += *p;
    }
    ++p;
    if (*p++ != ',') return false;
    while (*p == ' ') ++p;
    char* end = nullptr;
    out.value = std::strtoll(p, &end, 10);
    return end != p && *end == ')';
}

int OnTrace(unsigned kind, void*, void* p, void*) {
    auto* stmt = static_cast<sqlite3_stmt*>(p);
    const char* sql = sqlite3_sql(stmt);
    if (!sql) return 0;
    // The progress table's rows are traced as "progress/<key>".
    const bool progress = std::strncmp(sql, "INSERT INTO progress", 20) == 0;
    if (kind == SQLITE_TRACE_STMT && (progress || std::strncmp(sql, "INSERT INTO prefs", 17) == 0)) {
        char* full = sqlite3_expanded_sql(stmt);
        Row r;
        if (ParseUpsert(full, r)) {
            if (progress) r.key = "progress/" + r.key;
            Emit("writing", r);
            gUncommitted.push_back(std::move(r));
        } else {
            WriteLineNow(std::string("prefs: cannot read the write ") + (full ? full : sql));
        }
        sqlite3_free(full);
    } else if (kind == SQLITE_TRACE_PROFILE && std::strcmp(sql, "COMMIT") == 0) {
        // A COMMIT that returned busy leaves the transaction open; the store then rolls back.
        if (!sqlite3_get_autocommit(sqlite3_db_handle(stmt))) return 0;
        for (const Row& r : gUncommitted) Emit("wrote", r);
        gUncommitted.clear();
    } else if (kind == SQLITE_TRACE_PROFILE && std::strcmp(sql, "ROLLBACK") == 0) {
        for (const Row& r : gUncommitted) Emit("rolled back", r);
        gUncommitted.clear();
    }
    return 0;
}

int OnOpen(sqlite3* db, char**, const sqlite3_api_routines*) {
    const char* file = sqlite3_db_filename(db, "main");
    const std::size_t n = file ? std::strlen(file) : 0;
    if (n >= 9 && std::strcmp(file + n - 9, "/prefs.db") == 0)
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, OnTrace, nullptr);
    return SQLITE_OK;
}

// The game's saved keys; a change of any of them between frames gets a "holds" line.
class PrefsWatch : public engine::System {
public:
    void EndOfFrame() override {
        for (const char* key : {"TermsShown", "userConsent", "Volume", "Quality", "SelectedCharacter",
                                "CompletedLevels", "Cash", "TotalCash"}) {
            if (!engine::Prefs().HasKey(key)) continue;
            const int v = engine::Prefs().GetInt(key);
            auto it = seen_.find(key);
            if (it != seen_.end() && it->second == v) continue;
            seen_[key] = v;
            Emit("holds", Row{key, v});
        }
        engine::Prefs().ForEachProgress([this](const std::string& k, int v) {
            const std::string key = "progress/" + k;
            auto it = seen_.find(key);
            if (it != seen_.end() && it->second == v) return;
            seen_[key] = v;
            Emit("holds", Row{key, v});
        });
    }

private:
    std::map<std::string, int> seen_;
};

}  // namespace

void WriteLineNow(std::string_view line) {
    std::string out(line);
    out += '\n';
    std::fflush(stdout);  // what printf holds goes first, in order
    const char* p = out.data();
    std::size_t left = out.size();
    while (left > 0) {
        ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= std::size_t(n);
    }
}

void InstallWriteTrace() {
    // The entry point's real type is SQLite's extension init; the API takes it as void(*)().
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&OnOpen));
}

void InstallPrefsWatch() {
    static PrefsWatch watch;
    engine::World::Get().AddSystem(&watch);
}

}  // namespace schoolday
