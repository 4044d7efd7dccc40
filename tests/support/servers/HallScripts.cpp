/*
 * Builds the servers' JSON messages as compact text and hooks them into the loopback servers. The
 * hall builders start from withCmd() and return plain text that FrameServer scrambles and frames
 * when it sends; script() registers the answers to two commands, and received() reads back what
 * the client sent. The hallapi reply builders put their members into envelope(), or build a
 * refusal without data, and return an ApiServer::Reply. No state is kept here: the gold left is
 * worked out from the message count that FrameServer passes in.
 */
#include "tests/support/servers/HallScripts.h"

#include <memory>

namespace testsupport {

namespace {

std::string text(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

Json::Value withCmd(int cmd) {
    Json::Value message(Json::objectValue);
    message["cmd"] = cmd;
    return message;
}

// Holds the defaults of an accepted request. redPacketAward() overwrites desc afterwards;
// refused() builds its own object, because it must not carry data.
Json::Value envelope(const Json::Value& data) {
    Json::Value answer(Json::objectValue);
    answer["ret"] = 0;
    answer["desc"] = "";
    answer["data"] = data;
    return answer;
}

}  // namespace

namespace hall {

// Call it before the client sends anything, since a command without a script is recorded but gets
// no answer. Calling it again restarts the count, so the gold starts from account.money once more.
void script(FrameServer& server, const Account& account) {
    server.answer(1001, {welcome()});
    // The account is captured by value because the responder runs later, on a connection's thread,
    // when the caller's object may be gone.
    server.respond(1002, [account](const std::string& plain, size_t nth) {
        Json::Value request;
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        // The responder gets only the text, so it is parsed again here. Without an object there is
        // nothing for get() to read, and the message stays unanswered.
        if (!reader->parse(plain.data(), plain.data() + plain.size(), &request, &errors) ||
            !request.isObject()) {
            return std::vector<std::string>{};
        }
        // nth starts at 0, hence the + 1: with money 1000 and hornPrice 100 the first message
        // leaves 900 and the third 700. The count runs over all connections and nothing stops the
        // result at zero.
        const int left = account.money - static_cast<int>(nth + 1) * account.hornPrice;
        // The order matters: each text becomes its own frame, so the sender sees the new gold
        // before his own message comes back. A missing name or str is sent as an empty string.
        return std::vector<std::string>{
            loudspeakerAccepted(left),
            loudspeaker(request.get("name", "").asString(), account.sex, account.vlevel,
                        request.get("str", "").asString())};
    });
}

std::string welcome() {
    return text(withCmd(4001));
}

std::string loudspeaker(const std::string& name, int sex, int vlevel, const std::string& str) {
    Json::Value message = withCmd(4003);
    message["name"] = name;
    message["sex"] = sex;
    message["vlevel"] = vlevel;
    message["str"] = str;
    return text(message);
}

std::string loudspeakerAccepted(int money) {
    Json::Value message = withCmd(4004);
    message["money"] = money;
    return text(message);
}

std::string systemBroadcast(const std::string& str) {
    Json::Value message = withCmd(4006);
    message["str"] = str;
    return text(message);
}

std::string rechargeCredited(const Credit& credit) {
    Json::Value message = withCmd(4007);
    message["gift_parcel"] = credit.giftParcel;
    message["money"] = credit.money;
    message["rmb"] = credit.rmb;
    message["vlevel"] = credit.vlevel;
    message["vmoney"] = credit.vmoney;
    message["forbidden_card"] = credit.forbiddenCard;
    message["double_card"] = credit.doubleCard;
    message["change_card"] = credit.changeCard;
    // This key has no underscore, unlike gift_parcel or double_card; the client finds members by
    // their exact spelling.
    message["addrmb"] = credit.addRmb;
    message["result"] = credit.result;
    return text(message);
}

std::string shareCounted() {
    return text(withCmd(4008));
}

std::string safeBoxGold(int money, int safeMoney, const std::string& str) {
    Json::Value message = withCmd(4009);
    message["money"] = money;
    message["safe_money"] = safeMoney;
    message["str"] = str;
    return text(message);
}

std::string balances(const Balances& b, const std::vector<Gain>& gains) {
    Json::Value message = withCmd(5000);
    message["money"] = b.money;
    message["rmb"] = b.rmb;
    message["coin"] = b.coin;
    message["forbidden_card"] = b.forbiddenCard;
    message["change_card"] = b.changeCard;
    message["double_card"] = b.doubleCard;
    // Created as an array up front, so addValue is sent as [] rather than null when there are no
    // gains.
    Json::Value list(Json::arrayValue);
    for (const Gain& gain : gains) {
        Json::Value entry(Json::objectValue);
        entry["type"] = gain.type;
        entry["value"] = gain.value;
        list.append(entry);
    }
    message["addValue"] = list;
    return text(message);
}

// Works on the copy that messages() returns, so messages arriving meanwhile are not included. Wait
// with waitForMessages() first if the client may still be sending. With cmd -1 it gives the bodies
// that parse as JSON but have no integer cmd.
std::vector<Json::Value> received(const FrameServer& server, int cmd) {
    std::vector<Json::Value> out;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (const FrameServer::Message& m : server.messages()) {
        if (m.cmd != cmd) {
            continue;
        }
        Json::Value value;
        std::string errors;
        if (reader->parse(m.text.data(), m.text.data() + m.text.size(), &value, &errors)) {
            out.push_back(value);
        }
    }
    return out;
}

}  // namespace hall

namespace hallapi {

// Every value comes from the caller, curTime included; no clock is read, so the answer is the same
// on each run.
ApiServer::Reply heartBeat(const HeartBeat& h) {
    Json::Value data(Json::objectValue);
    data["money"] = h.money;
    data["rmb"] = h.rmb;
    data["coin"] = h.coin;
    data["cur_time"] = h.curTime;
    data["totalCount"] = h.totalCount;
    data["exp"] = h.exp;
    data["total_win"] = h.totalWin;
    data["total_board"] = h.totalBoard;
    data["hasNewMsg"] = h.hasNewMsg;
    data["red_packet_address"] = h.redPacketAddress;
    return ApiServer::Reply::json(text(envelope(data)));
}

// Built by refused(), so the client gets ret and desc but no data member to read balances from.
ApiServer::Reply heartBeatSignedElsewhere() {
    return refused(505, "您的账号已在别处登录");
}

ApiServer::Reply brokeGet(int money, int brokeNum, int given) {
    Json::Value data(Json::objectValue);
    data["money"] = money;
    data["broke_num"] = brokeNum;
    data["broke_give_money"] = given;
    return ApiServer::Reply::json(text(envelope(data)));
}

ApiServer::Reply redPacketAward(int curMoney, int award, const std::string& desc) {
    Json::Value data(Json::objectValue);
    data["cur_money"] = curMoney;
    data["award_money"] = award;
    Json::Value answer = envelope(data);
    // The text belongs beside data, not inside it, so it replaces the empty desc that envelope()
    // has set.
    answer["desc"] = desc;
    return ApiServer::Reply::json(text(answer));
}

ApiServer::Reply refused(int ret, const std::string& desc) {
    Json::Value answer(Json::objectValue);
    answer["ret"] = ret;
    answer["desc"] = desc;
    return ApiServer::Reply::json(text(answer));
}

ApiServer::Reply qxConfig(const HallConfig& c) {
    Json::Value data(Json::objectValue);
    Json::Value horn(Json::objectValue);
    horn["open"] = c.hornOpen;
    horn["ip"] = c.hallIp;
    horn["port"] = c.hallPort;
    horn["money"] = c.hornMoney;
    horn["content"] = c.hornContent;
    data["bigHorn"] = horn;
    data["brokeMoney"] = c.brokeMoney;
    data["tel"] = c.tel;
    Json::Value hidePay(Json::objectValue);
    hidePay["open"] = c.hidePayOpen;
    hidePay["open2"] = c.hidePayOpen2;
    data["HIdePay"] = hidePay;
    data["heartBeat"] = c.heartBeat;
    // A null value leaves the key out altogether. An empty array is not null and is still sent, so
    // a test can tell "no member" from "no tasks".
    if (!c.achievement.isNull()) {
        data["achievement"] = c.achievement;
    }
    return ApiServer::Reply::json(text(envelope(data)));
}

Json::Value goodsEntry(const Goods& g) {
    Json::Value entry(Json::objectValue);
    entry["id"] = g.id;
    entry["name"] = g.name;
    entry["desc"] = g.desc;
    entry["price"] = g.price;
    entry["p_type"] = g.pType;
    entry["type"] = g.type;
    entry["give_money"] = g.giveMoney;
    entry["give_coin"] = g.giveCoin;
    entry["limit_num"] = g.limitNum;
    entry["limit_nextid"] = g.limitNextId;
    return entry;
}

// Both keys are always present, with [] for an empty list, and the goods keep the caller's order.
ApiServer::Reply goodsList(const std::vector<Goods>& g1, const std::vector<Goods>& g3) {
    Json::Value data(Json::objectValue);
    // The pairs hold pointers, so neither vector is copied to build the table of keys and lists.
    for (const auto& [key, list] :
         {std::make_pair("g1_list", &g1), std::make_pair("g3_list", &g3)}) {
        Json::Value entries(Json::arrayValue);
        for (const Goods& goods : *list) {
            entries.append(goodsEntry(goods));
        }
        data[key] = entries;
    }
    return ApiServer::Reply::json(text(envelope(data)));
}

}  // namespace hallapi
}  // namespace testsupport
