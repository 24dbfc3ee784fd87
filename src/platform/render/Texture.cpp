#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <map>

#include "platform/core/Log.h"
#include "platform/render/RenderBackend.h"

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<Texture>>& Cache() {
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
    if (uploaded_ && RenderBackend::Alive(uploadedFor_)) SDL_DestroyTexture(uploaded_);
    uploaded_ = nullptr;
    uploadedFor_ = 0;
}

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
    auto t = std::shared_ptr<Texture>(new Texture());
    t->surface_ = rgba;
    t->width_ = rgba->w;
    t->height_ = rgba->h;
    t->name_ = std::move(name);
    return t;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    auto& cache = Cache();
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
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
    auto to8 = [](float v) { return static_cast<Uint8>(mathf::Clamp01(v) * 255.0f + 0.5f); };
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, to8(c.r), to8(c.g), to8(c.b), to8(c.a)));
    return FromSurface(s, "solid");
}

void Texture::ClearCache() { Cache().clear(); }

void Texture::MarkDirty() { dirty_ = true; }

SDL_Texture* Texture::Upload(SDL_Renderer* renderer, unsigned serial) {
    if (!surface_ || !renderer) return nullptr;
    if (uploaded_ && uploadedFor_ == serial && !dirty_) return uploaded_;
    ReleaseUpload();
    dirty_ = false;
    uploaded_ = SDL_CreateTextureFromSurface(renderer, surface_);
    if (!uploaded_) {
        Log::Error("cannot upload texture " + name_ + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(uploaded_, SDL_BLENDMODE_BLEND);
    uploadedFor_ = serial;
    return uploaded_;
}

}  // namespace engine
