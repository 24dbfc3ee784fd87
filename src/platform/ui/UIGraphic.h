#pragma once
// UI widgets that draw: a panel (colour, optional 9-slice sprite), an image (sprite, colour,
// optional fill) and a text label (TrueType font, with a built-in bitmap font when the file
// cannot be loaded).
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace engine {

struct UIDrawContext;
class DrawnArea;
class FrameKey;
class RectTransform;

class UIGraphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;  // blocks and receives pointer presses

    RectTransform* rectTransform() const;
    // Draws into the current frame (called by the renderer); tint comes from a button.
    virtual void Draw(const UIDrawContext& context, Color tint) = 0;
    // Adds to `cover` the view pixels this graphic will paint over with solid colour this frame.
    virtual void AddOpaqueCover(const UIDrawContext&, Color, DrawnArea&) const {}
    // Adds to `key` everything Draw's pixels depend on (with this tint), so an unchanged frame is kept.
    virtual void AddToKey(Color tint, FrameKey& key) const = 0;
};

class UIPanel : public UIGraphic {
public:
    Sprite sprite;  // optional: without one the panel is a plain colour
    // 9-slice insets in sprite pixels (left, bottom, right, top); all 0 stretches the sprite.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    UIPanel& Border(float all) { borderLeft = borderBottom = borderRight = borderTop = all; return *this; }
    void Draw(const UIDrawContext& context, Color tint) override;
    void AddOpaqueCover(const UIDrawContext& context, Color tint, DrawnArea& cover) const override;
    void AddToKey(Color tint, FrameKey& key) const override;
};

enum class FillMethod { None, Horizontal, Vertical };

class UIImage : public UIGraphic {
public:
    Sprite sprite;  // no sprite: a plain colour
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;  // 0..1 of the image shown with a fill method
    int fillOrigin = 0;    // 0: from the left / bottom, 1: from the right / top
    void SetNativeSize();  // size = sprite pixels
    void Draw(const UIDrawContext& context, Color tint) override;
    void AddToKey(Color tint, FrameKey& key) const override;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };

class UIText : public UIGraphic {
public:
    UIText() { raycastTarget = false; }
    std::string text;
    float fontSize = 32;  // reference pixels (line height)
    TextAnchor alignment = TextAnchor::MiddleCenter;
    std::string fontPath;  // empty: assets/fonts/CastleRun.ttf
    // Drawn around the glyphs when not transparent (about a sixteenth of the line height), so
    // the text reads on any background.
    Color outline{0, 0, 0, 0};
    void Draw(const UIDrawContext& context, Color tint) override;
    void AddToKey(Color tint, FrameKey& key) const override;
    // True once a draw had to fall back to the built-in bitmap font.
    bool usedFallbackFont() const { return fallback_; }
    // Where the glyphs land, in canvas units at the canvas's present scale (empty without text).
    Rect DrawnRect();

private:
    bool Prepare(float scale);       // the glyphs at this scale, made once per text and size
    Rect Placed(float scale) const;  // after Prepare: the glyphs' rectangle by the alignment
    struct Cache;
    std::shared_ptr<Cache> cache_;
    bool fallback_ = false;
};

}  // namespace engine
