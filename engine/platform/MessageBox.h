#pragma once

#include <string>

namespace eng {

// Shows the platform's native message box through the current backend.
void messageBox(const std::string& message, const std::string& title);

}  // namespace eng
