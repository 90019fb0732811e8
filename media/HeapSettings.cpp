#include "media/HeapSettings.h"

#include <malloc.h>

namespace media {

namespace {

// The streams' many threads (ingest, input, decoder, output) took dozens of arenas, each
// pinned by what little is still live in it: 16 streams closed left 32 MB more resident with
// those arenas, 6 MB with four (kMallocArenas), at the same frame rate.
// Left to itself glibc raises the size from which a block is mapped on its own each time such a
// block is freed (up to 32 MiB), and lets an arena keep twice that size free at its top, where
// malloc_trim never reaches. After the first stream closed, the rings and picture buffers of
// the next ones came from the arenas, and closed streams left up to that much per arena
// resident: 4 streams closed twice, 6.7 MB then 13.5 MB more than before the first play.
// Fixed sizes (HeapSettings.h) keep both where they were chosen. glibc's own starting values
// (128 KiB) sent every key frame's parameter set to the system and back.

bool Apply() {
    mallopt(M_ARENA_MAX, kMallocArenas);
    mallopt(M_MMAP_THRESHOLD, kMapAloneBytes);
    mallopt(M_TRIM_THRESHOLD, kTrimBytes);
    return true;
}

}  // namespace

void SetUpHeapForStreams() {
    static const bool applied = Apply();
    (void)applied;
}

}  // namespace media
