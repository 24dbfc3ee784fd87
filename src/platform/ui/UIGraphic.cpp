/*
 * Draws the UI's panels, images and text, through SDL or straight into a software target. Panels
 * and images take their rectangle from RectTransform::CanvasRect, multiply their colour by the
 * tint and go through DrawSpriteRegion or FillCanvasRect, where ToPixels turns canvas units with y
 * up into view pixels with y down. Text does its own copying, from a cache that Prepare keeps
 * current and that Placed relies on. What SDL draws is reported to the direct target, if there is
 * one. The AddToKey methods gather state that the matching Draw reads.
 */
#include "platform/ui/UIGraphic.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/BitmapFont.h"
#include "platform/render/FrameKey.h"
#include "platform/render/SoftwareStretch.h"
#include "platform/render/SoftwareTarget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIDraw.h"

namespace engine {

namespace {
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The fonts opened, by file and pixel size; closed at exit with the font library.
struct OpenFonts {
    std::map<std::pair<std::string, int>, TTF_Font*> byKey;
    ~OpenFonts() {
        // The fonts must be closed while the library still runs, so TTF_Quit comes last.
        for (auto& entry : byKey) TTF_CloseFont(entry.second);
        if (TTF_WasInit()) TTF_Quit();
    }
};

// Fonts by file and pixel size; a file that failed once is not tried again.
TTF_Font* GetFont(const std::string& path, int pixelSize) {
    static OpenFonts open;
    auto& fonts = open.byKey;
    static std::set<std::string> failed;
    // A failure is kept by path, not by size: once one size fails, the path gives null from then
    // on and text uses the bitmap font. Opened fonts stay open until exit, one for each size used.
    if (failed.count(path)) return nullptr;
    auto key = std::make_pair(path, pixelSize);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Warning(std::string("text: cannot start the font library (") + TTF_GetError() + "); using the built-in font");
        failed.insert(path);
        return nullptr;
    }
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        Log::Warning("text: cannot load font " + path + " (" + TTF_GetError() + "); using the built-in font");
        failed.insert(path);
        return nullptr;
    }
    fonts[key] = f;
    return f;
}

std::string DefaultFontPath() {
    if (Engine::HasCurrent()) return Engine::Current().resources().Path("fonts/CastleRun.ttf");
    return std::string(CASTLE_ASSETS_DIR) + "/fonts/CastleRun.ttf";
}
}  // namespace

// ---- drawing helpers ----

void UIDrawContext::ToPixels(const Rect& r, float& x, float& y, float& w, float& h) const {
    // Edges are rounded, not sizes, so rectangles that share an edge share it in pixels too,
    // without gap or overlap. At scale 1.5, x from 1 to 2 gives pixels 2 to 3, and x from 2 to 3
    // gives 3 to 5.
    float x0 = std::round(r.x * scale), x1 = std::round((r.x + r.width) * scale);
    float yTop = std::round(viewHeight - (r.y + r.height) * scale), yBottom = std::round(viewHeight - r.y * scale);
    x = x0;
    y = yTop;
    w = x1 - x0;
    h = yBottom - yTop;
}

// Tries in turn a stretched copy or a direct stretch, when a software renderer would have to
// scale, then a direct one-to-one copy, then SDL. The way that draws adds one to drawCalls; an
// empty region, a missing texture or zero alpha draws nothing and adds none.
void DrawSpriteRegion(const UIDrawContext& ctx, const Sprite& sprite, PixelRect src, const Rect& canvasRect, Color color) {
    if (!sprite.texture || src.w <= 0 || src.h <= 0 || color.a <= 0) return;
    SDL_FRect dst;
    ctx.ToPixels(canvasRect, dst.x, dst.y, dst.w, dst.h);
    if (dst.w <= 0 || dst.h <= 0) return;
    SDL_Rect s{src.x, src.y, src.w, src.h};
    Uint8 r = ColorByte(color.r), g = ColorByte(color.g), b = ColorByte(color.b), a = ColorByte(color.a);
    Texture* texture = sprite.texture.get();
    unsigned variant = Texture::kPlain;
    // Declared out here because texture may become a raw pointer into it, which must live until
    // the copy at the end.
    std::shared_ptr<Texture> stretched;
    int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
    if (ctx.software && (w != s.w || h != s.h)) {
        // The software renderer stretches every frame; a stretched copy kept across frames gives
        // the same pixels where StretchedCopyMatches says so.
        bool opaque = a == 255 && texture->Opaque(s.x, s.y, s.w, s.h);
        bool hard = a == 255 && texture->HardEdged(s.x, s.y, s.w, s.h);
        bool modulated = a != 255 || r != 255 || g != 255 || b != 255;
        bool matches = StretchedCopyMatches(ctx.view.x + dst.x, ctx.view.y + dst.y, w, h, hard, modulated, ctx.view,
                                            ctx.targetWidth, ctx.targetHeight);
        // Small pictures are stretched once and the copy kept; large ones are stretched while drawn.
        if (matches && w * h <= kKeptStretch) stretched = texture->Scaled(s.x, s.y, s.w, s.h, w, h);
        // DrawStretched stands last in the condition because it does the drawing; true means the
        // work is done. If it declines, the stretched copy is made after all, whatever its size.
        if (matches && !stretched && ctx.direct && ctx.direct->ok() && texture->surface() &&
            ctx.direct->DrawStretched(*texture->surface(), {s.x, s.y, s.w, s.h}, static_cast<int>(dst.x),
                                      static_cast<int>(dst.y), w, h, r, g, b, a, opaque)) {
            if (ctx.drawCalls) ++*ctx.drawCalls;
            return;
        }
        if (matches && !stretched) stretched = texture->Scaled(s.x, s.y, s.w, s.h, w, h);
        if (stretched) {
            texture = stretched.get();
            s = {0, 0, w, h};
            dst.w = static_cast<float>(w);
            dst.h = static_cast<float>(h);
            if (opaque) variant = Texture::kUnblended;
        }
    } else if (ctx.software && w == s.w && h == s.h && a == 255 && texture->Opaque(s.x, s.y, s.w, s.h)) {
        variant = Texture::kUnblended;
    }
    if (ctx.direct && ctx.direct->ok() && static_cast<int>(dst.w) == s.w && static_cast<int>(dst.h) == s.h &&
        texture->surface() &&
        ctx.direct->Draw(*texture->surface(), {s.x, s.y, s.w, s.h}, static_cast<int>(dst.x), static_cast<int>(dst.y),
                         false, false, r, g, b, a, variant & Texture::kUnblended)) {
        if (ctx.drawCalls) ++*ctx.drawCalls;
        return;
    }
    SDL_Texture* t = texture->Upload(ctx.renderer, ctx.rendererSerial, variant);
    if (!t) return;
    // The SDL texture keeps its colour and alpha between draws, so both are set every time, also
    // for white.
    SDL_SetTextureColorMod(t, r, g, b);
    SDL_SetTextureAlphaMod(t, a);
    SDL_RenderCopyF(ctx.renderer, t, &s, &dst);
    if (ctx.direct) ctx.direct->MarkDrawn(dst.x, dst.y, dst.w, dst.h);
    if (ctx.drawCalls) ++*ctx.drawCalls;
}

void FillCanvasRect(const UIDrawContext& ctx, const Rect& canvasRect, Color color) {
    if (color.a <= 0) return;
    SDL_FRect dst;
    ctx.ToPixels(canvasRect, dst.x, dst.y, dst.w, dst.h);
    if (dst.w <= 0 || dst.h <= 0) return;
    Uint8 a = ColorByte(color.a);
    if (a < 255 && ctx.direct &&
        ctx.direct->FillBlended(dst.x, dst.y, dst.w, dst.h, ColorByte(color.r), ColorByte(color.g), ColorByte(color.b), a)) {
        if (ctx.drawCalls) ++*ctx.drawCalls;
        return;
    }
    SDL_SetRenderDrawColor(ctx.renderer, ColorByte(color.r), ColorByte(color.g), ColorByte(color.b), a);
    // An opaque fill replaces what is below: unblended it gives the same pixels, many times faster.
    if (a == 255) SDL_SetRenderDrawBlendMode(ctx.renderer, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(ctx.renderer, &dst);
    if (ctx.direct) ctx.direct->MarkDrawn(dst.x, dst.y, dst.w, dst.h);
    // The renderer keeps its blend mode, and a later translucent fill here relies on finding it at
    // BLEND.
    if (a == 255) SDL_SetRenderDrawBlendMode(ctx.renderer, SDL_BLENDMODE_BLEND);
    if (ctx.drawCalls) ++*ctx.drawCalls;
}

RectTransform* UIGraphic::rectTransform() const { return GetComponent<RectTransform>(); }

// ---- panel ----

void UIPanel::Draw(const UIDrawContext& ctx, Color tint) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->CanvasRect();
    Color c = Mul(color, tint);
    if (!sprite.valid()) {
        FillCanvasRect(ctx, r, c);
        return;
    }
    float l = borderLeft, b = borderBottom, rr = borderRight, t = borderTop;
    if (l + rr <= 0 && b + t <= 0) {
        DrawSpriteRegion(ctx, sprite, sprite.rect, r, c);
        return;
    }
    // Borders keep their size (1 sprite pixel = 1 canvas unit), shrunk when the panel is smaller.
    float kx = (l + rr) > r.width && (l + rr) > 0 ? r.width / (l + rr) : 1;
    float ky = (b + t) > r.height && (b + t) > 0 ? r.height / (b + t) : 1;
    // Borders of 20 + 20 on a panel 30 wide give kx = 0.75, so each is drawn 15 wide and the
    // middle column is left with 0.
    float dl = l * kx, dr = rr * kx, db = b * ky, dt = t * ky;
    int sl = static_cast<int>(l), sr = static_cast<int>(rr), sb = static_cast<int>(b), st = static_cast<int>(t);
    const PixelRect& s = sprite.rect;
    // Four cuts each way bound the 3 x 3 pieces. Texture rows run down and canvas y runs up, so sy
    // grows while dy falls, and row 0 is the top strip in both.
    int sx[4] = {s.x, s.x + sl, s.x + s.w - sr, s.x + s.w};
    int sy[4] = {s.y, s.y + st, s.y + s.h - sb, s.y + s.h};  // top to bottom in the texture
    float dx[4] = {r.x, r.x + dl, r.xMax() - dr, r.xMax()};
    float dy[4] = {r.yMax(), r.yMax() - dt, r.y + db, r.y};  // top to bottom on screen
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            PixelRect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            Rect dst{dx[col], dy[row + 1], dx[col + 1] - dx[col], dy[row] - dy[row + 1]};
            // Drops the pieces of a missing border, and a middle squeezed to nothing when the
            // borders meet or overlap.
            if (src.w <= 0 || src.h <= 0 || dst.width <= 0 || dst.height <= 0) continue;
            DrawSpriteRegion(ctx, sprite, src, dst, c);
        }
}

// Reports only pixels that Draw fills whatever lies below: a plain fill at full alpha, from the
// same ToPixels rectangle that FillCanvasRect uses. A panel with a sprite is left out, since the
// picture may have holes.
void UIPanel::AddOpaqueCover(const UIDrawContext& ctx, Color tint, DrawnArea& cover) const {
    RectTransform* rt = rectTransform();
    if (!rt || sprite.valid() || ColorByte(Mul(color, tint).a) < 255) return;
    float x, y, w, h;
    ctx.ToPixels(rt->CanvasRect(), x, y, w, h);
    if (w <= 0 || h <= 0) return;
    const PixelRect p = FilledPixels(x, y, w, h);
    cover.AddInside(p.x, p.y, p.x + p.w, p.y + p.h);
}

// Holds the values Draw reads. A field that Draw starts to use has to be added here as well, or
// two different looks give equal keys.
void UIPanel::AddToKey(Color tint, FrameKey& key) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    key.Add(rt->CanvasRect()), key.Add(Mul(color, tint)), key.Add(sprite);
    key.Add(borderLeft), key.Add(borderBottom), key.Add(borderRight), key.Add(borderTop);
}

// ---- image ----

void UIImage::SetNativeSize() {
    // Gives the picture's own size only when the anchors coincide; with spread anchors sizeDelta
    // is added to the span between them.
    if (RectTransform* rt = rectTransform(); rt && sprite.valid())
        rt->sizeDelta = {static_cast<float>(sprite.rect.w), static_cast<float>(sprite.rect.h)};
}

// The picture is first fitted to its aspect and then cut by the fill, so half a fill is half of
// the fitted picture and not of the rectangle.
void UIImage::Draw(const UIDrawContext& ctx, Color tint) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->CanvasRect();
    Color c = Mul(color, tint);
    PixelRect src = sprite.valid() ? sprite.rect : PixelRect{0, 0, 1, 1};
    if (sprite.valid() && preserveAspect && r.width > 0 && r.height > 0) {
        float aspect = static_cast<float>(src.w) / src.h;
        // A 200 x 100 sprite in a 300 x 100 rectangle: 3 > 2, so the width becomes 200 and x moves
        // by 50 to centre it. In a rectangle too tall the height is cut instead.
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) / 2;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) / 2;
            r.height = h;
        }
    }
    if (fillMethod != FillMethod::None) {
        float f = mathf::Clamp01(fillAmount);
        if (f <= 0) return;
        if (fillMethod == FillMethod::Horizontal) {
            // Source and rectangle are cut by the same share: 64 columns at 0.25 leave 16, and
            // with fillOrigin 1 the source starts 48 further right to keep the right end. The
            // source is rounded to whole columns, so a sprite's sliver that rounds to 0 is not
            // drawn.
            int sw = static_cast<int>(std::lround(src.w * f));
            float dw = r.width * f;
            if (fillOrigin == 1) {
                src.x += src.w - sw;
                r.x += r.width - dw;
            }
            src.w = sw;
            r.width = dw;
        } else {
            int sh = static_cast<int>(std::lround(src.h * f));
            float dh = r.height * f;
            if (fillOrigin == 1) {  // from the top
                // Source y runs down and canvas y up, so filling from the top moves only the
                // rectangle, and from the bottom only the source.
                r.y += r.height - dh;
            } else {  // from the bottom: the texture's lower rows
                src.y += src.h - sh;
            }
            src.h = sh;
            r.height = dh;
        }
    }
    if (!sprite.valid()) {
        FillCanvasRect(ctx, r, c);
        return;
    }
    DrawSpriteRegion(ctx, sprite, src, r, c);
}

void UIImage::AddToKey(Color tint, FrameKey& key) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    key.Add(rt->CanvasRect()), key.Add(Mul(color, tint)), key.Add(sprite), key.Add(preserveAspect);
    key.Add(static_cast<int>(fillMethod)), key.Add(fillAmount), key.Add(fillOrigin);
}

// ---- text ----

struct UIText::Cache {
    std::string text, font;
    int pixelSize = 0;
    std::shared_ptr<Texture> texture;
    bool fallback = false;
    // The glyphs with their outline laid under them, in the colours they were last drawn in.
    std::shared_ptr<Texture> outlined;
    uint32_t outlinedFill = 0, outlinedEdge = 0;
};

namespace {
uint32_t PackColor(Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

// The white, hard-edged glyphs `glyphs` drawn eight times in `edge` (opaque), moved by `by`
// pixels each way, and once in `fill` (opaque) on top, composed into one picture `by` pixels
// larger on every side: one blend per frame instead of nine. Every layer covers a pixel whole or
// not at all, so each pixel takes the colour of the last layer over it, as the nine draws leave it.
std::shared_ptr<Texture> Outlined(SDL_Surface* glyphs, uint32_t fill, uint32_t edge, int by) {
    // The loops read pixels as 32-bit words with alpha on top, so another format or a surface that
    // needs locking gives null, and Draw then goes without the ring.
    if (!glyphs || glyphs->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(glyphs)) return nullptr;
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, glyphs->w + 2 * by, glyphs->h + 2 * by, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    auto row = [](SDL_Surface* s, int y) {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
    };
    auto layer = [&](uint32_t colour, int ox, int oy) {
        for (int y = 0; y < glyphs->h; ++y) {
            const Uint32* in = row(glyphs, y);
            Uint32* to = row(out, y + oy) + ox;
            for (int x = 0; x < glyphs->w; ++x)
                if (in[x] >> 24) to[x] = colour;
        }
    };
    // Offsets are 0, by or 2 * by, so a layer never leaves the enlarged surface. The fill goes
    // last to lie over the edge.
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            if (i || j) layer(edge, by + i * by, by + j * by);
    layer(fill, by, by);
    return Texture::FromSurface(out, "outlined text");
}
}  // namespace

// Makes cache_->texture match the text, font and pixel size, rendering again only when one of them
// changed. False means there is nothing to draw; cache_ may be used only after a true result.
bool UIText::Prepare(float scale) {
    RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return false;
    int pixelSize = static_cast<int>(std::lround(fontSize * scale));
    if (pixelSize < 1) pixelSize = 1;
    if (pixelSize > 512) pixelSize = 512;
    std::string font = fontPath.empty() ? DefaultFontPath() : fontPath;
    if (!cache_) cache_ = std::make_shared<Cache>();
    Cache& k = *cache_;
    if (!k.texture || k.text != text || k.pixelSize != pixelSize || k.font != font) {
        k.text = text;
        k.pixelSize = pixelSize;
        k.font = font;
        k.texture.reset();
        k.outlined.reset();
        k.fallback = false;
        if (TTF_Font* f = GetFont(font, pixelSize)) {
            // White glyphs take their colour while drawn, so a colour change needs no new render.
            // Wrap width 0 breaks lines only at newlines.
            SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
            if (s) k.texture = Texture::FromSurface(s, "text");
        }
        // Also reached when the font opened but rendering failed. At 36 pixels the bitmap scale is
        // 36 / 9 = 4.
        if (!k.texture) {
            k.fallback = true;
            int bitmapScale = std::max(1, static_cast<int>(std::lround(pixelSize / 9.0)));
            k.texture = BitmapFont::Render(text, bitmapScale);
        }
    }
    fallback_ = k.fallback;
    return k.texture != nullptr;
}

// Needs a successful Prepare at the same scale. Texture pixels divided by the scale give canvas
// units. alignment counts row by row, three to a row, so 5 is row 1, column 2: middle right. Text
// larger than the rectangle is not cut and sticks out.
Rect UIText::Placed(float scale) const {
    Rect r = rectTransform()->CanvasRect();
    const Texture& t = *cache_->texture;
    float w = t.width() / scale, h = t.height() / scale;
    int a = static_cast<int>(alignment);
    int col = a % 3, row = a / 3;  // row 0 upper, 2 lower
    float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) / 2 : r.xMax() - w;
    float y = row == 0 ? r.yMax() - h : row == 1 ? r.y + (r.height - h) / 2 : r.y;
    return {x, y, w, h};
}

// Covers the glyphs without the outline, which reaches further on each side. It is not const
// because it may have to render the text first.
Rect UIText::DrawnRect() {
    RectTransform* rt = rectTransform();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    if (!Prepare(scale)) return {0, 0, 0, 0};
    return Placed(scale);
}

void UIText::Draw(const UIDrawContext& ctx, Color tint) {
    if (!Prepare(ctx.scale)) return;
    Cache& k = *cache_;
    const int pixelSize = k.pixelSize;
    const Rect placed = Placed(ctx.scale);
    const float x = placed.x, y = placed.y, h = placed.height;
    Color c = Mul(color, tint);
    if (c.a <= 0) return;
    // Whole-pixel size keeps the glyphs sharp.
    SDL_FRect dst{std::round(x * ctx.scale), std::round(ctx.viewHeight - (y + h) * ctx.scale),
                  static_cast<float>(k.texture->width()), static_cast<float>(k.texture->height())};
    auto copy = [&](Texture& picture, Uint8 cr, Uint8 cg, Uint8 cb, Uint8 ca, float dx, float dy) {
        SDL_FRect at{dst.x + dx, dst.y + dy, static_cast<float>(picture.width()), static_cast<float>(picture.height())};
        if (ctx.drawCalls) ++*ctx.drawCalls;
        if (ctx.direct && ctx.direct->ok() && picture.surface() &&
            ctx.direct->Draw(*picture.surface(), {0, 0, picture.width(), picture.height()}, static_cast<int>(at.x),
                             static_cast<int>(at.y), false, false, cr, cg, cb, ca, false))
            return;
        SDL_Texture* t = picture.Upload(ctx.renderer, ctx.rendererSerial);
        if (!t) return;
        SDL_SetTextureColorMod(t, cr, cg, cb);
        SDL_SetTextureAlphaMod(t, ca);
        SDL_RenderCopyF(ctx.renderer, t, nullptr, &at);
        if (ctx.direct) ctx.direct->MarkDrawn(at.x, at.y, at.w, at.h);
    };
    const Uint8 cr = ColorByte(c.r), cg = ColorByte(c.g), cb = ColorByte(c.b), ca = ColorByte(c.a);
    Color o = Mul(outline, tint);
    if (ColorByte(o.a) == 0) {
        copy(*k.texture, cr, cg, cb, ca, 0, 0);
        return;
    }
    // A ring a twelfth of the text's size: two pixels at the HUD's size on a phone (23 px), so the
    // digits keep their edge over a light cloud as over a dark wall.
    const int by = static_cast<int>(std::max(1.0f, std::round(pixelSize / 12.0f)));
    const Uint8 er = ColorByte(o.r), eg = ColorByte(o.g), eb = ColorByte(o.b), ea = ColorByte(o.a);
    // Composed once, the ring gives the pixels of the nine blends only where every layer covers
    // whole or not at all: soft glyph edges (most sizes in a window of another size) and a
    // label fading in show the target through, and blend differently a layer at a time.
    const int tw = k.texture->width(), th = k.texture->height();
    if (ca < 255 || ea < 255 || !k.texture->HardEdged(0, 0, tw, th)) {
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
                if (i || j) copy(*k.texture, er, eg, eb, ea, static_cast<float>(i * by), static_cast<float>(j * by));
        copy(*k.texture, cr, cg, cb, ca, 0, 0);
        return;
    }
    const uint32_t fill = PackColor(cr, cg, cb, ca), edge = PackColor(er, eg, eb, ea);
    // by is not compared: it depends on the pixel size alone, and Prepare drops outlined when that
    // changes. A failed build leaves outlined null and is tried again at the next draw.
    if (!k.outlined || k.outlinedFill != fill || k.outlinedEdge != edge) {
        k.outlined = Outlined(k.texture->surface(), fill, edge, by);
        k.outlinedFill = fill;
        k.outlinedEdge = edge;
    }
    // The colours are already in the picture, hence plain white; the shift by -by undoes its
    // margin, so the glyphs land where the plain text would.
    if (k.outlined)
        copy(*k.outlined, 255, 255, 255, 255, static_cast<float>(-by), static_cast<float>(-by));
    else
        copy(*k.texture, cr, cg, cb, ca, 0, 0);  // out of memory: the text without its ring
}

// Adds the inputs and not the rendered glyphs, so making a key needs no Prepare.
void UIText::AddToKey(Color tint, FrameKey& key) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    key.Add(rt->CanvasRect()), key.Add(Mul(color, tint)), key.Add(Mul(outline, tint));
    key.Add(text), key.Add(fontSize), key.Add(static_cast<int>(alignment)), key.Add(fontPath);
}

}  // namespace engine
