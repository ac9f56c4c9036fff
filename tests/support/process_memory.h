// This process's memory as the system counts it (/proc/self/status), for the tests and benches
// that bound or report it.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace testing_support {

// The named figure ("VmRSS:", "VmHWM:") in MiB, or -1 where the system does not say.
inline double statusMiB(const char* field) {
    std::ifstream in("/proc/self/status");
    const std::string name(field);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name, 0) == 0) return std::atof(line.c_str() + name.size()) / 1024;
    return -1;
}

// Peak resident memory of this process so far.
inline double peakMiB() {
    return statusMiB("VmHWM:");
}

// Resident memory now.
inline double residentMiB() {
    return statusMiB("VmRSS:");
}

}  // namespace testing_support
