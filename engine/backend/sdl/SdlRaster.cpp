#include "engine/backend/sdl/SdlRaster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {
constexpr int kMaxSide = 16384;  // texel coordinates in 16.16 stay inside 32 bits
constexpr double kMaxStep = 4096;
constexpr double kOne = 65536.0;

// A factor of 0..255 as 0..256, so that (x * f) >> 8 is x * f / 255 within one.
uint32_t to256(uint32_t factor) {
    return factor + (factor >> 7);
}

// Premultiplied source over the target pixel; an alpha byte that the target
// ignores (RGB888) does no harm. Without branches: a sprite's edges mix clear
// and solid texels in no order a branch predictor could follow, and the
// arithmetic keeps the target for alpha 0 and takes the source for 255.
inline uint32_t over(uint32_t target, uint32_t source) {
    const uint32_t keep = to256(255 - (source >> 24));
    const uint32_t rb = (((target & 0x00FF00FFu) * keep) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((target >> 8) & 0x00FF00FFu) * keep) & 0xFF00FF00u;
    return source + (rb | ag);
}

// Factors of 0..256 for blue, green, red and alpha.
struct Factors {
    uint32_t b, g, r, a;
};

// A pixel's four channels in 16-bit lanes, blue first: one multiply tints or
// fades all four.
#if defined(__SSE2__)
typedef __m128i Lanes;

inline Lanes lanesOf(const Factors& f) {
    return _mm_set_epi16(0, 0, 0, 0, static_cast<short>(f.a), static_cast<short>(f.r),
                         static_cast<short>(f.g), static_cast<short>(f.b));
}

// The texel times `factors` (0..256 each), then over the target.
inline uint32_t tintedOver(uint32_t target, uint32_t texel, Lanes factors) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i source = _mm_srli_epi16(
        _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(texel)), zero),
                        factors),
        8);
    __m128i keep =
        _mm_sub_epi16(_mm_set1_epi16(255), _mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3)));
    keep = _mm_add_epi16(keep, _mm_srli_epi16(keep, 7));
    const __m128i kept = _mm_srli_epi16(
        _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(target)), zero), keep),
        8);
    return static_cast<uint32_t>(
        _mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(source, kept), zero)));
}
#else
typedef uint8_t Channels __attribute__((vector_size(4)));
typedef uint16_t Lanes __attribute__((vector_size(8)));

inline Lanes lanesOf(const Factors& f) {
    return Lanes{static_cast<uint16_t>(f.b), static_cast<uint16_t>(f.g), static_cast<uint16_t>(f.r),
                 static_cast<uint16_t>(f.a)};
}

inline Lanes widen(uint32_t pixel) {
    Channels c;
    std::memcpy(&c, &pixel, sizeof c);
    return __builtin_convertvector(c, Lanes);
}

inline uint32_t pack(Lanes lanes) {
    const Channels c = __builtin_convertvector(lanes, Channels);
    uint32_t pixel;
    std::memcpy(&pixel, &c, sizeof pixel);
    return pixel;
}

// The texel times `factors` (0..256 each), then over the target.
inline uint32_t tintedOver(uint32_t target, uint32_t texel, Lanes factors) {
    const Lanes source = (widen(texel) * factors) >> 8;
    const uint16_t keep = static_cast<uint16_t>(to256(255u - source[3]));
    return pack(source + ((widen(target) * keep) >> 8));
}
#endif

// The texels of the source part, its bounds inclusive.
struct Source {
    const uint32_t* texels;
    int stride;
    int left, right, top, bottom;
};

inline int clamped(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

// One row of pixels, each the texel nearest its centre; s and t are the
// texel coordinates of the first pixel's centre in 16.16, ds and dt their step
// to the right. The bounds are copied into locals: the pixels written could
// otherwise alias them.
template <bool Tinted>
void drawSpan(uint32_t* out, int count, int32_t s, int32_t t, int32_t ds, int32_t dt,
              const Source& source, const Factors& factors) {
    const uint32_t* const texels = source.texels;
    const size_t stride = static_cast<size_t>(source.stride);
    const int left = source.left;
    const int right = source.right;
    const int top = source.top;
    const int bottom = source.bottom;
    const Lanes lanes = lanesOf(factors);
    const uint32_t* row = texels + clamped(t >> 16, top, bottom) * stride;
    const bool level = dt == 0;  // the whole span reads one row
    for (int i = 0; i < count; ++i, s += ds, t += dt) {
        if (!level) {
            row = texels + clamped(t >> 16, top, bottom) * stride;
        }
        const uint32_t texel = row[clamped(s >> 16, left, right)];
        out[i] = Tinted ? tintedOver(out[i], texel, lanes) : over(out[i], texel);
    }
}

// A pixel coordinate kept where converting it to int is defined.
inline double inRange(double value) {
    return std::min(std::max(value, -1.0), 1e8);
}

// Floor and ceiling of values already inside the int range, without libm
// calls: a few per row of every sprite.
inline int floorOf(double value) {
    const int truncated = static_cast<int>(value);
    return truncated - (value < truncated ? 1 : 0);
}

inline int ceilOf(double value) {
    const int truncated = static_cast<int>(value);
    return truncated + (value > truncated ? 1 : 0);
}

// Narrows [from, to) to the pixels x whose value start + slope * x lies in
// [0, size); false when none does. `perSlope` is 1 / slope.
bool narrow(double start, double slope, double perSlope, double size, int& from, int& to) {
    if (slope == 0) {
        return start >= 0 && start < size;
    }
    const double lo = std::min(std::max(-start * perSlope, from - 1.0), to + 1.0);
    const double hi = std::min(std::max((size - start) * perSlope, from - 1.0), to + 1.0);
    if (slope > 0) {
        from = std::max(from, ceilOf(lo));
        to = std::min(to, ceilOf(hi));
    } else {
        from = std::max(from, floorOf(hi) + 1);
        to = std::min(to, floorOf(lo) + 1);
    }
    return from < to;
}

}  // namespace

RasterImage RasterImage::fromSurface(SDL_Surface* surface) {
    RasterImage image;
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        return image;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        return image;
    }
    if (SDL_MUSTLOCK(argb)) {
        SDL_LockSurface(argb);
    }
    image.width = argb->w;
    image.height = argb->h;
    image.texels.resize(static_cast<size_t>(argb->w) * argb->h);
    image.opaque = true;
    uint32_t* out = image.texels.data();
    for (int y = 0; y < argb->h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            const uint32_t texel = row[x];
            const uint32_t a = texel >> 24;
            if (a == 255) {
                *out++ = texel;
                continue;
            }
            image.opaque = false;
            auto times = [a](uint32_t c) { return (c * a + 127) / 255; };
            *out++ = (a << 24) | (times((texel >> 16) & 0xFFu) << 16) |
                     (times((texel >> 8) & 0xFFu) << 8) | times(texel & 0xFFu);
        }
    }
    if (SDL_MUSTLOCK(argb)) {
        SDL_UnlockSurface(argb);
    }
    SDL_FreeSurface(argb);
    return image;
}

bool SdlRaster::canDrawOn(const SDL_Surface* target) {
    return target && target->format &&
           (target->format->format == SDL_PIXELFORMAT_ARGB8888 ||
            target->format->format == SDL_PIXELFORMAT_RGB888);
}

bool SdlRaster::draw(SDL_Surface* target, const SDL_Rect& clip, const RasterImage& image,
                     const RasterPlacement& p, RasterTint tint) {
    if (!canDrawOn(target) || image.empty() || image.width > kMaxSide || image.height > kMaxSide) {
        return false;
    }
    const double width = p.sourceWidth;
    const double height = p.sourceHeight;
    const double det =
        static_cast<double>(p.acrossX) * p.downY - static_cast<double>(p.downX) * p.acrossY;
    const float placed[6] = {p.originX, p.originY, p.acrossX, p.acrossY, p.downX, p.downY};
    for (float value : placed) {
        if (!std::isfinite(value)) {
            return true;  // a degenerate transform: nowhere to draw
        }
    }
    // A part beyond the image's texels is left to SDL: its coordinates in
    // 16.16 might not fit.
    if (!(p.sourceX >= -1 && p.sourceY >= -1 && p.sourceX + width <= image.width + 1 &&
          p.sourceY + height <= image.height + 1)) {
        return false;
    }
    if (tint.a == 0 || !(width > 0) || !(height > 0) || !(std::fabs(det) > 1e-12)) {
        return true;  // covers no pixel centre
    }
    // Target pixel -> texel of the part: the inverse of the placement.
    const double ux = p.downY / det;
    const double uy = -p.downX / det;
    const double vx = -p.acrossY / det;
    const double vy = p.acrossX / det;
    // Steps of more than kMaxStep texels a pixel are left to SDL: the 16.16
    // coordinates stepped past a span's end must stay inside 32 bits.
    if (std::fabs(ux) > kMaxStep || std::fabs(vx) > kMaxStep) {
        return false;
    }

    double minX = p.originX, maxX = p.originX, minY = p.originY, maxY = p.originY;
    const double cornersX[3] = {p.originX + p.acrossX * width, p.originX + p.downX * height,
                                p.originX + p.acrossX * width + p.downX * height};
    const double cornersY[3] = {p.originY + p.acrossY * width, p.originY + p.downY * height,
                                p.originY + p.acrossY * width + p.downY * height};
    for (int i = 0; i < 3; ++i) {
        minX = std::min(minX, cornersX[i]);
        maxX = std::max(maxX, cornersX[i]);
        minY = std::min(minY, cornersY[i]);
        maxY = std::max(maxY, cornersY[i]);
    }
    const int left = std::max({clip.x, 0, static_cast<int>(std::floor(inRange(minX)))});
    const int right =
        std::min({clip.x + clip.w, target->w, static_cast<int>(std::ceil(inRange(maxX)))});
    const int top = std::max({clip.y, 0, static_cast<int>(std::floor(inRange(minY)))});
    const int bottom =
        std::min({clip.y + clip.h, target->h, static_cast<int>(std::ceil(inRange(maxY)))});
    if (left >= right || top >= bottom) {
        return true;
    }

    Source source;
    source.texels = image.texels.data();
    source.stride = image.width;
    source.left = std::min(std::max(static_cast<int>(std::floor(p.sourceX)), 0), image.width - 1);
    source.top = std::min(std::max(static_cast<int>(std::floor(p.sourceY)), 0), image.height - 1);
    source.right = std::min(
        std::max(static_cast<int>(std::ceil(p.sourceX + width)) - 1, source.left), image.width - 1);
    source.bottom =
        std::min(std::max(static_cast<int>(std::ceil(p.sourceY + height)) - 1, source.top),
                 image.height - 1);

    // Premultiplied texels: each colour channel scales with the tint's alpha too.
    auto withAlpha = [&](uint8_t c) { return to256((c * tint.a + 127u) / 255u); };
    const Factors factors{withAlpha(tint.b), withAlpha(tint.g), withAlpha(tint.r), to256(tint.a)};
    const bool tinted = (tint.r & tint.g & tint.b & tint.a) != 255;
    auto span = tinted ? drawSpan<true> : drawSpan<false>;

    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
        return false;
    }
    const double perUx = ux != 0 ? 1 / ux : 0;
    const double perVx = vx != 0 ? 1 / vx : 0;
    const int32_t ds = static_cast<int32_t>(std::lround(ux * kOne));
    const int32_t dt = static_cast<int32_t>(std::lround(vx * kOne));
    for (int y = top; y < bottom; ++y) {
        // At pixel x of this row: u = u0 + ux * x, v = v0 + vx * x.
        const double rowY = y + 0.5 - p.originY;
        const double firstX = 0.5 - p.originX;
        const double u0 = uy * rowY + ux * firstX;
        const double v0 = vy * rowY + vx * firstX;
        int from = left;
        int to = right;
        if (!narrow(u0, ux, perUx, width, from, to) || !narrow(v0, vx, perVx, height, from, to)) {
            continue;
        }
        const int32_t s = floorOf((p.sourceX + u0 + ux * from) * kOne + 0.5);
        const int32_t t = floorOf((p.sourceY + v0 + vx * from) * kOne + 0.5);
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                    static_cast<size_t>(y) * target->pitch);
        span(row + from, to - from, s, t, ds, dt, source, factors);
    }
    if (SDL_MUSTLOCK(target)) {
        SDL_UnlockSurface(target);
    }
    return true;
}

}  // namespace eng
