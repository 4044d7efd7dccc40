#include "engine/platform/MessageBox.h"

#include "engine/core/Director.h"

namespace eng {

void messageBox(const std::string& message, const std::string& title) {
    Director::getInstance()->getBackend()->showMessageBox(message, title);
}

}  // namespace eng
