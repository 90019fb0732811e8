#pragma once
// The C heap's settings for a process that plays streams. Window-free.

namespace media {

// Blocks from this size up are mapped on their own and go back to the system when freed: a
// stream's rings, picture buffers and decoder pools, made once per play. Below it, from the
// heaps: what the streams make and free again all the time, the largest being FFmpeg's
// picture parameter set of 172 KiB, parsed afresh at every key frame of every camera.
constexpr int kMapAloneBytes = 256 * 1024;
// Heap arenas of the whole process: glibc would give contending threads up to eight per core,
// and memory freed in an arena mostly stays there.
constexpr int kMallocArenas = 4;
// A heap's free top past this size goes back to the system: twice the largest block it
// serves, so that a block freed at the top and asked for again does not go and come back.
constexpr int kTrimBytes = 512 * 1024;

// Sets glibc's allocator up for many stream threads; call once before the first stream starts
// (later calls change nothing).
void SetUpHeapForStreams();

}  // namespace media
