/*
 * Turns the application state handed in as AiPageInput, together with the deployment hosts, into
 * the one address the AI window loads. choosePage reads the product number from the product code
 * and tests the fixed partner numbers first. Only a product outside those lists falls to the
 * profile's chat address, then its web address, then the bundled resource page. Partner addresses
 * are formatted as text as they stand, either signed with an MD5 of a key, the serial and the time
 * stamp, or carrying a query XORed with a key and Base64-encoded. The profile and resource forms
 * go through withQuery, which escapes each value, and englishFallback rewrites a failed address's
 * language value.
 */
#include "AiPageUrlBuilder.h"

#include "HRVLocalizedString.h"
#include "PZString.h"
#include "QXServiceEndpoints.h"
#include "TextNumber.h"
#include "desktop/TextDirectionPolicy.h"

#include <QCryptographicHash>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace {

constexpr char kSignedPageKey[] = "KDLEMRUTQPZXAVBNCHWGOSIFY";
constexpr char kSignedSnPageKey[] = "b81e4c07d39a52f6";
constexpr char kKey44[] = "Tq7Lp2Vz9Wk4Rb8N";
constexpr char kKey523[] = "Hx3Jd8Qm1Yc6Ue0G";
constexpr char kCustomerId523[] = "6630218479155020847";
constexpr char kDefaultGpts[] = "1,2,3,4,5,6,7,8";

// Lower-case hexadecimal of the MD5 digest, 32 characters. It serves both the partner signatures
// and the scrambled query's check value.
QString md5Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// The profile's address as given: its own "#" fragment and "%XX" escapes stay; only
// what no URL may hold (blanks, controls, non-ASCII) is escaped.
QString encodeBase(const QString &base)
{
    // Besides letters and digits, the URL delimiters and '%' pass through, so an address that
    // already holds escapes, a query or a fragment is not escaped a second time.
    static const QByteArray kept("!$&'()*+,;=:@/?#%[]-._~");
    QByteArray out;
    // Works on the UTF-8 bytes, so a non-ASCII character becomes one escape per byte: 'é' (C3 A9)
    // becomes %C3%A9.
    for (const char c : base.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        // Any other byte is written as '%' and two upper-case hex digits; rightJustified pads
        // one-digit values, so a tab (0x09) gives %09, not %9.
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || kept.contains(c))
            out += c;
        else
            out += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
    }
    return QString::fromLatin1(out);
}

// A value in a query: everything but the characters a query keeps as they are, and
// never "&", "=" or "#", which would end the value.
QString encodeValue(const QString &value)
{
    // The second argument lists what is kept besides the unreserved characters. '&', '=', '#' and
    // the blank are not in it and are always escaped: 'a b&c' becomes a%20b%26c.
    return QString::fromLatin1(QUrl::toPercentEncoding(value, "!$'()*+,;:@/?"));
}

// Every character but the unreserved ones escaped.
QString encodeStrictly(const QString &value)
{
    // With no exclusions, '+' also becomes %2B.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// base, then "?" (or "&" when the base already has a query), then the pairs with
// their values encoded.
QString withQuery(const QString &base, std::initializer_list<std::pair<const char *, QString>> pairs,
                  QString (*encode)(const QString &) = encodeValue)
{
    // The base goes through encodeBase, not the value encoder, so its own query and fragment keep
    // their meaning.
    QString url = encodeBase(base);
    QChar sep = url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    for (const auto &[key, value] : pairs) {
        // Keys are written as given; only the values pass through the chosen encoder.
        url += sep + QLatin1String(key) + QLatin1Char('=') + encode(value);
        sep = QLatin1Char('&');
    }
    return url;
}

bool isOneOf(qint64 code, std::initializer_list<qint64> codes)
{
    for (qint64 c : codes)
        if (c == code)
            return true;
    return false;
}

// Both products send the same plain fields. Product 523 adds the action 'register' and a fixed
// customer id, product 44 the action 'click', and each is scrambled with its own key. The key
// parameter is QX for 523 and AI for 44.
QString trackedHomePage(qint64 product, const AiPageInput &in, const AiPageHosts &hosts)
{
    const bool register523 = product == 523;
    const QString key = QLatin1String(register523 ? kKey523 : kKey44);
    // The fields go in unescaped, since only their scrambled form reaches the address.
    QString plain = QStringLiteral("channel_id=0l&device_id=%1&model=%2&pcid=%3&timestamp=%4&token=%5&action=")
                        .arg(in.sno, in.productCode, in.mac, in.timeStamp, hosts.trackingToken);
    plain +=
        register523 ? QStringLiteral("register&customerId=") + QLatin1String(kCustomerId523) : QStringLiteral("click");
    const aiweb::ScrambledQuery q = aiweb::scrambleQuery(plain, key);
    // data and cc follow a '#' route and are formatted in as text, with no further escaping.
    return QStringLiteral("%1/#/home?key=%2&data=%3&cc=%4")
        .arg(hosts.trackedHomePage, register523 ? QStringLiteral("QX") : QStringLiteral("AI"), q.data, q.cc);
}

// Four shapes, checked in order. The config form applies when isConfigAI is set. The app-key form
// applies when the profile's address names the second chat host. The simplified Chinese form uses
// the profile's own address. Otherwise the maker's fixed chat page is used with an English
// fallback language.
QString makerPage(const AiPageInput &in, const AiPageHosts &hosts)
{
    const QString language = aiweb::pageLanguageCode(in.uiLanguageCode);
    if (in.isConfigAI)
        return withQuery(in.chatGPTURL, {{"sno", in.sno},
                                         {"config", QStringLiteral("config") + in.productCode},
                                         {"language", language},
                                         {"fallbackLanguage", QStringLiteral("EN_US")},
                                         {"ua", QStringLiteral("IOS")}});
    // An empty GPT list from the service takes the default list.
    const QString gpts = in.serviceGPTS.isEmpty() ? QString::fromLatin1(kDefaultGpts) : in.serviceGPTS;
    // QString::contains with an empty needle is true for every address, so an empty secondChatHost
    // is ruled out first.
    if (!hosts.secondChatHost.isEmpty() && in.chatGPTURL.contains(hosts.secondChatHost))
        return withQuery(in.chatGPTURL,
                         {{"appkey", in.appKey}, {"ts", in.timeStamp}, {"sno", in.sno}, {"token", in.chipToken}});
    if (language == QLatin1String("ZH_CN"))
        return withQuery(in.chatGPTURL, {{"language", language},
                                         {"xfText", QStringLiteral("由讯飞星火认知大模型技术支持")},
                                         {"sno", in.sno},
                                         {"config", QStringLiteral("config_Zandor")},
                                         {"gpts", gpts},
                                         {"ua", QStringLiteral("IOS")}});
    // Only this shape ignores the profile's chat address and uses hosts.makerChatPage instead.
    return withQuery(hosts.makerChatPage, {{"language", language},
                                           {"fallbackLanguage", QStringLiteral("EN_US")},
                                           {"xfText", QStringLiteral("Powered by ChatGPT ")},
                                           {"sno", in.sno},
                                           {"config", QStringLiteral("config_Zandor")},
                                           {"gpts", gpts},
                                           {"ua", QStringLiteral("IOS")}});
}

// The resource page's address. Every character but the unreserved ones is escaped:
// the page reads its query as a form would, where a "+" left as it is reads as a blank.
QString resourcePage(const AiResourceTexts &texts)
{
    return withQuery(QLatin1String(aiweb::kResourcePage),
                     {{"lang", texts.languageTag},
                      {"dir", texts.rightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr")},
                      {"title", texts.title},
                      {"note", texts.note}},
                     encodeStrictly);
}

} // namespace

// The tag and the direction are both derived from the one folder read, so the two always agree.
AiResourceTexts AiResourceTexts::current()
{
    AiResourceTexts texts;
    texts.languageTag = HRVLocalizedString::folderInUse();
    texts.rightToLeft = TextDirectionPolicy::directionOfFolder(texts.languageTag) == Qt::RightToLeft;
    texts.title = hrvAppLocalizedString(QStringLiteral("AI助手"));
    texts.note = hrvAppLocalizedString(QStringLiteral("连接鼠标后，AI助手会在这里打开"));
    return texts;
}

AiPageHosts AiPageHosts::configured()
{
    // The partners' hosts and the tracking token are fixed for a release; the maker's
    // chat page follows the service configuration like every other maker host.
    AiPageHosts h;
    h.signedKeyPage = QStringLiteral("https://aimouse.idall-partner.com");
    h.timePage = QStringLiteral("https://ai.writer-partner.com");
    h.trackedHomePage = QStringLiteral("https://aiwork.home-partner.com");
    h.workspacePage = QStringLiteral("https://space.workspace-partner.com");
    h.signedSnPage = QStringLiteral("https://aimouse.sn-partner.com");
    h.makerChatPage = qxServiceBase(QXService::AiWeb);
    h.secondChatHost = QStringLiteral("spark.quorvex.com");
    h.trackingToken =
        QStringLiteral("eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9."
                       "eyJpc3MiOiJxdW9ydmV4LWNvbXBhbmlvbiIsImF1ZCI6ImFpLXBhcnRuZXIiLCJzdWIiOiJhaW1vdXNlIn0."
                       "c2lnbmF0dXJlLXBsYWNlaG9sZGVyLWZvci10aGUtcGFydG5lcg");
    return h;
}

// An empty resource text still opens the bundled page. Any other text is parsed in tolerant mode,
// which accepts common mistakes such as unescaped characters.
QUrl AiPage::url() const
{
    if (kind == Kind::Resource && text.isEmpty())
        return QUrl(QString::fromLatin1(aiweb::kResourcePage));
    return QUrl(text, QUrl::TolerantMode);
}

namespace aiweb {

qint64 productNumber(const QString &productCode)
{
    return qx::leadingInteger(productCode);
}

QString pageLanguageCode(const QString &uiLanguageCode)
{
    return uiLanguageCode.isEmpty() ? QStringLiteral("EN_US") : uiLanguageCode;
}

ScrambledQuery scrambleQuery(const QString &plain, const QString &key)
{
    // Unit i is XORed with key unit i % key.size(), the key repeating over the text, so the key
    // must not be empty.
    QString mixed(plain.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < plain.size(); ++i)
        mixed[i] = QChar(char16_t(plain.at(i).unicode() ^ key.at(i % key.size()).unicode()));
    // QByteArray keeps the NUL units an XOR of equal letters gives.
    ScrambledQuery q;
    // toUtf8 turns each XORed unit into one to three bytes, so the Base64 is taken over the UTF-8
    // form, not over the raw UTF-16.
    q.data = QString::fromLatin1(mixed.toUtf8().toBase64());
    // cc is taken over the Base64 text followed by the key, not over the plain text.
    q.cc = md5Hex((q.data + key).toUtf8());
    return q;
}

AiPage choosePage(const AiPageInput &in, const AiPageHosts &hosts)
{
    // Product numbers are tested before any profile address. A listed partner product opens its
    // partner page even when the profile names a chat or web address.
    const qint64 product = productNumber(in.productCode);
    AiPage page;
    // Partner unless a later branch sets another kind.
    page.kind = AiPage::Kind::Partner;
    if (product == 216) {
        // The signature is the MD5 of key, serial and time stamp joined in that order, and the
        // same time stamp goes into the address beside it.
        const QString sign = md5Hex((QLatin1String(kSignedPageKey) + in.sno + in.timeStamp).toUtf8());
        page.text = QStringLiteral("%1/web/#/?mouseDeviceId=%2&sign=%3&time=%4")
                        .arg(hosts.signedKeyPage, in.sno, sign, in.timeStamp);
    } else if (isOneOf(product, {229, 217, 166})) {
        page.text = QStringLiteral("%1/?time=%2").arg(hosts.timePage, in.timeStamp);
    } else if (isOneOf(product, {44, 523})) {
        page.text = trackedHomePage(product, in, hosts);
    } else if (product == 266) {
        page.text = QStringLiteral("%1/workspace?sno=%2&time=%3").arg(hosts.workspacePage, in.sno, in.timeStamp);
    } else if (isOneOf(product, {209, 285})) {
        const QString sign = md5Hex((QLatin1String(kSignedSnPageKey) + in.sno + in.timeStamp).toUtf8());
        page.text =
            QStringLiteral("%1/web/#/?sn=%2&sign=%3&timestamp=%4").arg(hosts.signedSnPage, in.sno, sign, in.timeStamp);
    } else if (!in.chatGPTURL.isEmpty()) {
        // When a profile has both a chat address and a web address, the chat address wins.
        page.kind = AiPage::Kind::Maker;
        page.text = makerPage(in, hosts);
    } else if (!in.webURL.isEmpty()) {
        page.kind = AiPage::Kind::ProfileWebPage;
        // The web address form always carries the product code and an English fallback language.
        page.text = withQuery(in.webURL, {{"sno", in.sno},
                                          {"config", QStringLiteral("config_Zandor_WebUrl")},
                                          {"productCode", in.productCode},
                                          {"language", pageLanguageCode(in.uiLanguageCode)},
                                          {"fallbackLanguage", QStringLiteral("EN_US")}});
    } else {
        // With neither address, the bundled page reads its language, direction and texts from the
        // query that resourcePage builds.
        page.kind = AiPage::Kind::Resource;
        page.text = resourcePage(in.resource);
    }
    return page;
}

QString englishFallback(const QString &uiLanguageCode, const QString &failedUrl)
{
    // No reload is offered for an empty, English or simplified Chinese interface language.
    if (uiLanguageCode.isEmpty() || uiLanguageCode == QLatin1String("EN_US")
        || uiLanguageCode == QLatin1String("ZH_CN"))
        return {};
    // Only the text 'language=<code>' is matched, and replace changes every occurrence. For
    // example, code DE_DE in '...&language=DE_DE&fallbackLanguage=EN_US' gives
    // '...&language=EN_US&fallbackLanguage=EN_US'.
    const QString marker = QStringLiteral("language=") + uiLanguageCode;
    if (failedUrl.isEmpty() || !failedUrl.contains(marker))
        return {};
    QString url = failedUrl;
    url.replace(marker, QStringLiteral("language=EN_US"));
    return url;
}

} // namespace aiweb
