/*
 * Sends each log line to standard output when that is switched on, then to the attached sinks in
 * the order they were added. The three level helpers go through Write, and one shared state holds
 * the sinks, the next id and the output switch. LogCapture is built on the same sink list and
 * keeps the lines it receives for as long as it lives.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace engine {
namespace {
struct LogState {
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool toStdout = true;
};
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    if (s.toStdout) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        // Flushed per line, so a line is already out if the process dies right after it.
        std::fflush(stdout);
    }
    for (auto& [id, sink] : s.sinks) sink(level, line);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    s.sinks.emplace_back(s.nextId, std::move(sink));
    return s.nextId++;
}

void Log::RemoveSink(int id) {
    auto& v = State().sinks;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->first == id) { v.erase(it); return; }
}

void Log::SetStdout(bool on) { State().toStdout = on; }

LogCapture::LogCapture()
    : id_(Log::AddSink([this](LogLevel, std::string_view l) { lines_.emplace_back(l); })) {}
// The sink holds `this`, so it has to be detached before lines_ is destroyed.
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view text) const {
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(std::string_view exactLine) const {
    int n = 0;
    for (auto& l : lines_)
        if (l == exactLine) ++n;
    return n;
}

}  // namespace engine
