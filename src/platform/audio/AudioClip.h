#pragma once
// A sound loaded from an Ogg Vorbis or a WAV file. A clip that could not be read is kept as a
// silent clip (no samples, length 0) so callers never have to test for it.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioClip {
public:
    // Reads the facts of an Ogg Vorbis stream (mono or stereo) or of WAV bytes (PCM 8/16-bit,
    // mono or stereo), told apart by their first bytes; the samples are left to the backend that
    // plays them. Bad data gives a silent clip and a reason.
    static std::shared_ptr<AudioClip> FromBytes(std::string name, std::string bytes, std::string* error = nullptr);
    static std::shared_ptr<AudioClip> Silent(std::string name);
    // Clip by name from assets/audio/NAME.ogg (or NAME.wav) through the engine's audio system (cached).
    static std::shared_ptr<const AudioClip> Load(const std::string& name);

    const std::string& name() const { return name_; }
    bool silent() const { return frames_ == 0; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    int bitsPerSample() const { return bits_; }  // of a WAV file; 0 for Ogg Vorbis
    int64_t frames() const { return frames_; }   // sample frames
    double length() const { return sampleRate_ > 0 ? static_cast<double>(frames_) / sampleRate_ : 0.0; }
    // The whole file as read, for backends that decode it themselves.
    const std::string& fileBytes() const { return bytes_; }

private:
    std::string name_;
    std::string bytes_;
    int sampleRate_ = 0;
    int channels_ = 0;
    int bits_ = 0;
    int64_t frames_ = 0;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
