#pragma once

// Running the game binary (or any command) from a test.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace TestSupport {

// The command's exit code, its output thrown away; -1 when it did not exit.
inline int RunCommand(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool HasProgram(const std::string& name) {
    return RunCommand("command -v " + name) == 0;
}

struct CommandOutput {
    int exitCode = -1;
    std::string text;
};

// Runs a command and keeps what it printed on its standard output.
inline CommandOutput RunCapturingOutput(const std::string& command) {
    CommandOutput output;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.text.append(buffer, read);
    }
    const int status = ::pclose(pipe);
    output.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

}  // namespace TestSupport
