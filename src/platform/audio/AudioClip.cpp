/*
 * Turns the bytes of a sound file into a clip by reading its headers, without decoding samples.
 * FromBytes picks ReadOgg or ReadWav by the leading bytes; each fills a Facts and returns null on
 * success or a fixed text saying what is wrong. The limits on channels and rate are then applied
 * to both formats in one place, and a failure at either stage ends in a silent clip. Load takes
 * the route through Audio::LoadClip, which calls FromBytes for names not yet cached.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"

namespace engine {

namespace {
// Little-endian on any host. The caller must have checked that four bytes exist at this offset.
// Going through unsigned char keeps bytes from 0x80 up from sign-extending over the higher ones.
uint32_t U32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
uint64_t U64(const std::string& b, size_t at) { return U32(b, at) | static_cast<uint64_t>(U32(b, at + 4)) << 32; }

// bits stays 0 for Ogg, and frames left at 0 makes the clip count as silent.
struct Facts {
    int channels = 0, rate = 0, bits = 0;
    int64_t frames = 0;
};

// An Ogg stream is a chain of pages ("OggS", flags, the sample position reached at the page's end,
// serial, sequence, checksum, a table of segment sizes, the segments). The first page holds the
// Vorbis identification header (channels, rate); the last page's position is the number of
// sample frames, exact to the sample, so the length is known without decoding anything.
const char* ReadOgg(const std::string& bytes, Facts& facts) {
    size_t at = 0;
    bool first = true;
    int64_t position = -1;
    while (at < bytes.size()) {
        // The size test comes first: 27 bytes is the fixed part of a page header, and the reads up
        // to at + 26 rely on it.
        if (bytes.size() - at < 27 || bytes.compare(at, 4, "OggS") != 0) return "broken Ogg page";
        size_t segments = static_cast<unsigned char>(bytes[at + 26]);
        if (bytes.size() - at - 27 < segments) return "Ogg page runs past the end of the file";
        // The segment table has one length byte per segment. With two segments of 255 and 40
        // bytes, body is at + 29, size is 295 and the next page starts at + 324.
        size_t body = at + 27 + segments, size = 0;
        for (size_t i = 0; i < segments; ++i) size += static_cast<unsigned char>(bytes[at + 27 + i]);
        if (bytes.size() - body < size) return "Ogg page runs past the end of the file";
        if (first) {
            // The 30-byte minimum also covers the channel and rate reads below, which reach body +
            // 15.
            if (size < 30 || bytes[body] != 1 || bytes.compare(body + 1, 6, "vorbis") != 0) return "not Ogg Vorbis";
            facts.channels = static_cast<unsigned char>(bytes[body + 11]);
            facts.rate = static_cast<int>(U32(bytes, body + 12));
            first = false;
        }
        auto granule = static_cast<int64_t>(U64(bytes, at + 6));
        if (granule >= 0) position = granule;  // -1: no packet ends on this page
        at = body + size;
    }
    // A stream in which no page gave a position ends with 0 frames: a silent clip, but no error.
    facts.frames = std::max<int64_t>(position, 0);
    return nullptr;
}

// Walks the chunks in whatever order they come, skipping unknown ones. The format is judged only
// after the loop, because the data chunk may be met before the format chunk.
const char* ReadWav(const std::string& bytes, Facts& facts) {
    int format = 0;
    bool haveFormat = false;
    size_t dataSize = 0;
    bool haveData = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::string id = bytes.substr(at, 4);
        size_t size = U32(bytes, at + 4);
        size_t body = at + 8;
        // body cannot exceed the file size here, so the subtraction does not wrap; body + size
        // might on a 32-bit size_t.
        if (size > bytes.size() - body) {
            if (id != "data") return "chunk runs past the end of the file";
            size = bytes.size() - body;  // a cut-off recording: keep what is there
        }
        if (id == "fmt ") {
            if (size < 16) return "format chunk too short";
            format = U16(bytes, body);
            facts.channels = U16(bytes, body + 2);
            facts.rate = static_cast<int>(U32(bytes, body + 4));
            facts.bits = U16(bytes, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            dataSize = size;
            haveData = true;
        }
        // Chunks are padded to an even length: one of 5 bytes with its body at 20 is followed by
        // the next at 26.
        at = body + size + (size & 1);
    }
    if (!haveFormat) return "no format chunk";
    if (!haveData) return "no data chunk";
    if (format != 1) return "not PCM";
    if (facts.bits != 8 && facts.bits != 16) return "unsupported sample size";
    // Also keeps a channel count of 0 out of the division; FromBytes rejects other counts. 16-bit
    // stereo takes 4 bytes a frame, so 1002 data bytes give 250 frames and the odd 2 are dropped.
    if (facts.channels >= 1 && facts.channels <= 2)
        facts.frames = static_cast<int64_t>(dataSize / (static_cast<size_t>(facts.channels) * (facts.bits / 8)));
    return nullptr;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name, std::string bytes, std::string* error) {
    Facts facts;
    const char* why = nullptr;
    if (bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0)
        why = ReadOgg(bytes, facts);
    else if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0)
        why = ReadWav(bytes, facts);
    else
        why = "neither Ogg Vorbis nor RIFF/WAVE";
    // Runs only when the parser found no fault, so the first reason is the one reported.
    if (!why && (facts.channels < 1 || facts.channels > 2)) why = "unsupported channel count";
    if (!why && (facts.rate < 1000 || facts.rate > 192000)) why = "unsupported sample rate";
    if (why) {
        if (error) *error = why;
        return Silent(name);
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->bytes_ = std::move(bytes);
    clip->sampleRate_ = facts.rate;
    clip->channels_ = facts.channels;
    clip->bits_ = facts.bits;
    clip->frames_ = facts.frames;
    return clip;
}

AudioClipRef AudioClip::Load(const std::string& name) {
    // Without an engine there is no cache to ask, so each call makes a new silent clip.
    if (!Engine::HasCurrent()) return Silent(name);
    return Engine::Current().GetSystem<Audio>().LoadClip(name);
}

}  // namespace engine
