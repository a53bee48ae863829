/*
 * Gives a test a directory of its own on disk and moves whole files in and out in binary mode, so
 * no newline conversion changes the text.
 */
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A fresh persistent data folder for one test, removed afterwards.
class TempDataFolder {
public:
    TempDataFolder() {
        static std::atomic<int> counter{0};
        // The process id separates test programs running side by side; the counter separates
        // folders within one program.
        path = std::filesystem::temp_directory_path() /
               ("delvemark-persistence-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter.fetch_add(1)));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDataFolder() {
        // With an error code, remove_all reports a filesystem error instead of throwing, which
        // inside a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    std::filesystem::path path;
};

inline std::string ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary);
    stream << text;
}
