#pragma once

#include <map>

#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}
class ClipLayer;
class MyListViewListenner;

// The scrolling list (or grid) of every screen: a clipped window onto a
// content layer holding the items. The player drags the content along one
// axis; after release it coasts with a speed that shrinks by 0.9 each frame.
// Pulling past either end lights that end's edge glow, which fades once the
// finger is up. A scroll bar fades in while dragging and out afterwards.
// Presses, releases and taps on items go to the listener.
//
// Run one of the initView forms before adding the list to a scene. The list
// takes touches one step ahead of the modal level current at initView.
class MyListView : public eng::Layer {
public:
    enum Orientation { kVertical = 0, kHorizontal = 1, kBoth = 2 };
    enum State {
        kIdle = 0,
        kTouched = 1,
        kDragVertical = 2,
        kDragHorizontal = 3,
        kCoastVertical = 4,
        kCoastHorizontal = 5
    };
    static constexpr int kClipTag = 10;
    // The edge images, children of the clipping layer.
    static constexpr int kEdgeTopTag = 10;
    static constexpr int kEdgeBottomTag = 11;
    static constexpr int kEdgeLeftTag = 20;
    static constexpr int kEdgeRightTag = 21;
    // How long a finger rests on an item before it counts as pressed.
    static constexpr float kDownDelay = 0.2f;

    ENGINE_CREATE_FUNC(MyListView)
    ~MyListView() override;
    void update(float dt) override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void ccTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void ccTouchEnded(eng::Touch* touch, eng::Event* event) override;

    // A grid of rows x columns empty cells of itemWidth x itemHeight, built
    // at once; row 0 at the top. Cell r, c has index and tag r * columns + c.
    // The edge images (of edgeSize thickness) only when edgeImage is given.
    void initView(int width, int height, int itemWidth, int itemHeight, int rows, int columns,
                  int orientation, int edgeSize, const char* edgeImage);
    // An empty list; add items with createItem, addItem and reflash.
    void initView(int width, int height, int orientation, int edgeSize, const char* edgeImage);

    // A new empty item; not added to the list.
    eng::Layer* createItem();
    // Stores the item under the next index and shows it in the content.
    void addItem(eng::Layer* item);
    // Lays the items edge to edge along the axis and sizes the content to
    // them: from index 0 upwards (index 0 at the bottom or left) when true,
    // from the last index down (index 0 at the top or right) when false.
    void reflash(bool fromFirst);

    // The content's child tagged `index`, or row * columns + column.
    eng::Layer* getItem(int index) const;
    eng::Layer* getItem(int row, int column) const;
    void setItemId(int index, int id);
    // 0 for an index never set.
    int getItemId(int index) const;

    void setScollBar(const char* file);
    // True shows the scroll bar at once; false does nothing.
    void setScollbarVisi(bool visible);
    // Scrolls to a fraction of the range: vertical 1 the top end, 0 the
    // bottom end; horizontal 0 the left end, 1 the right end.
    void setScollPercent(float fraction);
    void initPositionX(float x);
    void initPositionY(float y);
    float getCurPositionX() const;
    float getCurPositionY() const;

    eng::Layer* getItemByTag(int tag) const;
    eng::Layer* getItemByIndex(int index) const;
    void removeItemByIndex(int index);
    void removeItemByTag(int tag);
    // The item reports at once: on down, the item under the touch becomes
    // the current one; otherwise a tap on the current item clicks it.
    void checkItemClick(eng::Touch* touch, bool down);

    eng::Layer* getContentLayer() const { return content_; }
    ClipLayer* getClipLayer() const { return clip_; }
    eng::Sprite* getScollBar() const { return scrollBar_; }
    int getState() const { return state_; }
    int getCount() const { return count_; }
    int getModalLevel() const { return level_; }

    const char* typeName() const override { return "MyListView"; }

    // The last scroll position as a fraction of the range; -1 after the
    // list form of initView until the list scrolls.
    float scollPercent = 0;
    // Receives the item reports; not owned. None means no reports.
    MyListViewListenner* listener = nullptr;

private:
    void buildFrame(int width, int height, int orientation);
    void buildEdges(int edgeSize, const char* edgeImage);
    eng::Layer* itemAt(eng::Touch* touch) const;
    void startDrag(int state, const eng::Point& at);
    void release(eng::Touch* touch);
    void moveContent(float ddx, float ddy);
    void coast(float& speed, bool horizontal);
    void updateHorizontalEdges();
    void updateVerticalEdges();
    void setEdgeOpacity(int tag, int opacity);
    void decayEdges();
    void moveScrollBar();
    void fadeScrollBar(bool in);
    void downTimer(float dt);
    void clearItems();

    eng::Layer* content_ = nullptr;  // a child of the clipping layer
    ClipLayer* clip_ = nullptr;      // a child
    eng::Layer* currentItem_ = nullptr;
    std::map<int, eng::Layer*> items_;  // retained
    std::map<int, int> ids_;
    int viewWidth_ = 0;
    int viewHeight_ = 0;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    int rows_ = 0;
    int columns_ = 0;
    int orientation_ = kVertical;
    int count_ = 0;
    eng::Point dragStart_;
    int dragFrames_ = 0;
    eng::Point lastPoint_;
    int state_ = kIdle;
    int horizontalEdge_ = 0;  // -255 .. 255
    int verticalEdge_ = 0;    // -255 .. 255
    float horizontalSpeed_ = 0;
    float verticalSpeed_ = 0;
    bool moved_ = false;
    bool active_ = false;
    eng::Sprite* scrollBar_ = nullptr;  // a child
    float scrollBarTravel_ = 0;
    int level_ = 0;
};
