/*
 * Sends each message to the installed sink, or to standard error when there is none. One mutex
 * guards both the sink and the set of keys already warned about; these are function-local statics,
 * so they are ready on first use, even during static initialisation. LogCapture installs a sink
 * for its own lifetime and then puts the earlier one back.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace engine {
namespace {

std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}

Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}

std::set<std::string, std::less<>>& OnceKeys() {
    static std::set<std::string, std::less<>> keys;
    return keys;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    Sink sink;
    {
        // The sink is copied under the lock but called outside it, so a sink may itself log or
        // call SetSink without deadlocking.
        std::lock_guard lock(LogMutex());
        sink = CurrentSink();
    }
    if (sink) {
        sink(level, message);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::WarningOnce(std::string_view key, std::string_view message) {
    {
        std::lock_guard lock(LogMutex());
        // A key already in the set fails to insert. The lock must end before Warning, because
        // Write takes the same mutex.
        if (!OnceKeys().emplace(key).second) return;
    }
    Warning(message);
}

void Log::ResetOnce() {
    std::lock_guard lock(LogMutex());
    OnceKeys().clear();
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(LogMutex());
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

LogCapture::LogCapture() {
    // Nested captures must end in reverse order, since each restores the sink it found.
    previous_ = Log::SetSink([this](LogLevel level, std::string_view message) {
        counts_[static_cast<int>(level)]++;
        text_.append(message);
        text_.push_back('\n');
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Contains(std::string_view fragment) const { return text_.find(fragment) != std::string::npos; }

int LogCapture::Count(LogLevel level) const { return counts_[static_cast<int>(level)]; }

}  // namespace engine
