// The AI page's addresses, the scripts handed to it and the messages it posts back.
#include "HRVLocalizedString.h"
#include "QXLanguageManager.h"
#include "ScopedUserInfoData.h"
#include "aiweb/AiMessageHandler.h"
#include "aiweb/AiPageUrlBuilder.h"
#include "aiweb/AiScriptBuilder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace aiweb;

namespace {

// Gives each partner page its own host, p1 to p5, so each expected address below shows by its host
// which page a product chose.
AiPageHosts testHosts()
{
    AiPageHosts h;
    h.signedKeyPage = "https://p1.example";
    h.timePage = "https://p2.example";
    h.trackedHomePage = "https://p3.example";
    h.workspacePage = "https://p4.example";
    h.signedSnPage = "https://p5.example";
    // The tests below expect this chat page for FR_FR and for an empty language, while ZH_CN keeps
    // the profile's chatGPTURL.
    h.makerChatPage = "http://chat.example.com/page";
    // An address on this host takes the second service's query: config and language when
    // isConfigAI is set, otherwise appkey, ts, sno and token.
    h.secondChatHost = "spark.example.net";
    h.trackingToken = "TEST.JWT.TOKEN";
    return h;
}

// Fills every field a page address can use. The time stamp 1700000000 and the serial SN20240001
// reappear verbatim in the expected addresses, and the language defaults to FR_FR.
AiPageInput input(const QString &product, const QString &language = "FR_FR")
{
    AiPageInput in;
    in.productCode = product;
    in.sno = "SN20240001";
    in.timeStamp = "1700000000";
    in.mac = "AA:BB:CC:DD:EE:FF";
    in.uiLanguageCode = language;
    return in;
}

// Compares the address text as built, so escapes and their order are checked exactly rather than
// as a parsed QUrl.
QString page(const AiPageInput &in)
{
    return choosePage(in, testHosts()).text;
}

} // namespace

// Each row names a product code and the whole address expected. Products sharing a page (209 and
// 285, 166 and 217) must give identical text, and ' 216x', with a leading blank and a trailing
// letter, chooses as 216 does.
TEST(Ast3PageUrl, PartnerPagesAreSignedAndLoadedAsFormatted)
{
    const QString data44 =
        "NxlWIh5XOiVQM1YEPkRcKyIYVCkvWzJHahlZBGBWCH5kQBEhH1YzFgRjXxIiAVEqaTB2djJwbDl6bS9waCd9dBI3ETgZ"
        "XzMJTTYGRG9TD35kQQd8QAJmXE04AFE8X2wLByUZBidmeC52HC56dANbOj0eWXETXj8ZUg==";
    const QString data523 =
        "KxBSJApdPTJYPV4GOUNUIj4RUC87UTVQYhdRBmdRAHd4SRUnC1w0AQxsUQVzFVMuLEVyC156E1dyGllyEV91AnI+dW"
        "wQUTwIQi0CWyVYAXB4SAN6VAhhXRctDF0wCw0TDStnZC5vBUNlFihzG0NRJDwRXCRZSjQKWCoXUydDUzI7DFwnAUoYCQxv"
        "VQVlVwF/fE8Ke1ENYV8BYVcB";
    const struct {
        QString product, url;
    } rows[] = {
        {"216",
         "https://p1.example/web/#/?mouseDeviceId=SN20240001&sign=07a75b26089b6742f9e8e2736f4d6d63&time=1700000000"},
        {" 216x",
         "https://p1.example/web/#/?mouseDeviceId=SN20240001&sign=07a75b26089b6742f9e8e2736f4d6d63&time=1700000000"},
        {"209", "https://p5.example/web/#/?sn=SN20240001&sign=19a55a5c54af21d7180dead1f0799c9e&timestamp=1700000000"},
        {"285", "https://p5.example/web/#/?sn=SN20240001&sign=19a55a5c54af21d7180dead1f0799c9e&timestamp=1700000000"},
        {"166", "https://p2.example/?time=1700000000"},
        {"217", "https://p2.example/?time=1700000000"},
        {"266", "https://p4.example/workspace?sno=SN20240001&time=1700000000"},
        {"44", "https://p3.example/#/home?key=AI&data=" + data44 + "&cc=317844a30cc7fc7151de04a0fdba486b"},
        {"523", "https://p3.example/#/home?key=QX&data=" + data523 + "&cc=2ba029a45f21f0ba15ad8ebc2f6b2343"},
    };
    for (const auto &r : rows) {
        const AiPage p = choosePage(input(r.product), testHosts());
        EXPECT_EQ(p.kind, AiPage::Kind::Partner) << r.product.toStdString();
        EXPECT_EQ(p.text, r.url) << r.product.toStdString();
    }
    // The Base64 data keeps "+/=" inside the fragment.
    EXPECT_TRUE(choosePage(input("44"), testHosts()).url().toString().contains(data44));
}

TEST(Ast3PageUrl, ScrambleKeepsNulUnitsAndWrapsTheKey)
{
    // Scrambling 'Tq' under a key that begins 'Tq' gives two NUL bytes, 'AAA=' in Base64; the
    // bytes are kept rather than cut off as the end of a string.
    EXPECT_EQ(scrambleQuery("Tq", "Tq7Lp2Vz9Wk4Rb8N").data, "AAA=");
    EXPECT_EQ(scrambleQuery("Tq", "Tq7Lp2Vz9Wk4Rb8N").cc, "f621e2a59a28a6655031595825ef5a98");
    EXPECT_EQ(scrambleQuery("abc", "Tq7Lp2Vz9Wk4Rb8N").data, "NRNU");
    EXPECT_EQ(scrambleQuery("abc", "Hx3Jd8Qm1Yc6Ue0G").cc, "b1069014bbd618f3cb5e34b7cd4aa4e0");
    // Seventeen units against a sixteen-unit key: the last unit meets the key's first character
    // again, so both ends give 0x15, which is 'A' (0x41) exclusive-or 'T' (0x54).
    const QByteArray bytes =
        QByteArray::fromBase64(scrambleQuery(QString(17, 'A'), "Tq7Lp2Vz9Wk4Rb8N").data.toLatin1());
    ASSERT_EQ(bytes.size(), 17);
    EXPECT_EQ(bytes.front(), 0x15);
    EXPECT_EQ(bytes.back(), 0x15);
}

TEST(Ast3PageUrl, MakersPageByLanguageConfigAndSecondService)
{
    // A ZH_CN interface keeps the profile's chat address and adds no fallbackLanguage; the xfText
    // value is compared in its escaped form.
    AiPageInput zh = input("100", "ZH_CN");
    zh.chatGPTURL = "https://ai.example.com/chat";
    EXPECT_EQ(page(zh),
              "https://ai.example.com/chat?language=ZH_CN&xfText=%E7%94%B1%E8%AE%AF%E9%A3%9E%E6%98%9F%E7%81%AB%E8%"
              "AE%A4%E7%9F%A5%E5%A4%A7%E6%A8%A1%E5%9E%8B%E6%8A%80%E6%9C%AF%E6%94%AF%E6%8C%81&sno=SN20240001&"
              "config=config_Zandor&gpts=1,2,3,4,5,6,7,8&ua=IOS");
    // Only the language changes, yet the address moves to makerChatPage and gains
    // fallbackLanguage=EN_US and another xfText.
    AiPageInput fr = zh;
    fr.uiLanguageCode = "FR_FR";
    EXPECT_EQ(page(fr),
              "http://chat.example.com/page?language=FR_FR&fallbackLanguage=EN_US&xfText=Powered%20by%20ChatGPT%"
              "20&sno=SN20240001&config=config_Zandor&gpts=1,2,3,4,5,6,7,8&ua=IOS");
    AiPageInput none = fr;
    none.uiLanguageCode = "";
    // An empty interface language is sent as EN_US.
    EXPECT_TRUE(page(none).contains("language=EN_US&fallbackLanguage=EN_US"));

    // On the second service's host, isConfigAI set puts the product number in config (config100)
    // instead of config_Zandor.
    AiPageInput config = input("100", "JA_JP");
    config.isConfigAI = true;
    config.chatGPTURL = "https://spark.example.net/chat";
    EXPECT_EQ(
        page(config),
        "https://spark.example.net/chat?sno=SN20240001&config=config100&language=JA_JP&fallbackLanguage=EN_US&ua=IOS");
    // Once it is cleared, the query becomes appkey, ts from the time stamp, sno and token, with no
    // language.
    config.isConfigAI = false;
    config.appKey = "AK1";
    config.chipToken = "TK1";
    EXPECT_EQ(page(config), "https://spark.example.net/chat?appkey=AK1&ts=1700000000&sno=SN20240001&token=TK1");

    // With only webURL set, the kind is ProfileWebPage and the product code and language are
    // appended.
    AiPageInput web = input("100");
    web.webURL = "https://w.example.com/p";
    EXPECT_EQ(choosePage(web, testHosts()).kind, AiPage::Kind::ProfileWebPage);
    EXPECT_EQ(page(web), "https://w.example.com/p?sno=SN20240001&config=config_Zandor_WebUrl&productCode=100&language="
                         "FR_FR&fallbackLanguage=EN_US");

    // With no chat or web address, the application's own qrc page is chosen; its query is checked
    // in the next test.
    const AiPage resource = choosePage(input("100"), testHosts());
    EXPECT_EQ(resource.kind, AiPage::Kind::Resource);
    EXPECT_EQ(resource.url().adjusted(QUrl::RemoveQuery), QUrl("qrc:/ai/chrome.html"));
}

namespace {
// A value of the address's query as the page reads it (URLSearchParams, a form's
// encoding: "+" is a blank, then the percent escapes); empty when it has none.
QString readByThePage(const QUrl &url, const QString &name)
{
    // The query is split while still fully encoded, so an escaped '&' inside a value, such as %26,
    // does not cut the pair.
    for (const QString &pair : url.query(QUrl::FullyEncoded).split(u'&', Qt::SkipEmptyParts)) {
        // '+' becomes a blank before the escapes are read, so '+' reads as a blank while '%2B'
        // stays a plus, as URLSearchParams reads them.
        const auto decoded = [](QString part) { return QUrl::fromPercentEncoding(part.replace(u'+', u' ').toUtf8()); };
        // Only the first '=' separates the name from the value; section(u'=', 1) keeps any later
        // '=' in the value, so 'a=b=c' gives 'b=c' for a.
        if (decoded(pair.section(u'=', 0, 0)) == name)
            return decoded(pair.section(u'=', 1));
    }
    return {};
}
} // namespace

// The application's own page reads, in its address, the interface language's title and
// note as its table holds them, its tag and its direction: in every language, and with
// the characters a form's encoding reads otherwise ("+", "&", "=", "%", "#").
TEST(LegibleAiPage, TheOwnPagesAddressCarriesTheInterfaceLanguagesTexts)
{
    ScopedUserInfoData state;
    const QString title = QStringLiteral("AI助手"), note = QStringLiteral("连接鼠标后，AI助手会在这里打开");
    // Sets the interface language, builds the resource page from the current texts and checks that
    // each of the four query values reads back exactly.
    const auto expectCarried = [&](quint64 language) {
        state.languages().setUiLanguageIndex(language);
        AiPageInput in = input("100");
        in.resource = AiResourceTexts::current();
        const QUrl url = choosePage(in, testHosts()).url();
        const QString folder = HRVLocalizedString::folderForIndex(language);
        EXPECT_EQ(url.adjusted(QUrl::RemoveQuery), QUrl("qrc:/ai/chrome.html"));
        const auto read = [&](const char *name) { return readByThePage(url, name).toStdString(); };
        EXPECT_EQ(read("lang"), folder.toStdString());
        // Only the 'ar' folder is expected right to left.
        EXPECT_EQ(read("dir"), folder == "ar" ? "rtl" : "ltr") << folder.toStdString();
        EXPECT_EQ(read("title"), HRVLocalizedString::localizedString(title, language).toStdString());
        EXPECT_EQ(read("note"), HRVLocalizedString::localizedString(note, language).toStdString());
    };
    // Runs over every interface language index the manager counts.
    for (quint64 language = 0; language < QXLanguageManager::kUiLanguageCount; ++language)
        expectCarried(language);

    QTemporaryDir tables;
    QFile de(tables.filePath("de.json"));
    ASSERT_TRUE(de.open(QIODevice::WriteOnly));
    // A table for one language whose texts hold each character that has a meaning in a form's
    // encoding.
    de.write(QJsonDocument(QJsonObject{{title, "KI + Assistent & Co = 100% #1"}, {note, "a+b=c&d"}}).toJson());
    de.close();
    HRVLocalizedString::setTableDirectory(tables.path());
    // Returns to the shipped tables when the test leaves, even after a failed assertion, so later
    // tests do not read this temporary table.
    const auto shippedTables = qScopeGuard([] { HRVLocalizedString::setTableDirectory({}); });
    // Index 7 reads de.json, as the next line confirms, so its title and note must come back
    // through the address unaltered.
    expectCarried(7);
    EXPECT_EQ(HRVLocalizedString::localizedString(title, 7), "KI + Assistent & Co = 100% #1");
}

// The profile's address is kept as given: its fragment, its escapes and its query.
TEST(Ast3PageUrl, ProfileAddressKeepsFragmentEscapesAndQuery)
{
    // Product '-5', an empty serial, and a chat address whose query sits inside the fragment.
    AiPageInput in = input("-5", "ZH_CN");
    in.sno = "";
    in.chatGPTURL = "https://ai.example.com/a%20b/#/chat?x=1";
    const QString url = page(in);
    EXPECT_TRUE(url.startsWith("https://ai.example.com/a%20b/#/chat?x=1&language=ZH_CN&")) << url.toStdString();
    // A single '?': the parameters continue the fragment's query after '&' rather than opening a
    // second query.
    EXPECT_EQ(url.count('?'), 1);
    // An empty serial is still sent, as 'sno=' with no value.
    EXPECT_TRUE(url.contains("&sno=&"));
    in.chatGPTURL = "";
    in.webURL = "https://w.example.com/p?lang=1";
    // A serial holding '&' and '=' is escaped as %26 and %3D so that it stays one value.
    in.sno = "a&b=c";
    EXPECT_EQ(page(in),
              "https://w.example.com/p?lang=1&sno=a%26b%3Dc&config=config_Zandor_WebUrl&productCode=-5&language="
              "ZH_CN&fallbackLanguage=EN_US");
    // A code with no digits reads as 0; a leading minus is kept.
    EXPECT_EQ(productNumber("abc"), 0);
    EXPECT_EQ(productNumber("-5"), -5);
}

// englishFallback gives the address with its language set to EN_US, or an empty text when there is
// nothing to reload.
TEST(Ast3PageUrl, EnglishFallbackOnlyForAnotherLanguageInTheAddress)
{
    const QString fr = "https://a.example/p?language=FR_FR&fallbackLanguage=EN_US&sno=1";
    EXPECT_EQ(englishFallback("FR_FR", fr), "https://a.example/p?language=EN_US&fallbackLanguage=EN_US&sno=1");
    // A language parameter at the end of the address is replaced as well; ZH_TW counts as another
    // language though ZH_CN does not.
    EXPECT_EQ(englishFallback("ZH_TW", "https://a.example/p?language=ZH_TW"), "https://a.example/p?language=EN_US");
    // EN_US, ZH_CN and an empty interface language get no fallback.
    for (const QString &ui : {QString("EN_US"), QString("ZH_CN"), QString()})
        EXPECT_TRUE(englishFallback(ui, fr).isEmpty()) << ui.toStdString();
    // An address without a language parameter, or no address at all, has no fallback.
    EXPECT_TRUE(englishFallback("FR_FR", "https://p2.example/?time=1").isEmpty());
    EXPECT_TRUE(englishFallback("FR_FR", "").isEmpty());
}

TEST(Ast3Script, SendScriptPerProduct)
{
    // Each row gives the product number and the exact script; product 0 gets the same call as 523.
    const struct {
        qint64 product;
        QString script;
    } rows[] = {
        {216, "idallSendMessage('KDLEMRUTQPZXAVBNCHWGOSIFY','hello',true)"},
        {44, "externalFunc('send','hello')"},
        {282, "externalFunc('send','hello')"},
        {285, "externalFunc('send','hello')"},
        {266, "aiMouseExternalFunc('send','hello')"},
        {523, "handlInputValue('hello',2)"},
        {0, "handlInputValue('hello',2)"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(sendScript(r.product, "hello", "SN20240001", "1700000000"), r.script) << r.product;

    // Product 217 sends the text together with a JSON object holding the serial, the time stamp
    // and a sign.
    const QString ms = sendScript(217, "hello", "SN20240001", "1700000000");
    ASSERT_TRUE(ms.startsWith("MESSAGE_SEND('hello',") && ms.endsWith(")"));
    // The prefix "MESSAGE_SEND('hello'," is 21 characters, so mid(21, size - 22) leaves the object
    // between it and the closing parenthesis.
    const QString json = ms.mid(21, ms.size() - 22);
    // The object is written compact, with no blanks.
    EXPECT_FALSE(json.contains(' '));
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    EXPECT_EQ(o.value("sn").toString(), "SN20240001");
    // The time stamp is a JSON number, not the string it was given.
    EXPECT_EQ(o.value("timestamp").toInteger(), 1700000000);
    EXPECT_EQ(o.value("sign").toString(), "6b50b9cc458009b3a9a254eaa3b682a8");
    // Past 2038 the time stamp is still the right number.
    EXPECT_EQ(
        QJsonDocument::fromJson(messageSendObject("s", "4102444800").toUtf8()).object().value("timestamp").toInteger(),
        4102444800LL);
}

TEST(Ast3Script, TextsAreEscapedAsStringLiterals)
{
    // The text goes in a single-quoted literal: the apostrophe, the newline and the backslash are
    // escaped, while double quotes stay as they are.
    EXPECT_EQ(sendScript(0, "it's \"ok\"\n\\x", "", ""), "handlInputValue('it\\'s \"ok\"\\n\\\\x',2)");
    // CR and control characters become escapes, and so do U+2028 and U+2029, which end a line in
    // older JavaScript; '</' becomes '<\/' so the text cannot close a script element.
    EXPECT_EQ(jsStringBody(QString("a\r\x01") + QChar(0x2028) + QChar(0x2029) + "</script>"),
              "a\\r\\u0001\\u2028\\u2029<\\/script>");
    EXPECT_EQ(helperInputScript("x'y", "t"), "handlHelperInput('x\\'y','t',2)");
    EXPECT_EQ(fontSizeScript(37), "fontSizeChange(37)");
    EXPECT_EQ(clearBoxScript(), "clearBox()");
    // The switch's on state is 2 and its off state is 1.
    EXPECT_EQ(switchScript(true), "switchChange(2)");
    EXPECT_EQ(switchScript(false), "switchChange(1)");
}

TEST(Ast3Message, OnlyKnownNamesAndShapesAct)
{
    using K = AiMessageAction::Kind;
    // Each row gives a handler name, a body, the action expected and its text. copyToClipboard
    // without a string text clears the clipboard. A body that is not a JSON object, an unknown
    // action, or a handler other than iOS does nothing.
    const struct {
        QString name, body;
        K kind;
        QString text;
    } rows[] = {
        {"iOS", R"({"action":"copyToClipboard","text":"x"})", K::CopyToClipboard, "x"},
        {"iOS", R"({"action":"copyToClipboard","text":""})", K::CopyToClipboard, ""},
        {"iOS", R"({"action":"copyToClipboard"})", K::ClearClipboard, ""},
        {"iOS", R"({"action":"copyToClipboard","text":5})", K::ClearClipboard, ""},
        {"iOS", R"({"action":"goBack"})", K::GoBack, ""},
        {"iOS", R"({"action":"checkMicrophonePermission"})", K::AnswerMicrophone, ""},
        {"iOS", R"("goBack")", K::None, ""},
        {"iOS", R"([{"action":"goBack"}])", K::None, ""},
        {"iOS", R"({"action":"zzz"})", K::None, ""},
        {"iOS", "{not json", K::None, ""},
        {"fileSelected", R"({"data":[1]})", K::None, ""},
        {"downloadFile", R"({"content":"file:///etc/passwd","name":"../x"})", K::None, ""},
        {"blobHandler", R"({"action":"goBack"})", K::None, ""},
    };
    for (const auto &r : rows) {
        const AiMessageAction a = handleAiMessage(r.name, r.body);
        EXPECT_EQ(a.kind, r.kind) << r.name.toStdString() << " " << r.body.toStdString();
        EXPECT_EQ(a.text, r.text);
        // Every log line names the handler, whatever the outcome.
        EXPECT_TRUE(a.logLine.contains(r.name)) << a.logLine.toStdString();
    }
    // A body longer than kMaxMessageBytes is dropped, and its log line stays under 200 characters
    // rather than quoting the body.
    const QString huge = R"({"action":"copyToClipboard","text":")" + QString(kMaxMessageBytes, 'a') + "\"}";
    EXPECT_EQ(handleAiMessage("iOS", huge).kind, K::None);
    EXPECT_LT(handleAiMessage("iOS", huge).logLine.size(), 200);
}
