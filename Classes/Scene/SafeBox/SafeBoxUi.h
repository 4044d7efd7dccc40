#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Selectors.h"

namespace eng {
class LabelTTF;
class Node;
class Ref;
class Sprite;
}  // namespace eng
class HttpPacket;
class MyButton;
class MyColorLabel;

// Helpers the safe-box window, its pages and its dialogs share.
namespace safebox {

constexpr eng::Color3B kYellow(255, 255, 5);
constexpr eng::Color3B kGreen(0, 255, 0);

// The result slot of an API action.
HttpPacket& slot(int action);
// True once the slot's answer came as parsed JSON with "ret" 0.
bool accepted(const HttpPacket& packet);
// The answer's "desc" as a toast, when it came and was refused.
void toastRefusal(const HttpPacket& packet);
void toast(const std::string& text);

// A label on `parent` (font "Arial" unless given), or null.
eng::LabelTTF* addLabel(eng::Node* parent, const std::string& text, float size,
                        const eng::Point& at, const eng::Point& anchor = eng::Point(0.5f, 0.5f),
                        const eng::Color3B& color = eng::Color3B::white(),
                        const char* font = "Arial");
// A sprite-frame picture, or null when the sheet lacks it.
eng::Sprite* addFrame(eng::Node* parent, const std::string& frame, const eng::Point& at);
// A picture file, or null when it is missing.
eng::Sprite* addPicture(eng::Node* parent, const std::string& file, const eng::Point& at);
// A button from two sprite frames, calling `callback` with `tag`.
MyButton* addButton(eng::Node* parent, const eng::Size& size, const std::string& normal,
                    const std::string& pressed, const eng::Point& at, int tag, eng::Ref* target,
                    eng::SEL_CallFuncI callback);
// One line of `before`, the count in yellow and `after` (none when empty), all
// "Arial" of `size`; null on failure.
MyColorLabel* countLine(const std::string& before, int count, const std::string& after, float size);
// Scales `sprite` to `size`.
void scaleTo(eng::Node* sprite, const eng::Size& size);

// The hall's gold and diamond labels, when the hall is showing.
void refreshHallMoney();
// The safe-box window's page built again, when the window is open.
void refreshWindow();
// The shop on page `page`, sliding in from the right.
void openShop(int page);

// A box amount: "0" below 0, the number below 10,000, else "%dW" of whole
// ten-thousands.
std::string shortAmount(int money);
// The leading decimal integer of `text` in 64 bits ("5W" reads 5), saturating
// at the 64-bit limit; 0 without leading digits.
long long leadingInteger(const std::string& text);

}  // namespace safebox
