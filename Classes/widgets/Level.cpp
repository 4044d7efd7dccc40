#include "widgets/Level.h"

namespace {
Level* s_instance = nullptr;
}  // namespace

Level* Level::getInstance() {
    if (!s_instance) {
        s_instance = new Level();
    }
    return s_instance;
}

void Level::destroyInstance() {
    eng::safeRelease(s_instance);
}
