#pragma once
// Engine log: one line per message, "[level] text", to standard error by default.
// Tests install a sink to read what was logged; OncePerKey lets callers report a
// recurring problem a single time.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    /// Logs a warning only the first time `key` is seen in this process (until ResetOnce).
    static void WarningOnce(std::string_view key, std::string_view message);
    static void ResetOnce();

    /// Replaces the sink; an empty function restores the standard-error sink.
    /// Returns the previous sink so a scope can put it back.
    static Sink SetSink(Sink sink);
};

/// Collects every log line while alive; restores the previous sink on destruction.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] bool Contains(std::string_view fragment) const;
    [[nodiscard]] const std::string& Text() const { return text_; }
    [[nodiscard]] int Count(LogLevel level) const;

private:
    Log::Sink previous_;
    std::string text_;
    int counts_[3] = {0, 0, 0};
};

}  // namespace engine
