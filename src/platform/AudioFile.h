#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 16-bit PCM, channels interleaved.
struct AudioData
{
    int channels = 1;
    int sampleRate = 22050;
    std::vector<int16_t> samples;
};

enum class AudioFileFormat
{
    Wav,       // 16-bit PCM
    OggVorbis,
};

// Decodes any format the decoder recognises by its content (WAV, Ogg Vorbis,
// ...). False with a reason in error when the file is missing or not audio.
bool ReadAudioFile(const std::string& path, AudioData& data, std::string& error);

// quality, 0 (smallest) to 1 (best), applies to Ogg Vorbis only.
bool WriteAudioFile(const std::string& path, const AudioData& data, AudioFileFormat format,
                    double quality, std::string& error);
