/*
 * Names each folder by process id and a counter, so test processes running side by side, and
 * several folders within one, stay apart.
 */
#pragma once

#include <atomic>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace TestSupport {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        path = std::filesystem::temp_directory_path() /
               ("delvemark-test-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter.fetch_add(1)));
        // A process id can come round again, so leftovers of an earlier run are cleared first.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path path;
};

}  // namespace TestSupport
