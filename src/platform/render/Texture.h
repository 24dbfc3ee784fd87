#pragma once
// Pixels loaded from a PNG (or made in code), kept on the CPU side and uploaded to a renderer
// the first time they are drawn, so sprites can be loaded before any window exists.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

// A colour channel (0..1, clamped) as the 0..255 byte textures and the renderer work in.
inline uint8_t ColorByte(float v) { return static_cast<uint8_t>(mathf::Clamp01(v) * 255.0f + 0.5f); }

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Loads a PNG; the same path gives the same texture. Null (and an error line naming the
    // file) when it cannot be read.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // Takes ownership of the surface (converted to 32-bit ARGB, the renderers' own layout). Null for a null surface.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name = "");
    // A plain w x h block of one colour (placeholders, tests, UI panels without art).
    static std::shared_ptr<Texture> Solid(int width, int height, Color color);
    static void ClearCache();  // forgets the loaded files (textures in use stay alive)

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    // Tells textures apart for as long as the program runs (an address may be reused).
    uint64_t id() const { return id_; }
    SDL_Surface* surface() const { return Pixels(); }

    // Copies a software renderer draws fastest: mirrored pixels (a plain copy instead of a
    // rotation pass) and an unblended one for rectangles without transparent pixels.
    enum Variant : unsigned { kPlain = 0, kMirrorX = 1, kMirrorY = 2, kUnblended = 4, kVariantCount = 8 };

    // The renderer's copy, made on first use (internal to the renderer).
    SDL_Texture* Upload(SDL_Renderer* renderer, unsigned rendererSerial, unsigned variant = kPlain);
    // Whether every pixel of the rectangle is fully opaque; worked out once per rectangle.
    bool Opaque(int x, int y, int w, int h) { return AlphaOf(x, y, w, h) & kAllOpaque; }
    // Whether every pixel of the rectangle is fully opaque or fully clear (hard-edged pixel art).
    bool HardEdged(int x, int y, int w, int h) { return AlphaOf(x, y, w, h) & kAllHard; }
    // One pixel as 0xRRGGBBAA; 0 outside the picture.
    uint32_t Pixel(int x, int y) const;
    // A copy of the rectangle x, y, w, h (inside the picture) with every pixel of a listed colour
    // (0xRRGGBBAA, exact match) replaced by its partner; null for a rectangle outside.
    std::shared_ptr<Texture> Recoloured(int x, int y, int w, int h,
                                        const std::vector<std::pair<uint32_t, uint32_t>>& replacements,
                                        std::string name) const;
    // The rectangle stretched to w x h pixels the way the software renderer stretches it (nearest
    // pixel), kept for the next frames. Made from the second request on (a size that changes every
    // frame, a shrinking particle say, is not worth a copy); null until then or when it cannot be made.
    std::shared_ptr<Texture> Scaled(int x, int y, int w, int h, int toWidth, int toHeight);

private:
    Texture();
    void ReleaseUpload();
    enum : uint8_t { kAllOpaque = 1, kAllHard = 2 };
    uint8_t AlphaOf(int x, int y, int w, int h);
    SDL_Surface* Pixels() const;  // decodes a picture loaded from a file on first use
    mutable SDL_Surface* surface_ = nullptr;
    mutable std::string pending_;  // the file still to decode
    std::array<SDL_Texture*, kVariantCount> uploaded_{};
    unsigned uploadedFor_ = 0;
    std::unordered_map<uint64_t, uint8_t> alpha_;  // per rectangle: kAllOpaque, kAllHard
    struct ScaledKey {
        int x, y, w, h, toWidth, toHeight;
        bool operator==(const ScaledKey&) const = default;
    };
    std::vector<std::pair<ScaledKey, std::shared_ptr<Texture>>> scaled_;  // most recent last
    std::vector<ScaledKey> askedOnce_;
    int width_ = 0, height_ = 0;
    std::string name_;
    uint64_t id_ = 0;
};

}  // namespace engine
