/*
 * Keeps pictures as 32-bit ARGB pixels on the CPU side and derives from them what drawing asks
 * for: renderer uploads, stretched and recoloured copies, and facts about alpha. A picture whose
 * PNG header could be read starts with only its size; Pixels() decodes it on the first call that
 * needs pixels, and callers take a null from it as failure. Uploads, stretched copies and alpha
 * results are remembered per texture and not refreshed, so they hold only while the pixels stay
 * unchanged. The caches have no locks, so all of this belongs on one thread.
 */
#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/core/Log.h"
#include "platform/render/RenderBackend.h"

namespace engine {

Texture::Texture() {
    static uint64_t made = 0;  // the one thread draws
    // Ids start at 1, so 0 is no texture's id.
    id_ = ++made;
}

namespace {
std::map<std::string, std::shared_ptr<Texture>>& Cache() {
    // Holds strong references: a loaded picture stays in memory until ClearCache, even when
    // nothing else uses it.
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    return cache;
}
}  // namespace

Texture::~Texture() {
    ReleaseUpload();
    if (surface_) SDL_FreeSurface(surface_);
}

void Texture::ReleaseUpload() {
    // A renderer frees its textures itself when it goes; only free ours while it lives.
    bool alive = RenderBackend::Alive(uploadedFor_);
    // The slots are cleared even when the renderer is gone and has freed its textures; otherwise
    // Upload would take a dangling pointer for a ready copy.
    for (SDL_Texture*& t : uploaded_) {
        if (t && alive) SDL_DestroyTexture(t);
        t = nullptr;
    }
    uploadedFor_ = 0;
}

// The surface is consumed on every path, failed conversion included, so the caller must not free
// it afterwards.
std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
    if (!surface) return nullptr;
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (!rgba) {
            Log::Error("cannot convert image " + name + ": " + SDL_GetError());
            return nullptr;
        }
    }
    // The constructor is private, so std::make_shared could not call it.
    auto t = std::shared_ptr<Texture>(new Texture());
    t->surface_ = rgba;
    t->width_ = rgba->w;
    t->height_ = rgba->h;
    t->name_ = std::move(name);
    return t;
}

namespace {
// Width and height from a PNG file's header, without decoding it; false for anything else.
bool PngSize(const std::string& path, int& w, int& h) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // Enough for the 8-byte signature, the chunk length, the IHDR tag at byte 12, the width at 16
    // and the height at 20.
    unsigned char head[24];
    bool ok = std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fclose(f);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!ok || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    // PNG stores numbers with the high byte first: 0, 0, 1, 0x40 reads as 320. A top byte of 0x80
    // or more comes out negative and fails the check below.
    auto big = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    w = big(16);
    h = big(20);
    // A picture larger than this is not put off: Load then decodes it at once.
    return w > 0 && h > 0 && w <= 16384 && h <= 16384;
}
}  // namespace

SDL_Surface* Texture::Pixels() const {
    if (surface_ || pending_.empty()) return surface_;
    std::string path;
    // Emptying pending_ before decoding means a broken file is reported once; later calls return
    // null quietly instead of reading the disk at each draw.
    path.swap(pending_);  // one try
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        Log::Error("cannot load image " + path + ": " + IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (rgba != s) SDL_FreeSurface(s);
    // The header's size has already been given out and is what the bounds checks use, so a smaller
    // surface here would let them read past its rows.
    if (!rgba || rgba->w != width_ || rgba->h != height_) {
        Log::Error("cannot load image " + path + ": it is not the picture its header announced");
        if (rgba) SDL_FreeSurface(rgba);
        return nullptr;
    }
    surface_ = rgba;
    return surface_;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    auto& cache = Cache();
    // The key is the path as written: two spellings of the same file give two textures.
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    // A PNG is decoded when its pixels are first needed: a level knows many pictures (every
    // background style) and shows few of them.
    int w = 0, h = 0;
    if (PngSize(path, w, h)) {
        auto t = std::shared_ptr<Texture>(new Texture());
        t->width_ = w;
        t->height_ = h;
        t->name_ = path;
        t->pending_ = path;
        // Cached before any pixel is decoded, so a file with a good header and damaged data still
        // gives a non-null texture, and the error appears at first use.
        cache[path] = t;
        return t;
    }
    // Reached by other formats and by missing files alike. A failure is not cached, so the next
    // Load of that path tries again.
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        Log::Error("cannot load image " + path + ": " + IMG_GetError());
        return nullptr;
    }
    auto t = FromSurface(s, path);
    if (t) cache[path] = t;
    return t;
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, Color c) {
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a)));
    return FromSurface(s, "solid");
}

void Texture::ClearCache() { Cache().clear(); }

uint32_t Texture::Pixel(int x, int y) const {
    if (!Pixels() || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Pitch counts bytes, so the row offset is added to a byte pointer before the cast to pixels.
    Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(Pixels()->pixels) +
                                               static_cast<size_t>(y) * Pixels()->pitch)[x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(p, Pixels()->format, &r, &g, &b, &a);
    return static_cast<uint32_t>(r) << 24 | static_cast<uint32_t>(g) << 16 | static_cast<uint32_t>(b) << 8 | a;
}

std::shared_ptr<Texture> Texture::Recoloured(int x, int y, int w, int h,
                                             const std::vector<std::pair<uint32_t, uint32_t>>& replacements,
                                             std::string name) const {
    if (!Pixels() || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) return nullptr;
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, Pixels()->format->format);
    if (!copy) return nullptr;
    // Colours are converted to the surface's layout once, so the loop compares whole pixels:
    // opaque red 0xFF0000FF becomes 0xFFFF0000 in ARGB.
    auto native = [&](uint32_t rgba) {
        return SDL_MapRGBA(copy->format, static_cast<Uint8>(rgba >> 24), static_cast<Uint8>(rgba >> 16),
                           static_cast<Uint8>(rgba >> 8), static_cast<Uint8>(rgba));
    };
    std::vector<std::pair<Uint32, Uint32>> swaps;
    for (const auto& [from, to] : replacements) swaps.emplace_back(native(from), native(to));
    for (int row = 0; row < h; ++row) {
        const Uint32* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(Pixels()->pixels) +
                                                           static_cast<size_t>(y + row) * Pixels()->pitch) + x;
        Uint32* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(copy->pixels) + static_cast<size_t>(row) * copy->pitch);
        for (int col = 0; col < w; ++col) {
            out[col] = in[col];
            // The test reads the source pixel, not the output, so replacements do not chain: A to
            // B together with B to A swaps the two. For a colour listed twice, the first entry
            // wins.
            for (const auto& [from, to] : swaps)
                if (in[col] == from) {
                    out[col] = to;
                    break;
                }
        }
    }
    return FromSurface(copy, std::move(name));
}

std::shared_ptr<Texture> Texture::Scaled(int x, int y, int w, int h, int toWidth, int toHeight) {
    if (!Pixels() || w <= 0 || h <= 0 || toWidth <= 0 || toHeight <= 0) return nullptr;
    ScaledKey key{x, y, w, h, toWidth, toHeight};
    // Searched from the back, where the most recently made copies are.
    for (size_t i = scaled_.size(); i-- > 0;)
        if (scaled_[i].first == key) return scaled_[i].second;
    // Sizes change with the window; old ones are dropped once there are many.
    constexpr size_t kMaxScaled = 256;
    auto asked = std::find(askedOnce_.begin(), askedOnce_.end(), key);
    if (asked == askedOnce_.end()) {
        // Drops the oldest 128 in one go; a size dropped here counts as never asked for.
        if (askedOnce_.size() >= kMaxScaled) askedOnce_.erase(askedOnce_.begin(), askedOnce_.begin() + kMaxScaled / 2);
        askedOnce_.push_back(key);
        return nullptr;
    }
    // Forgotten once acted on, so if the copy fails or is later dropped, that size again needs two
    // requests.
    askedOnce_.erase(asked);
    if (scaled_.size() >= kMaxScaled) scaled_.erase(scaled_.begin(), scaled_.begin() + kMaxScaled / 2);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, toWidth, toHeight, 32, Pixels()->format->format);
    if (!out) return nullptr;
    SDL_BlendMode mode;
    SDL_GetSurfaceBlendMode(Pixels(), &mode);
    // Blending onto the clear new surface would darken translucent pixels: a channel of 200 at
    // alpha 128 would land near 100. The mode is put back below because the surface is shared.
    SDL_SetSurfaceBlendMode(Pixels(), SDL_BLENDMODE_NONE);  // a plain stretched copy
    SDL_Rect from{x, y, w, h}, to{0, 0, toWidth, toHeight};
    int rc = SDL_BlitScaled(Pixels(), &from, out, &to);
    SDL_SetSurfaceBlendMode(Pixels(), mode);
    if (rc != 0) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    auto t = FromSurface(out, name_ + " scaled");
    if (t) scaled_.push_back({key, t});
    return t;
}

uint8_t Texture::AlphaOf(int x, int y, int w, int h) {
    if (!Pixels() || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) return 0;
    // Packs the rectangle into four 16-bit fields, so x 1, y 2, w 3, h 4 gives 0x0004000300020001.
    // Keys are distinct while each value is below 65536.
    uint64_t key = static_cast<uint64_t>(x & 0xFFFF) | static_cast<uint64_t>(y & 0xFFFF) << 16 |
                   static_cast<uint64_t>(w & 0xFFFF) << 32 | static_cast<uint64_t>(h & 0xFFFF) << 48;
    auto it = alpha_.find(key);
    if (it != alpha_.end()) return it->second;
    // Starts by assuming both and takes away: a clear pixel rules out only opaque, a partly
    // transparent one rules out both and ends the scan.
    uint8_t kind = kAllOpaque | kAllHard;
    if (SDL_MUSTLOCK(Pixels())) SDL_LockSurface(Pixels());
    const Uint32 amask = Pixels()->format->Amask;
    for (int row = y; row < y + h && kind & kAllHard; ++row) {
        const Uint32* line = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(Pixels()->pixels) +
                                                             static_cast<size_t>(row) * Pixels()->pitch);
        for (int col = x; col < x + w; ++col) {
            Uint32 a = line[col] & amask;
            if (a == amask) continue;
            kind &= static_cast<uint8_t>(~kAllOpaque);
            if (a != 0) {
                kind = 0;
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(Pixels())) SDL_UnlockSurface(Pixels());
    alpha_.emplace(key, kind);
    return kind;
}

namespace {
// A copy of a 32-bit surface with its columns and/or rows in reverse order.
SDL_Surface* Mirrored(SDL_Surface* s, bool mirrorX, bool mirrorY) {
    SDL_Surface* m = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, s->format->format);
    if (!m) return nullptr;
    for (int y = 0; y < s->h; ++y) {
        const Uint32* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                             static_cast<size_t>(mirrorY ? s->h - 1 - y : y) * s->pitch);
        Uint32* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(m->pixels) + static_cast<size_t>(y) * m->pitch);
        // In a row 4 wide, mirrored column 0 reads source column 3.
        for (int x = 0; x < s->w; ++x) to[x] = from[mirrorX ? s->w - 1 - x : x];
    }
    return m;
}
}  // namespace

SDL_Texture* Texture::Upload(SDL_Renderer* renderer, unsigned serial, unsigned variant) {
    if (!Pixels() || !renderer || variant >= kVariantCount) return nullptr;
    // Compared by serial, since a new renderer may sit at the address of a destroyed one.
    if (uploadedFor_ != serial) {
        ReleaseUpload();
        uploadedFor_ = serial;
    }
    // A reference into the slot picked by the variant's bits (kMirrorX with kUnblended is 5), so
    // the assignment below also stores the copy. The texture keeps ownership; callers must not
    // destroy it.
    SDL_Texture*& t = uploaded_[variant];
    if (t) return t;
    bool mirrorX = variant & kMirrorX, mirrorY = variant & kMirrorY;
    SDL_Surface* pixels = Pixels();
    if (mirrorX || mirrorY) pixels = Mirrored(Pixels(), mirrorX, mirrorY);
    if (pixels) t = SDL_CreateTextureFromSurface(renderer, pixels);
    // Only the temporary mirrored surface is freed; SDL has copied its pixels into the texture by
    // now.
    if (pixels && pixels != Pixels()) SDL_FreeSurface(pixels);
    // The slot stays null after a failure, so the next draw tries, and logs, again.
    if (!t) {
        Log::Error("cannot upload texture " + name_ + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, (variant & kUnblended) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return t;
}

}  // namespace engine
