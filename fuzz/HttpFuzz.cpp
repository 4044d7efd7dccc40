// Fuzz target: an HTTP API answer of any bytes answering any action, through
// HttpAgent's completion into its result slot, then the model's readers of
// that slot (heartbeat, subsidy, red packet, the goods list's follow-up offer
// after a recharge, the achievement lists of the game configuration). No
// socket: the completion is called as the engine's client calls it.
//
// Input: byte 0 picks the tag (an action id 1000..1069, or one of two tags
// that name no slot), byte 1 whether the transfer succeeded (bit 0) and the
// goods id and counts the readers are asked about; the rest is the body as
// received, still scrambled.
//
// Checked: an answer changes only the slot its tag names; a completed
// transfer leaves the slot at 1 or 3, and 3 only with a JSON object whose
// text is what came in unscrambled; a reader that takes an answer marks it
// handled and takes the balances it names; the goods follow-up never changes
// the size of the lists it rewrites; the achievement readers never make a
// flag list longer than its id list or the flags it had.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpResponse.h"
#include "engine/scene/Layer.h"
#include "model/AchievementModel.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "tests/support/HeadlessDriver.h"
#include "utils/JsonRead.h"
#include "utils/Utils.h"

namespace {

constexpr int kHeartBeat = 1009;
constexpr int kSubsidy = 1035;
constexpr int kRedPacket = 1058;
constexpr int kGoodsList = 1008;
constexpr int kConfig = 1034;

void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

HttpPacket& slot(int action) {
    return HttpAgent::getInstance()->packets[action - HttpAgent::kFirstAction];
}

int sizeAt(const Json::Value& object, const char* key, const char* list) {
    return JsonRead::sizeOf(JsonRead::member(JsonRead::member(object, key), list));
}

// The achievement lists of the configuration answer: each flag list against
// its id list.
struct FlagSizes {
    int ids, flags, dailyIds, dailyFlags;
};
FlagSizes flagSizes() {
    const Json::Value& data = JsonRead::member(slot(kConfig).response, "data");
    const Json::Value& achievement = JsonRead::member(data, "achievement");
    return {JsonRead::sizeOf(JsonRead::member(achievement, "ids")),
            JsonRead::sizeOf(JsonRead::member(achievement, "idss")),
            JsonRead::sizeOf(JsonRead::member(achievement, "daily_ids")),
            JsonRead::sizeOf(JsonRead::member(achievement, "daily_idss"))};
}

void readAchievements(int type, int count) {
    const FlagSizes before = flagSizes();
    AchievementModel* achievements = AchievementModel::getInstance();
    achievements->checkAchievement(type, count);
    achievements->taskHasGetReward(count);
    achievements->getCurNums(type);
    const FlagSizes after = flagSizes();
    check(after.ids == before.ids && after.dailyIds == before.dailyIds);
    check(after.flags <= std::max(before.flags, before.ids));
    check(after.dailyFlags <= std::max(before.dailyFlags, before.dailyIds));
}

void readGoods(KazModel& model, int goodsId) {
    const Json::Value& response = slot(kGoodsList).response;
    const int offers = sizeAt(response, "data", "g1_list");
    const int followUps = sizeAt(response, "data", "g3_list");
    const bool wasObject = response.isObject();
    // A recharge's confirmation applies the follow-up offer of the goods
    // bought last.
    model.payGoodsId = goodsId;
    Json::Value recharge(Json::objectValue);
    recharge["money"] = goodsId;
    model.handler_server_recharge_uc(recharge);
    check(model.money == goodsId);
    check(response.isObject() == wasObject);
    check(sizeAt(response, "data", "g1_list") == offers);
    check(sizeAt(response, "data", "g3_list") == followUps);
}

// The pollers take a finished answer: each marks it handled or unschedules
// itself, and takes the balance the answer names.
void poll(KazModel& model, int action) {
    const HttpPacket& answer = slot(action);
    const Json::Value& data = JsonRead::member(answer.response, "data");
    const bool taken = answer.status == 3 && JsonRead::intOf(answer.response, "ret") == 0;
    switch (action) {
        case kHeartBeat: {
            const int status = answer.status;
            model.upate(0);
            check(status != 3 || answer.status == 0);
            if (taken) {
                check(model.cur_time == JsonRead::intOf(data, "cur_time"));
            }
            break;
        }
        case kSubsidy:
            model.listenerAddMoney(0);
            if (taken) {
                check(model.money == JsonRead::intOf(data, "money"));
                check(model.broke_num == JsonRead::intOf(data, "broke_num"));
            }
            break;
        case kRedPacket:
            model.listenRedPackets(0);
            if (taken) {
                check(model.money == JsonRead::intOf(data, "cur_money"));
            }
            break;
        default:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    static const bool quiet = (eng::setLogToStderr(false), true);
    (void)quiet;
    testsupport::HeadlessDriver driver;
    driver.runLayer(eng::Layer::create());
    KazModel& model = *KazModel::getInstance();
    HttpAgent* agent = HttpAgent::getInstance();

    const int tag = HttpAgent::kFirstAction - 1 + data[0] % (HttpAgent::kPacketCount + 2);
    const bool succeeded = (data[1] & 1) != 0;
    const int choice = data[1] >> 1;
    std::vector<char> body(data + 2, data + size);

    std::vector<int> statuses;
    for (const HttpPacket& packet : agent->packets) {
        statuses.push_back(packet.status);
    }
    const bool named =
        tag >= HttpAgent::kFirstAction && tag < HttpAgent::kFirstAction + HttpAgent::kPacketCount;
    if (named) {
        slot(tag).status = 0;  // under way, as the action left it
        statuses[tag - HttpAgent::kFirstAction] = 0;
    }

    eng::HttpRequest* request = eng::HttpRequest::create();
    request->setTag(std::to_string(tag));
    eng::HttpResponse::Outcome outcome;
    outcome.succeeded = succeeded;
    outcome.statusCode = succeeded ? 200 : 500;
    outcome.body = body;
    eng::HttpResponse* response = new eng::HttpResponse(request, std::move(outcome));
    agent->httpCallback(nullptr, response);
    response->release();

    for (int i = 0; i < HttpAgent::kPacketCount; ++i) {
        if (!named || i != tag - HttpAgent::kFirstAction) {
            check(agent->packets[i].status == statuses[i]);
        }
    }
    if (!named) {
        return 0;
    }
    const HttpPacket& answer = slot(tag);
    check(answer.status == 1 || answer.status == 3);
    if (succeeded) {
        std::string text(body.begin(), body.end());
        Utils::xorfunc(text);
        check(answer.responseText == text);
        check(answer.status == 1 || answer.response.isObject());
        check(answer.status == 3 || answer.response.isNull());
    }

    poll(model, tag);
    if (tag == kGoodsList) {
        readGoods(model, choice);
    }
    if (tag == kConfig) {
        readAchievements(choice % 32, choice);
    }
    driver.frames(1);
    return 0;
}
