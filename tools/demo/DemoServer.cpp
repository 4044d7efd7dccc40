// cardhall-demo-server: the game's servers on 127.0.0.1 with one scripted
// demo account, for playing on one machine.
//
//   cardhall-demo-server SETTINGS_OUT [--settings FILE] [--account FILE.json]
//                        [--million-quick]
//
// Starts the API server (with pictures), the hall broadcast and lottery frame
// servers, a table server accepting the table login and the million-player
// table's server (DemoMillion.h; --million-quick shortens its phases) on
// ephemeral ports,
// writes a copy of the settings file (the build's, or --settings) with the
// six hosts and the test-pay host pointing at itself to SETTINGS_OUT, and
// prints one line:
// "demo server ready: settings at SETTINGS_OUT". It runs until its standard
// input ends or SIGINT/SIGTERM arrives, so it never outlives whoever started
// it. What the account answers is in account.json beside this file; its
// balances change with the diamond exchange and the test payments, which are
// credited and pushed on the hall connection (DemoPurchases.h).

#include <json/json.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <pugixml.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/servers/ApiServer.h"
#include "tests/support/servers/FrameServer.h"
#include "tests/support/servers/HallScripts.h"
#include "tests/support/servers/LotteryScript.h"
#include "tests/support/servers/TableScript.h"
#include "tools/demo/DemoMillion.h"
#include "tools/demo/DemoPurchases.h"
#include "tools/demo/DemoShop.h"
#include "tools/demo/DemoWheel.h"
#include "tools/demo/DemoSlot.h"

namespace {

using testsupport::ApiServer;
using testsupport::FrameServer;
using testsupport::LotteryScript;

struct Options {
    std::string out;
    std::string settings = ApiServer::settingsPath();
    std::string account = CARDHALL_DEMO_ACCOUNT;
    bool quickMillion = false;
    // The lottery's betting and waiting seconds; 0 takes the account's.
    int lotteryBetting = 0;
    int lotteryWait = 0;
};

int usage() {
    std::cerr
        << "usage: cardhall-demo-server SETTINGS_OUT [--settings FILE] [--account FILE.json]\n"
           "                            [--million-quick] [--lottery-seconds BETTING WAIT]\n";
    return 2;
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--settings" && i + 1 < argc) {
            options.settings = argv[++i];
        } else if (arg == "--account" && i + 1 < argc) {
            options.account = argv[++i];
        } else if (arg == "--million-quick") {
            options.quickMillion = true;
        } else if (arg == "--lottery-seconds" && i + 2 < argc) {
            options.lotteryBetting = std::atoi(argv[++i]);
            options.lotteryWait = std::atoi(argv[++i]);
            if (options.lotteryBetting <= 0 || options.lotteryWait <= 0) {
                return false;
            }
        } else if (options.out.empty() && !arg.empty() && arg[0] != '-') {
            options.out = arg;
        } else {
            return false;
        }
    }
    return !options.out.empty();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return in ? content.str() : std::string();
}

std::string text(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

// The account's placeholders: whole texts that name a port become integers,
// addresses inside texts are filled in.
struct Addresses {
    std::string host = "127.0.0.1";
    std::string images;
    int hallPort = 0;
    int lotteryPort = 0;
    int tablePort = 0;
    int millionPort = 0;
};

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
        s.replace(at, from.size(), to);
    }
}

void fillIn(Json::Value& value, const Addresses& a) {
    if (value.isString()) {
        std::string s = value.asString();
        for (const auto& [name, port] : {std::make_pair("${hallPort}", a.hallPort),
                                         std::make_pair("${lotteryPort}", a.lotteryPort),
                                         std::make_pair("${tablePort}", a.tablePort),
                                         std::make_pair("${millionPort}", a.millionPort)}) {
            if (s == name) {
                value = port;
                return;
            }
        }
        replaceAll(s, "${host}", a.host);
        replaceAll(s, "${images}", a.images);
        value = s;
    } else if (value.isArray() || value.isObject()) {
        for (Json::Value& member : value) {
            fillIn(member, a);
        }
    }
}

Json::Value envelope(const Json::Value& data) {
    Json::Value answer(Json::objectValue);
    answer["ret"] = 0;
    answer["desc"] = "";
    answer["data"] = data;
    return answer;
}

// The shop's wallet as the purchases see it: the three balances are the
// wallet's; the VIP level and amount, which only the purchases change, are
// kept here.
class ShopPurse : public demo::BalanceStore {
public:
    ShopPurse(std::shared_ptr<demo::Wallet> wallet, const demo::Balances& start)
        : wallet_(std::move(wallet)), vip_(start) {}
    demo::Balances get() const override {
        std::lock_guard<std::mutex> lock(wallet_->mutex);
        demo::Balances b = vip_;
        b.money = wallet_->money;
        b.rmb = wallet_->rmb;
        b.coin = wallet_->coin;
        return b;
    }
    void set(const demo::Balances& balances) override {
        std::lock_guard<std::mutex> lock(wallet_->mutex);
        wallet_->money = balances.money;
        wallet_->rmb = balances.rmb;
        wallet_->coin = balances.coin;
        vip_.vlevel = balances.vlevel;
        vip_.vmoney = balances.vmoney;
    }

private:
    std::shared_ptr<demo::Wallet> wallet_;
    demo::Balances vip_;
};

// Profile edits: ModifyInfo answers with what was sent and the avatar of the
// account, which becomes the uploaded picture's name once a ModifyImage
// upload has come.
void answerProfileEdits(ApiServer& api, const Json::Value& profile) {
    struct Avatar {
        std::mutex mutex;
        std::string name;
    };
    auto avatar = std::make_shared<Avatar>();
    avatar->name = profile["avatar"].asString();
    const std::string uploaded = "avatar/" + std::to_string(profile["uid"].asInt()) + ".png";
    api.respond("ModifyImage", [avatar, uploaded](const ApiServer::Request&) {
        std::lock_guard<std::mutex> lock(avatar->mutex);
        avatar->name = uploaded;
        return ApiServer::Reply::json(R"({"ret":0,"desc":""})");
    });
    api.respond("ModifyInfo", [avatar](const ApiServer::Request& request) {
        const Json::Value sent = request.param();
        Json::Value data(Json::objectValue);
        for (const char* key : {"name", "sex", "ps"}) {
            if (sent.isObject() && sent.isMember(key)) {
                data[key] = sent[key];
            }
        }
        {
            std::lock_guard<std::mutex> lock(avatar->mutex);
            data["avatar"] = avatar->name;
        }
        return ApiServer::Reply::json(text(envelope(data)));
    });
}

// A refusal with its reason.
ApiServer::Reply refusal(const std::string& desc) {
    Json::Value answer(Json::objectValue);
    answer["ret"] = 1;
    answer["desc"] = desc;
    return ApiServer::Reply::json(text(answer));
}

// A request parameter as an integer, whether sent as a number or a text.
int paramInt(const Json::Value& sent, const char* key) {
    const Json::Value& value = sent.isObject() ? sent[key] : Json::Value::nullSingleton();
    if (value.isInt()) {
        return value.asInt();
    }
    if (value.isString()) {
        return std::atoi(value.asCString());
    }
    return 0;
}

std::string paramText(const Json::Value& sent, const char* key) {
    const Json::Value& value = sent.isObject() ? sent[key] : Json::Value::nullSingleton();
    return value.isString() ? value.asString() : value.isNull() ? "" : text(value);
}

// The safe box and gift codes of the demo account: its boxes are kept while
// the server runs. A deposit debits gold and fee; a lock makes a gift box
// with an id and a password; opening another player's gift box needs its
// password and a key; a confirm ends a hand-over. The search lists two boxes
// of other players. Each gift code is taken once.
void answerSafeBox(ApiServer& api, const Json::Value& account) {
    struct Box {
        int id = 0, money = 0, status = 1, owner = 0;
        int listed = 0;  // lists shown since it became a gift box
        std::string ownerName, safeId, password, remark;
    };
    struct State {
        std::mutex mutex;
        int uid = 0, money = 0, rmb = 0, keys = 0, locks = 0, nextId = 1;
        double rate = 0;
        int lockCost = 1, keyCost = 1;
        std::vector<Box> own, others;
        std::set<std::string> codes;
    };
    const Json::Value& profile = account["profile"];
    const Json::Value& config = account["api"]["QxConfig"][0]["data"];
    auto state = std::make_shared<State>();
    state->uid = profile["uid"].asInt();
    state->money = profile["money"].asInt();
    state->rmb = profile["rmb"].asInt();
    state->keys = profile["keys_card"].asInt();
    state->locks = profile["tax_card"].asInt();
    state->rate = config["safes_rate"].asDouble();
    state->lockCost = config["safes_lock"].asInt();
    state->keyCost = config["safes_start_keys"].asInt();
    for (const Json::Value& other : account["safes"]) {
        Box box;
        box.id = other["id"].asInt();
        box.money = other["money"].asInt();
        box.status = other["status"].asInt();
        box.owner = other["player_id"].asInt();
        box.ownerName = other["player_name"].asString();
        box.safeId = other["safe_id"].asString();
        box.password = other["password"].asString();
        box.remark = other["remark"].asString();
        state->others.push_back(box);
    }

    api.respond("Safes", [state](const ApiServer::Request& request) {
        const int money = paramInt(request.param(), "money");
        std::lock_guard<std::mutex> lock(state->mutex);
        const int fee = static_cast<int>(money * state->rate);
        if (money <= 0 || money + fee > state->money) {
            return refusal("金币不足");
        }
        state->money -= money + fee;
        Box box;
        box.id = state->nextId++;
        box.money = money;
        box.owner = state->uid;
        state->own.push_back(box);
        Json::Value data(Json::objectValue);
        data["money"] = money;
        data["cur_money"] = state->money;
        return ApiServer::Reply::json(text(envelope(data)));
    });
    api.respond("SafesList", [state](const ApiServer::Request&) {
        std::lock_guard<std::mutex> lock(state->mutex);
        Json::Value data(Json::arrayValue);
        for (Box& box : state->own) {
            // A friend opens a gift box after it was listed once: the owner
            // then confirms the hand-over.
            if (box.status == 2 && ++box.listed > 1) {
                box.status = 3;
            }
            Json::Value row(Json::objectValue);
            row["id"] = box.id;
            row["money"] = box.money;
            row["status"] = box.status;
            row["password"] = box.password;
            row["safe_id"] = box.safeId;
            data.append(row);
        }
        return ApiServer::Reply::json(text(envelope(data)));
    });
    api.respond("SafesSearch", [state](const ApiServer::Request& request) {
        const std::string q = paramText(request.param(), "q");
        std::lock_guard<std::mutex> lock(state->mutex);
        Json::Value data(Json::arrayValue);
        for (const Box& box : state->others) {
            if (box.status != 2 || (!q.empty() && box.safeId != q)) {
                continue;
            }
            Json::Value row(Json::objectValue);
            row["id"] = box.id;
            row["money"] = box.money;
            row["player_id"] = box.owner;
            row["player_name"] = box.ownerName;
            row["safe_id"] = box.safeId;
            row["remark"] = box.remark;
            data.append(row);
        }
        return ApiServer::Reply::json(text(envelope(data)));
    });
    api.respond("SafesOpen", [state](const ApiServer::Request& request) {
        const Json::Value sent = request.param();
        const int id = paramInt(sent, "numbers");
        const int owner = paramInt(sent, "playerUID");
        std::lock_guard<std::mutex> lock(state->mutex);
        Json::Value data(Json::objectValue);
        if (owner == state->uid) {
            for (auto it = state->own.begin(); it != state->own.end(); ++it) {
                if (it->id == id && it->status != 3) {
                    state->money += it->money;
                    data["safes_money"] = it->money;
                    state->own.erase(it);
                    data["player_money"] = state->money;
                    data["keys_card"] = state->keys;
                    return ApiServer::Reply::json(text(envelope(data)));
                }
            }
            return refusal("保险箱不存在");
        }
        for (Box& box : state->others) {
            if (box.id != id || box.owner != owner || box.status != 2) {
                continue;
            }
            if (box.password != paramText(sent, "passwords")) {
                return refusal("保险箱密码错误");
            }
            if (state->keys < state->keyCost) {
                return refusal("钥匙不足");
            }
            state->keys -= state->keyCost;
            box.status = 3;
            data["safes_money"] = box.money;
            data["player_money"] = state->money;
            data["keys_card"] = state->keys;
            return ApiServer::Reply::json(text(envelope(data)));
        }
        return refusal("保险箱不存在");
    });
    api.respond("SafesLock", [state](const ApiServer::Request& request) {
        const int id = paramInt(request.param(), "numbers");
        std::lock_guard<std::mutex> lock(state->mutex);
        if (state->locks < state->lockCost) {
            return refusal("加密锁不足");
        }
        for (Box& box : state->own) {
            if (box.id != id || box.status != 1) {
                continue;
            }
            state->locks -= state->lockCost;
            box.status = 2;
            box.safeId = std::to_string(660000 + box.id);
            box.password = std::to_string(100000 + (box.id * 7919) % 900000);
            Json::Value data(Json::objectValue);
            data["money"] = box.money;
            data["safe_id"] = box.safeId;
            data["password"] = box.password;
            data["tax_card"] = state->locks;
            return ApiServer::Reply::json(text(envelope(data)));
        }
        return refusal("保险箱不存在");
    });
    api.respond("SafesConfirm", [state](const ApiServer::Request& request) {
        const int id = paramInt(request.param(), "numbers");
        std::lock_guard<std::mutex> lock(state->mutex);
        for (auto it = state->own.begin(); it != state->own.end(); ++it) {
            if (it->id == id && it->status == 3) {
                state->own.erase(it);
                return ApiServer::Reply::json(text(envelope(Json::Value(Json::objectValue))));
            }
        }
        return refusal("保险箱不存在");
    });
    api.respond("ChannelGift", [state](const ApiServer::Request& request) {
        const std::string code = paramText(request.param(), "gift_id");
        std::lock_guard<std::mutex> lock(state->mutex);
        if (code.empty() || !state->codes.insert(code).second) {
            return refusal("该礼包码已被领取");
        }
        state->money += 10000;
        state->rmb += 5;
        Json::Value data(Json::objectValue);
        data["money"] = state->money;
        data["rmb"] = state->rmb;
        data["coin"] = 0;
        data["forbidden_card"] = 0;
        data["change_card"] = 0;
        data["double_card"] = 0;
        Json::Value gold(Json::objectValue);
        gold["type"] = 2;
        gold["value"] = 10000;
        Json::Value diamonds(Json::objectValue);
        diamonds["type"] = 1;
        diamonds["value"] = 5;
        data["addValue"].append(gold);
        data["addValue"].append(diamonds);
        return ApiServer::Reply::json(text(envelope(data)));
    });
}

// The API answers: the scripted actions as they stand, the sign-in answers
// from the profile, the profile edits, and the shop with the heartbeat, which
// read and write one wallet, returned for whatever else credits the account.
std::shared_ptr<demo::Wallet> scriptApi(ApiServer& api, const Json::Value& account,
                                        const std::string& assets) {
    const Json::Value& actions = account["api"];
    for (const std::string& action : actions.getMemberNames()) {
        std::vector<ApiServer::Reply> replies;
        for (const Json::Value& answer : actions[action]) {
            replies.push_back(ApiServer::Reply::json(text(answer)));
        }
        api.script(action, std::move(replies));
    }
    const Json::Value& profile = account["profile"];
    api.script("AutoRegister", {ApiServer::Reply::json(text(envelope(profile)))});
    api.script("Login", {ApiServer::Reply::json(text(envelope(profile)))});

    answerProfileEdits(api, profile);
    answerSafeBox(api, account);

    // The shop and the heartbeat share one wallet.
    Json::Value beat(Json::objectValue);
    beat["cur_time"] = 0;
    beat["totalCount"] = account["api"]["QxConfig"][0]["data"]["onlineInfo"]["totalCount"];
    beat["exp"] = profile["exp"];
    beat["total_win"] = profile["total_win"];
    beat["total_board"] = profile["total_board"];
    beat["hasNewMsg"] = 0;
    beat["red_packet_address"] = -1;
    std::shared_ptr<demo::Wallet> wallet = demo::walletOf(profile, account["goods"]);
    demo::answerShop(api, wallet, beat);
    demo::answerWheel(api, wallet, account["api"]["QxConfig"][0]["data"]["roulette"]);

    const Json::Value& pictures = account["pictures"];
    for (const std::string& path : pictures.getMemberNames()) {
        const std::string bytes = readFile(assets + "/" + pictures[path].asString());
        if (bytes.empty()) {
            std::cerr << "cardhall-demo-server: no picture " << pictures[path].asString()
                      << " among the assets; " << path << " is not served\n";
            continue;
        }
        api.picture(path, ApiServer::Reply::bytes(bytes));
    }
    return wallet;
}

// The copy of the settings file with every host pointing at the API server:
// the API at "/", the photo upload under "/upload/", the pictures under
// "/img/". Every base ends in "/"; the game appends its paths.
bool writeSettings(const Options& options, const ApiServer& api) {
    pugi::xml_document doc;
    if (!doc.load_file(options.settings.c_str(), pugi::parse_default | pugi::parse_comments)) {
        std::cerr << "cardhall-demo-server: cannot read " << options.settings << "\n";
        return false;
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(api.port()) + "/";
    const std::vector<std::pair<std::string, std::string>> hosts = {
        {"apiHosts", base}, {"photoHosts", base + "upload/"}, {"imageHosts", base + "img/"}};
    int found = 0;
    pugi::xml_node dict = doc.child("plist").child("dict");
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        const std::string name = key.text().get();
        pugi::xml_node value = key.next_sibling();
        for (const auto& [list, url] : hosts) {
            if (name == list && std::string(value.name()) == "array") {
                for (pugi::xml_node entry : value.children("string")) {
                    entry.text().set(url.c_str());
                }
                ++found;
            }
        }
        if (name == "testPayHost" && std::string(value.name()) == "string") {
            value.text().set(base.c_str());
            ++found;
        }
    }
    if (found != 4) {
        std::cerr << "cardhall-demo-server: " << options.settings << " lacks a host list\n";
        return false;
    }
    if (!doc.save_file(options.out.c_str(), "\t")) {
        std::cerr << "cardhall-demo-server: cannot write " << options.out << "\n";
        return false;
    }
    return true;
}

// The lottery's periods in real time, on a thread of their own: betting until
// the period's betting time, then five cards dealt at random and the draw
// pushed (each bet on the winning type paid an equal share of the pool), the
// wait, and the next period pushed with the pool carried over when nobody
// won. Stops and joins when destroyed.
class LotteryPeriods {
public:
    LotteryPeriods(LotteryScript& script, int bettingSeconds, int waitSeconds, int startPool)
        : script_(script),
          betting_(bettingSeconds),
          wait_(waitSeconds),
          startPool_(startPool),
          random_(static_cast<unsigned>(std::time(nullptr))),
          thread_([this] { run(); }) {}
    ~LotteryPeriods() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    LotteryPeriods(const LotteryPeriods&) = delete;
    LotteryPeriods& operator=(const LotteryPeriods&) = delete;

private:
    // False when stopping.
    bool sleepUntil(int serverTime) {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto until = std::chrono::system_clock::from_time_t(serverTime);
        return !wake_.wait_until(lock, until, [this] { return stopping_; });
    }
    void run() {
        for (;;) {
            const LotteryScript::Period period = script_.period();
            if (period.lstate == 1) {
                if (!sleepUntil(period.bettingTs)) {
                    return;
                }
                const std::vector<int> cards =
                    LotteryScript::deal([this] { return static_cast<long>(random_() >> 1); });
                const int type = LotteryScript::handType(cards);
                int winners = 0;
                for (const auto& [cardType, count] : script_.period().bets) {
                    winners += cardType == type ? count : 0;
                }
                const int share = winners > 0 ? script_.period().totalMoney / winners : 0;
                script_.push(script_.drawHand(cards, share));
                continue;
            }
            if (!sleepUntil(period.waitTs)) {
                return;
            }
            const int now = static_cast<int>(std::time(nullptr));
            const int pool = script_.winningBets() > 0 ? startPool_ : period.totalMoney;
            script_.push(script_.openPeriod(now + betting_, now + betting_ + wait_, pool));
        }
    }

    LotteryScript& script_;
    const int betting_;
    const int wait_;
    const int startPool_;
    std::mt19937 random_;  // the thread's own
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;  // guarded by mutex_
    std::thread thread_;
};

// Until standard input ends or SIGINT/SIGTERM arrives. The signals are blocked
// in every thread (before any starts) and read here from a signalfd.
void waitForTheEnd(int signals) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals, POLLIN, 0}};
    char buffer[512];
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[1].revents != 0) {
            return;
        }
        if (fds[0].revents != 0) {
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                return;
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        return usage();
    }
    // A shell starts background commands with SIGINT ignored, and an ignored
    // signal never reaches the signalfd.
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    if (::pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr) != 0) {
        return 1;
    }
    const int signals = ::signalfd(-1, &stopSignals, SFD_CLOEXEC);
    if (signals < 0) {
        std::perror("cardhall-demo-server: signalfd");
        return 1;
    }

    Json::Value account;
    {
        std::ifstream in(options.account);
        Json::CharReaderBuilder reader;
        std::string errors;
        if (!in || !Json::parseFromStream(reader, in, &account, &errors) || !account.isObject()) {
            std::cerr << "cardhall-demo-server: cannot read " << options.account << " " << errors
                      << "\n";
            return 1;
        }
    }

    const int key = ApiServer::scramblerKeyFromSettings(options.settings);
    const std::string signKey = ApiServer::signKeyFromSettings(options.settings);
    if (key < 0 || signKey.empty()) {
        std::cerr << "cardhall-demo-server: " << options.settings << " lacks the keys\n";
        return 1;
    }
    ApiServer api(static_cast<unsigned char>(key), signKey);
    FrameServer hall(static_cast<unsigned char>(key));
    FrameServer lottery(static_cast<unsigned char>(key));
    // Both tables' server: the classic table seats the player and deals
    // scripted hands.
    FrameServer tables(static_cast<unsigned char>(key));
    // The million-player table (room 301) has a server of its own.
    FrameServer million(static_cast<unsigned char>(key));
    if (!api.start() || !hall.start() || !lottery.start() || !tables.start() || !million.start()) {
        std::cerr << "cardhall-demo-server: cannot listen on 127.0.0.1\n";
        return 1;
    }

    Addresses addresses;
    addresses.images = api.imageUrl();
    addresses.hallPort = hall.port();
    addresses.lotteryPort = lottery.port();
    addresses.tablePort = tables.port();
    addresses.millionPort = million.port();
    fillIn(account, addresses);

    const size_t slash = options.settings.find_last_of('/');
    const std::string assets = slash == std::string::npos ? "." : options.settings.substr(0, slash);
    // The account's balances, which the shop's answers and the heartbeat
    // share.
    const std::shared_ptr<demo::Wallet> wallet = scriptApi(api, account, assets);
    // The slot machine plays from the same wallet.
    demo::answerSlot(api, wallet, account["api"]["QxConfig"][0]["data"]["solt"]);

    // The quick purchases and the test payments credit that same wallet and
    // tell the hall connection; a diamond exchange of anything but a quick
    // pack is the shop's.
    const Json::Value& profile = account["profile"];
    demo::Balances start;
    start.vlevel = profile["vlevel"].asInt();
    start.vmoney = profile["vmoney"].asInt();
    testsupport::hallapi::HeartBeat beat;
    beat.exp = profile["exp"].asInt();
    beat.totalWin = profile["total_win"].asInt();
    beat.totalBoard = profile["total_board"].asInt();
    const Json::Value& config = account["api"]["QxConfig"][0]["data"];
    beat.totalCount = config["onlineInfo"]["totalCount"].asInt();
    demo::answerPurchases(api, hall, std::make_shared<ShopPurse>(wallet, start),
                          demo::quickPacks(config), beat,
                          [wallet](const ApiServer::Request& request) {
                              return demo::answerExchange(*wallet, request);
                          });

    testsupport::TableScript::Player seated;
    seated.uid = profile["uid"].asInt();
    seated.name = profile["name"].asString();
    seated.sex = profile["sex"].asInt();
    seated.money = profile["money"].asInt();
    seated.rmb = profile["rmb"].asInt();
    testsupport::TableScript::script(tables, seated);

    // The table's port by room: the million table's for room 301.
    const int tablePort = tables.port();
    const int millionPort = million.port();
    api.respond("GamePort", [tablePort, millionPort](const ApiServer::Request& request) {
        Json::Value data(Json::objectValue);
        data["port"] =
            paramInt(request.param(), "id") == demo::MillionTable::kRoom ? millionPort : tablePort;
        return ApiServer::Reply::json(text(envelope(data)));
    });
    demo::MillionTable::Player watcher;
    watcher.uid = seated.uid;
    watcher.name = seated.name;
    watcher.sex = seated.sex;
    watcher.rmb = seated.rmb;
    demo::MillionTable::Timings pace;
    if (options.quickMillion) {
        pace.betting = std::chrono::milliseconds(4000);
        pace.step = std::chrono::milliseconds(300);
        pace.turn = std::chrono::milliseconds(6000);
        pace.rest = std::chrono::milliseconds(3000);
    }
    demo::MillionTable millionTable(million, wallet, watcher, pace);
    millionTable.start();

    // The hall: the login is welcomed and followed by a system broadcast.
    const Json::Value& hallAccount = account["hall"];
    testsupport::hall::Account player;
    player.money = account["profile"]["money"].asInt();
    player.hornPrice = hallAccount["hornPrice"].asInt();
    player.sex = account["profile"]["sex"].asInt();
    player.vlevel = account["profile"]["vlevel"].asInt();
    testsupport::hall::script(hall, player);
    const std::string broadcast = hallAccount["broadcast"].asString();
    hall.respond(1001, [broadcast](const std::string&, size_t) {
        return std::vector<std::string>{testsupport::hall::welcome(),
                                        testsupport::hall::systemBroadcast(broadcast)};
    });

    // The lottery: one open period, its state pushed after each login.
    const Json::Value& draw = account["lottery"];
    LotteryScript::Period period;
    const int now = static_cast<int>(std::time(nullptr));
    period.lstate = draw["lstate"].asInt();
    period.totalCount = draw["totalCount"].asInt();
    period.totalMoney = draw["totalMoney"].asInt();
    period.currentTs = now;
    const int bettingSeconds =
        options.lotteryBetting > 0 ? options.lotteryBetting : draw["bettingSeconds"].asInt();
    const int waitSeconds =
        options.lotteryWait > 0 ? options.lotteryWait : draw["waitSeconds"].asInt();
    period.bettingTs = now + bettingSeconds;
    period.waitTs = period.bettingTs + waitSeconds;
    LotteryScript lotteryScript(lottery, period);
    lottery.respond(1001, [&lotteryScript](const std::string&, size_t) {
        return std::vector<std::string>{lotteryScript.loginOk(), lotteryScript.update()};
    });
    auto periods = std::make_unique<LotteryPeriods>(lotteryScript, bettingSeconds, waitSeconds,
                                                    period.totalMoney);

    if (!writeSettings(options, api)) {
        return 1;
    }
    std::cout << "demo server ready: settings at " << options.out << std::endl;

    waitForTheEnd(signals);
    // The periods push through the lottery server and use its script.
    periods.reset();
    // The frame servers' answers use the lottery script: stop them first.
    lottery.stop();
    hall.stop();
    millionTable.stop();
    million.stop();
    tables.stop();
    api.stop();
    ::close(signals);
    return 0;
}
