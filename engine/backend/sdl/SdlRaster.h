#pragma once

// Textured parallelograms drawn straight onto a 32-bit surface, for SDL's
// software renderer: its copies of scaled, tinted or faded textures take
// generic per-pixel blitters and new surfaces each time, and turned ones a
// rotation through further surfaces, several times dearer than this.
//
// Supports:
// - targets in SDL_PIXELFORMAT_ARGB8888 or SDL_PIXELFORMAT_RGB888;
// - images of premultiplied texels, made from any surface SDL can convert;
// - any affine placement (scale, turn, flip, skew) of a source part given in
//   fractional texels; a pixel is drawn when its centre lies inside;
// - nearest-texel sampling, colour and alpha modulation, source-over
//   blending, a clip rectangle.
// Does not: filter (SDL's linear filtering of scaled textures gives way to
// nearest texels, which the frame budget affords), soft edges, other blend
// modes. Leaves to SDL (draw() says so): other pixel formats, images wider or
// taller than 16384 texels, parts reaching past their image, parts shrunk
// below a 4096th of their size.

#include <cstdint>
#include <vector>

struct SDL_Rect;
struct SDL_Surface;

namespace eng {

// A picture's texels as premultiplied 0xAARRGGBB, rows from the top.
struct RasterImage {
    std::vector<uint32_t> texels;
    int width = 0;
    int height = 0;
    bool opaque = false;  // every alpha is 255

    // Empty when the surface cannot be converted.
    static RasterImage fromSurface(SDL_Surface* surface);
    bool empty() const { return texels.empty(); }
};

// Where the source part lands, in target pixels: its texel point (x, y),
// counted from the part's top-left corner with y down, lands at
// origin + x * across + y * down.
struct RasterPlacement {
    float sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    float originX = 0, originY = 0;
    float acrossX = 1, acrossY = 0;
    float downX = 0, downY = 1;
};

// Multiplies each texel: red, green, blue and alpha, 255 keeps a channel.
struct RasterTint {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

class SdlRaster {
public:
    static bool canDrawOn(const SDL_Surface* target);
    // Draws inside `clip` (in target pixels); false, drawing nothing, when the
    // target, the image or the placement is not one of those supported.
    static bool draw(SDL_Surface* target, const SDL_Rect& clip, const RasterImage& image,
                     const RasterPlacement& placement, RasterTint tint);
};

}  // namespace eng
