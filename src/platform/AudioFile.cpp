/*
 * Reads and writes whole audio files through libsndfile, holding the samples in memory as
 * interleaved 16-bit values. Reading checks the header, then appends decoded blocks until one
 * comes up short; writing checks the data, opens the file in the chosen format and hands over all
 * frames in one call. A failure returns false with the path and a reason in error, and the owning
 * pointer closes any handle still open.
 */
#include "platform/AudioFile.h"

#include <memory>

#include <sndfile.h>

namespace
{

// Frames decoded per read: the file's own frame count is not trusted for the
// allocation, a damaged header could claim anything.
constexpr sf_count_t kReadBlockFrames = 4096;

struct FileCloser
{
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, FileCloser>;

std::string Describe(const std::string& path, SNDFILE* file)
{
    return "\"" + path + "\": " + sf_strerror(file);
}

} // namespace

bool ReadAudioFile(const std::string& path, AudioData& data, std::string& error)
{
    SF_INFO info{};
    SoundFile file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file)
    {
        error = Describe(path, nullptr);
        return false;
    }
    if (info.channels < 1 || info.samplerate < 1)
    {
        error = "\"" + path + "\": no channels or no sample rate";
        return false;
    }
    data.channels = info.channels;
    data.sampleRate = info.samplerate;
    data.samples.clear();
    const size_t blockSamples = static_cast<size_t>(kReadBlockFrames) * static_cast<size_t>(info.channels);
    for (;;)
    {
        const size_t used = data.samples.size();
        data.samples.resize(used + blockSamples);
        const sf_count_t frames = sf_readf_short(file.get(), data.samples.data() + used, kReadBlockFrames);
        // Trims the block to what was decoded. A stereo file of 5000 frames grows to 8192 samples,
        // then to 16384; the second read's 904 frames cut it to 10000 and end the loop.
        data.samples.resize(used + static_cast<size_t>(frames) * static_cast<size_t>(info.channels));
        if (frames < kReadBlockFrames)
            break;
    }
    // A decoding error can also end in a short read, so this tells it from the end of the file.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR)
    {
        error = Describe(path, file.get());
        return false;
    }
    return true;
}

bool WriteAudioFile(const std::string& path, const AudioData& data, AudioFileFormat format,
                    double quality, std::string& error)
{
    if (data.channels < 1 || data.sampleRate < 1 || data.samples.size() % static_cast<size_t>(data.channels) != 0)
    {
        error = "\"" + path + "\": samples do not fill whole frames";
        return false;
    }
    SF_INFO info{};
    info.channels = data.channels;
    info.samplerate = data.sampleRate;
    info.format = format == AudioFileFormat::Wav ? (SF_FORMAT_WAV | SF_FORMAT_PCM_16) : (SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    SoundFile file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file)
    {
        error = Describe(path, nullptr);
        return false;
    }
    if (format == AudioFileFormat::OggVorbis)
        sf_command(file.get(), SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    const sf_count_t frames = static_cast<sf_count_t>(data.samples.size()) / data.channels;
    if (sf_writef_short(file.get(), data.samples.data(), frames) != frames)
    {
        error = Describe(path, file.get());
        return false;
    }
    // Closed by hand because FileCloser drops the result, and a failure to finish the file can
    // show up only here.
    if (sf_close(file.release()) != 0)
    {
        error = "\"" + path + "\": could not be completed";
        return false;
    }
    return true;
}
