#pragma once

#include <map>
#include <string>

#include "engine/scene/Node.h"
#include "widgets/Item.h"
#include "widgets/ItemIconMan.h"

// The registry of the gift parcel's items, stored under running ids from 0 in
// insertion order, each completed from the item-kind table. The first-recharge
// offer reads them back by id.
//
// It also plays the award of a run of items: the rising gain of one item, and
// when that ends the next id's, until an id has no item to show.
//
// One instance for the whole run, created on first use. Main thread only.
class ItemMan : public eng::Node {
public:
    static constexpr int kEffectZOrder = 1000;
    static constexpr int kAwardEffect = 32;

    static ItemMan* getInstance();

    // Stores the item under the next id and returns that id.
    int insertItem(int type, int subType, int number, const std::string& description);
    // The item stored under `id`, or null.
    const Item* getItemById(int id) const;
    // Forgets every item; the next one inserted gets id 0 again. A new intake
    // of the game configuration calls it first, so ids 0.. name the current
    // parcel and not the first one ever fetched.
    void clear();

    // The rising gain of the item `id` on the running scene, with the award
    // sound; nothing for an unknown id, a number of 0 or an item whose gain
    // code has no picture. When its picture goes, the next id follows.
    void showBonuseItem(int id);
    // Shows the item under the id being shown, if there is one.
    void nextSomeAdd();
    // The end of an award's picture: removes the node and moves on to the
    // next id.
    void removeSprite(eng::Node* node);

    const ItemIconMan& icons() const { return icons_; }
    const char* typeName() const override { return "ItemMan"; }

private:
    ItemMan() = default;

    ItemIconMan icons_;
    std::map<int, Item> items_;
    int nextId_ = 0;
    int showingId_ = 0;
};
