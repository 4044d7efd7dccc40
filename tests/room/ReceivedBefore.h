#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "tests/support/servers/HallScripts.h"

namespace tabletest {

// What a table server got with this "cmd", once a money refresh (1009) that
// `askRefresh` sends last has arrived: everything the client sent before it
// is in (a failed expectation after 5 s without it).
inline std::vector<Json::Value> receivedBefore(const testsupport::FrameServer& server,
                                               const std::function<void()>& askRefresh, int cmd) {
    const size_t refreshes = testsupport::hall::received(server, 1009).size();
    askRefresh();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (testsupport::hall::received(server, 1009).size() <= refreshes &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(testsupport::hall::received(server, 1009).size(), refreshes);
    return testsupport::hall::received(server, cmd);
}

}  // namespace tabletest
