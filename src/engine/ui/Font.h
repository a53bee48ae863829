#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Texture.h"
#include "engine/ui/SpriteAtlas.h"

namespace Engine {

// One laid-out glyph: its rectangle in pixels from the text's top left
// corner (x right, y down) and its region of the font's atlas.
struct GlyphQuad {
    glm::vec2 topLeft{0.0f};
    glm::vec2 bottomRight{0.0f};
    glm::vec2 uvMin{0.0f};  // lower left of the atlas region
    glm::vec2 uvMax{0.0f};
};

// A TrueType font baked once into an atlas of the Latin-1 characters, so the
// UI pass draws text with the same one-texture runs as its pictures. Text is
// laid out at any line height by scaling the baked glyphs; characters
// outside the atlas show as "?".
//
// The game's text font is DejaVu Sans, looked for when the game starts
// (LoadDefault); without it texts fall back to the code-made segment font
// and the log says what to install. Main thread only.
class Font {
public:
    // The font file the game looks for first; $DELVEMARK_FONT overrides it.
    static constexpr const char* DefaultFontPath =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Pixel height the glyphs are baked at; larger text is scaled up.
    static constexpr float BakedPixelHeight = 32.0f;

    // Null, with the reason in `error`, when the file cannot be read or is
    // no TrueType font.
    static std::shared_ptr<Font> Load(const std::filesystem::path& path, std::string& error);
    // Looks for the game's font and makes it the default; false (logged with
    // what to install) when it is missing.
    static bool LoadDefault();
    static const Font* Default();
    static void SetDefault(std::shared_ptr<const Font> font);

    // Glyphs of `text` (UTF-8; "\n" starts a line) with lines `lineHeight`
    // pixels apart, appended to `out`. Returns the size of the whole block.
    glm::vec2 LayOut(std::string_view text, float lineHeight, std::vector<GlyphQuad>& out) const;
    glm::vec2 Measure(std::string_view text, float lineHeight) const;
    // The x of the caret after the first `characters` characters of a line.
    float CaretX(std::string_view line, size_t characters, float lineHeight) const;

    // The atlas as a sprite covering the whole texture; glyph quads carry
    // their own texture coordinates.
    const std::shared_ptr<const Sprite>& AtlasSprite() const { return atlasSprite; }

private:
    static constexpr int FirstCharacter = 32;
    static constexpr int CharacterCount = 224;  // 32 ... 255
    static constexpr int AtlasSize = 512;

    struct Glyph {
        glm::vec2 offset{0.0f};  // of the bitmap's top left from the pen, baked pixels
        glm::vec2 size{0.0f};
        glm::vec2 uvMin{0.0f};
        glm::vec2 uvMax{0.0f};
        float advance = 0.0f;
    };

    const Glyph& GlyphFor(uint32_t codepoint) const;

    std::array<Glyph, CharacterCount> glyphs{};
    float ascent = 0.0f;  // baked pixels above the baseline
    std::shared_ptr<Texture> texture;
    std::shared_ptr<const Sprite> atlasSprite;
};

// The characters of UTF-8 text, in order; a broken sequence gives U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace Engine
