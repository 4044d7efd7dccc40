#pragma once

#include <json/json.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "net/HttpImagePacket.h"
#include "net/HttpPacket.h"

namespace eng {
class HttpClient;
class HttpRequest;
class HttpResponse;
}  // namespace eng

// The client of the game's HTTP API, and of the avatar pictures.
//
// Each API action is one method. It fills the parameters of its result slot
// (packets[id - 1000]; a few actions share a slot), signs the request and
// hands a GET to the engine's HTTP client. The completion, on the main
// thread, unscrambles the answer and parses it into the slot. Nothing is
// pushed to the screens: the screen that asked polls the slot's status.
//
// A request is signed with the MD5 digest of
//   "action=" A "&ver=" V "&uid=" U "&skey=" K "&param={" P "}&key=" Z
// where P is the parameters flattened by Utils::getJsonStr and Z the signing
// key (never sent); the URL is the base URL followed by
//   "action=" A "&ver=" V "&uid=" U "&skey=" K "&sign=" S "&param=" T
// with T the parameters as compact JSON ("{}" for none). Every query value is
// percent-encoded on the wire (RFC 3986 unreserved characters are kept); the
// signature is over the raw values, which is what a server sees after
// decoding. URLs are never logged: they carry the login key and, for login,
// the password.
//
// One instance for the whole run. Main thread only.
class HttpAgent : public eng::Ref {
public:
    static constexpr int kFirstAction = 1000;
    static constexpr int kPacketCount = 70;
    static constexpr int kImageSlotCount = 10;
    static constexpr int kFirstImageTag = 2000;
    static constexpr const char* kPhotoTag = "photo";

    static HttpAgent* getInstance();
    // Does nothing: the agent lives for the whole run.
    static void destroyInstance();
    ~HttpAgent() override;

    // Empties the user id and the login key.
    void init();

    // The API base URL; it ends in "api.php?", so that the query follows.
    void setUrl(std::string url);
    void setImageUrl(std::string url);
    // The photo upload URL (its query is "action=ModifyImage"; more
    // members follow with "&").
    void setImageUploadUrl(std::string url);
    // The base of the avatar pictures, without a closing slash.
    void setImageDownloadUrl(std::string url);
    // Every later request carries this user id (in decimal) and login key.
    void setUidAndSkey(int uid, std::string skey);

    // Signs and sends one API request: action name, parameter text (the
    // slot's requestText), tag (the action id in decimal), connect time-out
    // in seconds. Called by the action methods.
    void sendHttp(std::string action, std::string params, std::string tag, int connectTimeout);
    // One GET of the engine's client with httpCallback as its completion.
    void sendHttp2(std::string url, std::string tag, int connectTimeout);
    // The completion of every API request: status 1 on a failed transfer or
    // an answer that is not a JSON object, else 3 with the parsed answer. A
    // tag that names no slot is ignored.
    void httpCallback(eng::HttpClient* client, eng::HttpResponse* response);

    // --- actions ---
    // Each fills the slot of its action id (listed with its name and
    // parameters in HttpAgent.cpp) and sends the request: 30 s to connect for
    // the update check, 15 s for every other action. A null text argument is
    // sent as "".
    void doAnnouncement();
    void doAutoRegister(const char* phonename, const char* phonemac, const char* phoneimei,
                        const char* phoneimsi, const char* phonenos, int channel_id,
                        const char* mm_channel_id);
    void doAwardList();
    void doBrokeGet();
    void doBrokeNum();
    void doExchangeAward(int goods_id, const char* mobile, const char* name, const char* addr);
    void doCheckUID(int uid);
    void doExchangeMoney(int goods_id);
    void doFeedback(const char* content);
    void doGoodsList();
    void doHeartBeat();
    void doLogin(const char* user, const char* password);
    void doLoginReward();
    void doLottery();
    void doLotteryInfo();
    void doMarquee();
    void doMessageList();
    void doModifyInfo(const char* name, int sex, const char* ps);
    void doOnPlayInfo();
    void doPayRecord();
    void doPlayNReward();
    void doRankList();
    void doRegister(const char* user, const char* password, const char* yaoqingma, const char* name,
                    const char* phonename, const char* phonemac, const char* phoneimei,
                    const char* phoneimsi, const char* phonenos, int channel_id);
    void doUpdate();
    void doUserInfo();
    void doVenueList();
    void doGoodsLog();
    void doEventLog();
    void doEventExchang();
    void doTiggerMachineStart(int bet);
    void doTiggerMachineChange(int index);
    void doTiggerMachineEnd();
    void doBigWheelList();
    void doBigWheelStart(int index);
    void doGameConfig();
    void doGiveMoney();
    void doRoomPort(int id);
    void doAchievementList();
    void doAchievementAward(int id);
    void updateAchievementList(int uid);
    void doCurRMBRankList();
    void doLotteryBet(int op, int index);
    void doLotteryUpdate(int op);
    void doRouletteStart();
    void doTaskGetRewStart(int id, int item_id);
    void doLuckyCard();
    void doVipOpenChest();
    void doJuBao(int report_uid, const char* content, const char* info);
    void doGetGift(const char* gift_id);
    void doGetRedPacketReward();
    void doCreateSafeBox(int money, int is_card, const char* remark);
    void doSafeListData();
    void doSafeboxSearch(const char* q);
    void doSafeboxOpen(int numbers, int playerUID, const char* passwords);
    void doSafeboxLock(int numbers, const char* userQQ, const char* remark);
    void doSafeboxConfirm(int numbers);

    // Channel logins (slot 1001). Each begins with the device values.
    void doNduoLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                     const char* phoneimsi, const char* phonenos, int channel_id, const char* uname,
                     const char* token);
    void doMopoLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                     const char* phoneimsi, const char* phonenos, int channel_id, const char* uname,
                     const char* skeyid, const char* ticket);
    void doCMGameLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                       const char* phoneimsi, const char* phonenos, int channel_id,
                       const char* mm_channel_id, const char* uname, const char* uid,
                       const char* token, const char* secret);
    void doDuoKuLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                      const char* phoneimsi, const char* phonenos, int channel_id,
                      const char* uname, const char* uid, const char* sessionid,
                      const char* secret);
    void doViVoLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                     const char* phoneimsi, const char* phonenos, int channel_id, const char* uname,
                     const char* uid, const char* token);
    void doYiGuoLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                      const char* phoneimsi, const char* phonenos, int channel_id,
                      const char* mm_channel_id, const char* role_id, const char* role_token);
    void doTencentMLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                         const char* phoneimsi, const char* phonenos, int channel_id,
                         const char* mm_channel_id, const char* accessToken, const char* openid,
                         const char* pf);
    void doATETLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                     const char* phoneimsi, const char* phonenos, int channel_id,
                     const char* mm_channel_id, const char* uname, const char* uid);
    void doPingAnLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                       const char* phoneimsi, const char* phonenos, int channel_id,
                       const char* mm_channel_id, const char* uname, const char* uid,
                       const char* token, const char* secret);
    void doOppoLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                     const char* phoneimsi, const char* phonenos, int channel_id, const char* uname,
                     const char* uid, const char* token, const char* secret);
    void doHuaWeiLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                       const char* phoneimsi, const char* phonenos, int channel_id,
                       const char* uname, const char* uid, const char* token);
    void doQuilbaLogin(const char* phonename, const char* phonemac, const char* phoneimei,
                       const char* phoneimsi, const char* phonenos, int channel_id,
                       const char* uname, const char* uid, const char* token);
    // Channel payments (slot 1001).
    void doTencentPay(int tradeType, double tradevalue, int tradeAddr, int goodsid, int tradeForUID,
                      const char* openid, const char* openkey, const char* pf, const char* pfkey,
                      const char* payToken);
    void doViVoPay(int tradeType, double tradevalue, int tradeAddr, int goodsid, int tradeForUID,
                   const char* orderTitle, const char* orderDesc);

    // These do nothing, and nothing calls them.
    void doFIFAListData();
    void doFIFAListDataUpdate();
    void doFIFABET(int, int);
    void doFIFAReward(int);
    void doFIFACListData();
    void doFIFACListDataUpdate();
    void doFIFACBET(int);
    void doFIFACReward(int);
    void doFIFALucky();
    void doFIFALuckyDraw();
    void doFIFAExchangeAward(const char*, const char*, const char*, const char*);

    // --- avatars ---
    // The local picture to show for a player: "Common/system.png" for the
    // system (uid 0 or -1); the default of the player's sex for the built-in
    // names "gg.png" and "mm.png" or when his picture is not downloaded;
    // otherwise his downloaded file.
    std::string getImagePath(int uid, std::string avatar, int sex);
    // Makes the player's picture ready in download slot `slot` (0 to 9): at
    // once when the Java part has his file, else by downloading the picture
    // at the image base URL "/" `uri` to his avatar path.
    void doGetImageByUri(int slot, int uid, std::string uri);
    // Downloads `url` into slot `slot`, to the avatar path of `uid`.
    void doGetImageByUrl(int slot, int uid, std::string url);
    // One GET with httpImageCallback as its completion; the tag names the
    // slot (2000 + slot), whose current path and request the download keeps.
    void sendHttpImage(std::string url, std::string tag, int connectTimeout);
    // A download's completion: writes the picture to its own request's path
    // (every ".png" there becoming ".bin") and, when it is still the slot's
    // latest request, sets the slot: 1 failed transfer, 2 the file could not
    // be written (nothing is left of it), 3 ready.
    void httpImageCallback(eng::HttpClient* client, eng::HttpResponse* response);

    // Uploads the player's new photo from the local file `path`. 0 when the
    // request was sent; -1, with photoStatus 2, when the file cannot be read.
    int doPostImage(std::string path);
    // One POST whose body is the file's bytes, with httpImagePostCallback as
    // its completion. 0, or -1 (photoStatus 2) when the file cannot be read.
    int sendHttpImagePost(std::string url, std::string tag, std::string path, int connectTimeout);
    // The upload's completion: photoStatus 3 for status 200 with a JSON
    // object whose "ret" is 0, else 2. The answer of an upload that a later
    // one has replaced changes nothing.
    void httpImagePostCallback(eng::HttpClient* client, eng::HttpResponse* response);

    HttpPacket packets[kPacketCount];
    HttpImagePacket imagePackets[kImageSlotCount];
    int photoStatus = 0;  // 0 under way, 2 failed, 3 accepted

private:
    using Params = std::vector<std::pair<const char*, Json::Value>>;
    using Names = std::vector<const char*>;

    // A download under way: its slot, its own target path, and which request
    // of the slot it is.
    struct PendingImage {
        int slot = -1;
        std::string path;
        unsigned serial = 0;
    };

    HttpAgent() = default;

    // The one way every action is sent: fills the slot of `id` with `params`
    // (none: the slot's params stay null), adds the inner signature "sign"
    // over `signedNames` when there are any, and sends it.
    void request(int id, const char* action, const Params& params = {},
                 const Names& signedNames = {});
    // The device values that begin every channel login.
    static Params deviceParams(const char* phonename, const char* phonemac, const char* phoneimei,
                               const char* phoneimsi, const char* phonenos, int channel_id);
    void channelRequest(const char* action, Params params, const Params& further,
                        const Names& signedNames);

    std::string url_;
    std::string imageUrl_;
    std::string imageUploadUrl_;
    std::string imageDownloadUrl_;
    std::string uidText_;
    std::string skey_;
    unsigned imageSerial_[kImageSlotCount] = {};
    std::map<const eng::HttpRequest*, PendingImage> pendingImages_;
    // The latest upload, whose answer alone sets photoStatus; compared, never
    // dereferenced.
    const eng::HttpRequest* photoRequest_ = nullptr;
};
