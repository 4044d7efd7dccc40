/*
 * Reads sprite sheets from plist files into named frames, each a texture with a rectangle in it. A
 * load settles the texture's name, fetches the texture, then builds one frame per entry and stores
 * it through addSpriteFrame. All sheets share one map, so a later frame replaces an earlier one of
 * the same name. The map owns one reference per entry, and a lookup lends the pointer without
 * adding one.
 */
#include "engine/scene/SpriteFrame.h"

#include <charconv>
#include <cstdlib>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/scene/Texture.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    if (!texture) {
        return nullptr;
    }
    auto* frame = new SpriteFrame(texture, rect);
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(const std::string& pictureName, const Rect& rect) {
    return create(TextureCache::getInstance().addImage(pictureName), rect);
}

// The texture must not be null. The original size starts as the rectangle's and stays so unless a
// sheet gives another.
SpriteFrame::SpriteFrame(Texture2D* texture, const Rect& rect)
    : texture_(texture), rect_(rect), originalSize_(rect.size) {
    texture_->retain();
}

SpriteFrame::~SpriteFrame() {
    texture_->release();
}

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

namespace {
// "{{x,y},{w,h}}" or "{w,h}": the numbers in order.
int parseNumbers(const std::string& text, float* out, int max) {
    // A character that starts no number is skipped, so {{2,3},{40,30}} yields 2, 3, 40, 30. When
    // fewer than max are found the rest of out is untouched, so callers preset it or check the
    // count.
    int n = 0;
    const char* p = text.c_str();
    const char* stop = p + text.size();
    while (p < stop && n < max) {
        float v = 0;
        auto result = std::from_chars(p, stop, v);  // locale-independent
        if (result.ec == std::errc() && result.ptr != p) {
            out[n++] = v;
            p = result.ptr;
        } else {
            ++p;
        }
    }
    return n;
}

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    // The slash is kept so that a file name can be appended: ui/menu.plist gives ui/.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    // Sheets are remembered by plist name alone, so a repeated call returns at once whichever
    // picture it names.
    if (loadedSheets_.count(plist)) {
        return true;
    }
    if (!FileUtils::getInstance().isFileExist(plist)) {
        return false;
    }
    return loadSheet(plist, textureFile);
}

bool SpriteFrameCache::loadSheet(const std::string& plist, const std::string& textureFile) {
    PlistValue sheet = readPlistDictionary(plist);
    std::string textureName = textureFile;
    if (textureName.empty()) {
        textureName = sheet["metadata"].stringFor("textureFileName");
        if (textureName.empty()) {
            // For example, ui/menu.plist falls back to ui/menu.png.
            textureName = plist.substr(0, plist.find_last_of('.')) + ".png";
        } else if (textureName.find('/') == std::string::npos) {
            // A bare name is looked for beside the plist; one with a slash is used as it stands.
            textureName = folderOf(plist) + textureName;
        }
    }
    Texture2D* texture = TextureCache::getInstance().addImage(textureName);
    if (!texture) {
        return false;
    }
    for (const auto& [name, desc] : sheet["frames"].members()) {
        float r[4] = {0, 0, 0, 0};
        bool rotated = false;
        if (desc.has("frame")) {  // sheet format 2 and later
            parseNumbers(desc.stringFor("frame"), r, 4);
            rotated = desc.stringFor("rotated") == "1";
        } else {  // format 0: separate numbers
            r[0] = static_cast<float>(desc["x"].asDouble());
            r[1] = static_cast<float>(desc["y"].asDouble());
            r[2] = static_cast<float>(desc["width"].asDouble());
            r[3] = static_cast<float>(desc["height"].asDouble());
        }
        auto* frame = new SpriteFrame(texture, Rect(r[0], r[1], r[2], r[3]));
        frame->setRotated(rotated);
        float source[2];
        if (parseNumbers(desc.stringFor("sourceSize"), source, 2) == 2) {
            frame->setOriginalSize(Size(source[0], source[1]));
        }
        addSpriteFrame(frame, name);
        // Drops the reference that came with new, leaving the cache's own.
        frame->release();
    }
    // Recorded only after success, so a load that failed can be tried again.
    loadedSheets_[plist] = true;
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) {
        return;
    }
    // Retained before the old entry is released, so storing the same frame again under its name
    // cannot free it.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        it->second = frame;
    } else {
        frames_[name] = frame;
    }
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& [name, frame] : frames_) {
        frame->release();
    }
    frames_.clear();
    // Forgotten along with the frames; otherwise a later load would return early and add nothing.
    loadedSheets_.clear();
}

}  // namespace eng
