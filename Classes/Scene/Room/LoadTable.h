#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}
class TcpChannel;

// The short screen between the hall and a table: asks the server for the
// table port of the room in KazModel::roomId, connects the room's client
// (the million table's for room 301, else the classic table's), sends the
// table login and on its acceptance fades into the table. Every failure ends
// in one retry dialog; a redirect to another room connects there.
class LoadTable : public eng::Layer {
public:
    static constexpr float kPollSeconds = 0.3f;
    static constexpr float kTurnSeconds = 1.0f;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr int kStatusTag = 10;
    static constexpr int kPortAction = 1036;
    static constexpr int kMillionRoom = 301;
    // Entry states.
    static constexpr int kWaitingForPort = 1;
    static constexpr int kWaitingForLogin = 2;

    ENGINE_CREATE_FUNC(LoadTable)
    // A new scene holding a new table-entry layer. Callers store the room id
    // first.
    static eng::Scene* scene();

    bool init() override;
    void onExit() override;
    // Only the platform's exit question; the screen stays.
    void keyBackClicked() override;
    // The poll, every kPollSeconds: the port answer, then the connection.
    void updateGame(float dt);
    // The failure exit: the retry dialog; the poll stops and the classic
    // table's client disconnects.
    void cancelCallback();
    // The retry dialog's answer: 1 starts the entry again, anything else goes
    // to the hall.
    void quitCallback(int answer);

    int state() const { return state_; }
    const char* typeName() const override { return "LoadTable"; }

private:
    // The client of the current room id.
    static TcpChannel& client();
    // Empties the room's client, points it at the room record and connects.
    static void connectRoom(const std::string& ip, int port);
    void stopPoll();
    void fail(const std::string& analytics);
    void takePort();
    void takeEvent();
    void takeMessage(const std::string& body);

    int state_ = kWaitingForPort;
};
