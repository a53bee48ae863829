/*
 * Reads resident memory from Linux's /proc and CPU time from the POSIX clocks, giving 0 when a
 * reading fails.
 */
#include "app/ProcessStats.h"

#include <ctime>
#include <fstream>

#include <unistd.h>

namespace Delvemark::App {

uint64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t totalPages = 0;
    uint64_t residentPages = 0;
    // The file counts in pages, total first and resident second: 2500 resident pages of 4096 bytes
    // come to 10240000 bytes.
    if (!(statm >> totalPages >> residentPages)) {
        return 0;
    }
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return residentPages * static_cast<uint64_t>(pageSize > 0 ? pageSize : 4096);
}

namespace {

double CpuClockSeconds(clockid_t clock) {
    timespec used{};
    if (::clock_gettime(clock, &used) != 0) {
        return 0.0;
    }
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

}  // namespace

double ProcessCpuSeconds() {
    return CpuClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

double ThreadCpuSeconds() {
    return CpuClockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

}  // namespace Delvemark::App
