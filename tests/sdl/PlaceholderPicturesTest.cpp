// The build's placeholder pictures, read back with SDL2_image: what lets a
// person tell them apart (a button's light rim, a pressed look, a framed
// background, the name in the middle), the manifest's sizes in the headers,
// and the same bytes from a second run of the generator.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlFontFile.h"

namespace {

namespace fs = std::filesystem;

// The directory is fixed when the test is built, so the pictures are found whatever directory the
// test runs from.
const fs::path kAssets = CARDHALL_ASSET_DIR;

// A rectangle in pixels, with x and y at its top left corner.
struct Box {
    int x, y, w, h;
};

// One picture's RGBA pixels.
class Pixels {
public:
    // Loads and converts to one layout, so the rest of the class can count on four bytes in the
    // order red, green, blue, alpha. A failed load leaves the surface null; tests must assert
    // loaded() before calling anything else.
    explicit Pixels(const std::string& path) {
        SDL_Surface* loaded = IMG_Load((kAssets / path).string().c_str());
        if (loaded) {
            surface_.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
            SDL_FreeSurface(loaded);
        }
    }
    bool loaded() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    const Uint8* at(int x, int y) const {
        // Rows are stepped by the pitch, which can be larger than four times the width. Nothing
        // checks the range, so callers keep x and y inside the picture.
        return static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
    }
    int alpha(int x, int y) const { return at(x, y)[3]; }
    float light(int x, int y) const {
        const Uint8* p = at(x, y);
        // Weighted brightness from 0 to 255, since green looks brighter than red and red brighter
        // than blue. The margins in the tests are on this scale.
        return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
    }
    // The usual lightness of the opaque pixels of a box: the fill, not the name.
    float median(const Box& b) const {
        std::vector<float> values;
        for (int y = b.y; y < b.y + b.h; ++y) {
            for (int x = b.x; x < b.x + b.w; ++x) {
                // Pixels that are even slightly transparent are left out, so cut corners and soft
                // edges do not pull the value down.
                if (alpha(x, y) == 255) {
                    values.push_back(light(x, y));
                }
            }
        }
        if (values.empty()) {
            // No brightness can be negative, so -1 stands for a box without opaque pixels.
            return -1;
        }
        // Only the middle element needs its sorted place, which is cheaper than a full sort. With
        // an even number it is the upper of the two: index 2 of four values.
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    }

private:
    struct Free {
        // Lets unique_ptr release the surface through SDL instead of delete.
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<SDL_Surface, Free> surface_;
};

// A picture or one frame of a sheet; a zero size means the whole picture.
struct Place {
    const char* file;
    Box box;
};

Box boxOf(const Pixels& pixels, const Place& place) {
    // Only the width is looked at, so a place given as {} stands for the whole picture.
    return place.box.w > 0 ? place.box : Box{0, 0, pixels.width(), pixels.height()};
}

Box middleOf(const Box& b) {
    // The inner half in both directions, with whole division: a 160 by 50 box at 0, 0 gives x 40,
    // y 12, width 80 and height 25.
    return {b.x + b.w / 4, b.y + b.h / 4, b.w / 2, b.h / 2};
}

std::string describe(const Place& place) {
    std::ostringstream s;
    s << place.file;
    if (place.box.w > 0) {
        s << " at " << place.box.x << "," << place.box.y;
    }
    return s.str();
}

TEST(PlaceholderPicturesTest, ButtonsAreRoundedWithALighterEdgeThanTheirMiddle) {
    // Four pictures of their own and two frames cut from sheets, so the look is checked for both
    // ways of drawing.
    const Place buttons[] = {
        {"Common/common-ok01.png", {}},
        {"Common/common-close01.png", {}},
        {"Hall/hall-start01.png", {}},
        {"Test/btn_normal.png", {}},
        {"Common/AlertDialog/dialog.png", {0, 0, 160, 50}},  // wx-friend01
        {"Test/widget_sheet.png", {64, 0, 64, 32}},          // btn_pressed
    };
    for (const Place& button : buttons) {
        SCOPED_TRACE(describe(button));
        Pixels pixels(button.file);
        ASSERT_TRUE(pixels.loaded()) << IMG_GetError();
        Box b = boxOf(pixels, button);
        float middle = pixels.median(middleOf(b));
        // Measured one pixel inside the border, where the rim lies, and at the middle of each
        // side, away from the rounded corners. The margin of 20 keeps small differences in shade
        // from passing.
        EXPECT_GT(pixels.light(b.x + b.w / 2, b.y + 1), middle + 20) << "top edge";
        EXPECT_GT(pixels.light(b.x + 1, b.y + b.h / 2), middle + 20) << "left edge";
        EXPECT_GT(pixels.light(b.x + b.w / 2, b.y + b.h - 2), middle + 20) << "bottom edge";
        EXPECT_EQ(pixels.alpha(b.x, b.y), 0) << "the corner is cut round";
        EXPECT_EQ(pixels.alpha(b.x + b.w - 1, b.y + b.h - 1), 0) << "the corner is cut round";
    }
}

TEST(PlaceholderPicturesTest, BackgroundsAreFramedAndPlainPicturesAreNot) {
    struct Case {
        Place place;
        bool framed;
    };
    const Case cases[] = {
        {{"Common/dialog-bg.png", {}}, true},
        {{"Common/common_dialog_bg.png", {}}, true},
        {{"Hall/hall-cz-bg01.png", {}}, true},
        {{"Hall/hall-exit-jinbibg.png", {}}, true},
        {{"Common/AlertDialog/bankrupt_background.png", {}}, true},
        {{"Common/system.png", {}}, false},
        {{"Safebox/safebox_help_text_01.png", {}}, false},  // a page, not a button's look
        {{"Common/AlertDialog/dialog.png", {0, 96, 120, 120}}, false},  // bankrupt1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.place));
        Pixels pixels(c.place.file);
        ASSERT_TRUE(pixels.loaded()) << IMG_GetError();
        Box b = boxOf(pixels, c.place);
        float middle = pixels.median(middleOf(b));
        // A fifth of the way down lies above the middle half where the name is. For the frame at y
        // 96 with height 120 this is row 120.
        int row = b.y + b.h / 5;  // above the name
        EXPECT_LT(pixels.light(b.x, row), middle - 20) << "a dark outer line";
        bool lightBand = false;
        for (int x = b.x; x < b.x + 10; ++x) {
            // Looks for at least one clearly lighter pixel among the first ten of the row, so the
            // frame's exact position and width may vary.
            lightBand = lightBand || pixels.light(x, row) > middle + 20;
        }
        // Compared with the expectation both ways: a background must have the band and a plain
        // picture must not.
        EXPECT_EQ(lightBand, c.framed) << "a light band inside the outer line";
        EXPECT_EQ(pixels.alpha(b.x, b.y), 255) << "square corners";
    }
}

TEST(PlaceholderPicturesTest, PressedLooksAreDarkerThanTheirNormalLooks) {
    struct Case {
        Place normal, second;
        bool pressed;
    };
    const Case cases[] = {
        {{"Common/common-ok01.png", {}}, {"Common/common-ok02.png", {}}, true},
        {{"Hall/hall-cz01.png", {}}, {"Hall/hall-cz02.png", {}}, true},
        {{"Test/btn_normal.png", {}}, {"Test/btn_pressed.png", {}}, true},
        {{"Common/AlertDialog/dialog.png", {0, 0, 160, 50}},
         {"Common/AlertDialog/dialog.png", {160, 0, 160, 50}},  // wx-friend01, 02
         true},
        // Two backgrounds, not two looks of one.
        {{"Hall/hall-cz-bg01.png", {}}, {"Hall/hall-cz-bg02.png", {}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.second));
        Pixels normal(c.normal.file), second(c.second.file);
        ASSERT_TRUE(normal.loaded() && second.loaded()) << IMG_GetError();
        Box nb = boxOf(normal, c.normal), sb = boxOf(second, c.second);
        // The pair of backgrounds has to fail this comparison, which shows that a name ending in
        // 02 alone does not darken a picture.
        EXPECT_EQ(second.median(sb) < normal.median(nb) - 20, c.pressed) << "the whole picture";
        if (c.pressed) {
            // The rim must darken along with the fill, so a pressed button differs at its edge as
            // well.
            EXPECT_LT(second.light(sb.x + 1, sb.y + sb.h / 2),
                      normal.light(nb.x + 1, nb.y + nb.h / 2))
                << "its edge";
        }
    }
}

TEST(PlaceholderPicturesTest, NamedPicturesCarryInkInTheirMiddle) {
    // Without the font there are no names to find, so the test is skipped instead of failing on a
    // machine that lacks it.
    if (eng::findCjkFontFile().path.empty()) {
        GTEST_SKIP() << "no WenQuanYi Micro Hei: the pictures are drawn without names";
    }
    const Place named[] = {
        {"Common/common-ok01.png", {}},
        {"Common/common-close02.png", {}},
        {"Common/system.png", {}},
        {"Common/dialog-bg.png", {}},
        {"Common/zuanshi.png", {}},
        {"Common/AlertDialog/dialog.png", {0, 96, 120, 120}},  // bankrupt1
        {"Test/test_sheet.png", {64, 0, 64, 32}},              // test_b
    };
    for (const Place& place : named) {
        SCOPED_TRACE(describe(place));
        Pixels pixels(place.file);
        ASSERT_TRUE(pixels.loaded()) << IMG_GetError();
        Box middle = middleOf(boxOf(pixels, place));
        float fill = pixels.median(middle);
        int ink = 0;
        for (int y = middle.y; y < middle.y + middle.h; ++y) {
            for (int x = middle.x; x < middle.x + middle.w; ++x) {
                // A pixel counts as ink when it differs from the fill by more than 60 either way,
                // so light text on dark and dark text on light both count.
                ink += std::abs(pixels.light(x, y) - fill) > 60 ? 1 : 0;
            }
        }
        EXPECT_GE(ink, 15) << "text pixels in the middle";
    }
}

// The width and height of a PNG, read from its header.
bool headerSize(const fs::path& file, unsigned& w, unsigned& h) {
    std::ifstream in(file, std::ios::binary);
    // A PNG starts with an 8 byte signature, then the first chunk's length and its type at byte
    // 12, then width at 16 and height at 20, so 24 bytes are enough. A shorter file fails the
    // read.
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head) ||
        std::string(reinterpret_cast<char*>(head + 12), 4) != "IHDR") {
        return false;
    }
    // PNG numbers have the highest byte first: 0, 0, 3, 32 is 3 * 256 + 32 = 800. Each byte is
    // made unsigned before the shift, as a large top byte would overflow a signed int.
    auto be = [&](int at) {
        return static_cast<unsigned>(head[at]) << 24 | static_cast<unsigned>(head[at + 1]) << 16 |
               static_cast<unsigned>(head[at + 2]) << 8 | static_cast<unsigned>(head[at + 3]);
    };
    w = be(16);
    h = be(20);
    return true;
}

TEST(PlaceholderPicturesTest, EveryPictureHasTheManifestsSize) {
    std::ifstream manifest(CARDHALL_PICTURE_MANIFEST);
    ASSERT_TRUE(manifest);
    std::string line;
    int pictures = 0;
    while (std::getline(manifest, line)) {
        // Cuts off a comment. Without a # the find gives npos and the whole line stays.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string first, path, size;
        // Blank lines are passed over, and so are frame lines, which describe a part of a sheet
        // and have no file of their own.
        if (!(words >> first) || first == "frame") {
            continue;
        }
        path = first;
        // A sheet line has one word more, the name of the sheet; its picture has the same name
        // with the ending .png.
        if (first == "sheet") {
            words >> path;
            path = fs::path(path).replace_extension(".png").string();
        }
        ASSERT_TRUE(words >> size) << line;
        SCOPED_TRACE(path);
        unsigned w = 0, h = 0;
        ASSERT_TRUE(headerSize(kAssets / path, w, h));
        EXPECT_EQ(std::to_string(w) + "x" + std::to_string(h), size);
        ++pictures;
    }
    // Keeps a manifest without a single picture line from passing unnoticed.
    EXPECT_GT(pictures, 0);
}

std::string bytesOf(const fs::path& file) {
    // A file that cannot be opened reads as an empty string, so a missing picture shows up as a
    // difference.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PlaceholderPicturesTest, ASecondRunWritesTheSameBytes) {
    // The process id keeps runs at the same time apart, and a leftover directory of the same name
    // is removed so that old files are not compared.
    fs::path again = fs::temp_directory_path() /
                     ("cardhall-assets-" + std::to_string(static_cast<long>(getpid())));
    fs::remove_all(again);
    // The paths are quoted because they may contain spaces.
    std::string command = std::string("\"") + CARDHALL_ASSETGEN + "\" --source \"" +
                          fs::path(CARDHALL_PICTURE_MANIFEST).parent_path().string() +
                          "\" --out \"" + again.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(again)) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        // The path relative to the second run's directory names the matching picture of the build.
        fs::path built = kAssets / fs::relative(entry.path(), again);
        // The comparison is made first and only its result is tested, so a failure prints the file
        // name and not the raw bytes.
        EXPECT_TRUE(bytesOf(entry.path()) == bytesOf(built)) << built;
        ++compared;
    }
    fs::remove_all(again);
    EXPECT_GT(compared, 0);
}

// Red and black ink of a card face within a box.
struct InkCount {
    int red = 0, black = 0;
};

InkCount inkIn(const Pixels& pixels, const Box& b) {
    InkCount count;
    for (int y = b.y; y < b.y + b.h; ++y) {
        for (int x = b.x; x < b.x + b.w; ++x) {
            const Uint8* p = pixels.at(x, y);
            // Mostly transparent pixels are skipped, so the colour stored under cut corners is not
            // taken for ink.
            if (p[3] < 200) {
                continue;
            }
            // The limits leave a gap: 200, 30, 30 is red, 40, 40, 40 is black, and white paper or
            // a pale blend counts as neither.
            count.red += p[0] > 150 && p[1] < 110 && p[2] < 110 ? 1 : 0;
            count.black += p[0] < 90 && p[1] < 90 && p[2] < 90 ? 1 : 0;
        }
    }
    return count;
}

TEST(PlaceholderPicturesTest, CardFacesShowTheirSuitInRedOrBlackInTheCornersAndTheMiddle) {
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 1; rank <= 13; ++rank) {
            char name[40];
            // Suit and rank are written in hexadecimal, so rank 10 of suit 0 is card_0a.png and
            // rank 13 ends in d.
            std::snprintf(name, sizeof name, "Room/card/card_%x%x.png", suit, rank);
            SCOPED_TRACE(name);
            Pixels pixels(name);
            ASSERT_TRUE(pixels.loaded()) << IMG_GetError();
            const int w = pixels.width(), h = pixels.height();
            const Box whole{0, 0, w, h};
            EXPECT_GT(pixels.median(whole), 200) << "white paper";
            const bool red = suit == 0 || suit == 2;  // diamonds and hearts
            // The top left quarter, the bottom right quarter and the middle third, each of which
            // must carry the suit's colour.
            for (const Box& b : {Box{0, 0, w / 2, h / 2}, Box{w / 2, h / 2, w / 2, h / 2},
                                 Box{w / 3, h / 3, w / 3, h / 3}}) {
                InkCount ink = inkIn(pixels, b);
                EXPECT_GE(red ? ink.red : ink.black, 12) << "ink at " << b.x << "," << b.y;
                // Not one pixel of the other colour is allowed, so a rank drawn in the wrong
                // colour fails even when the suit is right.
                EXPECT_EQ(red ? ink.black : ink.red, 0) << "one colour at " << b.x << "," << b.y;
            }
        }
    }
}

TEST(PlaceholderPicturesTest, CardBacksArePatternedAndUnlikeAnyFace) {
    for (const char* name : {"Room/card/card_back.png", "Room/card_back.png"}) {
        SCOPED_TRACE(name);
        Pixels pixels(name);
        ASSERT_TRUE(pixels.loaded()) << IMG_GetError();
        const Box middle = middleOf({0, 0, pixels.width(), pixels.height()});
        EXPECT_LT(pixels.median(middle), 150) << "a dark back, not white paper";
        int changes = 0;
        const int row = pixels.height() / 2;
        // Starts one pixel in, because each pixel is compared with its left neighbour.
        for (int x = middle.x + 1; x < middle.x + middle.w; ++x) {
            changes += pixels.light(x, row) != pixels.light(x - 1, row) ? 1 : 0;
        }
        // A plain fill has no changes and a single bar has two, so four need at least a repeated
        // pattern.
        EXPECT_GE(changes, 4) << "a pattern across the middle";
    }
}

}  // namespace
