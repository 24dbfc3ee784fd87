/*
 * Checks WAV bytes and works out their format and length without decoding any samples.
 * FromWavBytes walks the chunks first and judges the format afterwards, so chunks may come in any
 * order; the accepted file is kept whole for the backend.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"

namespace engine {

namespace {
// Little-endian, as WAV stores its numbers. The caller must make sure that four bytes exist at
// this position. The unsigned char casts stop bytes from 0x80 up being sign-extended.
uint32_t U32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(std::string name, std::string bytes, std::string* error) {
    // Copies name into the silent clip, so name must not be moved away before the last check has
    // passed.
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return Silent(name);
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return fail("not a RIFF/WAVE file");
    int format = 0, channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    size_t dataSize = 0;
    bool haveData = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::string id = bytes.substr(at, 4);
        size_t size = U32(bytes, at + 4);
        size_t body = at + 8;
        // The loop condition keeps body within the file, so this subtraction cannot wrap, and a
        // huge size is caught without adding it to anything.
        if (size > bytes.size() - body) {
            if (id != "data") return fail("chunk runs past the end of the file");
            size = bytes.size() - body;  // a cut-off recording: keep what is there
        }
        if (id == "fmt ") {
            if (size < 16) return fail("format chunk too short");
            format = U16(bytes, body);
            channels = U16(bytes, body + 2);
            rate = static_cast<int>(U32(bytes, body + 4));
            bits = U16(bytes, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            dataSize = size;
            haveData = true;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 6.
        at = body + size + (size & 1);
    }
    if (!haveFormat) return fail("no format chunk");
    if (!haveData) return fail("no data chunk");
    if (format != 1) return fail("not PCM");
    if (channels < 1 || channels > 2) return fail("unsupported channel count");
    if (bits != 8 && bits != 16) return fail("unsupported sample size");
    if (rate < 1000 || rate > 192000) return fail("unsupported sample rate");
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->bytes_ = std::move(bytes);
    clip->sampleRate_ = rate;
    clip->channels_ = channels;
    clip->bits_ = bits;
    // 16-bit stereo takes 4 bytes a frame, so 1002 data bytes give 250 frames and the odd 2 bytes
    // are not counted.
    clip->frames_ = static_cast<int64_t>(dataSize / (static_cast<size_t>(channels) * (bits / 8)));
    return clip;
}

AudioClipRef AudioClip::Load(const std::string& name) {
    if (!Engine::HasCurrent()) return Silent(name);
    return Engine::Current().GetSystem<Audio>().LoadClip(name);
}

}  // namespace engine
