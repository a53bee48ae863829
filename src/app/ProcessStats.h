#pragma once

#include <cstdint>

namespace Delvemark::App {

// The process's resident memory in bytes (0 when the system does not tell).
uint64_t ResidentBytes();
// CPU time used by every thread of the process so far, user and system.
double ProcessCpuSeconds();
// CPU time used so far by the calling thread.
double ThreadCpuSeconds();

}  // namespace Delvemark::App
