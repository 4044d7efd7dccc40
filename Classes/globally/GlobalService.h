#pragma once

#include "engine/base/Ref.h"

// The lottery service: keeps the lottery connection, logs in, counts the
// draw's countdowns and sends the bets. Reached through g_pGlobalService.
//
// For now it does nothing.
class GlobalService : public eng::Ref {
public:
    // The one service, created on first use.
    static GlobalService* getInstance();
    // Releases the service; the next getInstance() creates a new one.
    static void destroyInstance();

private:
    GlobalService() = default;
};

// Set by the application object while it lives.
extern GlobalService* g_pGlobalService;
