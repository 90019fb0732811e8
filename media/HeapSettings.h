#pragma once
// The C heap's settings for a process that plays streams. Window-free.

namespace media {

// Sets glibc's allocator up for many stream threads; call once before the first stream starts
// (later calls change nothing).
void SetUpHeapForStreams();

}  // namespace media
