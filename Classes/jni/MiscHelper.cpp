/*
 * Turns plain C++ calls into static Java calls: each wrapper gives its method name, JNI signature
 * and arguments to one template, which passes them to the engine's JniHelper with the fixed class
 * name. A signature lists the argument types in parentheses and the return type after them, so the
 * C++ types, the signature string and the Java method have to change together. Text travels as
 * std::string, while the SD-card functions use eng::JniBytes to select the byte form. The wrappers
 * keep no state of their own.
 */
#include "jni/MiscHelper.h"

#include "engine/jni/JniHelper.h"

namespace {

// One static call of MiscHelper; R and the argument types must match the
// signature (the engine checks it and calls nothing when they do not).
template <typename R, typename... Args>
R call(const char* method, const char* signature, const Args&... args) {
    // R is named by the caller because it cannot be deduced, while the argument types are. They
    // are passed on unchanged, so a float stays a float and matches F in a signature.
    return eng::JniHelper::callStatic<R>(kMiscHelperClass, method, signature, args...);
}

using Text = std::string;
using Bytes = eng::JniBytes;

}  // namespace

void TCEvent(const std::string& event, const std::string& text) {
    call<void>("TCEvent", "(Ljava/lang/String;Ljava/lang/String;)V", event, text);
}

void GTPurchase(const std::string& item, int count, int price) {
    // Two ints in a row look alike to the signature check, so swapping count and price here would
    // go unnoticed.
    call<void>("GTPurchase", "(Ljava/lang/String;II)V", item, count, price);
}

void GTGetReward(int amount, const std::string& reason) {
    call<void>("GTGetReward", "(ILjava/lang/String;)V", amount, reason);
}

void GTSetAccount(int uid, const std::string& nickname, int level, int sex) {
    call<void>("GTSetAccount", "(ILjava/lang/String;II)V", uid, nickname, level, sex);
}

void GTChargeSuccess() {
    call<void>("GTChargeSuccess", "()V");
}

void GTChargeRequest(const std::string& product, int price, int uid) {
    call<void>("GTChargeRequest", "(Ljava/lang/String;II)V", product, price, uid);
}

void QuilbaUserCenter() {
    call<void>("QuilbaUserCenter", "()V");
}

void checkUpdate(const std::string& text) {
    call<void>("checkUpdate", "(Ljava/lang/String;)V", text);
}

void logError(const std::string& text) {
    call<void>("logError", "(Ljava/lang/String;)V", text);
}

void showInstall() {
    call<void>("showInstall", "()V");
}

int checkInstall() {
    // A failed call also returns 0, so it reads the same as having no update waiting.
    return call<int>("checkInstall", "()I");
}

void showAvatarDialog(int uid) {
    call<void>("showAvatarDialog", "(I)V", uid);
}

void callbackSwitchAccount() {
    call<void>("callbackSwitchAccount", "()V");
}

void callbackRegisterSuccess(int uid) {
    call<void>("callbackRegisterSuccess", "(I)V", uid);
}

void callbackLoginSuccess(int uid) {
    call<void>("callbackLoginSuccess", "(I)V", uid);
}

void showWebViewWindow(const std::string& url) {
    call<void>("showWebViewWindow", "(Ljava/lang/String;)V", url);
}

void openURL(const std::string& url) {
    call<void>("openURL", "(Ljava/lang/String;)V", url);
}

void saveFileToSDCard(const std::string& name, const std::string& content) {
    // Both parameters are Java strings in the signature; the Bytes wrapper alone decides how the
    // content is converted. A byte 0xE9 travels as the char 233, whereas sent as text a lone 0xE9
    // is ill-formed UTF-8 and would be lost. The name stays ordinary text.
    call<void>("saveFileToSDCard", "(Ljava/lang/String;Ljava/lang/String;)V", name, Bytes{content});
}

void sendSMS(const std::string& number, const std::string& text) {
    call<void>("sendSMS", "(Ljava/lang/String;Ljava/lang/String;)V", number, text);
}

void requestPay(const std::string& callback, float price, const std::string& title,
                const std::string& product, int uid, const std::string& channel, int payPoint,
                int paySource, int payMode) {
    // The signature follows the parameters one by one: text, float, two texts, int, text, three
    // ints. The last three share a type, so their order is held by this line alone.
    call<void>("requestPay",
               "(Ljava/lang/String;FLjava/lang/String;Ljava/lang/String;ILjava/lang/String;III)V",
               callback, price, title, product, uid, channel, payPoint, paySource, payMode);
}

int hideBouy() {
    return call<int>("hideBouy", "()I");
}

int showBouy() {
    return call<int>("showBouy", "()I");
}

int getPhoneSpType() {
    // 0 is also the result of a failed call, as with the other int getters here.
    return call<int>("getPhoneSpType", "()I");
}

int isWiFiActive() {
    return call<int>("isWiFiActive", "()I");
}

int isIMEOpen() {
    return call<int>("isIMEOpen", "()I");
}

int getChannelId() {
    return call<int>("getChannelId", "()I");
}

int getVerCode() {
    return call<int>("getVerCode", "()I");
}

void checkNetWork() {
    call<void>("checkNetWork", "()V");
}

int getAppInterMetaInt(const std::string& key) {
    // A failed call gives 0, which a caller cannot tell from a stored value of 0.
    return call<int>("getAppInterMetaInt", "(Ljava/lang/String;)I", key);
}

void alertDialog(const std::string& text, int kind) {
    call<void>("alertDialog", "(Ljava/lang/String;I)V", text, kind);
}

void showToast(const std::string& text, int flag) {
    // A failure on the Java side ends here without effect, so the lottery handlers that show a
    // toast as their last step are not disturbed by it.
    call<void>("showToast", "(Ljava/lang/String;I)V", text, flag);
}

void shareToWX(const std::string& text, int scene, const std::string& title,
               const std::string& url) {
    call<void>("shareToWX", "(Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;)V", text,
               scene, title, url);
}

void showMemory() {
    call<void>("showMemory", "()V");
}

void gc() {
    call<void>("gc", "()V");
}

void toExitGame() {
    call<void>("toExitGame", "()V");
}

void setVibrate() {
    call<void>("setVibrate", "()V");
}

std::string sdkDoSomething(const std::string& text) {
    // Text goes both ways: one string inside the parentheses and one after them as the result.
    return call<Text>("sdkDoSomething", "(Ljava/lang/String;)Ljava/lang/String;", text);
}

std::string getTokenSecret() {
    // An empty result can mean a failed call as well as an empty Java string; this holds for the
    // text getters below too.
    return call<Text>("getTokenSecret", "()Ljava/lang/String;");
}

std::string getQuilbaToken() {
    return call<Text>("getQuilbaToken", "()Ljava/lang/String;");
}

std::string getQuilbaUid() {
    return call<Text>("getQuilbaUid", "()Ljava/lang/String;");
}

std::string getQuilbaUname() {
    return call<Text>("getQuilbaUname", "()Ljava/lang/String;");
}

std::string getMMChannel() {
    return call<Text>("getMMChannel", "()Ljava/lang/String;");
}

std::string getPhoneOSVersion() {
    return call<Text>("getPhoneOSVersion", "()Ljava/lang/String;");
}

std::string getPhoneIMSI() {
    return call<Text>("getPhoneIMSI", "()Ljava/lang/String;");
}

std::string getPhoneIMEI() {
    return call<Text>("getPhoneIMEI", "()Ljava/lang/String;");
}

std::string getPhoneMAC() {
    return call<Text>("getPhoneMAC", "()Ljava/lang/String;");
}

std::string getPhoneDeviceType() {
    return call<Text>("getPhoneDeviceType", "()Ljava/lang/String;");
}

std::string getAvatarFile(int uid) {
    // Callers have two cases to tell apart from a real path: "noFile" from Java and "" when the
    // call itself failed.
    return call<Text>("getAvatarFile", "(I)Ljava/lang/String;", uid);
}

std::string geAvatarPath(int uid) {
    return call<Text>("geAvatarPath", "(I)Ljava/lang/String;", uid);
}

std::string geAvatarShortPath(int uid) {
    return call<Text>("geAvatarShortPath", "(I)Ljava/lang/String;", uid);
}

std::string getContentFromSDCard(const std::string& name) {
    // The counterpart of saveFileToSDCard: asking for Bytes turns each char back into one byte, so
    // 233 returns as 0xE9. The signature still says String, since just the conversion differs.
    return call<Bytes>("getContentFromSDCard", "(Ljava/lang/String;)Ljava/lang/String;", name)
        .bytes;
}

std::string getVerName() {
    return call<Text>("getVerName", "()Ljava/lang/String;");
}

std::string getAppInterMetaStr(const std::string& key) {
    // Takes the same kind of key as getAppInterMetaInt, but Java has a separate method for each
    // result type, so the name and the return part of the signature both differ.
    return call<Text>("getAppInterMetaStr", "(Ljava/lang/String;)Ljava/lang/String;", key);
}
