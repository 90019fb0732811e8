#pragma once
// A bounded byte queue between one writer (the ingest thread) and one reader (a LibVLC input
// thread). Only POSIX locks: either side may be a native thread without a Win32 thread block.
#include <pthread.h>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace media {

class ByteRing {
public:
    explicit ByteRing(size_t capacityBytes);
    ~ByteRing();
    ByteRing(const ByteRing&) = delete;
    ByteRing& operator=(const ByteRing&) = delete;

    // Blocks while full. False once the ring is closed (the reader is gone).
    bool Write(const uint8_t* data, size_t size);
    // Blocks while empty. Returns the bytes read; 0 at the end (closed, or the writer finished
    // and everything was read).
    size_t Read(uint8_t* out, size_t size);
    // The writer has no more data: the reader drains what is left, then sees the end.
    void FinishWriting();
    // Both sides return at once from now on; nothing more is kept.
    void Close();
    uint64_t TotalWritten() const;

private:
    mutable pthread_mutex_t m_lock;
    pthread_cond_t m_changed;
    std::vector<uint8_t> m_buffer;
    size_t m_head = 0;    // next byte to read
    size_t m_used = 0;
    uint64_t m_totalWritten = 0;
    bool m_finished = false;
    bool m_closed = false;
};

}  // namespace media
