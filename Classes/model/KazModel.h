#pragma once

#include <json/json.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"
#include "model/PlayerModel.h"
#include "model/RoomModel.h"
#include "model/TextTable.h"

class HttpAgent;
class JPacket;

namespace eng {
class Node;
class PlistValue;
}  // namespace eng

// One loudspeaker line of the broadcast ring.
struct HornRecord {
    std::string name;
    int sex = 0;
    int vlevel = 0;
    std::string str;
    int unused = 0;
};

// The match values of the classic table.
struct MatchInfo {
    int board = 0;
    int hand = 0;
    int prizes[3] = {0, 0, 0};
    unsigned char state = 0;
};

// The signed-in player's state and everything the screens share: identity and
// balances, settings, the text and configuration tables, the game
// configuration, the task definitions, the seat and room records, the
// loudspeaker ring, the recharge in progress and one result callback.
//
// One instance for the whole run, created and initialised on the first
// getInstance(). Screens read and write the fields directly; they are named
// after the server's JSON key or the stored key that fills them, otherwise by
// their role. Main thread only, except relogin().
class KazModel : public eng::Ref {
public:
    static constexpr int kSeatCount = 7;
    static constexpr int kHornSlots = 100;  // records 0..99; record 100 is the idle line
    static constexpr int kTaskCount = 400;
    static constexpr int kHallTag = 100000;
    static constexpr int kRedPacketTag = 1688;
    // Disconnections of the hall channel in a row, outside a table, that are
    // still answered with a reconnect.
    static constexpr int kHallReconnectLimit = 9000;
    // The heartbeat period when the configuration gives none.
    static constexpr int kDefaultHeartBeat = 180;

    // The model, created and initialised on first use.
    static KazModel* getInstance();
    ~KazModel() override;

    // Every field to its default, seven fresh seat records 0..6, an empty chat
    // record. Returns 0. The launch runs it once, through getInstance().
    int init();
    // A classic table is entered or its full state arrives: the seven seats
    // are emptied (each keeps its seatid), the table's own values cleared and
    // the shake-to-buy armed.
    void reset();

    // --- text tables ---
    // The text of `key` in the UI text table, or "" when it is missing. The
    // text stays valid for the whole run.
    static const char* getStr(const char* key);
    // The same for the configuration table.
    static const char* getConfigStr(const char* key);
    // Configuration texts "roomChat_<n>", "roomTip_<n>" and "level_<level>".
    const char* getRoomChatStr(int n);
    const char* getRoomTipStr(int n);
    const char* getLevelString(int level);
    // Fills taskDefs from the task table's dictionary: keys "1" to "400", each
    // an array of seven texts (name, desc, type, needNums, rewardType,
    // rewardNums, tag). Missing ids, and values that are not arrays, stay null;
    // a shorter array gives empty texts and zeros for what it lacks.
    void loadTaskDefs(const eng::PlistValue& table);

    // --- levels and task definitions ---
    // The highest level (1..100) whose threshold is at most `exp`; 1 below the
    // first threshold.
    static int getLevel(int exp);
    // Progress of exp within its level, 0..1; 1 at the top level.
    float getMyExpPercent();
    // exp beyond the current level's threshold.
    int getCurLvExp();
    // The experience from the current level's threshold to the next one's. At
    // the top level, where there is no next one, the experience gathered
    // there (at least 1), so that current over needed reads full and never
    // divides by zero.
    int getCurLvExpMax();
    // The title of the player's level.
    const char* getMyExpString();
    // The task definition getters. For an id outside 1..achievementCount each
    // gives its default (empty text; type 1, tag 1, the rest 0) without
    // reading taskDefs; an id in range that has no definition gives an empty
    // text or 0.
    std::string getAchievementName(int id);
    std::string getAchievementDesc(int id);
    int getAchievementType(int id);
    int getAchievementNeedNums(int id);
    int getAchievementRewardType(int id);
    // The leading decimal digits of the text "rewardNums".
    int getAchievementRewardNums(int id);
    int getAchievementTagIndex(int id);

    // --- result callback ---
    // Stores the one result callback; a later call replaces it, (null, null)
    // clears it.
    void setSelector(eng::Ref* target, eng::SEL_CallFuncI callback);

    // --- gain effect ---
    // The rising amount with the icon of `type` (1 diamonds, 2 gold,
    // 3 vouchers, 5 forbid-compare card, 6 change card, 7 double-stake card)
    // on the running scene, starting after `delay` seconds, with the coin sound.
    // Nothing for an amount of 0 or below or another type.
    void showSomeAdd(int type, int amount, float delay);
    // The end of the gain effect: removes the node with clean-up.
    void removeSprite(eng::Node* node);
    // The picture of a gain code, or null for a code without one.
    static const char* gainIcon(int type);

    // --- hall broadcast channel, heartbeat and loudspeaker ---
    // Stops the three schedules below, then runs doHeartbeat every heartBeat
    // seconds (180 for a period of 0 or less; the first one period from now),
    // and upate and getData every frame. The loading scene calls it after
    // login, once the hall client was given its server and asked to connect.
    void startHeartBeat();
    // Stops doHeartbeat, upate and getData.
    void stopHeartbeat();
    // Sends the heartbeat (HTTP 1009) and notes when, in milliseconds.
    void doHeartbeat(float dt);
    // The heartbeat's answer, once: the delay, the 505 re-login prompt, the
    // balances that changed since the previous answer, the counters and the
    // red-packet announcement.
    void upate(float dt);
    // The hall client's poll: at most one event a frame. Logs in on every
    // connect, reconnects after a failure, hands data to handler_cmd. Outside
    // a table the 9001st disconnection in a row (no data in between) gives
    // up: a toast, this poll stops and the loading scene starts again.
    void getData(float dt);
    // One hall message, by its "cmd". Returns 0.
    int handler_cmd(JPacket& packet);
    // The recharge credited (4007): balances, the goods list's follow-up
    // offer for the last request's payGoodsId, the result callback, a toast.
    void handler_server_recharge_uc(const Json::Value& message);
    // Sends a loudspeaker message (1002) on the hall client after storing the
    // pay-source code; with too little gold for hornPrice a recharge of 10 at
    // pay point 2 is offered instead. Banned words are masked. An empty text
    // does nothing at all.
    void sendLaba(std::string text);
    // At a table: the money refresh {"cmd": 1009, "uid", "vid": 101} to the
    // classic-table client (not at the million table, 301) and to the
    // million-table client. Nothing outside a table.
    void updateMoneyInRoom();
    // When gold is at or below brokeMoney with subsidies left, claims one
    // (HTTP 1035) and waits for the answer in listenerAddMoney.
    void checkAddMoney();
    void listenerAddMoney(float dt);
    // Claims the red-packet reward (HTTP 1058) and waits for the answer in
    // listenRedPackets.
    void getRedPackets();
    void listenRedPackets(float dt);
    // The hook for announced red packets and for pages that show them: does
    // nothing.
    void checkRedPackets(eng::Node* node, int address);
    // Removes every red packet (a RedPacket tagged kRedPacketTag, its actions
    // stopped) from the hall layer: the running scene's child kHallTag when
    // that is a GameHall; without one, from the profile panel (child 1 of the
    // profile page, the running scene's child 223). `node` is not used.
    void removeRedPackets(eng::Node* node);
    // Places one 80 x 80 red packet of `address` on `node` (z 100, tag
    // kRedPacketTag) at a random place inside the window's margins.
    void addRedPackets(eng::Node* node, int address);
    // The last heartbeat delay as a quality word: below 3 s, from 5 s, or
    // between.
    std::string getCurDelay() const;
    // Where the red packet's place comes from: a function giving numbers in
    // [0, 1). Null restores the built-in generator.
    void setRandomSource(std::function<double()> source);
    // The pages' shuffles and win bursts draw integers in [0, 2^31), as
    // lrand48 gives them, from here; a source set here also feeds the real
    // numbers above while no source of those is set. Null restores the
    // built-in generator.
    void setRandomIntSource(std::function<long()> source);
    long randomInt();

    // --- recharge ---
    // Stores the request (kind 1 gold, 0 diamonds, 2 gift pack; goods id, -1
    // for none; price in yuan; pay point), chooses the pay mode from the
    // carrier kind and the configuration, and starts the payment. The last
    // argument is not used.
    void requestCZ(int kind, int goodsId, float price, int point, bool flag);
    // Too little gold for `need`: starts a gold recharge of `price` at
    // `point` and returns true; otherwise false.
    bool checkNoMoney(int need, int price, int point, bool flag);
    // The same test against the diamonds; the recharge it starts is gold too.
    bool checkNoRMB(int need, int price, int point, bool flag);
    // Hands the stored request to the Java part's payment in `mode` (1, 0 or
    // -1) with the test-pay callback URL and the product text. The outcome
    // comes from the server as 4007. (Named apart from the field `pay`, the
    // configuration's recharge tiers.)
    void startPay(int mode);

    // Appends a table chat line; the record keeps the newest four.
    void recordChat(std::string line);

    // --- the kept table bet ---
    // The own stake of the current hand, kept in multi_num with this offset
    // added, so that 0 there reads as no stake. The classic table writes it;
    // the lottery and the million table's audience bets read it back.
    static constexpr int kKeptBetOffset = 10101010;
    void keepTableBet(int stake) { multi_num = stake + kKeptBetOffset; }
    // The stake kept, or 0 when multi_num holds none.
    int keptTableBet() const { return multi_num > kKeptBetOffset ? multi_num - kKeptBetOffset : 0; }

    // --- life cycle ---
    // Runs the return check (listnerGameResum) once, one second from now.
    void GameResum();
    // The return check after the app came back to the foreground.
    void listnerGameResum(float dt);
    // Asks the main loop to start again from the loading scene on its next
    // frame (checkRelogin). Safe from any thread; several requests before that
    // frame change the scene once.
    static void relogin();
    // Replaces the running scene with the loading scene.
    void checkRelogin(float dt);
    // Alert-dialog answer: 1 starts again from the loading scene; anything else
    // ends the director and finishes the app.
    void quitCallback(int answer);
    // Opens the new-version prompt from the update check's answer (action 1022).
    void alertUpdate();
    // The new-version prompt's answer: 1 opens the download; a forced update
    // then finishes the app whatever the answer.
    void updateCallback(int answer);
    // The install prompt: when installFlag is 1 and the Java part has an update
    // to install, opens the prompt on `node`. Returns the Java part's answer
    // (0 when installFlag is not 1).
    int checkInstallss(eng::Node* node);
    void installCallback(int answer);

    // ---------------------------------------------------------------- fields
    // Seats, rooms and table scratch values.
    std::map<int, PlayerModel> players;  // seats 0..6
    std::map<int, RoomModel> rooms;      // by room id
    int tableVal1 = 0, tableVal2 = 0, tableVal3 = 0;

    // Player profile.
    int uid = 0;
    std::string user;
    std::string name;
    int sex = 0;  // 1 male
    std::string avatar;
    int money = 0;
    int rmb = 0;
    int coin = 0;
    int match_stake = 0;
    std::string skey;  // the login key; a placeholder from the settings until login
    std::string ps;
    int login_days = 0;
    int is_get = 0;
    int total_board = 0;
    int total_win = 0;
    int exp = 0;
    int vtime = 0;
    int vlevel = 0;
    int vmoney = 0;
    int totalCount = 0;
    int bigHornOpen = 0;

    // Page flags shared between screens.
    int rankLoaded = 0;
    int shopLoaded = 0;
    int shopDirty = 0;
    int userInfoChanged = 0;
    int achievementRefresh = 1;
    int inHallOrTable = 0;
    int hasUpdate = 0;
    int isForce = 0;

    // Life cycle and audio.
    int musicPaused = 0;
    int backgroundTime = 0;  // seconds since the epoch
    double bgMusic = 0.5;
    double sound = 0.5;
    int quiet = 0;
    int vibrate = 0;
    int soundon = 0;
    int musicon = 0;

    // Classic-table state.
    int seatid = 0;
    int state = 0;
    int cur_round = 0;
    int cur_seat = 0;
    int cur_bet = 0;
    int betTimes = 0;
    int betting_time = 0;
    int tableVal10 = 0;
    int total_bet = 0;
    int tableVal3b = 0;
    int tableVal20 = 0;  // the round limit; the info strip shows round/limit
    int bet_ratio = 0;
    int raiseChips[5] = {0, 0, 0, 0, 0};

    // Services and rate limits.
    HttpAgent* httpAgent = nullptr;
    int lastFaceTime = 0;
    int lastUserInfoAction = 0;

    // Servers and games from the configuration.
    std::string bigHornIp;
    int bigHornPort = 0;
    std::string lotteryIp;
    int lotteryPort = 0;
    int soltOpen = 0;
    int soltMinMoney = 0;
    int soltMaxBet = 0;
    int soltMinBet = 0;
    int soltPerModify = 0;
    int rouletteOpen = 0;
    int rouletteMinBet = 0;

    // Current room, help and login values.
    int roomId = 0;  // 301: the million table
    int helpIndex = 1;
    int cur_time = 0;
    int registerFrom = 0;
    float hallListX[6] = {-1, -1, -1, -1, -1, -1};  // -1: none saved
    std::string signKey;                            // from the settings; never sent
    std::string version = "1.1.0";
    int updateVal = 3;
    int index = 1;
    int auto_register = 0;
    int toLoginFromLoading = 0;

    // Loudspeaker ring: message n goes to record n mod 100.
    HornRecord hornRing[kHornSlots + 1];
    // The idle line's text: the configuration's loudspeaker content.
    std::string& bigHornContent = hornRing[kHornSlots].str;
    int marqueeRead = 0;
    int hornCount = 0;
    int marqueeTicks = 0;
    unsigned char inTable = 0;  // 1 while a table scene runs
    int brokeMoney = 0;
    int broke_num = 0;
    int marqueeMode = 0;
    int hornPrice = 0;

    // Recharge in progress.
    int czFlag = 0;
    std::string payProduct;
    float payPrice = 0;
    int payGoodsId = 0;
    int payPoint = 0;
    int paySource = 0;
    int payKind = 0;
    int otherUid = -1;
    int otherPrice = 0;

    // Callback slot, heartbeat and connection values.
    eng::Ref* selectorTarget = nullptr;  // not retained
    eng::SEL_CallFuncI selectorFunc = nullptr;
    int maxLevel = 100;
    int lastMoney = 0, lastRmb = 0, lastCoin = 0;
    unsigned char backFromBackground = 0;
    int chatFlag = 0;
    int tableReconnects = 0;
    int hallReconnects = 0;
    int channel_id = 0;
    std::string mm_channel_id;
    int64_t heartbeatSentMs = 0;  // milliseconds since the epoch
    int lastShakeTime = 0;
    int64_t heartbeatDelay = 0;  // milliseconds
    int matchMode = 0, propsMode = 0, modeFlag3 = 0;
    int niuniu_open = 0;
    int tableClearFlag = 0;
    int achievementCount = 52;
    int hallListKind = 0;
    MatchInfo matchInfo;
    int lotteryOpen = 0;
    int lotteryAutoBuy = 0;
    int lottery_shake_buy = 0;
    int shakeReady = 0;
    int shopPage = 0;
    std::string weixin_url, weixin_title, weixin_content;
    std::string tel;
    int forbidden_card = 0, double_card = 0, change_card = 0;
    int safeKeysShown = 0;
    int keys_card = 0;
    int tax_card = 0;
    std::map<int, int> cardIds;
    std::map<int, float> cardRmb;
    std::map<int, int> cardNewOpen;
    Json::Value pay, an, roulette_free, daily_reward;
    int rewardTab = 0, rewardFlag2 = 0;
    int online_reward_open = 0;
    Json::Value taskDefs;  // indexed by task id 1..400
    std::vector<std::string> apiUrls, uploadUrls, imageUrls;
    int worldcupOpen = 1;
    int matchopen = 0, championopen = 0, luckyopen = 0;
    int worldcupReserved[3] = {0, 0, 0};
    int worldcupDays = 0;
    int luckyMarker = 0;
    int payOpen = 0;
    int hidePayOpen = 0, hidePayOpen2 = 0;
    int hasNewMsg = 0;
    int heartBeat = 0;
    int goodsRequested = 0;
    int installFlag = 0;
    int chestSent = 0;
    std::string code_url;
    int giftOpen = 0, giftPrice = 0, giftValuation = 0, giftRmb = 0;
    int giftReserved = 0;
    int spree = 0;
    TextTable stringTable;
    TextTable configTable;
    std::string rank_tip;
    int loginType = 0;
    int broadcast_room = 0;
    unsigned char millionFlag = 0;
    // The million table's last queue-list request (Utils::getCurrentTime); 0
    // when cleared.
    int lastUpTableRequest = 0;
    int millionVal = 0;
    int agent_pay = 0, broadcast_btn = 0;
    double total_factor_min = 0, total_factor_max = 0, bet_factor_min = 0, bet_factor_max = 0;
    double result_factor_1 = 0, result_factor_2 = 0, result_factor_3 = 0, result_factor_4 = 0,
           result_factor_5 = 0;
    int new_libao_open = 0, hasGetFreeGift = 0, jubao_money = 0, duwangchangopen = 0,
        duwangchangopen2 = 0, bisai_open = 0;
    int multi_num = 0, multi_flag = 0;
    int hide_exchange = 0;
    int redPacketAddress = 0;
    int red_packet_open = 0;
    int redPacketCounts[7] = {0, 0, 0, 0, 0, 0, 0};  // addresses 101..107
    int safes_open = 0, safes_money_min = 0;
    int safes_start_keys = 1;
    int safes_money_max[6] = {0, 0, 0, 0, 0, 0};
    int safes_lock = 1;
    double safes_rate = 0.05;
    int safes_verifyqq = 0;
    std::string verifyqq;
    int verifyqqFlag = 0;
    int safeMoney = 0;
    std::string safe_id, safePassword;
    int cmgame_mode = 0;
    int banker_uid = 0;
    std::string bankerName;
    int card_type = 0, tip_min_money = 0, tip_single_money = 0;
    int tips = 0;
    std::list<std::string> chatRecord;  // oldest first, at most 4

private:
    KazModel();
    // The hall channel's side of getData.
    void sendHallMessage(int cmd, const std::string* text);
    void hallConnectionLost();
    // The follow-up offer of a used-up limited goods entry (4007).
    void applyGoodsFollowUp(int goodsId);
    double random();

    static std::atomic<bool> reloginRequested_;
    std::function<double()> random_;
    std::function<long()> randomInt_;
};
