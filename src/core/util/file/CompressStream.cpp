#include "core/util/file/CompressStream.h"

#include <algorithm>
#include <memory>

#include <zlib.h>

namespace {

const long kBlock = 65536;

struct Blocks {
    std::unique_ptr<Bytef[]> in{new Bytef[kBlock]};
    std::unique_ptr<Bytef[]> out{new Bytef[kBlock]};
};

// Reads the source's next input block into the stream; returns the bytes read.
long Feed(z_stream& stream, Bytef* in, BaseFile& source, long& remaining)
{
    long read = source.Read(in, std::min(remaining, kBlock));
    remaining -= read;
    stream.next_in = in;
    stream.avail_in = uInt(read);
    return read;
}

// Gives zlib an empty output block.
void Expose(z_stream& stream, Bytef* out)
{
    stream.next_out = out;
    stream.avail_out = uInt(kBlock);
}

// Hands what zlib wrote into the output block to the target; false when the
// target took fewer bytes.
bool Drain(const z_stream& stream, const Bytef* out, BaseFile& target)
{
    long produced = kBlock - long(stream.avail_out);
    return target.Write(out, produced) == produced;
}

} // namespace

int CompressStream(IntrusivePtr<BaseFile> source, IntrusivePtr<BaseFile> target, int level)
{
    z_stream stream{};
    int result = deflateInit2(&stream, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (result != Z_OK) {
        return result;
    }
    Blocks blocks;
    long remaining = source->GetSize();
    source->Seek(0, BaseFile::SeekBegin);
    target->Seek(0, BaseFile::SeekBegin);

    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        long read = Feed(stream, blocks.in.get(), *source, remaining);
        // A source that yields nothing more ends the stream too, so that a
        // failing read cannot keep the loop going.
        flush = source->IsEOF() || read == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            Expose(stream, blocks.out.get());
            deflate(&stream, flush);
            if (!Drain(stream, blocks.out.get(), *target)) {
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
    Blocks blocks;
    long remaining = source->GetSize();
    source->Seek(0, BaseFile::SeekBegin);
    target->Seek(0, BaseFile::SeekBegin);

    result = Z_OK;
    while (result != Z_STREAM_END && Feed(stream, blocks.in.get(), *source, remaining) > 0) {
        do {
            Expose(stream, blocks.out.get());
            result = inflate(&stream, Z_NO_FLUSH);
            if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR) {
                inflateEnd(&stream);
                return result == Z_NEED_DICT ? Z_DATA_ERROR : result;
            }
            if (!Drain(stream, blocks.out.get(), *target)) {
                inflateEnd(&stream);
                return -1;
            }
        } while (stream.avail_out == 0);
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? 0 : Z_DATA_ERROR;
}
