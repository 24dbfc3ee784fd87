#pragma once
// WAV bytes for audio tests: 16-bit mono PCM, a square wave of the given amplitude (0: silence).
#include <cstdint>
#include <string>

inline std::string MonoWav16(int frames, int rate = 22050, int16_t amplitude = 0) {
    std::string s;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
        s += static_cast<char>(v & 0xff);
        s += static_cast<char>(v >> 8);
    };
    s += "RIFF";
    u32(36 + static_cast<uint32_t>(frames) * 2);
    s += "WAVEfmt ";
    u32(16);                                 // format chunk size
    u16(1);                                  // PCM
    u16(1);                                  // mono
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);    // bytes per second
    u16(2);                                  // bytes per frame
    u16(16);                                 // bits per sample
    s += "data";
    u32(static_cast<uint32_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) u16(static_cast<uint16_t>((i / 25) % 2 ? amplitude : -amplitude));
    return s;
}
