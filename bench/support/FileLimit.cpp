#include "bench/support/FileLimit.h"

#include <sys/resource.h>

FileLimit RaiseOpenFileLimit(long wanted) {
    FileLimit result;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return result;
    result.before = result.after = static_cast<long>(limit.rlim_cur);
    if (limit.rlim_cur >= static_cast<rlim_t>(wanted)) return result;
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max > static_cast<rlim_t>(wanted)
                          ? static_cast<rlim_t>(wanted)
                          : limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) result.after = static_cast<long>(raised.rlim_cur);
    return result;
}
