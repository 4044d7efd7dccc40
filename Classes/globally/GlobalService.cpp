#include "globally/GlobalService.h"

GlobalService* g_pGlobalService = nullptr;

namespace {
GlobalService* s_instance = nullptr;
}

GlobalService* GlobalService::getInstance() {
    if (!s_instance) {
        s_instance = new GlobalService();
    }
    return s_instance;
}

void GlobalService::destroyInstance() {
    if (g_pGlobalService == s_instance) {
        g_pGlobalService = nullptr;
    }
    eng::safeRelease(s_instance);
}
