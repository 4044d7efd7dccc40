package com.vekt.jni;

import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.Reader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.List;
import java.util.Properties;

/**
 * The desktop stand-in for the app's Java part: every static method that the
 * game calls through JNI, with the phone's names and signatures, doing the
 * desktop thing.
 *
 * <ul>
 *   <li>Toasts, dialogs, payment and exit are printed to standard output.
 *   <li>SD-card files and avatars live under the writable folder (the system
 *       property "cardhall.writable", set by the program that starts the VM).
 *   <li>Device data and meta-data come from device.properties: the copy in the
 *       writable folder when there is one, else the defaults in this jar. It is
 *       read at every call, so a change shows at once.
 *   <li>Every call is recorded (method name and arguments as text) so that
 *       tests can read what arrived.
 * </ul>
 *
 * The SD-card methods carry bytes, not text: each char of the content is one
 * byte 0..255 (ISO-8859-1), so a file is written and read back byte for byte.
 */
public final class MiscHelper {
    private static final String WRITABLE_PROPERTY = "cardhall.writable";
    private static final String AVATAR_PICK_PROPERTY = "cardhall.avatarPick";
    private static final String TEST_PAY_PROPERTY = "cardhall.testPay";
    private static final int TEST_PAY_TIMEOUT_MS = 5000;
    private static final String DEVICE_FILE = "device.properties";
    private static final String NO_FILE = "noFile";

    private static final List<String[]> calls = new ArrayList<>();

    private MiscHelper() {}

    // ------------------------------------------------------------ natives

    public static native void nativeSetWifi(int wifi);

    public static native void nativeSetSignal(int signal);

    public static native void nativeSetBattery(int battery);

    public static native void nativeSetTime(int hour, int minute);

    public static native void nativeSetAvatar(int result);

    public static native void nativeExitGame(int value);

    public static native void nativesetCZResult(int result);

    public static native void nativeResetLogin();

    // ------------------------------------------------------------ analytics

    public static void TCEvent(String event, String text) {
        record("TCEvent", event, text);
    }

    public static void GTPurchase(String item, int count, int price) {
        record("GTPurchase", item, count, price);
    }

    public static void GTGetReward(int amount, String reason) {
        record("GTGetReward", amount, reason);
    }

    public static void GTSetAccount(int uid, String nickname, int level, int sex) {
        record("GTSetAccount", uid, nickname, level, sex);
    }

    public static void GTChargeSuccess() {
        record("GTChargeSuccess");
    }

    public static void GTChargeRequest(String product, int price, int uid) {
        record("GTChargeRequest", product, price, uid);
    }

    public static void logError(String text) {
        record("logError", text);
        print("error: " + text);
    }

    // ------------------------------------------------------------ accounts and updates

    public static void QuilbaUserCenter() {
        record("QuilbaUserCenter");
    }

    public static void checkUpdate(String text) {
        record("checkUpdate", text);
    }

    public static void showInstall() {
        record("showInstall");
        print("no update to install on the desktop");
    }

    public static int checkInstall() {
        record("checkInstall");
        return deviceInt("checkInstall");
    }

    public static void callbackSwitchAccount() {
        record("callbackSwitchAccount");
    }

    public static void callbackRegisterSuccess(int uid) {
        record("callbackRegisterSuccess", uid);
    }

    public static void callbackLoginSuccess(int uid) {
        record("callbackLoginSuccess", uid);
    }

    // ------------------------------------------------------------ web, messages, payment

    public static void showWebViewWindow(String url) {
        record("showWebViewWindow", url);
        print("web view: " + url);
    }

    public static void openURL(String url) {
        record("openURL", url);
        print("open: " + url);
    }

    public static void sendSMS(String number, String text) {
        record("sendSMS", number, text);
        print("SMS to " + number);
    }

    public static void requestPay(String callback, float price, String title, String product,
            int uid, String channel, int payPoint, int paySource, int payMode) {
        record("requestPay", callback, price, title, product, uid, channel, payPoint, paySource,
                payMode);
        print("pay request: " + title + ", " + price + ", point " + payPoint + ", source "
                + paySource + ", mode " + payMode);
        if ("1".equals(System.getProperty(TEST_PAY_PROPERTY, ""))) {
            completeTestPayment(callback, uid, price);
        }
    }

    // With the test payment on, the payment succeeds at once: the server is
    // told by requesting its callback URL, as the pay platform would, with the
    // payer and the amount paid. It runs on its own thread, never the game's.
    private static void completeTestPayment(String callback, int uid, float price) {
        final String url = callback + "&uid=" + uid + "&price=" + price;
        Thread thread = new Thread(() -> {
            int status = -1;
            try {
                java.net.HttpURLConnection connection =
                        (java.net.HttpURLConnection) new java.net.URL(url).openConnection();
                connection.setConnectTimeout(TEST_PAY_TIMEOUT_MS);
                connection.setReadTimeout(TEST_PAY_TIMEOUT_MS);
                status = connection.getResponseCode();
                connection.disconnect();
            } catch (IOException | RuntimeException e) {
                print("test payment failed: " + e.getMessage());
            }
            record("testPayment", status);
            print("test payment answered " + status);
        }, "test-payment");
        thread.setDaemon(true);
        thread.start();
    }

    public static void shareToWX(String text, int scene, String title, String url) {
        record("shareToWX", text, scene, title, url);
        print("share: " + title);
    }

    // ------------------------------------------------------------ toasts and dialogs

    public static void showToast(String text, int flag) {
        record("showToast", text, flag);
        print("toast (" + flag + "): " + text);
    }

    public static void alertDialog(String text, int kind) {
        record("alertDialog", text, kind);
        print("dialog (" + kind + "): " + text);
    }

    public static int hideBouy() {
        record("hideBouy");
        return deviceInt("hideBouy");
    }

    public static int showBouy() {
        record("showBouy");
        return deviceInt("showBouy");
    }

    /** There is no picture picker on the desktop: the picker closes at once without a picture. */
    /**
     * The picker: the picture named by the system property "cardhall.avatarPick"
     * is the one chosen. It becomes the user's avatar file to upload (at
     * geAvatarPath) and his local avatar (where getAvatarFile finds it), and 2
     * is reported. Without the property, or when the picture cannot be copied,
     * the picker counts as cancelled: 1.
     */
    public static void showAvatarDialog(int uid) {
        record("showAvatarDialog", uid);
        int result = 1;
        String picked = System.getProperty(AVATAR_PICK_PROPERTY, "");
        if (picked.isEmpty()) {
            print("no avatar picker on the desktop");
        } else {
            Path folder = avatarFolder();
            try {
                Files.createDirectories(folder);
                Path source = Paths.get(picked);
                Files.copy(source, folder.resolve(uid + ".png"), StandardCopyOption.REPLACE_EXISTING);
                Files.copy(source, folder.resolve(uid + ".bin"), StandardCopyOption.REPLACE_EXISTING);
                result = 2;
            } catch (IOException | RuntimeException e) {
                print("cannot take the picked picture " + picked + ": " + e.getMessage());
            }
        }
        try {
            nativeSetAvatar(result);
        } catch (UnsatisfiedLinkError e) {
            print("avatar result not delivered: " + e.getMessage());
        }
    }

    // ------------------------------------------------------------ device

    public static int getPhoneSpType() {
        record("getPhoneSpType");
        return deviceInt("getPhoneSpType");
    }

    public static int isWiFiActive() {
        record("isWiFiActive");
        return deviceInt("isWiFiActive");
    }

    public static int isIMEOpen() {
        record("isIMEOpen");
        return deviceInt("isIMEOpen");
    }

    public static int getChannelId() {
        record("getChannelId");
        return deviceInt("getChannelId");
    }

    public static int getVerCode() {
        record("getVerCode");
        return deviceInt("getVerCode");
    }

    public static String getVerName() {
        record("getVerName");
        return deviceText("getVerName");
    }

    public static void checkNetWork() {
        record("checkNetWork");
        print("check the network settings");
    }

    public static int getAppInterMetaInt(String key) {
        record("getAppInterMetaInt", key);
        return deviceInt("meta." + key);
    }

    public static String getAppInterMetaStr(String key) {
        record("getAppInterMetaStr", key);
        return deviceText("meta." + key);
    }

    public static String sdkDoSomething(String text) {
        record("sdkDoSomething", text);
        return deviceText("sdkDoSomething");
    }

    public static String getTokenSecret() {
        record("getTokenSecret");
        return deviceText("getTokenSecret");
    }

    public static String getQuilbaToken() {
        record("getQuilbaToken");
        return deviceText("getQuilbaToken");
    }

    public static String getQuilbaUid() {
        record("getQuilbaUid");
        return deviceText("getQuilbaUid");
    }

    public static String getQuilbaUname() {
        record("getQuilbaUname");
        return deviceText("getQuilbaUname");
    }

    public static String getMMChannel() {
        record("getMMChannel");
        return deviceText("getMMChannel");
    }

    public static String getPhoneOSVersion() {
        record("getPhoneOSVersion");
        return deviceText("getPhoneOSVersion");
    }

    public static String getPhoneIMSI() {
        record("getPhoneIMSI");
        return deviceText("getPhoneIMSI");
    }

    public static String getPhoneIMEI() {
        record("getPhoneIMEI");
        return deviceText("getPhoneIMEI");
    }

    public static String getPhoneMAC() {
        record("getPhoneMAC");
        return deviceText("getPhoneMAC");
    }

    public static String getPhoneDeviceType() {
        record("getPhoneDeviceType");
        return deviceText("getPhoneDeviceType");
    }

    public static void showMemory() {
        record("showMemory");
        Runtime runtime = Runtime.getRuntime();
        print("memory: " + (runtime.totalMemory() - runtime.freeMemory()) / 1024 + " KiB used of "
                + runtime.maxMemory() / 1024 + " KiB");
    }

    public static void gc() {
        record("gc");
        System.gc();
    }

    public static void setVibrate() {
        record("setVibrate");
        print("vibrate");
    }

    /** Asks the desktop program to end: it ends the game's loop on its next frame. */
    public static void toExitGame() {
        record("toExitGame");
        print("exit requested");
        try {
            nativeExitGame(1);
        } catch (UnsatisfiedLinkError e) {
            print("exit not delivered: " + e.getMessage());
        }
    }

    // ------------------------------------------------------------ avatars

    /** The downloaded avatar of a user (saved with ".bin" for ".png"), or "noFile". */
    public static String getAvatarFile(int uid) {
        record("getAvatarFile", uid);
        Path file = avatarFolder().resolve(uid + ".bin");
        return Files.isRegularFile(file) ? file.toString() : NO_FILE;
    }

    /** Where the avatar of a user is to be stored; the folder exists. */
    public static String geAvatarPath(int uid) {
        record("geAvatarPath", uid);
        Path folder = avatarFolder();
        try {
            Files.createDirectories(folder);
        } catch (IOException e) {
            print("cannot create " + folder + ": " + e.getMessage());
        }
        return folder.resolve(uid + ".png").toString();
    }

    /** The avatar's path on the picture host. */
    public static String geAvatarShortPath(int uid) {
        record("geAvatarShortPath", uid);
        return "avatar/" + uid + ".png";
    }

    // ------------------------------------------------------------ SD card

    public static void saveFileToSDCard(String name, String content) {
        record("saveFileToSDCard", name, content);
        Path file = sdCardFolder().resolve(name);
        try {
            Files.createDirectories(file.getParent());
            Files.write(file, content.getBytes(StandardCharsets.ISO_8859_1));
        } catch (IOException e) {
            print("cannot write " + file + ": " + e.getMessage());
        }
    }

    /** The file's bytes, one char each; "" when there is no such file. */
    public static String getContentFromSDCard(String name) {
        record("getContentFromSDCard", name);
        Path file = sdCardFolder().resolve(name);
        if (!Files.isRegularFile(file)) {
            return "";
        }
        try {
            return new String(Files.readAllBytes(file), StandardCharsets.ISO_8859_1);
        } catch (IOException e) {
            print("cannot read " + file + ": " + e.getMessage());
            return "";
        }
    }

    // ------------------------------------------------------------ what tests read

    public static int recordedCallCount() {
        synchronized (calls) {
            return calls.size();
        }
    }

    /** Call number `index`: the method name, then each argument as text. */
    public static String[] recordedCall(int index) {
        synchronized (calls) {
            return calls.get(index).clone();
        }
    }

    public static void clearRecordedCalls() {
        synchronized (calls) {
            calls.clear();
        }
    }

    /**
     * Calls one of the natives on a new Java thread, as the phone's Java part
     * does, and waits for that thread (at most five seconds). Returns "" when
     * the native ran, else what went wrong.
     */
    public static String fireNative(String name, int first, int second) {
        final String[] failure = {""};
        Thread thread = new Thread(() -> {
            try {
                switch (name) {
                    case "nativeSetWifi": nativeSetWifi(first); break;
                    case "nativeSetSignal": nativeSetSignal(first); break;
                    case "nativeSetBattery": nativeSetBattery(first); break;
                    case "nativeSetTime": nativeSetTime(first, second); break;
                    case "nativeSetAvatar": nativeSetAvatar(first); break;
                    case "nativeExitGame": nativeExitGame(first); break;
                    case "nativesetCZResult": nativesetCZResult(first); break;
                    case "nativeResetLogin": nativeResetLogin(); break;
                    default: failure[0] = "no native " + name; break;
                }
            } catch (Throwable e) {
                failure[0] = e.toString();
            }
        }, "MiscHelper-" + name);
        thread.start();
        try {
            thread.join(5000);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return "interrupted";
        }
        if (thread.isAlive()) {
            return name + " did not return";
        }
        return failure[0];
    }

    // ------------------------------------------------------------ helpers

    private static void record(String method, Object... args) {
        String[] call = new String[args.length + 1];
        call[0] = method;
        for (int i = 0; i < args.length; ++i) {
            call[i + 1] = String.valueOf(args[i]);
        }
        synchronized (calls) {
            calls.add(call);
        }
    }

    private static void print(String line) {
        System.out.println("MiscHelper: " + line);
        System.out.flush();
    }

    private static Path writableFolder() {
        return Paths.get(System.getProperty(WRITABLE_PROPERTY, "."));
    }

    private static Path sdCardFolder() {
        return writableFolder().resolve("sdcard");
    }

    private static Path avatarFolder() {
        return writableFolder().resolve("avatar");
    }

    private static Properties device() {
        Properties properties = new Properties();
        try (InputStream defaults = MiscHelper.class.getResourceAsStream(DEVICE_FILE)) {
            if (defaults != null) {
                properties.load(new InputStreamReader(defaults, StandardCharsets.UTF_8));
            }
        } catch (IOException e) {
            print("cannot read the default " + DEVICE_FILE + ": " + e.getMessage());
        }
        Path local = writableFolder().resolve(DEVICE_FILE);
        if (Files.isRegularFile(local)) {
            try (Reader reader = Files.newBufferedReader(local, StandardCharsets.UTF_8)) {
                properties.load(reader);
            } catch (IOException e) {
                print("cannot read " + local + ": " + e.getMessage());
            }
        }
        return properties;
    }

    private static String deviceText(String key) {
        return device().getProperty(key, "");
    }

    private static int deviceInt(String key) {
        try {
            return Integer.parseInt(device().getProperty(key, "0").trim());
        } catch (NumberFormatException e) {
            return 0;
        }
    }
}
