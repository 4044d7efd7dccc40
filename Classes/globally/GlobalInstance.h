#pragma once

// The current lottery period as this client knows it: one plain record for
// the whole run, reached through g_pGlobalInstance.
//
// For now it holds nothing.
class GlobalInstance {
public:
    // The one record, created on first use.
    static GlobalInstance* getInstance();
    // Deletes the record; the next getInstance() creates a new one.
    static void destroyInstance();

private:
    GlobalInstance() = default;
};

// Set by the application object while it lives.
extern GlobalInstance* g_pGlobalInstance;
