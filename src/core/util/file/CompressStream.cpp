#include "core/util/file/CompressStream.h"

#include <algorithm>
#include <memory>

#include <zlib.h>

namespace {

const long kBlock = 65536;

// What both directions share: the two blocks and the source's bytes still to
// read. Making one rewinds both files: the source is read from its first byte
// and the target written from its first byte.
class Blocks {
public:
    Blocks(BaseFile& source, BaseFile& target) : m_source(source), m_target(target), m_remaining(source.GetSize())
    {
        source.Seek(0, BaseFile::SeekBegin);
        target.Seek(0, BaseFile::SeekBegin);
    }

    // Reads the source's next input block into the stream; returns the bytes read.
    long Feed(z_stream& stream)
    {
        long read = m_source.Read(m_in.get(), std::min(m_remaining, kBlock));
        m_remaining -= read;
        stream.next_in = m_in.get();
        stream.avail_in = uInt(read);
        return read;
    }

    // Gives zlib an empty output block.
    void Expose(z_stream& stream)
    {
        stream.next_out = m_out.get();
        stream.avail_out = uInt(kBlock);
    }

    // Hands what zlib wrote into the output block to the target; false when
    // the target took fewer bytes.
    bool Drain(const z_stream& stream)
    {
        long produced = kBlock - long(stream.avail_out);
        return m_target.Write(m_out.get(), produced) == produced;
    }

private:
    BaseFile& m_source;
    BaseFile& m_target;
    long m_remaining;
    std::unique_ptr<Bytef[]> m_in{new Bytef[kBlock]};
    std::unique_ptr<Bytef[]> m_out{new Bytef[kBlock]};
};

} // namespace

int CompressStream(IntrusivePtr<BaseFile> source, IntrusivePtr<BaseFile> target, int level)
{
    z_stream stream{};
    int result = deflateInit2(&stream, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (result != Z_OK) {
        return result;
    }
    Blocks blocks(*source, *target);
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        long read = blocks.Feed(stream);
        // A source that yields nothing more ends the stream too, so that a
        // failing read cannot keep the loop going.
        flush = source->IsEOF() || read == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            blocks.Expose(stream);
            deflate(&stream, flush);
            if (!blocks.Drain(stream)) {
                deflateEnd(&stream);
                return -1;
            }
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return 0;
}

int DecompressStream(IntrusivePtr<BaseFile> source, IntrusivePtr<BaseFile> target)
{
    z_stream stream{};
    int result = inflateInit(&stream);
    if (result != Z_OK) {
        return result;
    }
    Blocks blocks(*source, *target);
    result = Z_OK;
    while (result != Z_STREAM_END && blocks.Feed(stream) > 0) {
        do {
            blocks.Expose(stream);
            result = inflate(&stream, Z_NO_FLUSH);
            if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR) {
                inflateEnd(&stream);
                return result == Z_NEED_DICT ? Z_DATA_ERROR : result;
            }
            if (!blocks.Drain(stream)) {
                inflateEnd(&stream);
                return -1;
            }
        } while (stream.avail_out == 0);
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? 0 : Z_DATA_ERROR;
}
