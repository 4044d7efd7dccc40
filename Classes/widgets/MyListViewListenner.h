#pragma once

// What a list view reports about its items, each with the item's tag: a
// press held on an item, the finger leaving it (lifted, or turned into a
// drag), and a tap on it. Screens that show a list implement it.
class MyListViewListenner {
public:
    virtual ~MyListViewListenner() = default;
    virtual void ItemDown(int tag) = 0;
    virtual void ItemUp(int tag) = 0;
    virtual void ItemClick(int tag) = 0;
};
