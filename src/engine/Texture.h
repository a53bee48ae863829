#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Image.h"

namespace Engine {

// One RGBA texel, 8 bits per channel, straight (not premultiplied) alpha.
struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    friend bool operator==(const Color32&, const Color32&) = default;
};

enum class TextureFilter { Point, Bilinear };

// A picture made at run time, as plain pixels. Rows run bottom to top like the
// texture coordinates (v = 0 is row 0). The GL back end observes `revision`
// and re-uploads when it moved.
class Texture {
public:
    Texture() = default;
    Texture(int width, int height, Color32 fill = {});

    int Width() const { return width; }
    int Height() const { return height; }
    Color32 GetPixel(int x, int y) const { return pixels[Offset(x, y)]; }
    void SetPixel(int x, int y, Color32 colour) { pixels[Offset(x, y)] = colour; }
    const std::vector<Color32>& Pixels() const { return pixels; }
    std::vector<Color32>& MutablePixels() { return pixels; }
    // The picture top row first, as image files store it.
    Image ToImage() const;

    TextureFilter filter = TextureFilter::Point;
    uint64_t revision = 0;
    void MarkChanged() { revision++; }

private:
    size_t Offset(int x, int y) const { return static_cast<size_t>(y) * width + x; }

    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;
};

// Equal-sized layers drawn as one texture; a shader picks the layer by number
// (the block textures: the third UV component of a chunk vertex). Layers are
// stored one after another, rows bottom to top within a layer.
class Texture2DArray {
public:
    Texture2DArray() = default;
    Texture2DArray(int width, int height, int layerCount, Color32 fill = {});

    int Width() const { return width; }
    int Height() const { return height; }
    int LayerCount() const { return layerCount; }
    Color32 GetPixel(int x, int y, int layer) const { return pixels[Offset(x, y, layer)]; }
    void SetPixel(int x, int y, int layer, Color32 colour) { pixels[Offset(x, y, layer)] = colour; }
    const std::vector<Color32>& Pixels() const { return pixels; }
    // The texels of one layer, width * height of them.
    const Color32* LayerData(int layer) const { return pixels.data() + Offset(0, 0, layer); }

    TextureFilter filter = TextureFilter::Point;
    bool generateMipmaps = true;
    uint64_t revision = 0;
    void MarkChanged() { revision++; }

private:
    size_t Offset(int x, int y, int layer) const {
        return (static_cast<size_t>(layer) * height + y) * width + x;
    }

    int width = 0;
    int height = 0;
    int layerCount = 0;
    std::vector<Color32> pixels;
};

}  // namespace Engine
