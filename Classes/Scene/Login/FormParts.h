#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Selectors.h"

namespace eng {
class Node;
class Ref;
}  // namespace eng
class TextField;

// What the login and registration forms share: the backgrounds, the back
// button, the title bar, labels and fields, and the saved account.
namespace formparts {

constexpr const char* kFont = "Arial";

// Both backgrounds, the back button calling `back` and the title bar with
// `title`.
bool addFrame(eng::Node* form, const std::string& title, eng::Ref* target, eng::SEL_CallFunc back);
// A label of the text table's `key`, "Arial" 20, anchored at its left middle.
void addLabel(eng::Node* form, const char* key, const eng::Point& leftMiddle, bool grey);
// A frame centred at `frameCentre` and a field of the placeholder key over it,
// its left middle at `leftMiddle`; password fields show masks.
TextField* addField(eng::Node* form, const char* placeholderKey, const eng::Point& frameCentre,
                    const eng::Point& leftMiddle, int tag, bool secure);
// The text typed into the field tagged `tag`, or "".
std::string fieldText(eng::Node* form, int tag);
// Saves the pair as the saved account: the key-value store (the password
// sealed) and ".tamo" on the SD card (both halves scrambled).
void saveAccount(const std::string& user, const std::string& password);

}  // namespace formparts
