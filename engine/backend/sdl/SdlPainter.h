#pragma once

// Draws one frame's commands with an SDL renderer, in the order given.
//
// Supports:
// - pictures (sprites, sprite frames, char-map cells, progress timers,
//   particles), from files or made in memory, with any affine transform (scale x/y including
//   negative, rotation, skew), the shown part of the file, flip x/y, tinted by the command's colour
//   and opacity; a rotation, scale, flip and translation of a whole-pixel part (nearly every
//   sprite) is one SDL_RenderCopyExF with the texture's colour and alpha modulation, and only a
//   skew or a fractional part takes triangle geometry, and on a software renderer also a turn
//   that is not a quarter turn (SDL turns such a copy through new surfaces, dearer than the
//   triangles); given a software renderer's target surface, pictures and text are instead drawn
//   straight onto it (SdlRaster, nearest texels), the rest through the renderer in
//   the same order;
// - grey pictures: the grey copy of the picture, the vertex colour ignored (geometry, or
//   straight onto a software target);
// - a picture that cannot be loaded: a box of its size with a thin border;
// - colour rectangles with opacity, unturned ones as a plain fill;
// - text lines, each aligned left, centred or right in the command's box,
//   copied like pictures from the label's cached textures;
// - clip rectangles (already intersected by the scene's renderer); an empty
//   clip hides everything until it is popped.
// Does not: blend modes other than alpha blending, rotated sheet frames.

#include <vector>

#include <SDL_rect.h>

#include "engine/backend/Backend.h"

struct SDL_Renderer;
struct SDL_FPoint;
struct SDL_Surface;

namespace eng {

class SdlFonts;
class SdlPictures;
struct RasterImage;
struct RasterTint;
class SdlTextTextures;

class SdlPainter {
public:
    SdlPainter(SDL_Renderer* renderer, SdlFonts& fonts, SdlPictures& pictures,
               SdlTextTextures& texts);

    // Clears the target to black and draws the commands, placed by `mapping`.
    // `target`: the surface a software renderer draws on, for drawing pictures
    // and text straight onto it (null, or a format SdlRaster cannot draw on:
    // all through the renderer).
    void paint(const std::vector<DrawCommand>& commands, const FrameMapping& mapping,
               SDL_Surface* target = nullptr);

private:
    void setClip(bool active, const Rect& clip);
    void drawRectangle(const DrawCommand& cmd);
    void drawPicture(const DrawCommand& cmd);
    void drawMissingPicture(const DrawCommand& cmd);
    void drawText(const DrawCommand& cmd);
    // Straight onto the target; false when it cannot be.
    bool drawTexels(const RasterImage& texels, const AffineTransform& transform, const Rect& box,
                    const Rect& source, bool flipX, bool flipY, const RasterTint& tint);
    // Runs what the renderer still holds before drawing past it.
    void flushRenderer();

    SDL_Renderer* renderer_;
    SdlFonts& fonts_;
    SdlPictures& pictures_;
    SdlTextTextures& texts_;
    FrameMapping mapping_;
    bool hiddenByClip_ = false;
    bool software_ = false;          // the renderer draws in software
    SDL_Surface* target_ = nullptr;  // drawn on straight, when set
    SDL_Rect targetClip_{0, 0, 0, 0};
    bool rendererPending_ = false;  // the renderer may hold commands not yet run
};

}  // namespace eng
