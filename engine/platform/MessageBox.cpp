/*
 * Passes a message box to the director's backend, or writes its title and text to the log when
 * there is none.
 */
#include "engine/platform/MessageBox.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"

namespace eng {

void messageBox(const std::string& message, const std::string& title) {
    if (Backend* backend = Director::getInstance()->getBackend()) {
        backend->showMessageBox(message, title);
    } else {
        log("no video backend installed: message box [%s] %s", title.c_str(), message.c_str());
    }
}

}  // namespace eng
