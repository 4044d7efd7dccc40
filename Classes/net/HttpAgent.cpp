/*
 * Sends the game's HTTP requests and files their answers where the screens poll for them. An
 * action method hands its parameters to request(), which resets the slot, adds an inner signature
 * where one is named and passes the text to sendHttp() for the outer signature and the URL. The
 * request's tag carries the slot number, and httpCallback() uses it to find the packet again.
 * Pictures take a separate path with their own slots and serial numbers, and the photo upload has
 * a single status of its own. The server addresses and the uid and skey must be set before the
 * requests that use them.
 */
#include "net/HttpAgent.h"

#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpResponse.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "utils/JsonText.h"
#include "utils/MD5.h"
#include "utils/Utils.h"

namespace {

// Names both the slot of doUpdate() and the one action for which request() allows the longer
// connection wait.
constexpr int kUpdateAction = 1022;
// Longest waits for the connection, in seconds.
constexpr int kConnectTimeout = 15;
constexpr int kUpdateConnectTimeout = 30;
constexpr int kPhotoConnectTimeout = 30;

// The parameter text of an empty parameter set, as the compact writer writes
// it; the photo upload sends it.
constexpr const char* kNoParams = "null\n";

std::string text(const char* value) {
    // Building a std::string from a null pointer is undefined, so null becomes an empty text. The
    // parameter is still sent, and signed if its name is listed.
    return value ? std::string(value) : std::string();
}

// A tag as a number: decimal digits only.
bool tagNumber(const std::string& tag, int& number) {
    // Nine digits reach at most 999,999,999, which fits an int, so the loop below cannot overflow.
    // On failure number keeps its old value.
    if (tag.empty() || tag.size() > 9) {
        return false;
    }
    int value = 0;
    for (char c : tag) {
        if (c < '0' || c > '9') {
            return false;
        }
        // "1023" grows as 1, 10, 102, 1023.
        value = value * 10 + (c - '0');
    }
    number = value;
    return true;
}

// One query value on the wire: RFC 3986 unreserved characters as they are,
// every other byte as %XX.
std::string percentEncode(const std::string& value) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    // Read as unsigned, so a byte above 0x7F gives a table index of 8 to 15 below and not a
    // negative one. '/' is 0x2F and becomes "%2F"; a multi-byte UTF-8 character becomes one %XX
    // per byte.
    for (unsigned char c : value) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// Every ".png" in `path` becomes ".bin", from left to right.
std::string savedPicturePath(std::string path) {
    static const std::string from = ".png";
    static const std::string to = ".bin";
    // The search goes on behind the inserted text, so replaced parts are not looked at again.
    // "7.png" becomes "7.bin", and a path without ".png" comes back unchanged.
    for (size_t at = path.find(from); at != std::string::npos;
         at = path.find(from, at + to.size())) {
        path.replace(at, from.size(), to);
    }
    return path;
}

// Writes `bytes` to `path`, truncating it. False when the file cannot be
// opened, written or closed; a file that was opened is then removed, so no
// partial picture is left.
bool writePicture(const std::string& path, const std::vector<char>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose flushes what is still buffered, so a full disk may show up only here. Its result
    // counts as much as that of fwrite.
    if (std::fclose(file) != 0) {
        ok = false;
    }
    if (!ok) {
        std::remove(path.c_str());
    }
    return ok;
}

// A picture the screens can show: PNG or JPEG, told by its first bytes. An
// error page or an empty answer with status 200 is not kept as one.
bool looksLikePicture(const std::vector<char>& bytes) {
    static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF};
    auto startsWith = [&bytes](const unsigned char* sign, size_t size) {
        // The size is tested first, so memcmp does not read past the end of a short answer.
        return bytes.size() >= size && std::memcmp(bytes.data(), sign, size) == 0;
    };
    return startsWith(png, sizeof png) || startsWith(jpeg, sizeof jpeg);
}

// The whole file, or false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    std::string content;
    char buffer[16384];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        content.append(buffer, n);
    }
    // fread returns 0 both at the end of the file and on an error; only ferror tells the two
    // apart.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    if (ok) {
        // The caller's text changes only on success. An empty file also succeeds and gives an
        // empty text.
        bytes.swap(content);
    }
    return ok;
}

// A parameter as it stands in an inner signed text: texts as they are,
// integers in decimal, reals with two decimals.
std::string signedValue(const Json::Value& value) {
    if (value.isString()) {
        return value.asString();
    }
    // Tested before isInt(), which in JsonCpp can also accept a real without a fraction: 6.0 has
    // to be signed as "6.00", not "6".
    if (value.type() == Json::realValue) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f", value.asDouble());
        return buffer;
    }
    if (value.isInt()) {
        return std::to_string(value.asInt());
    }
    // Null and booleans end here, so a listed name that was never set is signed as "name=" with
    // nothing behind it.
    return std::string();
}

// The inner signature: MD5 of "n1=v1&n2=v2...&key=<signing key>" over the
// named parameters, in the given order.
std::string innerSign(const Json::Value& params, const std::vector<const char*>& names) {
    // With the names token and uid and the values ab and 7, the hashed text is
    // "token=ab&uid=7&key=" followed by the signing key. Another order of the names gives another
    // signature, so the lists at the callers must keep theirs.
    std::string signedText;
    for (const char* name : names) {
        if (!signedText.empty()) {
            signedText += '&';
        }
        signedText += name;
        signedText += '=';
        signedText += signedValue(params[name]);
    }
    // The key goes into the hash only; it is not added to the parameters that are sent.
    signedText += "&key=" + KazModel::getInstance()->signKey;
    std::string sign;
    MD5::MD5Str(signedText, sign);
    return sign;
}

// The inner signature of most channel logins: values of the channel, then
// the device values.
std::vector<const char*> signedWith(std::vector<const char*> first) {
    // signedWith({"token"}) yields token, phonemac, phoneimei, phoneimsi, in that order. The
    // channel's own names stay in front because the order is part of the signature.
    for (const char* name : {"phonemac", "phoneimei", "phoneimsi"}) {
        first.push_back(name);
    }
    return first;
}

// The inner signature of the channel payments.
const std::vector<const char*> kPaymentSigned = {"tradeType", "tradevalue", "tradeAddr", "goodsid",
                                                 "tradeForUID"};

}  // namespace

HttpAgent* HttpAgent::getInstance() {
    static HttpAgent* instance = new HttpAgent();  // lives for the whole run
    return instance;
}

// Does nothing, as the instance has to outlive its requests: each of them holds `this` as the
// target of its callback.
void HttpAgent::destroyInstance() {}

HttpAgent::~HttpAgent() = default;

// Forgets the identity only. Addresses, packets and running downloads stay, and requests sent
// before the next setUidAndSkey() carry an empty uid and skey.
void HttpAgent::init() {
    uidText_.clear();
    skey_.clear();
}

// sendHttp() appends "action=" directly, so the address must already end with the '?' or '&' that
// comes before the first parameter.
void HttpAgent::setUrl(std::string url) {
    url_ = std::move(url);
}

void HttpAgent::setImageUrl(std::string url) {
    imageUrl_ = std::move(url);
}

// doPostImage() appends "&uid=", so this address must already contain the start of its query.
void HttpAgent::setImageUploadUrl(std::string url) {
    imageUploadUrl_ = std::move(url);
}

// doGetImageByUri() puts a "/" between this address and the picture's uri, so it is given without
// one at its end.
void HttpAgent::setImageDownloadUrl(std::string url) {
    imageDownloadUrl_ = std::move(url);
}

// Takes effect with the next request built. Requests already sent keep the identity that was
// signed into their URL.
void HttpAgent::setUidAndSkey(int uid, std::string skey) {
    uidText_ = std::to_string(uid);
    skey_ = std::move(skey);
}

// ------------------------------------------------------------ signing and sending

void HttpAgent::sendHttp(std::string action, std::string params, std::string tag,
                         int connectTimeout) {
    // An action that set no parameter wrote its null params as "null\n".
    if (params.empty() || params == kNoParams) {
        // Replaced before signing, so that the signed text and the param in the URL are built from
        // the same "{}".
        params = "{}";
    }
    const KazModel* model = KazModel::getInstance();
    // The outer signature covers the raw values, in exactly this order and with the signing key
    // last. Percent-encoding is applied only to the URL below, so the signature must be checked
    // against the decoded values.
    const std::string signedText = "action=" + action + "&ver=" + model->version +
                                   "&uid=" + uidText_ + "&skey=" + skey_ + "&param={" +
                                   Utils::getJsonStr(params) + "}" + "&key=" + model->signKey;
    std::string sign;
    MD5::MD5Str(signedText, sign);
    // Encoding keeps a '&' or '=' inside a value from splitting the query; an empty parameter set
    // travels as "%7B%7D". The fixed names and the sign are added as they are.
    std::string url = url_ + "action=" + percentEncode(action) +
                      "&ver=" + percentEncode(model->version) + "&uid=" + percentEncode(uidText_) +
                      "&skey=" + percentEncode(skey_) + "&sign=" + sign +
                      "&param=" + percentEncode(params);
    sendHttp2(std::move(url), std::move(tag), connectTimeout);
}

// Sends a finished URL as a GET. Nothing is signed or encoded here, and the tag must be a slot
// number in decimal, or httpCallback() will drop the answer.
void HttpAgent::sendHttp2(std::string url, std::string tag, int connectTimeout) {
    eng::HttpRequest* request = eng::HttpRequest::create();
    request->setRequestType(eng::HttpRequest::Type::Get);
    request->setUrl(std::move(url));
    request->setTag(std::move(tag));
    request->setResponseCallback(this, &HttpAgent::httpCallback);
    eng::HttpClient* client = eng::HttpClient::getInstance();
    // The timeout is set on the shared client, not on the request, so every sender sets its own
    // value right before send().
    client->setTimeoutForConnect(connectTimeout);
    client->send(request);
}

// Moves the packet named by the tag from status 0 to an end state: 3 for a parsed answer, 1 for a
// failed transfer or an answer that does not parse. Screens poll that status.
void HttpAgent::httpCallback(eng::HttpClient*, eng::HttpResponse* response) {
    if (!response) {
        return;
    }
    int id = 0;
    // Checked before indexing packets, so an odd tag cannot reach outside the array.
    if (!tagNumber(response->getTag(), id) || id < kFirstAction ||
        id >= kFirstAction + kPacketCount) {
        eng::log("HttpAgent: ignored an answer whose tag names no slot");
        return;
    }
    HttpPacket& packet = packets[id - kFirstAction];
    if (!response->isSucceeded()) {
        // Only the status changes; responseText and the parsed response are not cleared here, so
        // they are meaningful only with status 3.
        packet.status = 1;
        return;
    }
    const std::vector<char>& data = response->getResponseData();
    std::string body(data.begin(), data.end());
    // Undoes the scrambling of the answer, and has to come before parseResponse(), which works on
    // the plain text.
    Utils::xorfunc(body);
    // Status 2 means received but not parsed yet. It does not outlast this call, which ends with 3
    // or 1.
    packet.status = 2;
    packet.responseText = std::move(body);
    if (packet.parseResponse()) {
        packet.status = 3;
    } else {
        // Every poller already ends its wait on a failure.
        eng::log("HttpAgent: [%d] the answer is not a JSON object", id);
        packet.status = 1;
    }
}

void HttpAgent::request(int id, const char* action, const Params& params,
                        const Names& signedNames) {
    // The id is not checked here: a new action needs an id from kFirstAction up to, but not
    // including, kFirstAction + kPacketCount.
    HttpPacket& packet = packets[id - kFirstAction];
    // Back to waiting before anything is sent, so a poller does not take the previous answer in
    // this slot for the new one.
    packet.status = 0;
    // Starts from null, so neither parameters nor a sign of the slot's previous request remain. If
    // a name occurs twice in the list, the later value wins.
    packet.params = Json::Value();
    for (const auto& param : params) {
        packet.params[param.first] = param.second;
    }
    // Repaired before signing, so the signature covers the text that is sent.
    if (JsonText::needsRepair(packet.params)) {
        packet.params = JsonText::repaired(packet.params);
    }
    if (!signedNames.empty()) {
        // The signature is computed over the named parameters first and then added as one more
        // parameter, so it does not cover itself.
        packet.params["sign"] = innerSign(packet.params, signedNames);
    }
    // The parameters must be complete by now, sign included, because requestText is what goes out
    // next.
    packet.end();
    sendHttp(action, packet.requestText, std::to_string(id),
             id == kUpdateAction ? kUpdateConnectTimeout : kConnectTimeout);
}

// ------------------------------------------------------------ actions
//
// One line per action: its id (the slot), the name the server dispatches on,
// its parameters and, for those that carry one, the parameters of the inner
// signature in their signed order.

void HttpAgent::doAnnouncement() {
    request(1000, "Announcement");
}

// Seven of the eight parameters are signed; phonename is only sent. The answer lands in slot 1001,
// which the channel logins and payments use as well.
void HttpAgent::doAutoRegister(const char* phonename, const char* phonemac, const char* phoneimei,
                               const char* phoneimsi, const char* phonenos, int channel_id,
                               const char* mm_channel_id) {
    request(
        1001, "AutoRegister",
        {{"phonename", text(phonename)},
         {"phonemac", text(phonemac)},
         {"phoneimei", text(phoneimei)},
         {"phoneimsi", text(phoneimsi)},
         {"phonenos", text(phonenos)},
         {"channel_id", channel_id},
         {"mm_channel_id", text(mm_channel_id)},
         {"index", KazModel::getInstance()->index}},
        {"phonemac", "phoneimei", "phoneimsi", "phonenos", "channel_id", "mm_channel_id", "index"});
}

void HttpAgent::doAwardList() {
    request(1002, "AwardList");
}

void HttpAgent::doBrokeGet() {
    request(1003, "BrokeGet");
}

void HttpAgent::doBrokeNum() {
    request(1004, "BrokeNum");
}

void HttpAgent::doExchangeAward(int goods_id, const char* mobile, const char* name,
                                const char* addr) {
    request(1005, "ExchangeAward",
            {{"goods_id", goods_id},
             {"mobile", text(mobile)},
             {"name", text(name)},
             {"addr", text(addr)}});
}

// Uses slot 1006 like doExchangeMoney(), so finish with one answer before starting the other.
void HttpAgent::doCheckUID(int uid) {
    request(1006, "GetName", {{"uid", uid}});
}

void HttpAgent::doExchangeMoney(int goods_id) {
    request(1006, "ExchangeMoney", {{"goods_id", goods_id}});
}

void HttpAgent::doFeedback(const char* content) {
    request(1007, "Feedback", {{"content", text(content)}});
}

void HttpAgent::doGoodsList() {
    request(1008, "GoodsList", {{"index", KazModel::getInstance()->index}});
}

void HttpAgent::doHeartBeat() {
    request(1009, "HeartBeat");
}

// Channel and device values are fetched at the moment of the call. The inner signature covers the
// account and the two device values; the channel values and the login type are covered by the
// outer signature only.
void HttpAgent::doLogin(const char* user, const char* password) {
    request(1010, "Login",
            {{"user", text(user)},
             {"password", text(password)},
             {"phonemac", getPhoneMAC()},
             {"phoneimei", getPhoneIMEI()},
             {"channel_name", getAppInterMetaStr("CHANNEL_NAME")},
             {"channel_id", getAppInterMetaInt("CHANNEL_ID")},
             {"mm_channel_id", getMMChannel()},
             {"type", KazModel::getInstance()->loginType}},
            {"user", "password", "phonemac", "phoneimei"});
}

void HttpAgent::doLoginReward() {
    request(1011, "LoginReward");
}

void HttpAgent::doLottery() {
    request(1012, "Lottery");
}

void HttpAgent::doLotteryInfo() {
    request(1013, "LotteryInfo");
}

void HttpAgent::doMarquee() {
    request(1014, "BigHorn");
}

void HttpAgent::doMessageList() {
    request(1015, "MessageList");
}

void HttpAgent::doModifyInfo(const char* name, int sex, const char* ps) {
    request(1016, "ModifyInfo", {{"name", text(name)}, {"sex", sex}, {"ps", text(ps)}});
}

void HttpAgent::doOnPlayInfo() {
    request(1017, "OnPlayInfo");
}

void HttpAgent::doPayRecord() {
    request(1018, "PayRecord");
}

void HttpAgent::doPlayNReward() {
    request(1019, "PlayNReward");
}

void HttpAgent::doRankList() {
    request(1020, "RankList");
}

// The signed order is not simply the parameter order: name, phonename and phonenos are left out,
// and channel_id comes last.
void HttpAgent::doRegister(const char* user, const char* password, const char* yaoqingma,
                           const char* name, const char* phonename, const char* phonemac,
                           const char* phoneimei, const char* phoneimsi, const char* phonenos,
                           int channel_id) {
    request(1021, "Register",
            {{"user", text(user)},
             {"password", text(password)},
             {"yaoqingma", text(yaoqingma)},
             {"name", text(name)},
             {"phonename", text(phonename)},
             {"phonemac", text(phonemac)},
             {"phoneimei", text(phoneimei)},
             {"phoneimsi", text(phoneimsi)},
             {"phonenos", text(phonenos)},
             {"channel_id", channel_id}},
            {"user", "password", "yaoqingma", "phonemac", "phoneimei", "phoneimsi", "channel_id"});
}

// Sends the client version a second time as channel_ver, next to the ver that sendHttp() adds to
// every signed action. Its connection wait is 30 seconds, not 15.
void HttpAgent::doUpdate() {
    const KazModel* model = KazModel::getInstance();
    request(kUpdateAction, "Update",
            {{"channel_name", getAppInterMetaStr("CHANNEL_NAME")},
             {"channel_id", getAppInterMetaInt("CHANNEL_ID")},
             {"mm_channel_id", getMMChannel()},
             {"channel_ver", model->version},
             {"index", model->index},
             {"sp_type", "1_1_1"},
             {"phone_sp_type", getPhoneSpType()}});
}

void HttpAgent::doUserInfo() {
    request(1023, "UserInfo");
}

void HttpAgent::doVenueList() {
    request(1024, "VenueList", {{"index", KazModel::getInstance()->index}});
}

void HttpAgent::doGoodsLog() {
    request(1025, "GoodsLog");
}

void HttpAgent::doEventLog() {
    request(1026, "ActivityList");
}

void HttpAgent::doEventExchang() {
    request(1027, "ActivityGetMoney");
}

// The action text has to stay spelt exactly like this, since the server dispatches on it; the same
// holds for the two related actions below.
void HttpAgent::doTiggerMachineStart(int bet) {
    request(1029, "SoltStart", {{"bet", bet}});
}

void HttpAgent::doTiggerMachineChange(int index) {
    request(1030, "SoltExchange", {{"index", index}});
}

void HttpAgent::doTiggerMachineEnd() {
    request(1031, "SoltEnd");
}

void HttpAgent::doBigWheelList() {
    request(1032, "RouletteList");
}

void HttpAgent::doBigWheelStart(int index) {
    request(1033, "RouletteReward", {{"index", index}});
}

void HttpAgent::doGameConfig() {
    request(1034, "QxConfig",
            {{"index", KazModel::getInstance()->index},
             {"channel_name", getAppInterMetaStr("CHANNEL_NAME")},
             {"channel_id", getAppInterMetaInt("CHANNEL_ID")},
             {"mm_channel_id", getMMChannel()}});
}

// Sends the same action as doBrokeGet(), but the answer goes to slot 1035 and not 1003, so the two
// callers poll different packets.
void HttpAgent::doGiveMoney() {
    request(1035, "BrokeGet");
}

void HttpAgent::doRoomPort(int id) {
    request(1036, "GamePort", {{"id", id}});
}

void HttpAgent::doAchievementList() {
    request(1037, "AchievementList");
}

void HttpAgent::doAchievementAward(int id) {
    request(1038, "AchievementReward", {{"id", id}});
}

void HttpAgent::updateAchievementList(int uid) {
    request(1039, "AchievementUpdate", {{"uid", uid}});
}

void HttpAgent::doCurRMBRankList() {
    request(1040, "RankRecharge");
}

// The action "Lottery" is sent in three forms: doLottery() without parameters, doLotteryUpdate()
// with op, and this one with op and index. Separate slots, 1012, 1042 and 1041, keep their answers
// apart.
void HttpAgent::doLotteryBet(int op, int index) {
    request(1041, "Lottery", {{"op", op}, {"index", index}});
}

void HttpAgent::doLotteryUpdate(int op) {
    request(1042, "Lottery", {{"op", op}});
}

void HttpAgent::doRouletteStart() {
    request(1043, "RouletteFreeReward");
}

void HttpAgent::doTaskGetRewStart(int id, int item_id) {
    request(1044, "TaskReward", {{"id", id}, {"item_id", item_id}});
}

// Shares slot 1054 with doVipOpenChest(), so the packet belongs to whichever of the two was
// started last.
void HttpAgent::doLuckyCard() {
    request(1054, "CardGet");
}

void HttpAgent::doVipOpenChest() {
    request(1054, "BoxAward");
}

void HttpAgent::doJuBao(int report_uid, const char* content, const char* info) {
    request(1056, "JuBao",
            {{"report_uid", report_uid}, {"content", text(content)}, {"info", text(info)}});
}

// Takes mm_channel_id from the model, whereas doLogin(), doUpdate() and doGameConfig() ask
// getMMChannel() for it.
void HttpAgent::doGetGift(const char* gift_id) {
    request(
        1057, "ChannelGift",
        {{"gift_id", text(gift_id)}, {"mm_channel_id", KazModel::getInstance()->mm_channel_id}});
}

void HttpAgent::doGetRedPacketReward() {
    request(1058, "RedPacketAward");
}

void HttpAgent::doCreateSafeBox(int money, int is_card, const char* remark) {
    request(1059, "Safes", {{"money", money}, {"is_card", is_card}, {"remark", text(remark)}});
}

void HttpAgent::doSafeListData() {
    request(1060, "SafesList");
}

void HttpAgent::doSafeboxSearch(const char* q) {
    request(1061, "SafesSearch", {{"q", text(q)}});
}

void HttpAgent::doSafeboxOpen(int numbers, int playerUID, const char* passwords) {
    request(1062, "SafesOpen",
            {{"numbers", numbers}, {"playerUID", playerUID}, {"passwords", text(passwords)}});
}

void HttpAgent::doSafeboxLock(int numbers, const char* userQQ, const char* remark) {
    request(1063, "SafesLock",
            {{"numbers", numbers}, {"userQQ", text(userQQ)}, {"remark", text(remark)}});
}

void HttpAgent::doSafeboxConfirm(int numbers) {
    request(1064, "SafesConfirm", {{"numbers", numbers}});
}

// ------------------------------------------------------------ channel logins and payments

HttpAgent::Params HttpAgent::deviceParams(const char* phonename, const char* phonemac,
                                          const char* phoneimei, const char* phoneimsi,
                                          const char* phonenos, int channel_id) {
    // The six parameters that every channel login starts with. Null texts become empty ones, so a
    // device value that could not be found is still sent under its name.
    return {{"phonename", text(phonename)}, {"phonemac", text(phonemac)},
            {"phoneimei", text(phoneimei)}, {"phoneimsi", text(phoneimsi)},
            {"phonenos", text(phonenos)},   {"channel_id", channel_id}};
}

void HttpAgent::channelRequest(const char* action, Params params, const Params& further,
                               const Names& signedNames) {
    // The channel's own values go behind the common ones. As request() assigns them in order, a
    // repeated name would take the channel's value.
    params.insert(params.end(), further.begin(), further.end());
    // Logins and payments of all channels end in slot 1001, so the caller polls one packet
    // whatever the channel. Start only one of them at a time, since each start resets that packet.
    request(1001, action, params, signedNames);
}

// Signs token, phonemac, phoneimei and phoneimsi; uname is sent without being part of the inner
// signature.
void HttpAgent::doNduoLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                            const char* phoneimsi, const char* phonenos, int channel_id,
                            const char* uname, const char* token) {
    channelRequest("NduoLogin",
                   deviceParams(phonename, phonemac, phoneimei, phoneimsi, phonenos, channel_id),
                   {{"uname", text(uname)}, {"token", text(token)}}, signedWith({"token"}));
}

// The empty name list makes request() skip the inner signature, so no "sign" parameter is sent.
// The outer signature of sendHttp() still covers the parameters.
void HttpAgent::doMopoLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                            const char* phoneimsi, const char* phonenos, int channel_id,
                            const char* uname, const char* skeyid, const char* ticket) {
    channelRequest(
        "MOPOLogin", deviceParams(phonename, phonemac, phoneimei, phoneimsi, phonenos, channel_id),
        {{"uname", text(uname)}, {"skeyid", text(skeyid)}, {"ticket", text(ticket)}}, {});
}

// Signed as token, then uid, although uid is listed before token in the parameters. The signature
// follows the name list, so reordering the parameters does no harm while reordering the names
// does.
void HttpAgent::doCMGameLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                              const char* phoneimsi, const char* phonenos, int channel_id,
                              const char* mm_channel_id, const char* uname, const char* uid,
                              const char* token, const char* secret) {
    channelRequest("LoginForMMBase",
                   deviceParams(phonename, phonemac, phoneimei, phoneimsi, phonenos, channel_id),
                   {{"mm_channel_id", text(mm_channel_id)},
                    {"uname", text(uname)},
                    {"uid", text(uid)},
                    {"token", text(token)},
                    {"secret", text(secret)}},
                   signedWith({"token", "uid"}));
}

// The same scheme as the token logins, with sessionid in the token's place at the front of the
// signed text.
void HttpAgent::doDuoKuLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                             const char* phoneimsi, const char* phonenos, int channel_id,
                             const char* uname, const char* uid, const char* sessionid,
                             const char* secret) {
    channelRequest("BaiduLogin",
                   deviceParams(phonename, phonemac, phoneimei, phoneimsi, phonenos, channel_id),
                   {{"uname", text(uname)},
                    {"uid", text(uid)},
                    {"sessionid", text(sessionid)},
                    {"secret", text(secret)}},
                   signedWith({"sessionid", "uid"}));
}

void HttpAgent::doViVoLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                            const char* phoneimsi, const char* phonenos, int channel_id,
                            const char* uname, const char* uid, const char* token) {
    channelRequest("VIVOLogin",
                   deviceParams(phonename, phonemac, phoneimei, phoneimsi, phonenos, channel_id),
                   {{"uname", text(uname)}, {"uid", text(uid)}, {"token", text(token)}},
                   signedWith({"token", "uid"}));
}

void HttpAgent::doYiGuoLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                             const char* phoneimsi, const char* phonenos, int channel_id,
                             const char* mm_channel_id, const char* role_id,
                             const char* role_token) {
    channelRequest("YiGuoLogin",
                   deviceParams(phonename, phonemac, phoneimei, phoneimsi, phonenos, channel_id),
                   {{"mm_channel_id", text(mm_channel_id)},
                    {"role_id", text(role_id)},
                    {"role_token", text(role_token)}},
                   {});
}

// openid is the only channel value in the inner signature; accessToken and pf are sent beside it.
void HttpAgent::doTencentMLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                                const char* phoneimsi, const char* phonenos, int channel_id,
                                const char* mm_channel_id, const char* accessToken,
                                const char* openid, const char* pf) {
    channelRequest("TencentMLogin",
                   deviceParams(phonename, phonemac, phoneimei, phoneimsi, phonenos, channel_id),
                   {{"mm_channel_id", text(mm_channel_id)},
                    {"accessToken", text(accessToken)},
                    {"openid", text(openid)},
                    {"pf", text(pf)}},
                   signedWith({"openid"}));
}

void HttpAgent::doATETLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                            const char* phoneimsi, const char* phonenos, int channel_id,
                            const char* mm_channel_id, const char* uname, const char* uid) {
    channelRequest(
        "ATETLogin", deviceParams(phonename, phonemac, phoneimei, phoneimsi, phonenos, channel_id),
        {{"mm_channel_id", text(mm_channel_id)}, {"uname", text(uname)}, {"uid", text(uid)}},
        signedWith({"uid"}));
}

void HttpAgent::doPingAnLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                              const char* phoneimsi, const char* phonenos, int channel_id,
                              const char* mm_channel_id, const char* uname, const char* uid,
                              const char* token, const char* secret) {
    channelRequest("PinganLogin",
                   deviceParams(phonename, phonemac, phoneimei, phoneimsi, phonenos, channel_id),
                   {{"mm_channel_id", text(mm_channel_id)},
                    {"uname", text(uname)},
                    {"uid", text(uid)},
                    {"token", text(token)},
                    {"secret", text(secret)}},
                   signedWith({"token"}));
}

// Here the secret is signed, directly behind the token, and uid is not; in doCMGameLogin() it is
// the other way round.
void HttpAgent::doOppoLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                            const char* phoneimsi, const char* phonenos, int channel_id,
                            const char* uname, const char* uid, const char* token,
                            const char* secret) {
    channelRequest("OPPOLogin",
                   deviceParams(phonename, phonemac, phoneimei, phoneimsi, phonenos, channel_id),
                   {{"uname", text(uname)},
                    {"uid", text(uid)},
                    {"token", text(token)},
                    {"secret", text(secret)}},
                   signedWith({"token", "secret"}));
}

void HttpAgent::doHuaWeiLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                              const char* phoneimsi, const char* phonenos, int channel_id,
                              const char* uname, const char* uid, const char* token) {
    channelRequest("HuaweiLogin",
                   deviceParams(phonename, phonemac, phoneimei, phoneimsi, phonenos, channel_id),
                   {{"uname", text(uname)}, {"uid", text(uid)}, {"token", text(token)}}, {});
}

void HttpAgent::doQuilbaLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                              const char* phoneimsi, const char* phonenos, int channel_id,
                              const char* uname, const char* uid, const char* token) {
    channelRequest("QuilLogin",
                   deviceParams(phonename, phonemac, phoneimei, phoneimsi, phonenos, channel_id),
                   {{"uname", text(uname)}, {"uid", text(uid)}, {"token", text(token)}}, {});
}

void HttpAgent::doTencentPay(int tradeType, double tradevalue, int tradeAddr, int goodsid,
                             int tradeForUID, const char* openid, const char* openkey,
                             const char* pf, const char* pfkey, const char* payToken) {
    channelRequest("TencentPay", {},
                   {{"tradeType", tradeType},
                    {"tradevalue", tradevalue},
                    {"tradeAddr", tradeAddr},
                    {"goodsid", goodsid},
                    {"tradeForUID", tradeForUID},
                    {"openid", text(openid)},
                    {"openkey", text(openkey)},
                    {"pf", text(pf)},
                    {"pfkey", text(pfkey)},
                    {"payToken", text(payToken)}},
                   kPaymentSigned);
}

// Signs the same five trade values as doTencentPay(); the order's title and description are only
// sent.
void HttpAgent::doViVoPay(int tradeType, double tradevalue, int tradeAddr, int goodsid,
                          int tradeForUID, const char* orderTitle, const char* orderDesc) {
    channelRequest("VIVOMiddle", {},
                   {{"tradeType", tradeType},
                    {"tradevalue", tradevalue},
                    {"tradeAddr", tradeAddr},
                    {"goodsid", goodsid},
                    {"tradeForUID", tradeForUID},
                    {"orderTitle", text(orderTitle)},
                    {"orderDesc", text(orderDesc)}},
                   kPaymentSigned);
}

void HttpAgent::doFIFAListData() {}
void HttpAgent::doFIFAListDataUpdate() {}
void HttpAgent::doFIFABET(int, int) {}
void HttpAgent::doFIFAReward(int) {}
void HttpAgent::doFIFACListData() {}
void HttpAgent::doFIFACListDataUpdate() {}
void HttpAgent::doFIFACBET(int) {}
void HttpAgent::doFIFACReward(int) {}
void HttpAgent::doFIFALucky() {}
void HttpAgent::doFIFALuckyDraw() {}
void HttpAgent::doFIFAExchangeAward(const char*, const char*, const char*, const char*) {}

// ------------------------------------------------------------ avatars

std::string HttpAgent::getImagePath(int uid, std::string avatar, int sex) {
    // These uids stand for no player; -1 is also the uid of an empty seat in PlayerModel.
    if (uid == 0 || uid == -1) {
        return "Common/system.png";
    }
    // Only sex 1 selects the first picture; every other value, an unset 0 included, gets the
    // second.
    const char* fallback = sex == 1 ? "Common/gg.png" : "Common/mm.png";
    // The two built-in avatar names need no saved file, and sex alone decides which picture is
    // shown. For other names the avatar text is not used further: the saved file is looked up by
    // uid.
    if (avatar == "gg.png" || avatar == "mm.png") {
        return fallback;
    }
    std::string file = getAvatarFile(uid);
    if (file.empty() || file == "noFile") {
        return fallback;
    }
    return file;
}

// Fills an image slot from the saved file if there is one and downloads the picture otherwise. An
// invalid slot is ignored without touching a status.
void HttpAgent::doGetImageByUri(int slot, int uid, std::string uri) {
    if (slot < 0 || slot >= kImageSlotCount) {
        return;
    }
    HttpImagePacket& packet = imagePackets[slot];
    packet.status = 0;
    // Makes any download still running for this slot outdated, also when the saved file answers
    // below. Without this, a late answer for the previous player could replace the new path and
    // status.
    ++imageSerial_[slot];
    std::string file = getAvatarFile(uid);
    if (!file.empty() && file != "noFile") {
        // Not downloaded again, also when the player has changed his picture.
        packet.path = std::move(file);
        // Finished at once with no request, so a poller sees the picture the next time it looks.
        packet.status = 3;
        return;
    }
    // Must be set before sendHttpImage(), which copies it as the place where this download is
    // saved.
    packet.path = geAvatarPath(uid);
    sendHttpImage(imageDownloadUrl_ + "/" + uri, std::to_string(kFirstImageTag + slot),
                  kConnectTimeout);
}

// Takes a complete address and always downloads, without looking for a saved file first. Otherwise
// it follows the same steps as doGetImageByUri().
void HttpAgent::doGetImageByUrl(int slot, int uid, std::string url) {
    if (slot < 0 || slot >= kImageSlotCount) {
        return;
    }
    HttpImagePacket& packet = imagePackets[slot];
    packet.status = 0;
    ++imageSerial_[slot];
    packet.path = geAvatarPath(uid);
    sendHttpImage(std::move(url), std::to_string(kFirstImageTag + slot), kConnectTimeout);
}

void HttpAgent::sendHttpImage(std::string url, std::string tag, int connectTimeout) {
    eng::HttpRequest* request = eng::HttpRequest::create();
    request->setRequestType(eng::HttpRequest::Type::Get);
    request->setUrl(std::move(url));
    int number = 0;
    // Turns the tag back into its slot. With a tag outside the image range the request still goes
    // out, but it gets no pending entry, so its answer is ignored.
    if (tagNumber(tag, number) && number >= kFirstImageTag &&
        number < kFirstImageTag + kImageSlotCount) {
        const int slot = number - kFirstImageTag;
        // Noted before send(), so the callback can find it. The path and serial are copied because
        // the slot may be given to another player before the answer arrives.
        pendingImages_[request] = PendingImage{slot, imagePackets[slot].path, imageSerial_[slot]};
    }
    request->setTag(std::move(tag));
    request->setResponseCallback(this, &HttpAgent::httpImageCallback);
    eng::HttpClient* client = eng::HttpClient::getInstance();
    client->setTimeoutForConnect(connectTimeout);
    client->send(request);
}

void HttpAgent::httpImageCallback(eng::HttpClient*, eng::HttpResponse* response) {
    if (!response) {
        return;
    }
    // Looked up by request and not by tag, since two downloads for the same slot carry the same
    // tag.
    auto found = pendingImages_.find(response->getHttpRequest());
    if (found == pendingImages_.end()) {
        eng::log("HttpAgent: ignored a picture whose tag names no slot");
        return;
    }
    // Taken out before erase(), which destroys the entry. Each entry serves a single answer.
    const PendingImage pending = std::move(found->second);
    pendingImages_.erase(found);

    HttpImagePacket& packet = imagePackets[pending.slot];
    // If a slot asks for player A with serial 5 and then for B with serial 6, A's answer finds 5
    // against 6. A's picture is still saved under A's path, but the slot's path and status stay
    // B's.
    const bool latest = imageSerial_[pending.slot] == pending.serial;
    if (!response->isSucceeded()) {
        if (latest) {
            // Status 1 is a failed transfer. An outdated failure says nothing about the current
            // download and is not reported.
            packet.status = 1;
        }
        return;
    }
    // Pictures are not scrambled. Anything else is not written: a file once
    // there stops every later download of that player's picture.
    const std::string path = savedPicturePath(pending.path);
    const bool picture = looksLikePicture(response->getResponseData());
    if (!picture) {
        eng::log("HttpAgent: [%d] the answer is not a picture", kFirstImageTag + pending.slot);
    }
    // Nothing is opened unless the bytes look like a picture, so a bad answer leaves an existing
    // file as it was.
    const bool written = picture && writePicture(path, response->getResponseData());
    if (latest) {
        // From here the packet names the file with its ".bin" ending, not the path that was asked
        // for.
        packet.path = path;
        // 3 means the picture is on disk; 2 means an answer came but was no picture or could not
        // be written.
        packet.status = written ? 3 : 2;
    }
}

int HttpAgent::doPostImage(std::string path) {
    // Waiting; the upload later ends with 3 for accepted or 2 for failed. The return value tells
    // only whether it was started: 0, or -1 if the file could not be read.
    photoStatus = 0;
    // Not signed.
    std::string url = imageUploadUrl_ + "&uid=" + percentEncode(uidText_) +
                      "&skey=" + percentEncode(skey_) + "&param=" + percentEncode(kNoParams);
    return sendHttpImagePost(std::move(url), kPhotoTag, std::move(path), kPhotoConnectTimeout);
}

int HttpAgent::sendHttpImagePost(std::string url, std::string tag, std::string path,
                                 int connectTimeout) {
    std::string bytes;
    if (!readWholeFile(path, bytes)) {
        // Forgets an earlier upload too, so its late answer cannot turn this failure into a
        // success.
        photoRequest_ = nullptr;
        photoStatus = 2;
        return -1;
    }
    eng::HttpRequest* request = eng::HttpRequest::create();
    request->setRequestType(eng::HttpRequest::Type::Post);
    request->setUrl(std::move(url));
    // The file's bytes are the whole body of the POST; uid, skey and param travel in the URL.
    request->setRequestData(std::move(bytes));
    request->setTag(std::move(tag));
    request->setResponseCallback(this, &HttpAgent::httpImagePostCallback);
    // Set before send(), because the callback accepts only the answer to this request.
    photoRequest_ = request;
    eng::HttpClient* client = eng::HttpClient::getInstance();
    client->setTimeoutForConnect(connectTimeout);
    client->send(request);
    return 0;
}

void HttpAgent::httpImagePostCallback(eng::HttpClient*, eng::HttpResponse* response) {
    if (!response) {
        photoStatus = 2;
        return;
    }
    if (response->getTag() != kPhotoTag) {
        eng::log("HttpAgent: ignored an upload answer whose tag names no slot");
        return;
    }
    // A later upload has started: photoStatus is that one's.
    if (response->getHttpRequest() != photoRequest_) {
        return;
    }
    photoRequest_ = nullptr;
    const std::vector<char>& data = response->getResponseData();
    // A local packet borrows parseResponse() for the answer, so none of the action slots is
    // touched.
    HttpPacket answer;
    answer.responseText.assign(data.begin(), data.end());
    Utils::xorfunc(answer.responseText);
    const bool parsed = answer.parseResponse();
    // Read through a const reference: the non-const operator[] of JsonCpp would insert a missing
    // "ret", while this one returns null, which fails the isInt() test below.
    const Json::Value& ret = static_cast<const Json::Value&>(answer.response)["ret"];
    // All four conditions must hold. {"ret":0} gives status 3; {"ret":1}, {"ret":"0"} and an
    // answer without ret give 2.
    const bool accepted = response->isSucceeded() && parsed && ret.isInt() && ret.asInt() == 0;
    photoStatus = accepted ? 3 : 2;
}
