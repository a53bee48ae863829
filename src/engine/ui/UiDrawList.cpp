/*
 * Flattens a laid-out node tree into clipped, tinted quads, and searches the same tree for the
 * node under a point. Drawing goes depth first, a node before its children and its image before
 * its text, so later quads lie on top. The search runs the other way, last child first and
 * children before their parent, so its first hit is the one drawn last. Both narrow the clip
 * rectangle at nodes that clip their children, and both read world rectangles, so layout must have
 * run before.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/MeshData.h"
#include "engine/TextMesh.h"
#include "engine/ui/Font.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiNode.h"

namespace Engine {
namespace {

// Cuts a quad to the clip rectangle, moving its texture coordinates along.
void AppendClipped(UiQuad quad, const UiRect& clip, std::vector<UiQuad>& out) {
    const UiRect visible = quad.rect.Intersect(clip);
    if (visible.IsEmpty()) {
        return;
    }
    const glm::vec2 size = quad.rect.Size();
    const glm::vec2 uvSpan = quad.uvMax - quad.uvMin;
    // Both corners are worked out from the uncut rectangle, so this has to happen before quad.rect
    // is replaced. A quad from x 0 to 10 with u from 0 to 1, clipped at x 5, ends up with u from 0
    // to 0.5.
    const glm::vec2 uvMin = quad.uvMin + (visible.min - quad.rect.min) / size * uvSpan;
    const glm::vec2 uvMax = quad.uvMin + (visible.max - quad.rect.min) / size * uvSpan;
    quad.rect = visible;
    quad.uvMin = uvMin;
    quad.uvMax = uvMax;
    out.push_back(quad);
}

void AppendImage(const UiNode& node, const UiImage& image, float alpha, const UiRect& clip,
                 std::vector<UiQuad>& out) {
    UiQuad quad;
    quad.rect = node.WorldRect();
    quad.color = image.color;
    quad.color.a *= alpha;
    quad.node = &node;
    if (image.sprite) {
        quad.sprite = image.sprite.get();
        quad.uvMin = image.sprite->UvMin();
        quad.uvMax = image.sprite->UvMax();
    }
    // The rectangle and the texture coordinates shrink by the same share, so the picture is
    // cropped and not squeezed: at 0.25 a 200 unit wide image keeps its left 50 units and the
    // first quarter of the sprite.
    if (image.type == ImageType::Filled) {
        const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
        quad.rect.max.x = quad.rect.min.x + quad.rect.Width() * fill;
        quad.uvMax.x = quad.uvMin.x + (quad.uvMax.x - quad.uvMin.x) * fill;
    }
    AppendClipped(quad, clip, out);
}

// Returns the block's top left corner, with y counting up. In a 100x40 rectangle at the origin, a
// 60x20 block aligned (0.5, 0.5) starts at x 20 and has its top at y 30. For a block larger than
// the rectangle the slack is negative, and the alignment decides on which side it sticks out.
glm::vec2 TextBlockOrigin(const UiRect& rect, glm::vec2 size, glm::vec2 alignment) {
    alignment = glm::clamp(alignment, glm::vec2(0.0f), glm::vec2(1.0f));
    const float left = rect.min.x + (rect.Width() - size.x) * alignment.x;
    const float top = rect.max.y - (rect.Height() - size.y) * (1.0f - alignment.y);
    return glm::vec2(left, top);
}

// The game's font: glyphs from its atlas, scaled to the text's line height.
void AppendFontText(const Font& font, const UiNode& node, const UiText& text, Color color,
                    const UiRect& clip, std::vector<UiQuad>& out) {
    // Only the vertical world scale enters here, whereas the segment font scales each axis by
    // itself.
    const float lineHeight = UiText::LineUnits * text.scale * node.WorldScale().y;
    // Kept between calls so its memory is reused, hence the clear before each layout.
    thread_local std::vector<GlyphQuad> glyphs;
    glyphs.clear();
    const glm::vec2 size = font.LayOut(text.text, lineHeight, glyphs);
    const glm::vec2 origin = TextBlockOrigin(node.WorldRect(), size, text.alignment);
    for (const GlyphQuad& glyph : glyphs) {
        UiQuad quad;
        // Glyph offsets count down from the block's top while canvas y counts up, so the glyph's
        // bottom edge becomes the rectangle's lower y.
        quad.rect.min = glm::vec2(origin.x + glyph.topLeft.x, origin.y - glyph.bottomRight.y);
        quad.rect.max = glm::vec2(origin.x + glyph.bottomRight.x, origin.y - glyph.topLeft.y);
        quad.uvMin = glyph.uvMin;
        quad.uvMax = glyph.uvMax;
        quad.sprite = font.AtlasSprite().get();
        quad.color = color;
        quad.node = &node;
        AppendClipped(quad, clip, out);
    }
}

// The segment font gives axis-aligned quads in its own units, y down from
// the text's top left corner.
void AppendSegmentText(const UiNode& node, const UiText& text, Color color, const UiRect& clip,
                       std::vector<UiQuad>& out) {
    const glm::vec2 scale = node.WorldScale() * text.scale;
    const glm::vec2 size = TextMesh::Measure(text.text, 1.0f) * scale;
    const glm::vec2 origin = TextBlockOrigin(node.WorldRect(), size, text.alignment);
    Mesh glyphs;
    // Laid out at unit size from the origin; the loop applies scale and origin afterwards. The
    // mesh's own colour is not read, as the quads take the faded one.
    TextMesh::AppendText(glyphs, text.text, glm::vec2(0.0f), 1.0f, text.color);
    // Four positions in a row make one quad. Taking their minimum and maximum gives its box
    // whatever order the corners come in.
    for (size_t first = 0; first + 3 < glyphs.positions.size(); first += 4) {
        glm::vec2 low(glyphs.positions[first]);
        glm::vec2 high = low;
        for (size_t k = 1; k < 4; k++) {
            low = glm::min(low, glm::vec2(glyphs.positions[first + k]));
            high = glm::max(high, glm::vec2(glyphs.positions[first + k]));
        }
        UiQuad quad;
        quad.rect.min = glm::vec2(origin.x + low.x * scale.x, origin.y - high.y * scale.y);
        quad.rect.max = glm::vec2(origin.x + high.x * scale.x, origin.y - low.y * scale.y);
        quad.color = color;
        quad.node = &node;
        AppendClipped(quad, clip, out);
    }
}

void AppendText(const UiNode& node, const UiText& text, float alpha, const UiRect& clip,
                std::vector<UiQuad>& out) {
    if (text.text.empty()) {
        return;
    }
    Color color = text.color;
    color.a *= alpha;
    const Font* font = Font::Default();
    if (font != nullptr) {
        AppendFontText(*font, node, text, color, clip, out);
    } else {
        AppendSegmentText(node, text, color, clip, out);
    }
}

// A node that is inactive, excluded or does not block raycasts takes its whole subtree out of the
// search. A node that merely isn't a raycast target still lets its children be hit.
UiNode* FindTopmostWithin(UiNode& node, glm::vec2 point, const UiRect& clip,
                          const UiNode* exclude) {
    if (!node.ActiveSelf() || !node.blocksRaycasts || &node == exclude) {
        return nullptr;
    }
    // Narrows the clip for the children only; the node itself is tested below against the clip it
    // was given.
    const UiRect childClip = node.clipsChildren ? clip.Intersect(node.WorldRect()) : clip;
    for (size_t i = node.ChildCount(); i-- > 0;) {
        if (UiNode* hit = FindTopmostWithin(node.Child(i), point, childClip, exclude)) {
            return hit;
        }
    }
    if (node.raycastTarget && clip.Contains(point) && node.WorldRect().Contains(point)) {
        return &node;
    }
    return nullptr;
}

}  // namespace

void AppendQuads(const UiNode& node, const UiRect& clip, std::vector<UiQuad>& out, float alpha) {
    if (!node.ActiveSelf()) {
        return;
    }
    // Fades multiply down the tree: 0.5 inside 0.5 draws at 0.25. As no factor exceeds 1, a
    // subtree that has reached zero cannot become visible again and is skipped whole.
    alpha *= std::clamp(node.alpha, 0.0f, 1.0f);
    if (alpha <= 0.0f) {
        return;
    }
    if (node.image) {
        AppendImage(node, *node.image, alpha, clip, out);
    }
    if (node.text) {
        AppendText(node, *node.text, alpha, clip, out);
    }
    const UiRect childClip = node.clipsChildren ? clip.Intersect(node.WorldRect()) : clip;
    // Children cut to an empty rectangle would add no quads, so the walk down is saved.
    if (node.clipsChildren && childClip.IsEmpty()) {
        return;
    }
    for (size_t i = 0; i < node.ChildCount(); i++) {
        AppendQuads(node.Child(i), childClip, out, alpha);
    }
}

UiNode* FindTopmostAt(UiNode& root, glm::vec2 point, const UiNode* exclude) {
    if (!root.ActiveSelf()) {
        return nullptr;
    }
    // Stands for no clipping: bounds far beyond screen coordinates, yet finite.
    const UiRect everywhere{glm::vec2(-1e30f), glm::vec2(1e30f)};
    const UiRect clip = root.clipsChildren ? root.WorldRect() : everywhere;
    for (size_t i = root.ChildCount(); i-- > 0;) {
        if (UiNode* hit = FindTopmostWithin(root.Child(i), point, clip, exclude)) {
            return hit;
        }
    }
    return nullptr;
}

}  // namespace Engine
