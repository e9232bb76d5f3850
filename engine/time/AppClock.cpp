#include "engine/time/AppClock.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace engine {

double SecondsSinceAppStart() {
#if defined(__linux__)
    // Field 22 of /proc/self/stat is the start in clock ticks since boot, on the boot-time
    // clock; the fields are counted after the command name, which ends at the last ')'.
    std::ifstream statFile("/proc/self/stat");
    const std::string text((std::istreambuf_iterator<char>(statFile)),
                           std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (close == std::string::npos || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now))
        return 0.0;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    for (int index = 3; index <= 22 && fields >> field; ++index) {
    }
    char* end = nullptr;
    const unsigned long long ticks = std::strtoull(field.c_str(), &end, 10);
    if (field.empty() || end == nullptr || *end != '\0')
        return 0.0;
    // The kernel truncates the start to its tick: the true start lies within the next tick.
    const double startedBy = static_cast<double>(ticks + 1) / static_cast<double>(ticksPerSecond);
    const double sinceBoot =
        static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    return std::max(0.0, sinceBoot - startedBy);
#else
    return 0.0;
#endif
}

}  // namespace engine
