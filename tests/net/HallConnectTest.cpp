// The configuration intake points the hall client at the loudspeaker server
// and connects it, open or not.
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "Scene/Load/LoginIntake.h"
#include "model/KazModel.h"
#include "net/TcpChannel.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/servers/FrameServer.h"

namespace {

using namespace nettest;
using testsupport::FrameServer;

TEST(HallConnectTest, TheConfigurationConnectsTheHallClientWhetherTheHornIsOpenOrNot) {
    testsupport::HeadlessDriver driver;
    KazModel* model = KazModel::getInstance();
    model->init();
    // Both values go through the same checks, because the connection must not depend on the open
    // flag.
    for (int open : {1, 0}) {
        SCOPED_TRACE(open);
        FrameServer server(useBuildSettings());
        ASSERT_TRUE(server.start());
        // The channel is never destroyed, as its threads keep running, so each round takes a new
        // one and has to disconnect it before its server stops.
        TcpChannel* hall = newChannel();
        Json::Value data;
        data["bigHorn"]["open"] = open;
        data["bigHorn"]["ip"] = "127.0.0.1";
        data["bigHorn"]["port"] = server.port();
        LoginIntake::takeConfig(data, *model, *hall);

        // The first event must already be the connection; a failure event here would fail the
        // test.
        Event event = waitEvent(*hall);
        ASSERT_NE(event, nullptr) << "no connect outcome";
        EXPECT_EQ(event->type, TcpResponse::kConnected);
        EXPECT_EQ(model->bigHornPort, server.port());
        hall->disconnect(1);
        server.stop();
    }
    // Keeps the port of a stopped server from staying in the shared model.
    model->init();
}

}  // namespace
