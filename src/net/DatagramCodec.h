#pragma once

#include <memory>

struct z_stream_s;
class MemoryFile;

// The zlib streams of one channel. Each is made on its first message and
// reset before every further one, so a message costs no stream set-up; the
// bytes are those a fresh stream would give.
class DatagramCodec {
public:
    DatagramCodec();
    ~DatagramCodec();
    DatagramCodec(const DatagramCodec&) = delete;
    DatagramCodec& operator=(const DatagramCodec&) = delete;

    // The zlib stream of source's whole content at DatagramCompressLevel
    // into target (emptied first); false when zlib fails.
    bool Deflate(MemoryFile& source, MemoryFile& target);
    // The content of one zlib stream at the start of source into target
    // (emptied first); bytes after the stream's end are ignored. False for
    // a corrupt or truncated stream and for one that inflates beyond limit.
    bool Inflate(MemoryFile& source, MemoryFile& target, long limit);

private:
    std::unique_ptr<z_stream_s> m_deflate;
    std::unique_ptr<z_stream_s> m_inflate;
    bool m_deflateReady = false;
    bool m_inflateReady = false;
};
