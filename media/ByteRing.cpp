/*
 * Passes bytes between two threads through a circular buffer of fixed size. One mutex guards all
 * the state and one condition serves both sides, so each change broadcasts and each waiter checks
 * its own condition again. The stored bytes start at m_head and run for m_used bytes, past the end
 * of the buffer back to index 0.
 */
#include "media/ByteRing.h"

#include <algorithm>
#include <cstring>
#include "platform/Owned.h"

namespace media {

ByteRing::ByteRing(size_t capacityBytes) : m_buffer(capacityBytes) {
    pthread_mutex_init(&m_lock, nullptr);
    pthread_cond_init(&m_changed, nullptr);
}

ByteRing::~ByteRing() {
    pthread_cond_destroy(&m_changed);
    pthread_mutex_destroy(&m_lock);
}

bool ByteRing::Write(const uint8_t* data, size_t size) {
    platform::MutexLock lock(m_lock);
    while (size > 0) {
        while (!m_closed && m_used == m_buffer.size())
            pthread_cond_wait(&m_changed, &m_lock);
        if (m_closed)
            return false;
        size_t tail = (m_head + m_used) % m_buffer.size();
        // A chunk stops at the end of the buffer. With 10 bytes, head 8 and 1 used, a write of 5
        // puts 1 byte at index 9 and the other 4 at index 0.
        size_t chunk = std::min({size, m_buffer.size() - m_used, m_buffer.size() - tail});
        memcpy(&m_buffer[tail], data, chunk);
        m_used += chunk;
        m_totalWritten += chunk;
        data += chunk;
        size -= chunk;
        pthread_cond_broadcast(&m_changed);
    }
    return true;
}

size_t ByteRing::Read(uint8_t* out, size_t size) {
    platform::MutexLock lock(m_lock);
    while (!m_closed && !m_finished && m_used == 0)
        pthread_cond_wait(&m_changed, &m_lock);
    // Finished alone does not end reading: stored bytes still go out first.
    if (m_closed || m_used == 0)
        return 0;
    size_t done = 0;
    while (done < size && m_used > 0) {
        size_t chunk = std::min({size - done, m_used, m_buffer.size() - m_head});
        memcpy(out + done, &m_buffer[m_head], chunk);
        m_head = (m_head + chunk) % m_buffer.size();
        m_used -= chunk;
        done += chunk;
    }
    pthread_cond_broadcast(&m_changed);
    return done;
}

void ByteRing::FinishWriting() {
    platform::MutexLock lock(m_lock);
    m_finished = true;
    pthread_cond_broadcast(&m_changed);
}

void ByteRing::Close() {
    platform::MutexLock lock(m_lock);
    m_closed = true;
    m_used = 0;
    pthread_cond_broadcast(&m_changed);
}

uint64_t ByteRing::TotalWritten() const {
    platform::MutexLock lock(m_lock);
    return m_totalWritten;
}

}  // namespace media
