#include "net/HttpAgent.h"

#include "jni/MiscHelper.h"

HttpAgent* HttpAgent::getInstance() {
    static HttpAgent* instance = new HttpAgent();  // lives for the whole run
    return instance;
}

HttpAgent::~HttpAgent() = default;

std::string HttpAgent::getImagePath(int uid, std::string avatar, int sex) {
    if (uid == 0 || uid == -1) {
        return "Common/system.png";
    }
    const char* fallback = sex == 1 ? "Common/gg.png" : "Common/mm.png";
    if (avatar == "gg.png" || avatar == "mm.png") {
        return fallback;
    }
    std::string file = getAvatarFile(uid);
    if (file.empty() || file == "noFile") {
        return fallback;
    }
    return file;
}
