/*
 * Turns a TrueType file into a texture atlas and lays out text from it. Load bakes the characters
 * at one fixed height and stores each one's offset, size, atlas region and advance. LayOut,
 * Measure and CaretX decode the UTF-8 text and scale those stored numbers to the wanted line
 * height, so the font file is not needed again. One shared slot holds the default font, which
 * stays null until LoadDefault or SetDefault fills it.
 */
#include "engine/ui/Font.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "engine/FileSystem.h"
#include "engine/Log.h"

namespace Engine {
namespace {

// A font file larger than this is no font the game ships with.
constexpr uint64_t LargestFontFile = uint64_t{32} << 20;
// Lies outside the atlas, so GlyphFor draws it as "?".
constexpr uint32_t Replacement = 0xFFFD;

// A static inside the function is built on first use, so it does not depend on the order in which
// globals are initialised.
std::shared_ptr<const Font>& DefaultSlot() {
    static std::shared_ptr<const Font> font;
    return font;
}

}  // namespace

// The lead byte gives the length and the top bits, and each following byte adds six more. For C3
// A9 the lead leaves 3, and (3 << 6) | 0x29 is 0xE9, "é".
std::vector<uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        int length = 1;
        uint32_t codepoint = lead;
        if (lead >= 0xF0 && lead < 0xF8) {
            length = 4;
            codepoint = lead & 0x07u;
        } else if (lead >= 0xE0) {
            // Leads from 0xF8 up also land here; length 1 marks them for the replacement below.
            length = lead < 0xF0 ? 3 : 1;
            codepoint = lead & 0x0Fu;
        } else if (lead >= 0xC2) {
            length = 2;
            codepoint = lead & 0x1Fu;
        } else if (lead >= 0x80) {
            out.push_back(Replacement);
            i++;
            continue;
        }
        if (length == 1 && lead >= 0x80) {
            out.push_back(Replacement);
            i++;
            continue;
        }
        // Checked before the loop so that a sequence cut off by the end of the text is not read
        // past it.
        bool broken = i + static_cast<size_t>(length) > text.size();
        for (int k = 1; !broken && k < length; k++) {
            const auto next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
            broken = (next & 0xC0u) != 0x80u;
            codepoint = (codepoint << 6) | (next & 0x3Fu);
        }
        out.push_back(broken ? Replacement : codepoint);
        // A broken sequence skips just its lead byte, so the bytes after it get their own chance:
        // E2 82 41 gives two replacements and then "A".
        i += broken ? 1 : static_cast<size_t>(length);
    }
    return out;
}

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path, std::string& error) {
    const std::optional<std::vector<uint8_t>> bytes = FileSystem::ReadFile(path, LargestFontFile);
    if (!bytes || bytes->empty()) {
        error = fmt::format("the font file {} cannot be read", path.string());
        return nullptr;
    }
    // stb_truetype keeps a pointer to the file's bytes in `info`, so it must not outlive `bytes`.
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(bytes->data(), 0);
    if (offset < 0 || stbtt_InitFont(&info, bytes->data(), offset) == 0) {
        error = fmt::format("{} is no TrueType font", path.string());
        return nullptr;
    }
    std::vector<unsigned char> bitmap(static_cast<size_t>(AtlasSize) * AtlasSize);
    std::array<stbtt_bakedchar, CharacterCount> baked{};
    const int rowsUsed =
        stbtt_BakeFontBitmap(bytes->data(), offset, BakedPixelHeight, bitmap.data(), AtlasSize,
                             AtlasSize, FirstCharacter, CharacterCount, baked.data());
    // Zero means that not even the first character fitted. A negative result means that some did;
    // the font is still used, and the others keep their zeroed entries, with no size and no
    // advance.
    if (rowsUsed == 0) {
        error = fmt::format("{} has no glyphs to bake", path.string());
        return nullptr;
    }

    auto font = std::make_shared<Font>();
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // Scales the font so that ascent to descent spans BakedPixelHeight, the same scale the baking
    // used, so the ascent matches the glyphs.
    const float scale = stbtt_ScaleForPixelHeight(&info, BakedPixelHeight);
    font->ascent = static_cast<float>(ascent) * scale;

    // White texels whose alpha is the coverage; the text's colour tints them.
    // The bitmap's rows run top down, the texture's bottom up.
    font->texture = std::make_shared<Texture>(AtlasSize, AtlasSize, Color32{255, 255, 255, 0});
    font->texture->filter = TextureFilter::Bilinear;
    for (int y = 0; y < AtlasSize; y++) {
        for (int x = 0; x < AtlasSize; x++) {
            const unsigned char coverage = bitmap[static_cast<size_t>(y) * AtlasSize + x];
            font->texture->SetPixel(x, AtlasSize - 1 - y, Color32{255, 255, 255, coverage});
        }
    }
    font->texture->MarkChanged();
    const float size = static_cast<float>(AtlasSize);
    for (int i = 0; i < CharacterCount; i++) {
        const stbtt_bakedchar& c = baked[static_cast<size_t>(i)];
        Glyph& glyph = font->glyphs[static_cast<size_t>(i)];
        // stb measures yoff downwards from the baseline, negative above it; adding the ascent
        // measures it from the line's top. With an ascent of 24, a yoff of -20 becomes 4.
        glyph.offset = glm::vec2(c.xoff, c.yoff + font->ascent);
        glyph.size = glm::vec2(c.x1 - c.x0, c.y1 - c.y0);
        // Flipped like the pixels: a glyph in bitmap rows 1 to 25 spans v from 487/512 to 511/512.
        glyph.uvMin = glm::vec2(c.x0 / size, 1.0f - c.y1 / size);
        glyph.uvMax = glm::vec2(c.x1 / size, 1.0f - c.y0 / size);
        glyph.advance = c.xadvance;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "font " + path.filename().string();
    sprite->texture = font->texture;
    sprite->size = glm::ivec2(AtlasSize);
    font->atlasSprite = std::move(sprite);
    return font;
}

bool Font::LoadDefault() {
    std::filesystem::path path = DefaultFontPath;
    // An empty variable counts as unset. A chosen file replaces the default path, which is not
    // tried if that file fails.
    if (const char* chosen = std::getenv("DELVEMARK_FONT"); chosen != nullptr && *chosen != '\0') {
        path = chosen;
    }
    std::string error;
    std::shared_ptr<Font> font = Load(path, error);
    if (!font) {
        Log::Error(fmt::format(
            "Cannot load the game's font: {}. Install the Debian package fonts-dejavu-core (or set "
            "DELVEMARK_FONT to a TrueType file); texts are drawn in the plain segment font",
            error));
        // The slot is left untouched, so a default set earlier stays in use.
        return false;
    }
    SetDefault(std::move(font));
    return true;
}

// The pointer is borrowed from the slot and may dangle once SetDefault replaces the font.
const Font* Font::Default() {
    return DefaultSlot().get();
}

void Font::SetDefault(std::shared_ptr<const Font> font) {
    DefaultSlot() = std::move(font);
}

const Font::Glyph& Font::GlyphFor(uint32_t codepoint) const {
    // Control characters such as tab fall below the range and show as "?" too, so callers must
    // take out line breaks first.
    if (codepoint < FirstCharacter || codepoint >= FirstCharacter + CharacterCount) {
        codepoint = '?';
    }
    return glyphs[codepoint - FirstCharacter];
}

// The pen marks the top left of the next glyph's line, with y growing downwards. At a line height
// of 16 the scale is 0.5, so a baked advance of 20 moves it by 10.
glm::vec2 Font::LayOut(std::string_view text, float lineHeight, std::vector<GlyphQuad>& out) const {
    const float scale = lineHeight / BakedPixelHeight;
    glm::vec2 pen(0.0f);
    glm::vec2 extent(0.0f, text.empty() ? 0.0f : lineHeight);
    for (const uint32_t codepoint : DecodeUtf8(text)) {
        if (codepoint == '\n') {
            pen = glm::vec2(0.0f, pen.y + lineHeight);
            // A trailing line break still opens a line: "a\n" at line height 20 is 40 high.
            extent.y = pen.y + lineHeight;
            continue;
        }
        const Glyph& glyph = GlyphFor(codepoint);
        // Blank glyphs such as the space move the pen but need no quad.
        if (glyph.size.x > 0.0f && glyph.size.y > 0.0f) {
            GlyphQuad quad;
            quad.topLeft = pen + glyph.offset * scale;
            quad.bottomRight = quad.topLeft + glyph.size * scale;
            quad.uvMin = glyph.uvMin;
            quad.uvMax = glyph.uvMax;
            out.push_back(quad);
        }
        pen.x += glyph.advance * scale;
        // The width comes from the advances, not the drawn edges, so trailing spaces count.
        extent.x = std::max(extent.x, pen.x);
    }
    return extent;
}

// Repeats LayOut's arithmetic without making quads; the two must change together, or measured text
// will not match what is drawn.
glm::vec2 Font::Measure(std::string_view text, float lineHeight) const {
    const float scale = lineHeight / BakedPixelHeight;
    float width = 0.0f;
    float lineWidth = 0.0f;
    int lines = text.empty() ? 0 : 1;
    for (const uint32_t codepoint : DecodeUtf8(text)) {
        if (codepoint == '\n') {
            lines++;
            lineWidth = 0.0f;
            continue;
        }
        lineWidth += GlyphFor(codepoint).advance * scale;
        width = std::max(width, lineWidth);
    }
    return glm::vec2(width, static_cast<float>(lines) * lineHeight);
}

// `characters` counts decoded characters, not bytes, and a count past the end gives the full
// width. The text must be a single line, since a line break would be measured as "?".
float Font::CaretX(std::string_view line, size_t characters, float lineHeight) const {
    const std::vector<uint32_t> codepoints = DecodeUtf8(line);
    const float scale = lineHeight / BakedPixelHeight;
    float x = 0.0f;
    for (size_t i = 0; i < codepoints.size() && i < characters; i++) {
        x += GlyphFor(codepoints[i]).advance * scale;
    }
    return x;
}

}  // namespace Engine
