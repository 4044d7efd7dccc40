/*
 * Spreads parsed server answers over the shared model, reading members through small lenient
 * getters built on JsonRead. The three intake methods do not call each other and keep no state of
 * their own. The configuration intake also reaches beyond the model: it connects the hall channel,
 * seeds the achievement counters, refills the item registry and sets a static of the chest layer.
 * It rewrites task definitions as well, so model.taskDefs has to be loaded before it runs, or the
 * overrides are passed over.
 */
#include "Scene/Load/LoginIntake.h"

#include <cstdlib>
#include <cstring>

#include "Scene/Room/ChestLayer.h"
#include "model/AchievementModel.h"
#include "model/KazModel.h"
#include "model/RoomModel.h"
#include "net/TcpChannel.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/ItemMan.h"

namespace {

// Lookups can be nested: the result of one is the object of the next, so a section that is absent
// needs no check of its own before its members are read.
const Json::Value& at(const Json::Value& object, const char* key) {
    return JsonRead::member(object, key);
}
int intIn(const Json::Value& object, const char* key) {
    return JsonRead::looseInt(at(object, key));
}
std::string textIn(const Json::Value& object, const char* key) {
    return JsonRead::looseText(at(object, key));
}
// Numbers as they are, booleans as 0 or 1, texts by their leading number;
// anything else 0.
double doubleIn(const Json::Value& object, const char* key) {
    const Json::Value& value = at(object, key);
    if (value.isNumeric() || value.isBool()) {
        return value.asDouble();
    }
    if (value.isString()) {
        const std::string text = value.asString();
        // strtod stops at the first character that does not belong to a number: "1.5x" gives 1.5,
        // and "abc" gives 0.0.
        return std::strtod(text.c_str(), nullptr);
    }
    return 0.0;
}

// One element of a room array. The playoffs list gives the entry money as
// "money" and has no upper limit, but carries a time window and rewards.
RoomModel roomFrom(const Json::Value& element, bool playoffs) {
    RoomModel room;
    room.name = textIn(element, "name");
    room.base_money = intIn(element, "base_money");
    if (playoffs) {
        room.min_money = intIn(element, "money");
        room.max_money = -1;
    } else {
        room.min_money = intIn(element, "min_money");
        room.max_money = intIn(element, "max_money");
    }
    room.ip = textIn(element, "ip");
    room.port = intIn(element, "port");
    room.vid = intIn(element, "vid");
    // Read for playoffs only. A room from the other lists keeps whatever a fresh RoomModel holds
    // in these four fields.
    if (playoffs) {
        room.start_time = intIn(element, "start_time");
        room.end_time = intIn(element, "end_time");
        room.reward_money = intIn(element, "reward_money");
        room.reward_coin = intIn(element, "reward_coin");
    }
    room.status = intIn(element, "status");
    room.recharge_money = intIn(element, "recharge_money");
    room.recharge_open = intIn(element, "recharge_open");
    room.recharge_show = intIn(element, "recharge_show");
    room.suggest_limit = intIn(element, "suggest_limit");
    room.parseInfo(textIn(element, "info"));
    return room;
}

// Applies the server's task numbers to definitions that are already loaded. An entry's id is the
// index into model.taskDefs, and an entry that fits no definition is skipped without stopping the
// rest.
void takeTaskOverrides(const Json::Value& overrides, KazModel& model) {
    const int count = JsonRead::sizeOf(overrides);
    for (int i = 0; i < count; ++i) {
        const Json::Value& entry = JsonRead::element(overrides, i);
        const int id = intIn(entry, "id");
        // JsonCpp's writable operator[] would extend the array for an index past its end, and it
        // does not accept a negative index or a value that is no array. The range is therefore
        // checked before the element is touched.
        if (id < 0 || !model.taskDefs.isArray() || id >= static_cast<int>(model.taskDefs.size())) {
            continue;
        }
        Json::Value& def = model.taskDefs[id];
        // Writing a member by key needs an object. A null element would silently turn into a
        // half-filled definition, so anything else is left alone.
        if (!def.isObject()) {
            continue;
        }
        const int num = intIn(entry, "num");
        def["needNums"] = num;
        // The definition's own text serves as the template: "Win %d games" with num 20 is stored
        // as "Win 20 games".
        def["desc"] = LoginIntake::fillTaskDesc(JsonRead::textOf(def, "desc"), num);
        // Stored as decimal text, unlike needNums, which stays a number: a reward_value of 500
        // becomes "500".
        def["rewardNums"] = std::to_string(intIn(entry, "reward_value"));
    }
}

// The same card number keys all three tables, so a card's id, price and new_open value have to be
// written together.
void takeCard(const Json::Value& card, int number, KazModel& model) {
    model.cardIds[number] = intIn(card, "id");
    model.cardRmb[number] = static_cast<float>(doubleIn(card, "rmb"));
    model.cardNewOpen[number] = intIn(card, "new_open");
}

}  // namespace

// Assigns each field unconditionally, so a member absent from the answer resets its field instead
// of keeping the value of an earlier sign-in. Only mm_channel_id has a fallback of its own.
void LoginIntake::takeProfile(const Json::Value& data, KazModel& model) {
    model.uid = intIn(data, "uid");
    model.user = textIn(data, "user");
    model.name = textIn(data, "name");
    model.sex = intIn(data, "sex");
    model.avatar = textIn(data, "avatar");
    model.money = intIn(data, "money");
    model.rmb = intIn(data, "rmb");
    model.coin = intIn(data, "coin");
    model.skey = textIn(data, "skey");
    model.login_days = intIn(data, "login_days");
    model.is_get = intIn(data, "is_get");
    model.total_board = intIn(data, "total_board");
    model.total_win = intIn(data, "total_win");
    model.exp = intIn(data, "exp");
    model.vtime = intIn(data, "vtime");
    model.vlevel = intIn(data, "vlevel");
    model.vmoney = intIn(data, "vmoney");
    model.ps = textIn(data, "ps");
    model.auto_register = intIn(data, "auto_register");
    model.broke_num = intIn(data, "broke_num");
    model.channel_id = intIn(data, "channel_id");
    model.mm_channel_id = textIn(data, "mm_channel_id");
    // Covers both a missing member and an empty text, so the field is never empty once this step
    // is done.
    if (model.mm_channel_id.empty()) {
        model.mm_channel_id = "00000000";
    }
    model.forbidden_card = intIn(data, "forbidden_card");
    model.double_card = intIn(data, "double_card");
    model.change_card = intIn(data, "change_card");
    model.tax_card = intIn(data, "tax_card");
    model.keys_card = intIn(data, "keys_card");
    model.verifyqq = textIn(data, "verifyqq");
    // Derived from the text just read and not from the answer, so the two cannot disagree: an
    // empty verifyqq gives 0, any other text 1.
    model.verifyqqFlag = model.verifyqq.empty() ? 0 : 1;
    model.spree = intIn(data, "spree");
    model.cur_time = intIn(data, "cur_time");
    model.hasNewMsg = intIn(data, "hasNewMsg");
    model.hasGetFreeGift = intIn(data, "hasGetFreeGift");
    model.tips = intIn(data, "tips");
}

void LoginIntake::takeRooms(const Json::Value& data, KazModel& model) {
    // The order of the rows matters because the lists share one id space: if room 7 stands in both
    // "venues" and "venue_playoffs", the playoffs record is the one that stays. The flag selects
    // the layout that roomFrom reads.
    static const struct {
        const char* key;
        bool playoffs;
    } kLists[] = {
        {"venues", false},
        {"venue_playoffs", true},
        {"venue_props", false},
        {"venue_niuniu", false},
    };
    for (const auto& list : kLists) {
        const Json::Value& rooms = at(data, list.key);
        const int count = JsonRead::sizeOf(rooms);
        for (int i = 0; i < count; ++i) {
            const Json::Value& element = JsonRead::element(rooms, i);
            // Replaces the whole record. Nothing of an earlier room with this id is merged in, not
            // even its time window or rewards.
            model.rooms[intIn(element, "id")] = roomFrom(element, list.playoffs);
        }
    }
}

// Works through the answer section by section. A missing section sets its fields to zero or empty,
// which leaves its open switches at 0. Three values behave differently: heartBeat falls back to a
// default, rank_tip keeps its old text, and safes_money_max keeps the places the answer does not
// fill.
void LoginIntake::takeConfig(const Json::Value& data, KazModel& model, TcpChannel& hallClient) {
    const Json::Value& roulette = at(data, "roulette");
    model.rouletteOpen = intIn(roulette, "open");
    model.rouletteMinBet = intIn(roulette, "minBet");

    const Json::Value& solt = at(data, "solt");
    model.soltOpen = intIn(solt, "open");
    model.soltMinMoney = intIn(solt, "minMoney");
    model.soltMaxBet = intIn(solt, "maxBet");
    model.soltMinBet = intIn(solt, "minBet");
    model.soltPerModify = intIn(solt, "perModify");

    const Json::Value& horn = at(data, "bigHorn");
    model.bigHornOpen = intIn(horn, "open");
    model.bigHornIp = textIn(horn, "ip");
    model.bigHornPort = intIn(horn, "port");
    model.hornPrice = intIn(horn, "money");
    model.bigHornContent = textIn(horn, "content");
    // The hall channel also carries the heartbeat's follow-ups, so it
    // connects even when the loudspeaker is closed.
    hallClient.set_host_port(model.bigHornIp, model.bigHornPort);
    // connect takes no address, so the host and port must be set on the channel before this call.
    hallClient.connect();

    const Json::Value& lottery = at(data, "lottery_ticket");
    model.lotteryOpen = intIn(lottery, "open");
    model.lotteryIp = textIn(lottery, "ip");
    model.lotteryPort = intIn(lottery, "port");

    model.totalCount = intIn(at(data, "onlineInfo"), "totalCount");
    model.brokeMoney = intIn(data, "brokeMoney");
    model.weixin_url = textIn(data, "weixin_url");
    model.weixin_title = textIn(data, "weixin_title");
    model.weixin_content = textIn(data, "weixin_content");
    model.tel = textIn(data, "tel");

    const Json::Value& achievement = at(data, "achievement");
    AchievementModel::getInstance()->seedCounters(at(achievement, "st"));
    // Changes model.taskDefs in place. The daily rewards further down come from this same
    // achievement section, not from the top level of the answer.
    takeTaskOverrides(at(achievement, "task_config"), model);

    const Json::Value& cards = at(data, "card_config");
    // The section name decides the card number: 3001 for change_card, 3002 for forbidden_card and
    // 3003 for double_card. Swapping two of them would attach one card's price to another.
    takeCard(at(cards, "change_card"), 3001, model);
    takeCard(at(cards, "forbidden_card"), 3002, model);
    takeCard(at(cards, "double_card"), 3003, model);

    // pay, an, roulette_free and daily_reward are taken over whole instead of being spread into
    // fields, so their readers have to cope with missing members themselves. The switch for pay
    // sits in a separate object, payOpen.
    model.pay = at(data, "pay");
    model.payOpen = intIn(at(data, "payOpen"), "open");
    model.an = at(data, "an");
    model.roulette_free = at(data, "roulette_free");
    model.daily_reward = at(achievement, "daily_reward");
    model.online_reward_open = intIn(data, "online_reward_open");

    const Json::Value& worldcup = at(data, "worldcup");
    model.worldcupOpen = intIn(worldcup, "open");
    model.matchopen = intIn(worldcup, "matchopen");
    model.championopen = intIn(worldcup, "championopen");
    model.luckyopen = intIn(worldcup, "luckyopen");
    model.worldcupDays = intIn(worldcup, "days");

    const Json::Value& hidePay = at(data, "HIdePay");
    model.hidePayOpen = intIn(hidePay, "open");
    model.hidePayOpen2 = intIn(hidePay, "open2");

    // A static member, so the value can be set while no ChestLayer exists.
    ChestLayer::m_isHideLayer = intIn(data, "box_open");
    model.heartBeat = intIn(data, "heartBeat");
    // A missing, unreadable or zero interval ends up as 0 here and is replaced by the default. Any
    // other number is kept as sent, so 30 stays 30.
    if (model.heartBeat == 0) {
        model.heartBeat = KazModel::kDefaultHeartBeat;
    }
    model.code_url = textIn(data, "code_url");

    const Json::Value& parcel = at(data, "gift_parcel");
    model.giftOpen = intIn(parcel, "open");
    model.giftPrice = intIn(parcel, "price");
    model.giftValuation = intIn(parcel, "valuation");
    model.giftRmb = intIn(parcel, "rmb");
    // Ids 0.. must name this parcel's items, not a previous login's.
    ItemMan* items = ItemMan::getInstance();
    items->clear();
    const Json::Value& content = at(parcel, "content");
    const int itemCount = JsonRead::sizeOf(content);
    for (int i = 0; i < itemCount; ++i) {
        const Json::Value& item = JsonRead::element(content, i);
        // Items go in strictly in the order of the answer, because their ids follow from the order
        // of insertion. Skipping or sorting entries here would shift the ids of the items behind
        // them.
        items->insertItem(intIn(item, "type"), intIn(item, "subid"), intIn(item, "num"),
                          textIn(item, "desc"));
    }

    model.agent_pay = intIn(data, "agent_pay");
    model.broadcast_room = intIn(data, "broadcast_room");
    model.broadcast_btn = intIn(data, "broadcast_btn");

    // Pairs each key with a pointer to the model field it fills, so a further factor needs only a
    // row here. The fields must be double; the int fields have their own table below.
    static const struct {
        const char* key;
        double KazModel::*field;
    } kFactors[] = {
        {"total_factor_min", &KazModel::total_factor_min},
        {"total_factor_max", &KazModel::total_factor_max},
        {"bet_factor_min", &KazModel::bet_factor_min},
        {"bet_factor_max", &KazModel::bet_factor_max},
        {"result_factor_1", &KazModel::result_factor_1},
        {"result_factor_2", &KazModel::result_factor_2},
        {"result_factor_3", &KazModel::result_factor_3},
        {"result_factor_4", &KazModel::result_factor_4},
        {"result_factor_5", &KazModel::result_factor_5},
    };
    for (const auto& factor : kFactors) {
        model.*factor.field = doubleIn(data, factor.key);
    }

    // Unlike the other texts, an empty or missing tip does not overwrite: the model keeps the one
    // it has.
    const std::string rankTip = textIn(data, "rank_tip");
    if (!rankTip.empty()) {
        model.rank_tip = rankTip;
    }

    // Not only on/off values: jubao_money and safes_money_min, for example, are amounts. What the
    // rows share is that they are plain ints at the top level of the answer.
    static const struct {
        const char* key;
        int KazModel::*field;
    } kSwitches[] = {
        {"duwangchangopen", &KazModel::duwangchangopen},
        {"duwangchangopen2", &KazModel::duwangchangopen2},
        {"new_libao_open", &KazModel::new_libao_open},
        {"jubao_money", &KazModel::jubao_money},
        {"hide_exchange", &KazModel::hide_exchange},
        {"red_packet_open", &KazModel::red_packet_open},
        {"niuniu_open", &KazModel::niuniu_open},
        {"bisai_open", &KazModel::bisai_open},
        {"safes_open", &KazModel::safes_open},
        {"safes_money_min", &KazModel::safes_money_min},
        {"safes_start_keys", &KazModel::safes_start_keys},
        {"safes_lock", &KazModel::safes_lock},
    };
    for (const auto& entry : kSwitches) {
        model.*entry.field = intIn(data, entry.key);
    }

    const Json::Value& moneyMax = at(data, "safes_money_max");
    // The capacity is computed from the field itself, which works only while it is a true array;
    // with a pointer or a vector the division would give a wrong count. The loop stops at the
    // shorter of the two lengths: surplus values are dropped, and with three values given only
    // places 0 to 2 change.
    const int places =
        static_cast<int>(sizeof model.safes_money_max / sizeof model.safes_money_max[0]);
    const int given = JsonRead::sizeOf(moneyMax);
    for (int i = 0; i < given && i < places; ++i) {
        model.safes_money_max[i] = JsonRead::looseInt(JsonRead::element(moneyMax, i));
    }
    model.safes_rate = doubleIn(data, "safes_rate");
    model.safes_verifyqq = intIn(data, "safes_verifyqq");
    model.cmgame_mode = intIn(data, "cmgame_mode");
}

// Scans by hand instead of passing the whole text to a formatter, so that other percent signs in
// the server-independent text cannot be taken for arguments. Example: in "Win %ld games" the
// percent sign is at 4 and the scan stops at the d at 6. The placeholder becomes "%d", and with 20
// the result is "Win 20 games".
std::string LoginIntake::fillTaskDesc(const std::string& desc, int number) {
    const size_t n = desc.size();
    size_t pos = 0;
    while ((pos = desc.find('%', pos)) != std::string::npos) {
        if (pos + 1 < n && desc[pos + 1] == '%') {
            pos += 2;  // a literal percent sign stays as written
            continue;
        }
        // From here end walks over the parts of a placeholder in their fixed order: flags, width,
        // precision, then length letters. Each part may be absent, and each loop checks against n
        // first.
        size_t end = pos + 1;
        while (end < n && std::strchr("-+ 0#", desc[end]) != nullptr) {
            ++end;
        }
        while (end < n && desc[end] >= '0' && desc[end] <= '9') {
            ++end;
        }
        if (end < n && desc[end] == '.') {
            ++end;
            while (end < n && desc[end] >= '0' && desc[end] <= '9') {
                ++end;
            }
        }
        while (end < n && desc[end] == 'l') {
            ++end;
        }
        if (end < n && (desc[end] == 'd' || desc[end] == 'i')) {
            // Only this placeholder goes through the formatter (as %d, which
            // it understands with the same flags and width).
            std::string placeholder = desc.substr(pos, end - pos);
            // Drops the length letters, since the number passed is a plain int: "%5l" becomes "%5"
            // and then "%5d". The percent sign is never an l, so the search always finds a
            // character to keep.
            placeholder.erase(placeholder.find_last_not_of('l') + 1);
            placeholder += 'd';
            const std::string filled = desc.substr(0, pos) +
                                       TextFormat::format(placeholder, {number}) +
                                       desc.substr(end + 1);
            return Utils::cutAtCharacter(filled, LoginIntake::kTaskDescBytes);
        }
        // Not an integer placeholder: go on at the character that ended the scan. It may itself be
        // a percent sign, as in "%5%d", where the second one then starts the real placeholder. end
        // is past pos, so the loop always advances.
        pos = end;
    }
    // Without a placeholder the number is not used, but the length limit still applies.
    return Utils::cutAtCharacter(desc, LoginIntake::kTaskDescBytes);
}
