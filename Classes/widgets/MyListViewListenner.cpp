#include "widgets/MyListViewListenner.h"

// Each report does nothing unless a screen says otherwise; a screen may call
// these from its own overrides.
void MyListViewListenner::ItemDown(int) {}
void MyListViewListenner::ItemUp(int) {}
void MyListViewListenner::ItemClick(int) {}
