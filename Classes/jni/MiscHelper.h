#pragma once

#include <string>

// The app's Java part (class MiscHelper of "com/vekt/jni/"), one plain
// function per static Java method. Call them on the main thread.
//
// Each looks the method up by name and JNI signature, passes texts as Java
// strings (UTF-8 here, UTF-16 there; ill-formed UTF-8 arrives as U+FFFD) and
// deletes every local reference it made. When there is no Java VM, or the
// method is missing or throws, the call does nothing and returns 0 or "".
//
// The two SD-card functions carry bytes, not text: each byte of the content is
// one Java char 0..255 and comes back as the same byte, so a scrambled file
// keeps its exact format.

// The Java class, as JNI names it.
constexpr const char* kMiscHelperClass = "com/vekt/jni/MiscHelper";

// --- analytics
void TCEvent(const std::string& event, const std::string& text);
void GTPurchase(const std::string& item, int count, int price);
void GTGetReward(int amount, const std::string& reason);
void GTSetAccount(int uid, const std::string& nickname, int level, int sex);
void GTChargeSuccess();
void GTChargeRequest(const std::string& product, int price, int uid);
void logError(const std::string& text);

// --- accounts and updates
void QuilbaUserCenter();
void checkUpdate(const std::string& text);
// Starts installing a downloaded update.
void showInstall();
// 1 when a downloaded update waits to be installed.
int checkInstall();
void callbackSwitchAccount();
void callbackRegisterSuccess(int uid);
void callbackLoginSuccess(int uid);

// --- web pages, messages, payment, sharing
void showWebViewWindow(const std::string& url);
// Opens a web page in the platform's browser.
void openURL(const std::string& url);
void sendSMS(const std::string& number, const std::string& text);
void requestPay(const std::string& callback, float price, const std::string& title,
                const std::string& product, int uid, const std::string& channel, int payPoint,
                int paySource, int payMode);
void shareToWX(const std::string& text, int scene, const std::string& title,
               const std::string& url);

// --- toasts and dialogs
// The platform toast; flag 0 short, 1 long.
void showToast(const std::string& text, int flag);
// The platform's native dialog of a kind (200: the exit question).
void alertDialog(const std::string& text, int kind);
int hideBouy();
int showBouy();
// Opens the avatar picker; the result arrives in MiscValue::avatar.
void showAvatarDialog(int uid);

// --- device
// The SIM's carrier kind.
int getPhoneSpType();
// 1 when Wi-Fi is the active network.
int isWiFiActive();
// 1 while the input method is open.
int isIMEOpen();
int getChannelId();
// The app's version code.
int getVerCode();
// The app's version name.
std::string getVerName();
void checkNetWork();
// Integer meta-data of the app package ("CHANNEL_ID", "CHANNEL").
int getAppInterMetaInt(const std::string& key);
// Text meta-data of the app package ("CHANNEL_NAME").
std::string getAppInterMetaStr(const std::string& key);
std::string sdkDoSomething(const std::string& text);
std::string getTokenSecret();
std::string getQuilbaToken();
std::string getQuilbaUid();
std::string getQuilbaUname();
// The carrier-billing channel id.
std::string getMMChannel();
std::string getPhoneOSVersion();
std::string getPhoneIMSI();
std::string getPhoneIMEI();
std::string getPhoneMAC();
// The device model.
std::string getPhoneDeviceType();
void showMemory();
void gc();
void setVibrate();
// Finishes the app.
void toExitGame();

// --- avatars
// The local file of a player's downloaded avatar, or "noFile".
std::string getAvatarFile(int uid);
// The full local path under which a player's avatar is to be stored.
std::string geAvatarPath(int uid);
// The avatar's path on the picture host.
std::string geAvatarShortPath(int uid);

// --- SD card (bytes, see above)
void saveFileToSDCard(const std::string& name, const std::string& content);
// The file's bytes; "" when there is none.
std::string getContentFromSDCard(const std::string& name);
