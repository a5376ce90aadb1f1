/*
 * Lets libsndfile read and write a QByteArray as a file; every callback shares the SoundMemory's
 * at, the cursor that each seek, read, write and tell moves or reports.
 */
#include "soundmemory.h"

#include <algorithm>
#include <cstring>

SF_VIRTUAL_IO SoundMemoryIo()
{
    SF_VIRTUAL_IO io;
    io.get_filelen = [](void *m) -> sf_count_t { return static_cast<SoundMemory *>(m)->bytes.size(); };
    io.seek = [](sf_count_t offset, int whence, void *p) -> sf_count_t {
        auto *m = static_cast<SoundMemory *>(p);
        const sf_count_t size = m->bytes.size();
        // The offset comes from the file: bounded first, so the sum cannot overflow.
        offset = std::clamp<sf_count_t>(offset, -size, size);
        const sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->at + offset : size + offset;
        // Seeks past either end stop there: with 100 bytes, SEEK_END plus 10 lands at 100, and
        // SEEK_CUR minus 500 from 20 lands at 0.
        m->at = std::clamp<sf_count_t>(to, 0, size);
        return m->at;
    };
    io.read = [](void *out, sf_count_t count, void *p) -> sf_count_t {
        auto *m = static_cast<SoundMemory *>(p);
        // Never more than is left after the cursor, and nothing for a negative count, so the copy
        // stays within the bytes.
        const sf_count_t n = std::clamp<sf_count_t>(m->bytes.size() - m->at, 0, std::max<sf_count_t>(count, 0));
        std::memcpy(out, m->bytes.constData() + m->at, size_t(n));
        m->at += n;
        return n;
    };
    io.write = [](const void *in, sf_count_t count, void *p) -> sf_count_t {
        auto *m = static_cast<SoundMemory *>(p);
        if (count <= 0)
            return 0;
        if (m->at + count > m->bytes.size())
            m->bytes.resize(qsizetype(m->at + count));
        std::memcpy(m->bytes.data() + m->at, in, size_t(count));
        m->at += count;
        return count;
    };
    io.tell = [](void *m) -> sf_count_t { return static_cast<SoundMemory *>(m)->at; };
    return io;
}
