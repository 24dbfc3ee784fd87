#pragma once
// Internal to the renderer and the UI: everything a frame's picture depends on, as a row of words.
// Two frames with equal keys come out the same pixel for pixel, so while the key holds the
// renderer keeps the last frame on its target instead of drawing it again (a paused level, a
// dialog left open, the closed intro curtains).
//
//   key.Add(sprite); key.Add(position.x); ...    then compare with the last frame's key
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace engine {

class FrameKey {
public:
    void Clear() { words_.clear(); }
    void Add(uint64_t v) { words_.push_back(v); }
    void Add(const void* p) { Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
    void Add(int v) { Add(static_cast<uint64_t>(static_cast<uint32_t>(v))); }
    void Add(unsigned v) { Add(static_cast<uint64_t>(v)); }
    void Add(bool v) { Add(static_cast<uint64_t>(v)); }
    void Add(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Add(static_cast<uint64_t>(bits) | uint64_t{1} << 32);  // apart from an int of the same bits
    }
    void Add(Vector2 v) { Add(v.x), Add(v.y); }
    void Add(const Color& c) { Add(c.r), Add(c.g), Add(c.b), Add(c.a); }
    void Add(const Rect& r) { Add(r.x), Add(r.y), Add(r.width), Add(r.height); }
    void Add(const PixelRect& r) { Add(r.x), Add(r.y), Add(r.w), Add(r.h); }
    // The picture by its texture's identity (never reused, unlike its address).
    void Add(const Sprite& s) {
        Add(s.texture ? s.texture->id() : uint64_t{0});
        Add(s.rect), Add(s.pivot), Add(s.pixelsPerUnit);
    }
    void Add(const std::string& s) {
        Add(static_cast<uint64_t>(s.size()));
        for (size_t i = 0; i < s.size(); i += 8) {
            uint64_t w = 0;
            std::memcpy(&w, s.data() + i, s.size() - i < 8 ? s.size() - i : 8);
            Add(w);
        }
    }
    // A long run of words (a tile layer's grid) by a 64-bit digest.
    void AddDigest(const uint32_t* data, size_t n) {
        uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
        for (size_t i = 0; i < n; ++i) h = (h ^ data[i]) * 0x100000001B3ull + (h >> 29);
        Add(h);
    }

    bool operator==(const FrameKey& o) const { return words_ == o.words_; }
    void swap(FrameKey& o) { words_.swap(o.words_); }

private:
    std::vector<uint64_t> words_;
};

}  // namespace engine
