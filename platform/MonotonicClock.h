#pragma once
// The monotonic clock for waits and time-outs: a change of the wall clock neither stretches
// nor cuts them. POSIX only (no windows.h): native-library code includes this.
#include <pthread.h>
#include <time.h>

#include <cstdint>

namespace platform {

inline int64_t MonotonicNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

inline int64_t MonotonicMs() {
    return MonotonicNs() / 1000000;
}

// A point of that clock as pthread_cond_timedwait wants it.
inline timespec MonotonicTimespec(int64_t ns) {
    return timespec{time_t(ns / 1000000000), long(ns % 1000000000)};
}

// A condition variable whose timed waits run on that clock.
inline void InitMonotonicCondition(pthread_cond_t* cond) {
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(cond, &attributes);
    pthread_condattr_destroy(&attributes);
}

}  // namespace platform
