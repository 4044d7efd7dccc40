#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

// The values the game shares with its servers, read from the settings file
// among the packaged assets: the scrambler key, the request-signing key, the
// placeholder login key and the server hosts. Nothing of it is compiled in.
//
// The file is read once, on first use: the file named by $CARDHALL_SETTINGS
// when that is set, else "settings.plist" on the asset search path. A test (or
// a tool) may name another file, or set the values directly, at any time.
// Safe to use from any thread.
class AppSettings {
public:
    struct Values {
        int scramblerKey = 0;  // 0 to 255
        std::string signKey;
        std::string loginKeyPlaceholder;
        std::vector<std::string> apiHosts;    // entry 0 primary, entry 1 backup
        std::vector<std::string> photoHosts;  // the same
        std::vector<std::string> imageHosts;  // the same
        std::string testPayHost;
    };

    static constexpr const char* kDefaultFile = "settings.plist";
    static constexpr const char* kFileVariable = "CARDHALL_SETTINGS";

    static AppSettings& getInstance();

    // Reads `path` (an asset name or a full path) now, in place of the usual
    // file. False, with every value empty, when the file is missing or lacks a
    // valid scrambler key (0 to 255).
    bool loadFromFile(const std::string& path);
    // Replaces every value.
    void setValues(const Values& values);
    // Forgets what was read, set or named; the next use reads the file chosen
    // as on first use.
    void reload();

    unsigned char scramblerKey();
    std::string signKey();
    std::string loginKeyPlaceholder();
    std::vector<std::string> apiHosts();
    std::vector<std::string> photoHosts();
    std::vector<std::string> imageHosts();
    std::string testPayHost();
    Values values();

private:
    AppSettings() = default;
    void ensureLoadedLocked();
    bool readLocked(const std::string& path);

    // Publishes the loaded key for the lock-free read, or withdraws it.
    void publishKeyLocked();

    std::mutex mutex_;
    bool loaded_ = false;
    Values values_;
    // The scrambler key once loaded, else -1: every frame and answer is
    // scrambled with it, so its read takes no lock.
    std::atomic<int> loadedKey_{-1};
};
