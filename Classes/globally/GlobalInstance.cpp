/*
 * Creates the lottery record on first request and releases it on demand, clearing
 * g_pGlobalInstance first so that a released record is not reached through it.
 */
#include "globally/GlobalInstance.h"

#include "utils/InternalAssert.h"

GlobalInstance* g_pGlobalInstance = nullptr;

namespace {
GlobalInstance* s_instance = nullptr;
}

GlobalInstance* GlobalInstance::getInstance() {
    if (!s_instance) {
        s_instance = new GlobalInstance();
    }
    return s_instance;
}

void GlobalInstance::destroyInstance() {
    GAME_ASSERT(s_instance != nullptr);
    if (!s_instance) {
        return;
    }
    if (g_pGlobalInstance == s_instance) {
        g_pGlobalInstance = nullptr;
    }
    eng::safeRelease(s_instance);
}

GlobalInstance::~GlobalInstance() {
    // Clears the pointer only for the current record, after which getInstance makes a new one.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}
