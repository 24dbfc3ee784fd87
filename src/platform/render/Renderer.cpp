#include "platform/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/BackdropCache.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameKey.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"
#include "platform/render/SoftwareStretch.h"
#include "platform/render/SoftwareTarget.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tilemap.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDraw.h"
#include "platform/ui/UIGraphic.h"

namespace engine {

namespace {

// World -> view pixels (top-left origin) for one camera.
struct View {
    float cx = 0, cy = 0, ppu = 32;
    float alpha = 0;  // blend of the drawn poses between the last fixed step's start and end
    int w = 0, h = 0;
    Rect world;
    float X(float wx) const { return (wx - cx) * ppu + w * 0.5f; }
    float Y(float wy) const { return h * 0.5f - (wy - cy) * ppu; }
};

struct Item {
    int order;
    uint64_t serial;
    SpriteRenderer* sprite = nullptr;  // one of the three
    TilemapLayer* tiles = nullptr;
    ParticleSystem* particles = nullptr;
};

class WorldPass {
public:
    // `target` (may be null) is the surface the software renderer draws into, `view` the game
    // view inside it.
    WorldPass(SDL_Renderer* r, unsigned serial, const View& v, RenderStats& stats, bool software, SDL_Surface* target,
              const PixelRect& view, int targetW, int targetH, BackdropCache& backdrop, bool untouched)
        : r_(r), serial_(serial), v_(v), stats_(stats), view_(view), targetW_(targetW), targetH_(targetH),
          backdrop_(backdrop) {
        software_ = software;
        if (software_) direct_ = SoftwareTarget(r, target, view);
        backdrop_.Begin(direct_, untouched);
    }

    void DrawSprite(const Sprite& sprite, Vector2 pos, Vector2 scale, float rotation, bool flipX, bool flipY,
                    Color color) {
        bool fx = flipX != (scale.x < 0), fy = flipY != (scale.y < 0);
        float w = sprite.rect.w / sprite.pixelsPerUnit * std::fabs(scale.x) * v_.ppu;
        float h = sprite.rect.h / sprite.pixelsPerUnit * std::fabs(scale.y) * v_.ppu;
        if (w <= 0 || h <= 0) return;
        float px = fx ? 1 - sprite.pivot.x : sprite.pivot.x, py = fy ? 1 - sprite.pivot.y : sprite.pivot.y;
        SDL_FRect dst{v_.X(pos.x) - px * w, v_.Y(pos.y) - (1 - py) * h, w, h};
        SDL_Rect src{sprite.rect.x, sprite.rect.y, sprite.rect.w, sprite.rect.h};
        Uint8 red = ColorByte(color.r), green = ColorByte(color.g), blue = ColorByte(color.b),
              alpha = ColorByte(color.a);
        int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
        // The software renderer sizes a copy by whole pixels; at the source's own size a mirrored
        // copy of the texture gives the same pixels as its flip pass, much faster.
        bool unscaled = static_cast<int>(w) == src.w && static_cast<int>(h) == src.h;
        unsigned variant = Texture::kPlain;
        Texture* texture = sprite.texture.get();
        std::shared_ptr<Texture> stretched;
        if (software_ && unscaled && rotation == 0) {
            variant = Variant(*texture, src, flip, alpha == 255);
            flip = 0;
        } else if (software_ && rotation == 0) {
            int W = static_cast<int>(w), H = static_cast<int>(h);
            float x = view_.x + dst.x, y = view_.y + dst.y;  // target pixels, before the renderer truncates them
            bool opaque = alpha == 255 && texture->Opaque(src.x, src.y, src.w, src.h);
            bool hard = alpha == 255 && texture->HardEdged(src.x, src.y, src.w, src.h);
            bool modulated = alpha != 255 || red != 255 || green != 255 || blue != 255;
            if (StretchedCopyMatches(x, y, W, H, hard, modulated, view_, targetW_, targetH_)) {
                // Small pictures are stretched once and the copy kept (mirrored when drawn); large ones
                // are stretched while drawn, straight into the target, rather than kept.
                bool keep = flip || W * H <= kKeptStretch;
                if (keep) stretched = texture->Scaled(src.x, src.y, src.w, src.h, W, H);
                if (!stretched && !flip && direct_.ok() && texture->surface()) {
                    int dx = static_cast<int>(dst.x), dy = static_cast<int>(dst.y);
                    if (leading_ && backdrop_.Offer(direct_, {sprite.texture, {src.x, src.y, src.w, src.h}, dx, dy, W, H,
                                                              red, green, blue, alpha, opaque})) {
                        pendingFill_ = false;  // the backdrop covers the whole view
                        stats_.drawCalls++;
                        return;
                    }
                    EndBackdrop();
                    bool coversView = pendingFill_ && opaque && !modulated && dx <= 0 && dy <= 0 &&
                                      dx + W >= view_.w && dy + H >= view_.h;
                    if (!coversView) FillIfPending();
                    if (direct_.DrawStretched(*texture->surface(), {src.x, src.y, src.w, src.h}, dx, dy, W, H, red,
                                              green, blue, alpha, opaque)) {
                        if (coversView) pendingFill_ = false;
                        stats_.drawCalls++;
                        return;
                    }
                }
                if (!keep) stretched = texture->Scaled(src.x, src.y, src.w, src.h, W, H);  // the target took none
                if (stretched) {
                    texture = stretched.get();
                    src = {0, 0, W, H};
                    dst.w = static_cast<float>(W);
                    dst.h = static_cast<float>(H);
                    if (opaque) variant = Texture::kUnblended;
                    if (flip & SDL_FLIP_HORIZONTAL) variant |= Texture::kMirrorX;
                    if (flip & SDL_FLIP_VERTICAL) variant |= Texture::kMirrorY;
                    flip = 0;
                }
            }
        }
        if (direct_.ok() && rotation == 0 && flip == 0 && static_cast<int>(dst.w) == src.w &&
            static_cast<int>(dst.h) == src.h && texture->surface()) {
            int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);  // the renderer truncates likewise
            // An opaque picture over the whole view (a backdrop) makes the background fill needless.
            bool coversView = pendingFill_ && (variant & Texture::kUnblended) && red == 255 && green == 255 &&
                              blue == 255 && x <= 0 && y <= 0 && x + src.w >= view_.w && y + src.h >= view_.h;
            EndBackdrop();
            if (!coversView) FillIfPending();
            if (direct_.Draw(*texture->surface(), {src.x, src.y, src.w, src.h}, x, y, variant & Texture::kMirrorX,
                             variant & Texture::kMirrorY, red, green, blue, alpha, variant & Texture::kUnblended)) {
                if (coversView) pendingFill_ = false;
                stats_.drawCalls++;
                return;
            }
        }
        FillIfPending();
        SDL_Texture* t = texture->Upload(r_, serial_, variant);
        if (!t) return;
        SDL_SetTextureColorMod(t, red, green, blue);
        SDL_SetTextureAlphaMod(t, alpha);
        if (rotation == 0 && flip == 0) {
            SDL_RenderCopyF(r_, t, &src, &dst);
            direct_.MarkDrawn(dst.x, dst.y, dst.w, dst.h);
        } else {
            SDL_FPoint center{px * w, (1 - py) * h};
            SDL_RenderCopyExF(r_, t, &src, &dst, -rotation, &center, static_cast<SDL_RendererFlip>(flip));
            // Turned about `center`: no corner gets further from it than the farthest one was.
            float reach = std::max({std::hypot(center.x, center.y), std::hypot(dst.w - center.x, dst.h - center.y),
                                    std::hypot(dst.w - center.x, center.y), std::hypot(center.x, dst.h - center.y)});
            direct_.MarkDrawn(dst.x + center.x - reach - 1, dst.y + center.y - reach - 1, 2 * reach + 2, 2 * reach + 2);
        }
        stats_.drawCalls++;
    }

    void Draw(SpriteRenderer& s) {
        if (!s.sprite.valid() || s.color.a <= 0) return;
        Vector2 drawn = s.transform().DrawnPosition(v_.alpha).xy();
        Rect bounds = s.Bounds();
        Vector2 shift = drawn - s.transform().position().xy();
        bounds.x += shift.x;
        bounds.y += shift.y;
        if (!bounds.Overlaps(v_.world)) return;
        Vector3 sc = s.transform().lossyScale();
        DrawSprite(s.sprite, drawn, {sc.x, sc.y}, s.transform().rotation(), s.flipX, s.flipY, s.color);
        stats_.sprites++;
    }

    void Draw(ParticleSystem& ps) {
        if (!ps.sprite.valid()) return;
        Vector2 size = ps.sprite.size();
        for (auto& p : ps.particles()) {
            float t = p.age / p.lifetime;
            float k = ps.burst.sizeStart + (ps.burst.sizeEnd - ps.burst.sizeStart) * t;
            Rect b{p.position.x - size.x * k, p.position.y - size.y * k, 2 * size.x * k, 2 * size.y * k};
            if (!b.Overlaps(v_.world)) continue;
            Color c = ps.color;
            if (ps.burst.fade) c.a *= 1 - t;
            DrawSprite(ps.sprite, p.position, {k, k}, p.rotation, false, false, c);
            stats_.particles++;
        }
    }

    // Each tile of `layer` in view, row by row from the top, left to right: fn(raw gid, tileset
    // index, tileset texture, src, dst), src in the tileset, dst in view pixels.
    template <class Fn> void EachTileInView(TilemapLayer& layer, Fn fn) {
        if (!layer.visible || layer.width <= 0 || layer.height <= 0 || layer.color.a <= 0) return;
        if (layer.gids.size() < static_cast<size_t>(layer.width) * layer.height) return;
        float cs = layer.cellSize > 0 ? layer.cellSize : 1;
        Vector3 o = layer.transform().position();
        // Tall tiles hang above their cell: look a few rows further down than the view.
        int extraRows = 0;
        sources_.assign(layer.tilesets.size(), nullptr);
        for (size_t i = 0; i < layer.tilesets.size(); ++i) {
            extraRows = std::max(extraRows, layer.tilesets[i].tileHeight / 32);
            auto& ts = layer.tilesets[i];
            if (!ts.imagePath.empty()) sources_[i] = Texture::Load(ts.imagePath).get();
        }
        int c0 = std::max(0, static_cast<int>(std::floor((v_.world.xMin() - o.x) / cs)));
        int c1 = std::min(layer.width - 1, static_cast<int>(std::floor((v_.world.xMax() - o.x) / cs)));
        int r0 = std::max(0, static_cast<int>(std::floor((o.y - v_.world.yMax()) / cs)));
        int r1 = std::min(layer.height - 1, static_cast<int>(std::floor((o.y - v_.world.yMin()) / cs)) + extraRows);
        if (c0 > c1 || r0 > r1) return;
        auto edgeX = [&](int c) { return static_cast<int>(std::lround(v_.X(o.x + c * cs))); };
        auto edgeY = [&](int r) { return static_cast<int>(std::lround(v_.Y(o.y - r * cs))); };
        const TilesetInfo* lastSet = nullptr;
        size_t lastIndex = 0;
        for (int row = r0; row <= r1; ++row) {
            int yTop = edgeY(row), yBottom = edgeY(row + 1);
            const uint32_t* line = &layer.gids[static_cast<size_t>(row) * layer.width];
            for (int col = c0; col <= c1; ++col) {
                uint32_t raw = line[col];
                uint32_t gid = raw & TilemapLayer::kGidMask;
                if (gid == 0) continue;
                if (!lastSet || static_cast<int>(gid) < lastSet->firstGid ||
                    (lastIndex + 1 < layer.tilesets.size() &&
                     static_cast<int>(gid) >= layer.tilesets[lastIndex + 1].firstGid)) {
                    lastSet = layer.TilesetFor(gid);
                    if (!lastSet) continue;
                    lastIndex = static_cast<size_t>(lastSet - layer.tilesets.data());
                }
                Texture* source = sources_[lastIndex];
                if (!source) continue;
                const TilesetInfo& ts = *lastSet;
                int index = static_cast<int>(gid) - ts.firstGid;
                int cols = ts.columns > 0 ? ts.columns : 1;
                if (ts.tileCount > 0 && index >= ts.tileCount) continue;
                SDL_Rect src{ts.margin + (index % cols) * (ts.tileWidth + ts.spacing),
                             ts.margin + (index / cols) * (ts.tileHeight + ts.spacing), ts.tileWidth, ts.tileHeight};
                int xLeft = edgeX(col);
                SDL_Rect dst{xLeft, yTop, edgeX(col + 1) - xLeft, yBottom - yTop};
                if (ts.tileWidth != 32 || ts.tileHeight != 32) {  // larger tiles: anchored bottom-left
                    dst.w = static_cast<int>(std::lround(ts.tileWidth / 32.0f * cs * v_.ppu));
                    int hPx = static_cast<int>(std::lround(ts.tileHeight / 32.0f * cs * v_.ppu));
                    dst.y = yBottom - hPx;
                    dst.h = hPx;
                }
                fn(raw, lastIndex, *source, src, dst);
            }
        }
    }

    void Draw(TilemapLayer& layer) {
        textures_.assign(layer.tilesets.size() * Texture::kVariantCount, nullptr);
        const Uint8 tintR = ColorByte(layer.color.r), tintG = ColorByte(layer.color.g),
                    tintB = ColorByte(layer.color.b), tintA = ColorByte(layer.color.a);
        // The variants of each tileset's texture, uploaded and tinted on first use in this layer.
        auto textureFor = [&](size_t set, unsigned variant) -> SDL_Texture* {
            SDL_Texture*& t = textures_[set * Texture::kVariantCount + variant];
            if (!t && sources_[set]) {
                t = sources_[set]->Upload(r_, serial_, variant);
                if (t) {
                    SDL_SetTextureColorMod(t, tintR, tintG, tintB);
                    SDL_SetTextureAlphaMod(t, tintA);
                }
            }
            return t;
        };
        EachTileInView(layer, [&](uint32_t raw, size_t set, Texture& tileset, SDL_Rect src, SDL_Rect dst) {
            Texture* source = &tileset;
            bool h = raw & TilemapLayer::kFlipHorizontal, v = raw & TilemapLayer::kFlipVertical,
                 d = raw & TilemapLayer::kFlipDiagonal;
            int flip = (h ? SDL_FLIP_HORIZONTAL : 0) | (v ? SDL_FLIP_VERTICAL : 0);
            unsigned variant = Texture::kPlain;
            Texture* drawn = source;  // the tileset, or a stretched copy of this tile
            if (software_ && !d && dst.w == src.w && dst.h == src.h) {
                variant = Variant(*source, src, flip, tintA == 255);
                flip = 0;
            } else if (software_ && !d && !flip) {
                bool white = tintR == 255 && tintG == 255 && tintB == 255 && tintA == 255;
                bool opaque = white && source->Opaque(src.x, src.y, src.w, src.h);
                bool hard = white && source->HardEdged(src.x, src.y, src.w, src.h);
                if (StretchedCopyMatches(static_cast<float>(view_.x + dst.x), static_cast<float>(view_.y + dst.y),
                                         dst.w, dst.h, hard, !white, view_, targetW_, targetH_)) {
                    if (Texture* t = source->Scaled(src.x, src.y, src.w, src.h, dst.w, dst.h).get()) {
                        drawn = t;
                        src = {0, 0, dst.w, dst.h};
                        if (opaque) variant = Texture::kUnblended;
                    }
                }
            }
            FillIfPending();
            // A tile at its own size is a row copy or blend; skipping the renderer's per-draw
            // work is most of a tile layer's cost.
            if (direct_.ok() && !d && flip == 0 && dst.w == src.w && dst.h == src.h && drawn->surface() &&
                direct_.Draw(*drawn->surface(), {src.x, src.y, src.w, src.h}, dst.x, dst.y,
                             variant & Texture::kMirrorX, variant & Texture::kMirrorY, tintR, tintG, tintB, tintA,
                             variant & Texture::kUnblended)) {
                stats_.tiles++;
                stats_.drawCalls++;
                return;
            }
            SDL_Texture* tex = drawn == source ? textureFor(set, variant) : drawn->Upload(r_, serial_, variant);
            if (!tex) return;
            if (drawn != source) {
                SDL_SetTextureColorMod(tex, tintR, tintG, tintB);
                SDL_SetTextureAlphaMod(tex, tintA);
            }
            // A quarter turn about the middle keeps the middle: the square around it covers both ways.
            int reach = std::max(dst.w, dst.h);
            direct_.MarkDrawn(static_cast<float>(dst.x + dst.w / 2 - reach), static_cast<float>(dst.y + dst.h / 2 - reach),
                              static_cast<float>(2 * reach), static_cast<float>(2 * reach));
            if (!flip && !d) {
                SDL_RenderCopy(r_, tex, &src, &dst);
            } else {
                // A diagonal flip is a quarter turn clockwise with the flips swapped and the vertical one toggled.
                double angle = d ? 90.0 : 0.0;
                bool fh = d ? v : h, fv = d ? !h : v;
                int exFlip = (fh ? SDL_FLIP_HORIZONTAL : 0) | (fv ? SDL_FLIP_VERTICAL : 0);
                SDL_RenderCopyEx(r_, tex, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(exFlip));
            }
            stats_.tiles++;
            stats_.drawCalls++;
        });
    }

    // The tile layers drawn later in this frame and what the UI will paint over: the parts of
    // the backdrop their opaque tiles and solid fills cover need not be drawn under them.
    void WillDraw(std::vector<TilemapLayer*> layers, const DrawnArea* uiCover) {
        layers_ = std::move(layers);
        uiCover_ = uiCover;
    }

    // The view's background colour, filled before the first draw that needs it (or at Finish).
    void SetBackground(Uint8 r, Uint8 g, Uint8 b) {
        fill_[0] = r;
        fill_[1] = g;
        fill_[2] = b;
        pendingFill_ = true;
    }
    void Finish() { FillIfPending(); }

private:
    // What comes first in the frame is a backdrop while the cache takes it; the first other draw
    // puts it in place.
    void EndBackdrop() {
        if (!leading_) return;
        leading_ = false;
        if (!backdrop_.holding()) return;
        covered_.Reset(view_.w, view_.h);
        if (uiCover_) covered_.Include(*uiCover_);
        for (TilemapLayer* layer : layers_) {
            if (layer->color.r < 1 || layer->color.g < 1 || layer->color.b < 1 || layer->color.a < 1) continue;
            // Runs of opaque tiles side by side on a row of tiles cover what lies under them whole.
            SDL_Rect run{0, 0, 0, 0};
            auto close = [&] {
                if (run.w > 0) covered_.AddInside(run.x, run.y, run.x + run.w, run.y + run.h);
                run.w = 0;
            };
            EachTileInView(*layer, [&](uint32_t raw, size_t, Texture& tileset, SDL_Rect src, SDL_Rect dst) {
                bool solid = !(raw & TilemapLayer::kFlipDiagonal) && tileset.Opaque(src.x, src.y, src.w, src.h);
                if (!solid) return close();
                if (run.w > 0 && dst.y == run.y && dst.h == run.h && dst.x == run.x + run.w) {
                    run.w += dst.w;
                    return;
                }
                close();
                run = dst;
            });
            close();
        }
        backdrop_.Settle(direct_, &covered_);
    }

    void FillIfPending() {
        EndBackdrop();
        if (!pendingFill_) return;
        pendingFill_ = false;
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);  // opaque fills take the fast path
        SDL_SetRenderDrawColor(r_, fill_[0], fill_[1], fill_[2], 255);
        SDL_RenderFillRect(r_, nullptr);
        direct_.MarkDrawn(0, 0, static_cast<float>(view_.w), static_cast<float>(view_.h));
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    }

    // Picks the texture copy for a draw at the source's own size: mirrored instead of flipped,
    // unblended when nothing shows through. Mirroring moves the source rectangle with the pixels.
    static unsigned Variant(Texture& texture, SDL_Rect& src, int flip, bool fullAlpha) {
        unsigned variant = Texture::kPlain;
        if (fullAlpha && texture.Opaque(src.x, src.y, src.w, src.h)) variant |= Texture::kUnblended;
        if (flip & SDL_FLIP_HORIZONTAL) {
            variant |= Texture::kMirrorX;
            src.x = texture.width() - src.x - src.w;
        }
        if (flip & SDL_FLIP_VERTICAL) {
            variant |= Texture::kMirrorY;
            src.y = texture.height() - src.y - src.h;
        }
        return variant;
    }

    SDL_Renderer* r_;
    unsigned serial_;
    const View& v_;
    RenderStats& stats_;
    PixelRect view_;
    int targetW_ = 0, targetH_ = 0;
    SoftwareTarget direct_;  // usable on an offscreen software target
    BackdropCache& backdrop_;
    bool leading_ = true;  // nothing but backdrop layers drawn so far
    std::vector<TilemapLayer*> layers_;  // drawn in this frame
    DrawnArea covered_;                  // by their opaque tiles and the UI's solid fills
    const DrawnArea* uiCover_ = nullptr;
    bool pendingFill_ = false;
    Uint8 fill_[3] = {0, 0, 0};
    bool software_ = false;
    std::vector<SDL_Texture*> textures_;  // per tileset, per texture variant
    std::vector<Texture*> sources_;       // per tileset
};

// fn(graphic, tint) for each graphic of the canvas `root` under `o`, in drawing order.
template <class Fn> void EachUIGraphic(GameObject& o, Canvas& root, Fn&& fn) {
    if (!o.activeInHierarchy() || o.isDestroyed()) return;
    if (Canvas* c = o.GetComponent<Canvas>(); c && c != &root) return;  // drawn as its own canvas
    Color tint = Color::White();
    if (UIButton* b = o.GetComponent<UIButton>(); b && b->isActiveAndEnabled()) tint = b->Tint();
    for (auto& comp : o.components()) {
        auto* g = dynamic_cast<UIGraphic*>(comp.get());
        if (!g || !g->enabled() || o.isDestroyed()) continue;
        fn(*g, tint);
    }
    for (Transform* child : o.transform().children()) EachUIGraphic(child->gameObject(), root, fn);
}

// What a tile layer's pixels depend on.
void AddToKey(const TilemapLayer& t, FrameKey& key) {
    key.Add(t.transform().position().xy()), key.Add(t.color), key.Add(t.visible), key.Add(t.cellSize);
    key.Add(t.width), key.Add(t.height);
    for (const TilesetInfo& ts : t.tilesets) {
        key.Add(ts.firstGid), key.Add(ts.imagePath), key.Add(ts.tileWidth), key.Add(ts.tileHeight);
        key.Add(ts.columns), key.Add(ts.tileCount), key.Add(ts.margin), key.Add(ts.spacing);
    }
    key.AddDigest(t.gids.data(), t.gids.size());
}

}  // namespace

void Renderer::Render(Scene& scene) {
    SDL_Renderer* r = display_.renderer();
    PixelRect vp = display_.viewport();
    if (!r || vp.w <= 0 || vp.h <= 0) {
        stats_ = {};
        return;
    }
    Engine& engine = scene.engine();
    RenderWorld& world = engine.GetSystem<RenderWorld>();
    Screen::SetSize(vp.w, vp.h);
    // The world's picture: the view's top part on a tall screen, else all of it.
    PixelRect picture{vp.x, vp.y, vp.w, Screen::PictureHeight(vp.w, vp.h)};
    bool pictureIsView = picture.h == vp.h;

    Camera* cam = world.MainCamera();
    SDL_RendererInfo info;
    bool software =
        softwareShortcuts && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    int outW = 0, outH = 0;
    display_.OutputSize(outW, outH);
    bool viewFillsTarget = vp.x == 0 && vp.y == 0 && vp.w == outW && vp.h == outH && pictureIsView;
    auto uiContext = [&](Canvas& c) {
        UIDrawContext ctx;
        ctx.renderer = r;
        ctx.rendererSerial = display_.backend().serial();
        ctx.viewWidth = vp.w;
        ctx.viewHeight = vp.h;
        ctx.scale = c.ScaleFactor();
        ctx.software = software;
        ctx.view = vp;
        ctx.targetWidth = outW;
        ctx.targetHeight = outH;
        return ctx;
    };

    // What the UI will paint over with solid colour (the intro's curtains): the backdrop is not
    // drawn there, and the world not at all while it is hidden whole.
    const DrawnArea* cover = nullptr;
    if (cam && software && display_.backend().target() && pictureIsView) {
        uiCover_.Reset(vp.w, vp.h);
        for (Canvas* c : world.CanvasesInDrawOrder()) {
            UIDrawContext ctx = uiContext(*c);
            EachUIGraphic(c->gameObject(), *c, [&](UIGraphic& g, Color tint) { g.AddOpaqueCover(ctx, tint, uiCover_); });
        }
        cover = &uiCover_;
    }
    bool worldShown = cam && !(cover && cover->Full());
    View v;
    std::vector<Item> items;
    if (worldShown) {
        v.alpha = engine.time().interpolationAlpha();
        Vector3 p = cam->transform().DrawnPosition(v.alpha);
        v.cx = p.x;
        v.cy = p.y;
        v.ppu = cam->PixelsPerUnit();
        v.w = picture.w;
        v.h = picture.h;
        v.world = cam->ViewRect();
        Vector3 actual = cam->transform().position();
        v.world.x += p.x - actual.x;
        v.world.y += p.y - actual.y;
        for (Component* c : world.Drawables()) {
            if (c->gameObject().isDestroyed() || !c->isActiveAndEnabled()) continue;
            if (auto* s = dynamic_cast<SpriteRenderer*>(c)) items.push_back({s->sortingOrder, s->drawSerial(), s});
            else if (auto* t = dynamic_cast<TilemapLayer*>(c)) items.push_back({t->sortingOrder, t->drawSerial(), nullptr, t});
            else if (auto* ps = dynamic_cast<ParticleSystem*>(c))
                items.push_back({ps->sortingOrder, ps->drawSerial(), nullptr, nullptr, ps});
        }
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return a.order != b.order ? a.order < b.order : a.serial < b.serial;
        });
    }

    // Everything the frame's pixels depend on. While it stays the same and the target still holds
    // the frame drawn last (no other renderer, resize or overlay since), that frame is kept.
    key_.Clear();
    key_.Add(display_.backend().target()), key_.Add(display_.backend().serial());
    key_.Add(PixelRect{outW, outH, 0, 0}), key_.Add(vp), key_.Add(picture.h), key_.Add(software);
    key_.Add(worldShown);
    if (worldShown) {
        key_.Add(cam->backgroundColor), key_.Add(Vector2{v.cx, v.cy}), key_.Add(v.ppu), key_.Add(v.world);
        for (const Item& it : items) {
            if (SpriteRenderer* s = it.sprite) {
                key_.Add(s), key_.Add(s->sprite), key_.Add(s->color), key_.Add(s->flipX), key_.Add(s->flipY);
                Vector3 scale = s->transform().lossyScale();
                key_.Add(s->transform().DrawnPosition(v.alpha).xy()), key_.Add(Vector2{scale.x, scale.y});
                key_.Add(s->transform().rotation());
            } else if (TilemapLayer* t = it.tiles) {
                key_.Add(t);
                AddToKey(*t, key_);
            } else {
                ParticleSystem* ps = it.particles;
                key_.Add(ps), key_.Add(ps->sprite), key_.Add(ps->color), key_.Add(ps->burst.sizeStart);
                key_.Add(ps->burst.sizeEnd), key_.Add(ps->burst.fade);
                for (const auto& q : ps->particles()) key_.Add(q.position), key_.Add(q.age), key_.Add(q.lifetime), key_.Add(q.rotation);
            }
        }
    }
    for (Canvas* c : world.CanvasesInDrawOrder()) {
        key_.Add(c), key_.Add(c->ScaleFactor());
        EachUIGraphic(c->gameObject(), *c, [&](UIGraphic& g, Color tint) {
            key_.Add(&g);
            g.AddToKey(tint, key_);
        });
    }
    bool overlay = display_.showFps();  // drawn over the frame when it is presented
    bool kept = keepUnchangedFrames && !overlay && !overlayDrawn_ && display_.backend().target() &&
                display_.backend().lastDrawnBy == this && key_ == drawnKey_;
    overlayDrawn_ = overlay;
    if (kept) {
        stats_.kept = true;
        return;
    }
    key_.swap(drawnKey_);
    stats_ = {};

    // Letterbox bars and the band below the picture, then the view. A camera fills its picture
    // itself, so the clear is only needed for those or when nothing else fills the view.
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);  // opaque fills take the fast path
    if (!cam || !viewFillsTarget) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    }
    SDL_Rect view{vp.x, vp.y, vp.w, vp.h};
    SDL_Rect clip{0, 0, vp.w, vp.h};
    SDL_Rect pictureView{picture.x, picture.y, picture.w, picture.h};
    SDL_Rect pictureClip{0, 0, picture.w, picture.h};
    SDL_RenderSetViewport(r, &pictureView);
    SDL_RenderSetClipRect(r, &pictureClip);

    if (worldShown) {
        Color bg = cam->backgroundColor;
        // The target still holds this renderer's last frame unless another drew on it or it was cleared.
        bool untouched = viewFillsTarget && display_.backend().lastDrawnBy == this;
        WorldPass pass(r, display_.backend().serial(), v, stats_, software, display_.backend().target(), picture, outW, outH,
                       backdrop_, untouched);
        pass.SetBackground(ColorByte(bg.r), ColorByte(bg.g), ColorByte(bg.b));
        std::vector<TilemapLayer*> layers;
        for (auto& it : items)
            if (it.tiles) layers.push_back(it.tiles);
        pass.WillDraw(std::move(layers), cover);
        for (auto& it : items) {
            if (it.sprite) pass.Draw(*it.sprite);
            else if (it.tiles) pass.Draw(*it.tiles);
            else pass.Draw(*it.particles);
        }
        pass.Finish();
    }

    SDL_RenderSetViewport(r, &view);
    SDL_RenderSetClipRect(r, &clip);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SoftwareTarget uiTarget;
    if (software) uiTarget = SoftwareTarget(r, display_.backend().target(), vp);
    uiTarget.Track(backdrop_.tracking());
    // UI on top, canvas by canvas.
    for (Canvas* c : world.CanvasesInDrawOrder()) {
        UIDrawContext ctx = uiContext(*c);
        ctx.direct = &uiTarget;
        ctx.drawCalls = &stats_.drawCalls;
        EachUIGraphic(c->gameObject(), *c, [&](UIGraphic& g, Color tint) {
            g.Draw(ctx, tint);
            stats_.uiElements++;
        });
    }
    SDL_RenderSetClipRect(r, nullptr);
    SDL_RenderSetViewport(r, nullptr);
    backdrop_.End(overlay);  // the frame-time overlay is drawn over it unreported
    display_.backend().lastDrawnBy = this;
}

}  // namespace engine
