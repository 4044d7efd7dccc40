/*
 * Paints a frame in one pass over its commands: clip commands change the clip in force, and the
 * others draw unless that clip is empty. A picture or text line tries up to three ways in turn:
 * its texels straight onto a software target, one rotated copy through the renderer, and last two
 * textured triangles. Writing straight onto the target overtakes whatever the renderer has queued,
 * so each draw through the renderer sets rendererPending_, and drawTexels flushes first when it is
 * set. The clip is kept twice for the same reason, in the renderer and in targetClip_. Design
 * coordinates run upwards and target pixels downwards, which is where the minus signs on y come
 * from.
 */
#include "engine/backend/sdl/SdlPainter.h"

#include <SDL.h>

#include <cmath>

#include "engine/backend/sdl/SdlFonts.h"
#include "engine/backend/sdl/SdlPictures.h"
#include "engine/backend/sdl/SdlRaster.h"
#include "engine/backend/sdl/SdlTextTextures.h"

namespace eng {

namespace {
// What part of a texture a quad shows: u left to right, v top to bottom.
struct TexCoords {
    // The defaults show the whole texture the right way up.
    float left = 0, right = 1, top = 0, bottom = 1;
};

// Geometry tints with its vertex colour; a texture last drawn by a copy
// still carries the copy's modulation.
void resetModulation(SDL_Texture* texture) {
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
}

Uint8 scaled(Uint8 channel, float factor) {
    // The factor must stay within 0 to 1, or the result may not fit the byte. A channel of 200 at
    // 96/255 gives 75.3, so 75.
    return static_cast<Uint8>(std::lround(channel * factor));
}

SDL_Color vertexColor(const Color3B& color, Uint8 alpha, float factor = 1.0f) {
    return SDL_Color{scaled(color.r, factor), scaled(color.g, factor), scaled(color.b, factor),
                     alpha};
}

// The local rectangle's corners in target pixels: bottom-left, bottom-right,
// top-right, top-left.
void corners(const FrameMapping& mapping, const AffineTransform& transform, const Rect& local,
             SDL_FPoint out[4]) {
    const Point points[4] = {
        Point(local.getMinX(), local.getMinY()), Point(local.getMaxX(), local.getMinY()),
        Point(local.getMaxX(), local.getMaxY()), Point(local.getMinX(), local.getMaxY())};
    for (int i = 0; i < 4; ++i) {
        Point pixel = mapping.designToFrame(transform.apply(points[i]));
        out[i].x = pixel.x;
        out[i].y = pixel.y;
    }
}

void drawQuad(SDL_Renderer* renderer, const FrameMapping& mapping, const AffineTransform& transform,
              const Rect& local, SDL_Texture* texture, const TexCoords& uv, SDL_Color color) {
    SDL_FPoint at[4];
    corners(mapping, transform, local, at);
    // In the order that corners() gives. Local y runs up but v runs down, so the two lower corners
    // take uv.bottom.
    const SDL_FPoint tex[4] = {
        {uv.left, uv.bottom}, {uv.right, uv.bottom}, {uv.right, uv.top}, {uv.left, uv.top}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i] = SDL_Vertex{at[i], color, tex[i]};
    }
    // Two triangles that share the diagonal from bottom-left to top-right.
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, vertices, 4, kIndices, 6);
}

// Draws `texture`'s `source` part (whole when null) on the local rectangle as
// one copy, rotated and flipped, when the transform is a rotation, scale,
// flip and translation; false, drawing nothing, when it skews. An upright
// copy costs far less than two triangles, above all in software. A software
// renderer turns a copy through new surfaces each time, which costs more than
// the triangles: `quarterTurnsOnly` then leaves other angles to geometry.
bool copyQuad(SDL_Renderer* renderer, const FrameMapping& mapping, const AffineTransform& transform,
              const Rect& local, SDL_Texture* texture, const SDL_Rect* source, bool flipX,
              bool flipY, SDL_Color color, bool quarterTurnsOnly) {
    // Where the texture's x and y axes (y down) go in target pixels, per point.
    const float ux = mapping.scaleX * transform.a;
    // Target y runs down, so the transform's y part changes sign. The texture's own y also points
    // down, against local y, so vx and vy take the c and d column negated once more, which leaves
    // vy positive.
    const float uy = -mapping.scaleY * transform.b;
    const float vx = -mapping.scaleX * transform.c;
    const float vy = mapping.scaleY * transform.d;
    const float lengthU = std::sqrt(ux * ux + uy * uy);
    const float lengthV = std::sqrt(vx * vx + vy * vy);
    // A side scaled to nothing has no direction to take an angle from. The dot product is measured
    // against both lengths, so the skew allowed is the same at any scale, about 0.006 degrees off
    // square.
    if (lengthU <= 0 || lengthV <= 0 || std::fabs(ux * vx + uy * vy) > 1e-4f * lengthU * lengthV) {
        return false;
    }
    // The u axis gives the angle; the v axis then runs along +90 degrees or
    // against it, which is a vertical flip.
    const float angle = std::atan2(uy, ux);
    const double degrees = static_cast<double>(angle) * (180.0 / 3.14159265358979323846);
    // Distance to the nearest multiple of 90: an angle of 90.0005 is off by 0.0005 and passes, 30
    // is off by 30 and goes to the triangles.
    if (quarterTurnsOnly && std::fabs(degrees - 90.0 * std::round(degrees / 90.0)) > 1e-3) {
        return false;
    }
    // The length of v along the u axis turned by +90 degrees. With a = -1 and d = 1, u points
    // left, which reads as a half turn; v still points down, so this is negative, and a half turn
    // with a vertical flip is the horizontal mirror wanted.
    const float alongV = -std::sin(angle) * vx + std::cos(angle) * vy;
    const bool mirrored = alongV < 0;
    const Point centre =
        mapping.designToFrame(transform.apply(Point(local.getMidX(), local.getMidY())));
    const float width = lengthU * local.size.width;
    const float height = lengthV * local.size.height;
    // The rectangle is given unturned around the mapped centre, because SDL turns a copy about the
    // middle of its destination when no other centre is passed.
    const SDL_FRect at{centre.x - width / 2, centre.y - height / 2, width, height};
    int flip = SDL_FLIP_NONE;
    if (flipX) {
        flip |= SDL_FLIP_HORIZONTAL;
    }
    // A flip asked for and a mirroring transform cancel each other out.
    if (flipY != mirrored) {
        flip |= SDL_FLIP_VERTICAL;
    }
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_RenderCopyExF(renderer, texture, source, &at, degrees, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    return true;
}

// Where `source` (texels, y down) of a picture lands when it fills the local
// `box`, flipped as asked.
RasterPlacement place(const FrameMapping& mapping, const AffineTransform& transform,
                      const Rect& box, const Rect& source, bool flipX, bool flipY) {
    // Local points per texel along the part's x and y.
    const float alongX = box.size.width / source.size.width * (flipX ? -1.0f : 1.0f);
    // Negative unless flipped, as texels count down and local y counts up: 10 texels over a box 20
    // high give -2 points a texel. The source sides are divisors here, so neither may be zero.
    const float alongY = box.size.height / source.size.height * (flipY ? 1.0f : -1.0f);
    // The local corner where the part's first texel begins: top-left normally, the opposite edge
    // for each flip.
    const Point corner(flipX ? box.getMaxX() : box.getMinX(),
                       flipY ? box.getMinY() : box.getMaxY());
    const Point origin = mapping.designToFrame(transform.apply(corner));
    RasterPlacement p;
    p.sourceX = source.getMinX();
    p.sourceY = source.getMinY();
    p.sourceWidth = source.size.width;
    p.sourceHeight = source.size.height;
    p.originX = origin.x;
    p.originY = origin.y;
    // Steps in target pixels for one texel to the right (across) and one texel down (down). With
    // an unturned transform and scales of 1, the -2 above becomes a downY of +2.
    p.acrossX = mapping.scaleX * transform.a * alongX;
    p.acrossY = -mapping.scaleY * transform.b * alongX;
    p.downX = mapping.scaleX * transform.c * alongY;
    p.downY = -mapping.scaleY * transform.d * alongY;
    return p;
}

// The rectangle in whole pixels, when it is one.
bool wholePixels(const Rect& rect, SDL_Rect& out) {
    // Within a thousandth counts as whole, so 31.9995 passes as 32 and 31.5 does not. `out` is
    // also written when an empty side makes the answer false, so use it only on true.
    const float values[4] = {rect.getMinX(), rect.getMinY(), rect.size.width, rect.size.height};
    int whole[4];
    for (int i = 0; i < 4; ++i) {
        whole[i] = static_cast<int>(std::lround(values[i]));
        if (std::fabs(values[i] - static_cast<float>(whole[i])) > 1e-3f) {
            return false;
        }
    }
    out = SDL_Rect{whole[0], whole[1], whole[2], whole[3]};
    return out.w > 0 && out.h > 0;
}
}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, SdlFonts& fonts, SdlPictures& pictures,
                       SdlTextTextures& texts)
    : renderer_(renderer), fonts_(fonts), pictures_(pictures), texts_(texts) {
    SDL_RendererInfo info;
    // If the renderer's info cannot be read it counts as not software, and copies at any angle are
    // then allowed.
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

void SdlPainter::paint(const std::vector<DrawCommand>& commands, const FrameMapping& mapping,
                       SDL_Surface* target) {
    // Kept for the drawing methods; this and the clip state are set afresh for each frame, so
    // nothing of them carries over from the last one.
    mapping_ = mapping;
    hiddenByClip_ = false;
    target_ = SdlRaster::canDrawOn(target) ? target : nullptr;
    if (target_) {
        targetClip_ = SDL_Rect{0, 0, target_->w, target_->h};
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // The clear may itself still be queued. Without the flag, the first picture drawn straight
    // onto the target could be wiped when the clear finally ran.
    rendererPending_ = true;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const DrawCommand& cmd : commands) {
        switch (cmd.kind) {
            case DrawCommand::Kind::PushClip:
            case DrawCommand::Kind::PopClip:
                // A pop is handled just like a push: each command brings the clip to use from here
                // on, so there is no stack to keep.
                setClip(cmd.clipActive, cmd.clip);
                break;
            case DrawCommand::Kind::Rectangle:
                if (!hiddenByClip_) {
                    drawRectangle(cmd);
                }
                break;
            case DrawCommand::Kind::Picture:
                if (!hiddenByClip_) {
                    drawPicture(cmd);
                }
                break;
            case DrawCommand::Kind::Text:
                if (!hiddenByClip_) {
                    drawText(cmd);
                }
                break;
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The surface is the caller's and is used only during this call.
    target_ = nullptr;
    // The loop is over, so the Picture pointers it used are done with and entries may be
    // destroyed.
    texts_.endFrame();
    pictures_.dropUnusedImages();
}

void SdlPainter::setClip(bool active, const Rect& clip) {
    hiddenByClip_ = false;
    if (target_) {
        // Starts again from the whole surface, as the new clip replaces the old one and must not
        // be cut by it.
        targetClip_ = SDL_Rect{0, 0, target_->w, target_->h};
    }
    if (!active) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // The design's top edge is its largest y, so the top-left corner pairs the minimum x with the
    // maximum y.
    Point topLeft = mapping_.designToFrame(Point(clip.getMinX(), clip.getMaxY()));
    Point bottomRight = mapping_.designToFrame(Point(clip.getMaxX(), clip.getMinY()));
    SDL_Rect pixels;
    pixels.x = static_cast<int>(std::lround(topLeft.x));
    pixels.y = static_cast<int>(std::lround(topLeft.y));
    // The edges are rounded, not the size, so that clips sharing an edge meet without a gap. Edges
    // at 10.4 and 20.6 become 10 and 21, a width of 11, where rounding the size of 10.2 would give
    // 10.
    pixels.w = static_cast<int>(std::lround(bottomRight.x)) - pixels.x;
    pixels.h = static_cast<int>(std::lround(bottomRight.y)) - pixels.y;
    if (pixels.w <= 0 || pixels.h <= 0) {
        // SDL takes an empty clip as no clip at all.
        hiddenByClip_ = true;
        return;
    }
    SDL_RenderSetClipRect(renderer_, &pixels);
    if (target_) {
        // Straight drawing does not pass through the renderer's clip and needs its own. It is cut
        // to the surface because a clip may reach past the target's edges.
        SDL_IntersectRect(&pixels, &targetClip_, &targetClip_);
    }
}

void SdlPainter::flushRenderer() {
    // Without this, a rectangle queued earlier could land on top of a picture drawn later. The
    // flag spares a flush between pictures drawn straight one after another.
    if (rendererPending_) {
        SDL_RenderFlush(renderer_);
        rendererPending_ = false;
    }
}

bool SdlPainter::drawTexels(const RasterImage& texels, const AffineTransform& transform,
                            const Rect& box, const Rect& source, bool flipX, bool flipY,
                            const RasterTint& tint) {
    // False sends the caller on to the renderer. That happens without a target, as on hardware,
    // for a picture without kept texels, or when SdlRaster::draw declines.
    if (!target_ || texels.empty()) {
        return false;
    }
    flushRenderer();
    return SdlRaster::draw(target_, targetClip_, texels,
                           place(mapping_, transform, box, source, flipX, flipY), tint);
}

void SdlPainter::drawRectangle(const DrawCommand& cmd) {
    rendererPending_ = true;
    // Unturned and unskewed: a plain filled rectangle.
    if (cmd.transform.b == 0 && cmd.transform.c == 0) {
        // Opposite corners, which may come out in either order under a negative scale. For x of 50
        // and 30 the box starts at 30 and is 20 wide.
        Point a = mapping_.designToFrame(cmd.transform.apply(Point(0, 0)));
        Point b =
            mapping_.designToFrame(cmd.transform.apply(Point(cmd.size.width, cmd.size.height)));
        SDL_FRect box{std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x),
                      std::fabs(b.y - a.y)};
        SDL_SetRenderDrawColor(renderer_, cmd.color.r, cmd.color.g, cmd.color.b, cmd.opacity);
        SDL_RenderFillRectF(renderer_, &box);
        return;
    }
    drawQuad(renderer_, mapping_, cmd.transform, Rect(0, 0, cmd.size.width, cmd.size.height),
             nullptr, TexCoords(), vertexColor(cmd.color, cmd.opacity));
}

void SdlPainter::drawPicture(const DrawCommand& cmd) {
    // An image in memory goes before a path. Null from either lookup, a failed load included,
    // leads to the missing-picture box.
    const SdlPictures::Picture* picture =
        cmd.pixels ? pictures_.get(cmd.pixels, cmd.grey) : pictures_.get(cmd.picturePath, cmd.grey);
    if (!picture) {
        drawMissingPicture(cmd);
        return;
    }
    Rect source = cmd.sourceRect;
    // An empty source rectangle stands for the whole picture.
    if (source.size.width <= 0 || source.size.height <= 0) {
        source =
            Rect(0, 0, static_cast<float>(picture->width), static_cast<float>(picture->height));
    }
    const Rect box(0, 0, cmd.size.width, cmd.size.height);
    // Grey: the texel's own colour, as the grey program's.
    const RasterTint tint =
        cmd.grey ? RasterTint() : RasterTint{cmd.color.r, cmd.color.g, cmd.color.b, cmd.opacity};
    // The kept texels of a grey picture are grey already, so an untinted draw is enough.
    if (drawTexels(picture->texels, cmd.transform, box, source, cmd.flipX, cmd.flipY, tint)) {
        return;
    }
    rendererPending_ = true;
    // The grey program's colour comes from the texel alone: it stays on the
    // geometry path with its own vertex colour, as does a part that is not
    // whole pixels.
    SDL_Rect pixels;
    if (!cmd.grey && wholePixels(source, pixels) &&
        copyQuad(renderer_, mapping_, cmd.transform, box, picture->texture, &pixels, cmd.flipX,
                 cmd.flipY, vertexColor(cmd.color, cmd.opacity), software_)) {
        return;
    }
    resetModulation(picture->texture);
    TexCoords uv;
    // Texels to fractions of the texture: a part from 32 to 64 in a picture 128 wide runs from
    // 0.25 to 0.5.
    uv.left = source.getMinX() / static_cast<float>(picture->width);
    uv.right = source.getMaxX() / static_cast<float>(picture->width);
    uv.top = source.getMinY() / static_cast<float>(picture->height);
    uv.bottom = source.getMaxY() / static_cast<float>(picture->height);
    // Swapping the texture's edges mirrors the picture while the corners stay put.
    if (cmd.flipX) {
        std::swap(uv.left, uv.right);
    }
    if (cmd.flipY) {
        std::swap(uv.top, uv.bottom);
    }
    // The grey program computes its colour from the texel alone.
    SDL_Color color =
        cmd.grey ? SDL_Color{255, 255, 255, 255} : vertexColor(cmd.color, cmd.opacity);
    drawQuad(renderer_, mapping_, cmd.transform, box, picture->texture, uv, color);
}

void SdlPainter::drawMissingPicture(const DrawCommand& cmd) {
    rendererPending_ = true;
    Rect box(0, 0, cmd.size.width, cmd.size.height);
    // Only the colour is darkened, not the opacity: white gives a fill of 96 and a border of 224.
    // Both use the same mapped corners, so the box turns and skews as the picture would have.
    drawQuad(renderer_, mapping_, cmd.transform, box, nullptr, TexCoords(),
             vertexColor(cmd.color, cmd.opacity, 96.0f / 255));
    SDL_FPoint outline[5];
    corners(mapping_, cmd.transform, box, outline);
    // Back to the first corner, to close the outline.
    outline[4] = outline[0];
    SDL_Color border = vertexColor(cmd.color, cmd.opacity, 224.0f / 255);
    SDL_SetRenderDrawColor(renderer_, border.r, border.g, border.b, border.a);
    SDL_RenderDrawLinesF(renderer_, outline, 5);
}

void SdlPainter::drawText(const DrawCommand& cmd) {
    TTF_Font* font = fonts_.font(cmd.fontName(), cmd.fontSize);
    const std::vector<SdlTextTextures::Line>* lines = texts_.get(font, cmd.text);
    if (!lines) {
        return;
    }
    SDL_Color color = vertexColor(cmd.color, cmd.opacity);
    for (size_t i = 0; i < lines->size(); ++i) {
        const SdlTextTextures::Line& line = (*lines)[i];
        // A line without a texture draws nothing but still counts in `i`, so the lines below keep
        // their places.
        if (!line.texture) {
            continue;
        }
        float width = static_cast<float>(line.width);
        float height = static_cast<float>(line.height);
        float x = 0;
        if (cmd.horizontalAlignment == static_cast<int>(TextAlignment::Center)) {
            x = (cmd.size.width - width) / 2;
        } else if (cmd.horizontalAlignment == static_cast<int>(TextAlignment::Right)) {
            x = cmd.size.width - width;
        }
        // Lines hang from the top of the box: with a height of 60 and a line height of 20, the
        // third line (i = 2) has its top at 20.
        float top = cmd.size.height - static_cast<float>(i) * cmd.lineHeight;
        Rect box(x, top - height, width, height);
        if (drawTexels(line.texels, cmd.transform, box, Rect(0, 0, width, height), false, false,
                       RasterTint{color.r, color.g, color.b, color.a})) {
            continue;
        }
        rendererPending_ = true;
        // Refused for a skew, for a side scaled to nothing, and in software for a turn that is not
        // a quarter. The triangles carry the colour in their corners, so the texture's own
        // modulation must be neutral first.
        if (!copyQuad(renderer_, mapping_, cmd.transform, box, line.texture, nullptr, false, false,
                      color, software_)) {
            resetModulation(line.texture);
            drawQuad(renderer_, mapping_, cmd.transform, box, line.texture, TexCoords(), color);
        }
    }
}

}  // namespace eng
