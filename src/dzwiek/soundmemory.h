#pragma once

#include <QByteArray>

#include <sndfile.h>

// Bytes in memory that libsndfile reads or writes as if they were a file.
struct SoundMemory
{
    QByteArray bytes;
    sf_count_t at = 0;
};

// The callbacks for sf_open_virtual, with a SoundMemory as their user data.
// Offsets come from files and are bounded before use; writes grow the bytes.
SF_VIRTUAL_IO SoundMemoryIo();
