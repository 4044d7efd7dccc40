#include "globally/GlobalInstance.h"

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
    if (g_pGlobalInstance == s_instance) {
        g_pGlobalInstance = nullptr;
    }
    delete s_instance;
    s_instance = nullptr;
}
