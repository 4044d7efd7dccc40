/*
 * Scrolls a content layer inside a clipping window and reports presses and clicks on its items to
 * a listener. A touch becomes a drag along one axis once it passes the threshold, and letting go
 * away from the ends starts a coast that update() slows down until the list is idle. Drags and
 * coasting share moveContent, which clamps the position, collects the edge glow and moves the
 * scroll bar. An initView must run before touches or frames arrive, since it creates the content
 * they move. The list keeps its own reference to each item beside the content's child list.
 */
#include "widgets/MyListView.h"

#include <algorithm>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "widgets/ClipLayer.h"
#include "widgets/Level.h"
#include "widgets/MyListViewListenner.h"

namespace {

// A move of more than this many points along an axis starts a drag (and
// marks the touch as moved).
constexpr int kDragThreshold = 10;
// While dragging, steps of this many points or less are left to add up.
constexpr int kStepThreshold = 3;
// Edge glow: points pulled past an end times this gives its opacity.
constexpr int kEdgePull = 4;
constexpr int kEdgeMax = 255;
constexpr int kEdgeDecay = 10;
constexpr double kCoastFactor = 0.9;
constexpr float kBarFadeIn = 0.5f;
constexpr float kBarFadeOut = 2.0f;

// The sign of an edge value tells which end was pulled and its size is the glow's opacity, so it
// has to stay within what setEdgeOpacity can put in a uint8_t.
int clampEdge(int value) {
    return std::max(-kEdgeMax, std::min(kEdgeMax, value));
}

// Stops at 0 instead of crossing it, which would light the opposite edge: 7 goes straight to 0,
// and a full 255 takes 26 calls.
int towardsZero(int value) {
    return value > 0 ? std::max(0, value - kEdgeDecay) : std::min(0, value + kEdgeDecay);
}

// Anchored at the bottom left, so an item's position is its corner; the grid and reflash compute
// their coordinates on that basis.
eng::Layer* newItemLayer() {
    eng::Layer* layer = eng::Layer::create();
    if (layer) {
        layer->setAnchorPoint(eng::Point(0, 0));
        layer->ignoreAnchorPointForPosition(false);
    }
    return layer;
}

}  // namespace

MyListView::~MyListView() {
    clearItems();
}

// Gives back the references taken by initView and addItem. The content's child list is not
// touched.
void MyListView::clearItems() {
    for (auto& entry : items_) {
        entry.second->release();
    }
    items_.clear();
}

// --- building ---

void MyListView::buildFrame(int width, int height, int orientation) {
    level_ = Level::getInstance()->takeTouches(this, true);
    active_ = true;
    viewWidth_ = width;
    viewHeight_ = height;
    orientation_ = orientation;
    setAnchorPoint(eng::Point(0, 0));
    ignoreAnchorPointForPosition(false);
    setContentSize(eng::Size(width, height));
    clip_ = ClipLayer::create(eng::Size(width, height));
    clip_->setAnchorPoint(eng::Point(0, 0));
    clip_->ignoreAnchorPointForPosition(false);
    clip_->setPosition(0, 0);
    addChild(clip_, 0, kClipTag);
    // Not added to the clip layer yet: each initView first gives it a size and a position.
    content_ = eng::Layer::create();
    content_->setAnchorPoint(eng::Point(0, 0));
    content_->ignoreAnchorPointForPosition(false);
}

// Without a picture name no edge sprites exist; setEdgeOpacity then finds no child and the glow
// values have no visible effect.
void MyListView::buildEdges(int edgeSize, const char* edgeImage) {
    if (!edgeImage || !*edgeImage) {
        return;
    }
    float width = static_cast<float>(viewWidth_);
    float height = static_cast<float>(viewHeight_);
    // One picture stretched to `length` x edgeSize, hanging from its top edge.
    auto edge = [&](float length) -> eng::Sprite* {
        eng::Sprite* sprite = eng::Sprite::create(edgeImage);
        if (!sprite) {
            return nullptr;
        }
        const eng::Size& size = sprite->getContentSize();
        // A picture without a size is left unscaled, as the division would fail.
        if (size.width > 0 && size.height > 0) {
            sprite->setScaleX(length / size.width);
            sprite->setScaleY(static_cast<float>(edgeSize) / size.height);
        }
        // The anchor is the side that touches the window's border, so the flip and the turns below
        // pivot on the border and the picture always reaches inwards.
        sprite->setAnchorPoint(eng::Point(0.5f, 1));
        sprite->setOpacity(0);
        return sprite;
    };
    if (orientation_ == kVertical || orientation_ == kBoth) {
        if (eng::Sprite* top = edge(width)) {
            top->setPosition(width / 2, height);
            clip_->addChild(top, 0, kEdgeTopTag);
        }
        if (eng::Sprite* bottom = edge(width)) {
            bottom->setPosition(width / 2, 0);
            // Flipped around its anchor, the picture rises from the bottom border into the window
            // instead of hanging below it.
            bottom->setScaleY(-bottom->getScaleY());
            clip_->addChild(bottom, 0, kEdgeBottomTag);
        }
    }
    if (orientation_ == kHorizontal || orientation_ == kBoth) {
        if (eng::Sprite* left = edge(height)) {
            left->setPosition(0, height / 2);
            // A quarter turn counterclockwise makes the hanging picture point right, into the
            // window, with its stretched length along the left border. The right edge is turned
            // the other way.
            left->setRotation(-90);
            clip_->addChild(left, 0, kEdgeLeftTag);
        }
        if (eng::Sprite* right = edge(height)) {
            right->setPosition(width, height / 2);
            right->setRotation(90);
            clip_->addChild(right, 0, kEdgeRightTag);
        }
    }
}

// Builds a grid of empty cells that the caller fills through getItem. Cells are numbered row by
// row from the top left, and the number is both the key in items_ and the child tag: with 4
// columns, row 1, column 2 is cell 6.
void MyListView::initView(int width, int height, int itemWidth, int itemHeight, int rows,
                          int columns, int orientation, int edgeSize, const char* edgeImage) {
    buildFrame(width, height, orientation);
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    rows_ = rows;
    columns_ = columns;
    count_ = rows * columns;

    content_->setContentSize(
        eng::Size(static_cast<float>(itemWidth * columns), static_cast<float>(itemHeight * rows)));
    // Its top edge at the top of the window.
    content_->setPosition(0, static_cast<float>(height - itemHeight * rows));
    clip_->addChild(content_);

    clearItems();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            eng::Layer* cell = newItemLayer();
            if (!cell) {
                continue;
            }
            int index = r * columns + c;
            cell->setContentSize(
                eng::Size(static_cast<float>(itemWidth), static_cast<float>(itemHeight)));
            // y grows upwards, so row 0 gets the highest place: three rows of 50 points sit at y
            // 100, 50 and 0.
            cell->setPosition(static_cast<float>(c * itemWidth),
                              static_cast<float>((rows - 1 - r) * itemHeight));
            content_->addChild(cell, 0, index);
            // This reference belongs to items_ and is given back by clearItems or by a removal.
            cell->retain();
            items_[index] = cell;
        }
    }

    buildEdges(edgeSize, edgeImage);
    state_ = kIdle;
    scheduleUpdate();
}

// Starts an empty list for items of differing sizes. Fill it with addItem, then call reflash,
// which places the items and gives the content its size. The zero item sizes make setScollBar
// measure the content instead of counting cells.
void MyListView::initView(int width, int height, int orientation, int edgeSize,
                          const char* edgeImage) {
    buildFrame(width, height, orientation);
    itemWidth_ = itemHeight_ = 0;
    rows_ = columns_ = 0;
    count_ = 0;
    scollPercent = -1;
    content_->setContentSize(eng::Size(0, 0));
    content_->setPosition(0, 0);
    clip_->addChild(content_);
    clearItems();

    buildEdges(edgeSize, edgeImage);
    state_ = kIdle;
    scheduleUpdate();
}

// --- items ---

eng::Layer* MyListView::createItem() {
    // The caller gives the layer its size before reflash, which stacks items by their content
    // size.
    return newItemLayer();
}

// Appends under the next index. The item gets no position here, and the content does not grow
// until reflash runs. Its tag is left to the caller; listener events carry that tag.
void MyListView::addItem(eng::Layer* item) {
    if (!item || !content_) {
        return;
    }
    item->retain();
    items_[count_] = item;
    ++count_;
    content_->addChild(item);
}

// Stacks the items from the content's origin, which is the bottom of a vertical list, so fromFirst
// puts item 0 lowest and false puts it on top. Heights 40, 60 and 50 with false give y 110, 50 and
// 0 and a content height of 150. The content's own position is not changed; setScollPercent can
// set it afterwards.
void MyListView::reflash(bool fromFirst) {
    if (!content_ || orientation_ == kBoth) {
        return;
    }
    int p = 0;
    auto place = [&](int index) {
        auto it = items_.find(index);
        if (it == items_.end()) {
            // An index without an item takes no room.
            return;
        }
        eng::Layer* item = it->second;
        const eng::Size& size = item->getContentSize();
        if (orientation_ == kVertical) {
            item->setPosition(0, static_cast<float>(p));
            // The running position is cut to whole points: an item 40.5 high moves the next one by
            // 40.
            p = static_cast<int>(static_cast<float>(p) + size.height);
        } else {
            item->setPosition(static_cast<float>(p), 0);
            p = static_cast<int>(static_cast<float>(p) + size.width);
        }
    };
    if (fromFirst) {
        for (int i = 0; i < count_; ++i) {
            place(i);
        }
    } else {
        for (int i = count_ - 1; i >= 0; --i) {
            place(i);
        }
    }
    // Across the scroll direction the content takes the window's size.
    if (orientation_ == kVertical) {
        content_->setContentSize(eng::Size(static_cast<float>(viewWidth_), static_cast<float>(p)));
    } else {
        content_->setContentSize(eng::Size(static_cast<float>(p), static_cast<float>(viewHeight_)));
    }
}

// Searches by child tag. A grid sets the tag to the cell number; in a list it finds the item to
// which the caller gave this tag, while getItemByIndex goes by place in the list.
eng::Layer* MyListView::getItem(int index) const {
    return content_ ? dynamic_cast<eng::Layer*>(content_->getChildByTag(index)) : nullptr;
}

eng::Layer* MyListView::getItem(int row, int column) const {
    return getItem(row * columns_ + column);
}

void MyListView::setItemId(int index, int id) {
    ids_[index] = id;
}

// Ids live in their own table and need no item to exist. An index that was never set gives 0, the
// same as an id of 0.
int MyListView::getItemId(int index) const {
    auto it = ids_.find(index);
    return it == ids_.end() ? 0 : it->second;
}

eng::Layer* MyListView::getItemByTag(int tag) const {
    for (const auto& entry : items_) {
        if (entry.second->getTag() == tag) {
            return entry.second;
        }
    }
    return nullptr;
}

eng::Layer* MyListView::getItemByIndex(int index) const {
    auto it = items_.find(index);
    return it == items_.end() ? nullptr : it->second;
}

// Removes one item and closes the gap in the numbering. The other items keep their positions until
// the next reflash.
void MyListView::removeItemByIndex(int index) {
    auto it = items_.find(index);
    if (it == items_.end()) {
        return;
    }
    eng::Layer* item = it->second;
    // Otherwise the end of the current touch would read the tag of an item that has been let go.
    if (currentItem_ == item) {
        currentItem_ = nullptr;
    }
    if (content_) {
        content_->removeChild(item, true);
    }
    item->release();
    // Later items move down one index and the last key, now a duplicate, is erased: removing 1 of
    // 0..3 moves 2 to 1 and 3 to 2 and erases 3. The references move with the pointers, so none is
    // retained or released here.
    for (int i = index; i + 1 < count_; ++i) {
        items_[i] = items_[i + 1];
    }
    items_.erase(count_ - 1);
    --count_;
}

void MyListView::removeItemByTag(int tag) {
    for (const auto& entry : items_) {
        if (entry.second->getTag() != tag) {
            continue;
        }
        // Index and item are copied out first, because the shift below overwrites the entry the
        // loop refers to.
        int index = entry.first;
        eng::Layer* item = entry.second;
        if (currentItem_ == item) {
            currentItem_ = nullptr;
        }
        if (content_) {
            content_->removeChildByTag(tag, true);
        }
        item->release();
        for (int i = index; i + 1 < count_; ++i) {
            items_[i] = items_[i + 1];
        }
        items_.erase(count_ - 1);
        --count_;
        // One match is removed per call. Leaving at once also matters because the erase may have
        // removed the entry the loop stands on, and stepping on from it would be invalid.
        return;
    }
}

// --- scroll position and bar ---

void MyListView::setScollBar(const char* file) {
    // The bar's length and travel are worked out once, from the content as it is now, so a list
    // needs its items placed by reflash before this call. A list that scrolls both ways gets no
    // bar.
    if (orientation_ == kBoth || !file) {
        return;
    }
    eng::Sprite* bar = eng::Sprite::create(file);
    if (!bar) {
        return;
    }
    const eng::Size& size = bar->getContentSize();
    float viewW = static_cast<float>(viewWidth_);
    float viewH = static_cast<float>(viewHeight_);
    const eng::Size& contentSize = content_ ? content_->getContentSize() : eng::Size();
    // The share of the content that the window shows: by cells in a grid,
    // by size in a list whose items have no fixed size.
    float fraction = 0;
    if (orientation_ == kVertical) {
        if (itemHeight_ > 0) {
            // One column of 20 cells, each 50 high, in a window of 300 shows 6 of 20, a fraction
            // of 0.3. The bar is then 90 long and travels the remaining 210.
            fraction = count_ ? (viewH / static_cast<float>(itemHeight_)) / count_ : 0;
        } else if (contentSize.height > 0) {
            fraction = viewH / contentSize.height;
        }
        bar->setAnchorPoint(eng::Point(0.5f, 0));
        if (size.height > 0) {
            bar->setScaleY(fraction * viewH / size.height);
        }
        scrollBarTravel_ = viewH - fraction * viewH;
        bar->setPosition(viewW - size.width / 2, 0);
    } else {
        if (itemWidth_ > 0) {
            fraction = count_ ? (viewW / static_cast<float>(itemWidth_)) / count_ : 0;
        } else if (contentSize.width > 0) {
            fraction = viewW / contentSize.width;
        }
        bar->setAnchorPoint(eng::Point(0, 0.5f));
        if (size.width > 0) {
            bar->setScaleX(fraction * viewW / size.width);
        }
        scrollBarTravel_ = viewW - fraction * viewW;
        bar->setPosition(0, size.height / 2);
    }
    // Invisible until a drag fades it in or setScollbarVisi(true) shows it.
    bar->setOpacity(0);
    scrollBar_ = bar;
    addChild(bar, -1);
}

// Passing false changes nothing; hiding is done by the fade after a touch.
void MyListView::setScollbarVisi(bool visible) {
    if (visible && scrollBar_) {
        scrollBar_->setOpacity(255);
    }
}

// Maps the content's offset to the bar's travel. A vertical content of 1000 in a window of 300
// runs from y -700, its top showing, to 0, its bottom showing; at -350 the ratio is 0.5, and with
// a travel of 210 the bar stands at 105.
void MyListView::moveScrollBar() {
    if (!scrollBar_ || !content_) {
        return;
    }
    const eng::Size& size = content_->getContentSize();
    // A content that fits its window has no range: the bar stays where it is.
    if (orientation_ == kVertical) {
        float span = size.height - static_cast<float>(viewHeight_);
        if (span > 0) {
            scrollBar_->setPositionY(-content_->getPositionY() / span * scrollBarTravel_);
        }
    } else if (orientation_ == kHorizontal) {
        float span = size.width - static_cast<float>(viewWidth_);
        if (span > 0) {
            scrollBar_->setPositionX(-content_->getPositionX() / span * scrollBarTravel_);
        }
    }
}

void MyListView::fadeScrollBar(bool in) {
    if (!scrollBar_) {
        return;
    }
    // Stops a fade still running from the last touch, so that a slow fade-out does not work
    // against a new fade-in.
    scrollBar_->stopAllActions();
    if (eng::FadeTo* fade = eng::FadeTo::create(in ? kBarFadeIn : kBarFadeOut, in ? 255 : 0)) {
        scrollBar_->runAction(fade);
    }
}

// Takes a fraction from 0 to 1, not a percentage, and does not clamp it. Vertically 0 aligns the
// bottoms and 1 the tops; horizontally 0 is the left end and 1 the right. A vertical content of
// 200 in a window of 300 also works: 1 gives y 100, which puts it at the top.
void MyListView::setScollPercent(float fraction) {
    scollPercent = fraction;
    if (!content_) {
        return;
    }
    const eng::Size& size = content_->getContentSize();
    if (orientation_ == kVertical) {
        content_->setPositionY((static_cast<float>(viewHeight_) - size.height) * fraction);
        moveScrollBar();
    } else if (orientation_ == kHorizontal) {
        content_->setPositionX((static_cast<float>(viewWidth_) - size.width) * fraction);
        moveScrollBar();
    }
}

// Sets the raw offset without clamping it and leaves scollPercent and the scroll bar as they are;
// the same holds for initPositionY.
void MyListView::initPositionX(float x) {
    if (content_) {
        content_->setPositionX(x);
    }
}

void MyListView::initPositionY(float y) {
    if (content_) {
        content_->setPositionY(y);
    }
}

float MyListView::getCurPositionX() const {
    return content_ ? content_->getPositionX() : 0;
}

float MyListView::getCurPositionY() const {
    return content_ ? content_->getPositionY() : 0;
}

// --- moving the content and the edge glow ---

void MyListView::moveContent(float ddx, float ddy) {
    const eng::Size& size = content_->getContentSize();
    float viewW = static_cast<float>(viewWidth_);
    float viewH = static_cast<float>(viewHeight_);
    if (ddx != 0) {
        float x = content_->getPositionX() + ddx;
        // Past the left end the content is held at 0 and the pull feeds the glow. The whole step
        // counts, not just the part beyond the end: a step of 10 from x -2 adds 40.
        if (x > 0) {
            horizontalEdge_ = static_cast<int>(horizontalEdge_ + kEdgePull * ddx);
            // The right end. Steps that lead here are normally negative, so the edge value goes
            // below zero and lights the opposite side.
            x = 0;
        } else if (x < viewW - size.width) {
            horizontalEdge_ = static_cast<int>(horizontalEdge_ + kEdgePull * ddx);
            x = viewW - size.width;
        } else {
            // Back inside the range, the glow ends at once instead of fading.
            horizontalEdge_ = 0;
        }
        if (orientation_ == kHorizontal && size.width > viewW) {
            content_->setPositionX(x);
        }
    }
    if (ddy != 0) {
        float y = content_->getPositionY() + ddy;
        if (y > 0) {
            verticalEdge_ = static_cast<int>(verticalEdge_ + kEdgePull * ddy);
            y = 0;
        } else if (y < viewH - size.height) {
            verticalEdge_ = static_cast<int>(verticalEdge_ + kEdgePull * ddy);
            y = viewH - size.height;
        } else {
            verticalEdge_ = 0;
        }
        // Content that fits the window stays put, though pulling it still builds up the glow
        // above.
        if (orientation_ == kVertical && size.height > viewH) {
            content_->setPositionY(y);
        }
    }
    horizontalEdge_ = clampEdge(horizontalEdge_);
    verticalEdge_ = clampEdge(verticalEdge_);
    // A drag paints its glow here. During a coast decayEdges does it right after this call, once
    // the value has been lowered.
    if (state_ == kDragHorizontal) {
        updateHorizontalEdges();
    } else if (state_ == kDragVertical) {
        updateVerticalEdges();
    }
    // A content that fits its window has no range: the position is kept.
    if (orientation_ == kVertical) {
        float span = size.height - viewH;
        if (span > 0) {
            // The inverse of setScollPercent: y -700 with a span of 700 gives 1, the top.
            scollPercent = -content_->getPositionY() / span;
        }
    } else if (orientation_ == kHorizontal) {
        float span = size.width - viewW;
        if (span > 0) {
            scollPercent = -content_->getPositionX() / span;
        }
    }
    moveScrollBar();
}

// Callers pass 0 to 255, having already turned negative edge values positive.
void MyListView::setEdgeOpacity(int tag, int opacity) {
    if (eng::Node* edge = clip_ ? clip_->getChildByTag(tag) : nullptr) {
        edge->setOpacity(static_cast<uint8_t>(opacity));
    }
}

// A positive value means the content was pulled up past its bottom end, so the bottom edge lights;
// a negative one lights the top. Only 0 clears both.
void MyListView::updateVerticalEdges() {
    int v = verticalEdge_;
    if (v > 0) {
        setEdgeOpacity(kEdgeBottomTag, v);
    } else if (v < 0) {
        setEdgeOpacity(kEdgeTopTag, -v);
    } else {
        setEdgeOpacity(kEdgeTopTag, 0);
        setEdgeOpacity(kEdgeBottomTag, 0);
    }
}

// Positive means pulled right past the left end, which lights the left edge.
void MyListView::updateHorizontalEdges() {
    int v = horizontalEdge_;
    if (v > 0) {
        setEdgeOpacity(kEdgeLeftTag, v);
    } else if (v < 0) {
        setEdgeOpacity(kEdgeRightTag, -v);
    } else {
        setEdgeOpacity(kEdgeLeftTag, 0);
        setEdgeOpacity(kEdgeRightTag, 0);
    }
}

// Runs while idle and while coasting but not during a drag, so a glow holds as long as the finger
// does. The axes take turns: the vertical value waits until the horizontal one has reached 0.
void MyListView::decayEdges() {
    if (horizontalEdge_ != 0) {
        horizontalEdge_ = towardsZero(horizontalEdge_);
        updateHorizontalEdges();
    } else if (verticalEdge_ != 0) {
        verticalEdge_ = towardsZero(verticalEdge_);
        updateVerticalEdges();
    }
}

// --- per frame ---

void MyListView::coast(float& speed, bool horizontal) {
    // The speed is in points per frame. Each frame moves by nine tenths of it and keeps that as
    // the new speed: 20 gives steps of 18, 16.2, 14.58 and so on.
    float step = static_cast<float>(kCoastFactor * speed);
    if (horizontal) {
        moveContent(step, 0);
    } else {
        moveContent(0, step);
    }
    speed = static_cast<float>(static_cast<double>(speed) * kCoastFactor);
    decayEdges();
    // Only low speed ends the coast; from 20 that takes 29 frames. At an end of the content
    // moveContent holds the position, and the remaining speed goes into the glow.
    if (speed >= -1 && speed <= 1) {
        state_ = kIdle;
        fadeScrollBar(false);
    }
}

// Ignores the elapsed time: speeds, fading and the drag count all go by frames, so their pace
// follows the frame rate.
void MyListView::update(float) {
    switch (state_) {
        case kIdle:
            decayEdges();
            break;
        case kCoastHorizontal:
            coast(horizontalSpeed_, true);
            break;
        case kCoastVertical:
            coast(verticalSpeed_, false);
            break;
        case kDragVertical:
        case kDragHorizontal:
            // Counted for release(), which divides the drag's distance by it.
            ++dragFrames_;
            break;
        default:
            break;
    }
}

// --- touches ---

eng::Layer* MyListView::itemAt(eng::Touch* touch) const {
    if (!content_) {
        return nullptr;
    }
    // Item boxes are in the content's space, so converting the point there takes the scroll offset
    // into account.
    eng::Point at = content_->convertToNodeSpace(touch->getLocation());
    for (const auto& entry : items_) {
        if (entry.second->boundingBox().containsPoint(at)) {
            return entry.second;
        }
    }
    return nullptr;
}

// Reports the press only after kDownDelay, so a quick drag does not light the item it starts on. A
// quick tap can therefore send ItemUp and ItemClick with no ItemDown before them, and listeners
// must accept that.
void MyListView::downTimer(float) {
    unschedule(&MyListView::downTimer);
    if (currentItem_ && listener) {
        listener->ItemDown(currentItem_->getTag());
    }
}

bool MyListView::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    if (!active_ || !isVisible() || !containsTouch(touch)) {
        return false;
    }
    lastPoint_ = touch->getLocation();
    // This also catches a coasting list: update() moves the content only in the coast states.
    state_ = kTouched;
    moved_ = false;
    currentItem_ = itemAt(touch);
    if (currentItem_) {
        scheduleOnce(&MyListView::downTimer, kDownDelay);
    }
    return true;
}

// Begins scrolling from the current point, so the distance spent passing the threshold is not
// scrolled and the content does not jump. dragStart_ and dragFrames_ restart here because the
// release speed is averaged over the drag alone.
void MyListView::startDrag(int state, const eng::Point& at) {
    state_ = state;
    lastPoint_ = at;
    dragStart_ = at;
    dragFrames_ = 0;
    // A drag cancels the press: the item gets ItemUp, and with currentItem_ cleared release()
    // cannot send a click.
    if (currentItem_) {
        if (listener) {
            listener->ItemUp(currentItem_->getTag());
        }
        currentItem_ = nullptr;
        unschedule(&MyListView::downTimer);
    }
    fadeScrollBar(true);
}

void MyListView::ccTouchMoved(eng::Touch* touch, eng::Event*) {
    if (!active_) {
        return;
    }
    // Leaving the window counts as letting go. The state is then idle or a coast, so moves of the
    // same touch that come back inside fall to the default case.
    if (!containsTouch(touch)) {
        release(touch);
        return;
    }
    eng::Point at = touch->getLocation();
    int dx = static_cast<int>(at.x - lastPoint_.x);
    int dy = static_cast<int>(at.y - lastPoint_.y);
    // Tested on both axes whatever the orientation: moving 11 points sideways in a vertical list
    // starts no drag but still rules out the click.
    if (std::abs(dy) > kDragThreshold || std::abs(dx) > kDragThreshold) {
        moved_ = true;
    }
    switch (state_) {
        case kTouched:
            // Vertical is tested first, so where both directions are allowed a move of 12 by 12
            // becomes a vertical drag. The axis then stays fixed until the release.
            if ((orientation_ == kVertical || orientation_ == kBoth) &&
                std::abs(dy) > kDragThreshold) {
                startDrag(kDragVertical, at);
            } else if ((orientation_ == kHorizontal || orientation_ == kBoth) &&
                       std::abs(dx) > kDragThreshold) {
                startDrag(kDragHorizontal, at);
            }
            break;
        case kDragHorizontal:
            // lastPoint_ moves only when a step is used, so slow movement is not lost: after two
            // moves of 2 points the content scrolls by 4.
            if (std::abs(dx) > kStepThreshold) {
                moveContent(static_cast<float>(dx), 0);
                lastPoint_ = at;
            }
            break;
        case kDragVertical:
            if (std::abs(dy) > kStepThreshold) {
                moveContent(0, static_cast<float>(dy));
                lastPoint_ = at;
            }
            break;
        default:
            break;
    }
}

void MyListView::ccTouchEnded(eng::Touch* touch, eng::Event*) {
    if (active_) {
        release(touch);
    }
}

void MyListView::release(eng::Touch* touch) {
    eng::Point at = touch->getLocation();
    const eng::Size& size = content_->getContentSize();
    if (state_ == kDragHorizontal) {
        float x = content_->getPositionX();
        // Exact comparison works because moveContent stores these very values at the ends. There
        // is no room to coast from there in the direction of the pull, so the list goes idle.
        if (x == 0 || x == static_cast<float>(viewWidth_) - size.width) {
            state_ = kIdle;
            fadeScrollBar(false);
        } else {
            // A drag that starts and ends between two frames has a count of 0; at least 1 keeps
            // the division valid.
            dragFrames_ = std::max(dragFrames_, 1);
            // The average over the whole drag, not the speed at the end: 120 points in 10 frames
            // coast from 12 points per frame.
            horizontalSpeed_ = (at.x - dragStart_.x) / static_cast<float>(dragFrames_);
            verticalSpeed_ = 0;
            state_ = kCoastHorizontal;
        }
    } else if (state_ == kDragVertical) {
        float y = content_->getPositionY();
        if (y == 0 || y == static_cast<float>(viewHeight_) - size.height) {
            state_ = kIdle;
            fadeScrollBar(false);
        } else {
            dragFrames_ = std::max(dragFrames_, 1);
            verticalSpeed_ = (at.y - dragStart_.y) / static_cast<float>(dragFrames_);
            horizontalSpeed_ = 0;
            state_ = kCoastVertical;
        }
    } else {
        state_ = kIdle;
        fadeScrollBar(false);
    }
    if (currentItem_) {
        // Cleared before the listener runs, so a callback that reaches back into the list finds no
        // press pending. The tag is read again after ItemUp, so the item must survive that call.
        eng::Layer* item = currentItem_;
        currentItem_ = nullptr;
        if (listener) {
            listener->ItemUp(item->getTag());
            if (!moved_) {
                listener->ItemClick(item->getTag());
            }
        }
    }
}

// Follows the item under the finger without the delay of downTimer. With down set, the press
// passes from item to item, sending ItemUp to the one left and ItemDown to the one entered.
// Without it the press ends in either ItemClick or ItemUp, not both as in release().
void MyListView::checkItemClick(eng::Touch* touch, bool down) {
    if (down) {
        eng::Layer* previous = currentItem_;
        currentItem_ = itemAt(touch);
        if (currentItem_ != previous) {
            if (previous && listener) {
                listener->ItemUp(previous->getTag());
            }
            if (currentItem_ && listener) {
                listener->ItemDown(currentItem_->getTag());
            }
        }
        return;
    }
    if (currentItem_ && listener) {
        eng::Point at = content_->convertToNodeSpace(touch->getLocation());
        bool under = currentItem_->boundingBox().containsPoint(at);
        // A click needs the finger still on the pressed item and no drag, coast or long move since
        // the touch began.
        if (under && (state_ == kIdle || state_ == kTouched) && !moved_) {
            listener->ItemClick(currentItem_->getTag());
        } else {
            listener->ItemUp(currentItem_->getTag());
        }
    }
    currentItem_ = nullptr;
}
