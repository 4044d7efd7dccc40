/*
 * Copies a fixed table of phrases, in the order written, into the list that callers share. Nothing
 * here folds letter case, so each spelling to be matched needs its own entry.
 */
#include "utils/BannedWords.h"

namespace {

// Phrases before the words they contain (see the header).
const char* const kWords[] = {
    // Abuse.
    "操你妈",
    "操你娘",
    "操你",
    "草你妈",
    "草泥马",
    "日你妈",
    "日你",
    "干你娘",
    "他妈的",
    "你妈的",
    "妈的",
    "妈逼",
    "傻逼",
    "煞笔",
    "傻B",
    "狗日的",
    "王八蛋",
    "混蛋",
    "贱人",
    "贱货",
    "婊子",
    "杂种",
    "畜生",
    "去死吧",
    "滚蛋",
    "脑残",
    "白痴",
    "废物",
    "fuck you",
    "Fuck you",
    "FUCK YOU",
    "fuck",
    "Fuck",
    "FUCK",
    "shit",
    "Shit",
    "SHIT",
    "bitch",
    "Bitch",
    "BITCH",
    "cnm",
    "CNM",
    "nmsl",
    "NMSL",
    // Sex.
    "一夜情",
    "做爱",
    "性交",
    "强奸",
    "色情",
    "黄色网站",
    "裸聊",
    "援交",
    "嫖娼",
    "卖淫",
    "小姐服务",
    "约炮",
    // Drugs.
    "毒品",
    "冰毒",
    "海洛因",
    "摇头丸",
    "大麻",
    "吸毒",
    // Trading outside the game and cheating.
    "代充值",
    "代充",
    "低价出售金币",
    "出售金币",
    "收购金币",
    "回收金币",
    "刷金币",
    "刷钻石",
    "金币换钱",
    "兑换现金",
    "提现",
    "套现",
    "外挂",
    "私服",
    "卖号",
    "代练",
    "加微信",
    "加我微信",
    "加QQ",
    "加qq",
    "官方客服",
    "客服电话",
    "六合彩",
    "赌博网站",
    // Politics and cults.
    "法轮大法",
    "法轮功",
    "法轮",
    "台独",
    "藏独",
    "疆独",
    "邪教",
};

std::vector<std::string> build() {
    std::vector<std::string> words;
    // Keeps 代充值 ahead of 代充: the other way round, the shorter phrase would be masked first and 值
    // would stay visible.
    for (const char* word : kWords) {
        // An empty word would match at every position of a text.
        if (word && *word) {
            words.emplace_back(word);
        }
    }
    return words;
}

}  // namespace

const std::vector<std::string>& BannedWords::words() {
    // Initialization of a local static runs once even when threads race, and the returned
    // reference stays good between calls.
    static const std::vector<std::string> list = build();
    return list;
}
