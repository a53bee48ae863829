/*
 * Passes each line to the captures, then the console, then the log file, all under one mutex. That
 * lock is what allows the single-threaded spdlog sinks and the creation of the console logger on
 * first use. Captures register themselves in the shared state while they live and guard their
 * stored lines with a mutex of their own. Where both locks are needed, the log's is taken first
 * and the capture's second.
 */
#include "engine/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace Engine {
namespace {

struct LogState {
    // Guards everything here except consoleEnabled, which is atomic so that it can be switched
    // without the lock.
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    // Set by the file logger when a write or flush failed.
    std::string fileFailure;
    // Not owned; each capture removes itself in its destructor, under the mutex, before its
    // pointer goes stale.
    std::vector<LogCapture*> captures;
    std::atomic<bool> consoleEnabled{true};
};

LogState& CurrentLog() {
    // Built on first use, so code that logs during static initialisation finds it ready.
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpdlog(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

// The mutex is not recursive, so nothing called from here may log through Log again; it would
// deadlock.
void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = CurrentLog();
    std::lock_guard lock(state.mutex);
    for (LogCapture* capture : state.captures) {
        capture->Record(level, text);
    }
    if (state.consoleEnabled.load(std::memory_order_relaxed)) {
        if (!state.console) {
            state.console = spdlog::stderr_color_st("delvemark");
            state.console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        }
        // The text goes in as an argument, not as the format, so braces in a message are printed
        // as they are.
        state.console->log(ToSpdlog(level), "{}", text);
    }
    if (state.file) {
        state.file->log(ToSpdlog(level), "{}", text);
        // Flushing every line keeps the latest ones on file if the game crashes, and brings a
        // write error to light before the check below.
        state.file->flush();
        // A log file that cannot grow any more (a full disk, a file size
        // limit) is closed, once, with a line that says why; the game goes on.
        if (!state.fileFailure.empty()) {
            state.file.reset();
            const std::string line =
                "The log file cannot be written any more: " + state.fileFailure;
            state.fileFailure.clear();
            // Handed to the captures directly, because calling Write here would lock the mutex a
            // second time.
            for (LogCapture* capture : state.captures) {
                capture->Record(LogLevel::Error, line);
            }
            if (state.console) {
                state.console->error("{}", line);
            }
        }
    }
}

bool Log::OpenFile(const std::string& path) {
    LogState& state = CurrentLog();
    std::lock_guard lock(state.mutex);
    try {
        // The `true` truncates, so each opening starts an empty file.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_st>(path, true);
        state.file = std::make_shared<spdlog::logger>("delvemark-file", sink);
        state.file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        // Called inside log and flush, with the state's lock held.
        state.file->set_error_handler(
            [&state](const std::string& message) { state.fileFailure = message; });
        return true;
    } catch (const spdlog::spdlog_ex&) {
        // A failed opening also drops a log file that was open before.
        state.file.reset();
        return false;
    }
}

void Log::SetConsoleEnabled(bool enabled) {
    // Relaxed order is enough, as no other data depends on the flag.
    CurrentLog().consoleEnabled.store(enabled, std::memory_order_relaxed);
}

LogCapture::LogCapture() {
    LogState& state = CurrentLog();
    std::lock_guard lock(state.mutex);
    state.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& state = CurrentLog();
    // Waits for a Write in progress on another thread, so no line is recorded into a capture that
    // is being destroyed.
    std::lock_guard lock(state.mutex);
    std::erase(state.captures, this);
}

void LogCapture::Record(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex);
    // Copies the text, since the view may refer to a temporary of the caller.
    lines.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex);
    // Returns a copy, which the caller can walk while other threads go on logging.
    return lines;
}

bool LogCapture::Contains(std::string_view text) const {
    // Takes no lock itself, because CountContaining locks the same non-recursive mutex.
    return CountContaining(text) > 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex);
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(text) != std::string::npos;
    });
}

size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(mutex);
    return static_cast<size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const LogLine& line) { return line.level == level; }));
}

// Counts lines, not occurrences: a line holding the text twice counts once. An empty text matches
// every line.
size_t LogCapture::CountContaining(std::string_view text) const {
    std::lock_guard lock(mutex);
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& line) {
        return line.text.find(text) != std::string::npos;
    }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex);
    lines.clear();
}

}  // namespace Engine
