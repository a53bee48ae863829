#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The engine log. Thread-safe: any thread may write. Lines go to the console
// and, once OpenFile was called, to a log file, and to every active LogCapture.
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Adds a file sink; earlier lines are not repeated there.
    static bool OpenFile(const std::string& path);
    // Console output can be silenced (tests, --json runs); captures still see every line.
    static void SetConsoleEnabled(bool enabled);
};

// Records every line written while it is alive. Tests use it to assert the
// game's exact messages. Captures nest; each sees all lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    // Lines of one level, or any level, that contain the text.
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(LogLevel level) const;
    size_t CountContaining(std::string_view text) const;
    void Clear();

private:
    friend class Log;
    void Record(LogLevel level, std::string_view text);

    mutable std::mutex mutex;
    std::vector<LogLine> lines;
};

}  // namespace Engine
