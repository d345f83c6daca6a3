/*
 * Names, checks and words for the AI page's downloads and outside links. downloadFileName picks a
 * name with plainDownloadName, then swaps direction marks for "_" with withoutDirectionMarks.
 * ResolvedFolders resolves a set of folders once through resolved(), and isInsideAny resolves one
 * path the same way before comparing it against that set. progressTip and saveTip build tip texts,
 * and outsideLink sorts new-window requests, with isWebAddress as the gate for every address it
 * returns.
 */
#include "AiDownloadRules.h"

#include "QXDownloadNames.h"
#include "services/LanguageHooks.h"

#include <QDir>
#include <QFileInfo>

namespace aiweb {
namespace {

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The path with links resolved in the part of it that exists.
QString resolved(const QString &path)
{
    // Walks up from the path to its first existing ancestor, gathering the missing tail in `rest`.
    // It then canonicalizes that ancestor and puts the tail back. Example: "/h/link/new/a.txt",
    // where link points to "/data" and "new" does not exist, gives rest "new/a.txt", at "/h/link",
    // and the result "/data/new/a.txt".
    QString rest;
    QString at = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    while (!QFileInfo::exists(at)) {
        const QFileInfo info(at);
        // At the root the parent is the path itself, so this stops the walk.
        if (info.path() == at)
            break;
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + QLatin1Char('/') + rest;
        at = info.path();
    }
    const QString real = QFileInfo(at).canonicalFilePath();
    // canonicalFilePath is empty when nothing along the walk existed; the cleaned path is then
    // used unresolved.
    const QString base = real.isEmpty() ? at : real;
    return rest.isEmpty() ? base : QDir::cleanPath(base + QLatin1Char('/') + rest);
}

QString plainDownloadName(const QString &suggestedName, const QString &mimeType, const QUrl &url,
                          const QString &timeStamp)
{
    // "Unknown" counts as no name. A name that qxPlainFileName reduces to nothing falls through to
    // the type and address rules.
    if (!suggestedName.isEmpty() && suggestedName != QLatin1String("Unknown")) {
        if (const QString plain = qxPlainFileName(suggestedName); !plain.isEmpty())
            return plain;
    }
    static const std::pair<const char *, const char *> kByType[] = {
        {"application/vnd.ms-word", ".docx"},
        {"application/vnd.ms-excel", ".xlsx"},
        {"application/vnd.openxmlformats-officedocument.presentationml.presentation", ".pptx"},
        {"image/png", ".png"},
        {"attachment/file", ".xlsx"},
    };
    // Parameters and case are dropped, so "Image/PNG; q=1" matches "image/png" and gives the time
    // stamp plus ".png".
    const QString type = mimeType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    for (const auto &[t, suffix] : kByType)
        if (type == QLatin1String(t))
            return timeStamp + QLatin1String(suffix);
    // The path's last segment, without query or fragment.
    const QString fromUrl = qxSuggestedFileName({}, url);
    return fromUrl.isEmpty() ? QStringLiteral("download") : fromUrl;
}

// The marks that turn the text after them around: "\u202Egnp.exe" shows as "exe.png"
// in the save dialog and the file manager, where the user would take a program for a
// picture. Each becomes "_".
QString withoutDirectionMarks(QString name)
{
    // Every listed mark is a single UTF-16 unit, so checking unit by unit finds each one.
    for (QChar &c : name) {
        const char16_t u = c.unicode();
        if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F || u == 0x061C)
            c = QLatin1Char('_');
    }
    return name;
}

} // namespace

ResolvedFolders::ResolvedFolders(const QStringList &folders)
{
    for (const QString &folder : folders) {
        if (!folder.isEmpty())
            m_paths << resolved(folder);
    }
}

bool isInsideAny(const QString &path, const ResolvedFolders &folders)
{
    if (path.isEmpty())
        return false;
    const QString p = resolved(path);
    for (const QString &f : folders.paths()) {
        // The separator keeps sibling prefixes apart: "/u/data2" is not inside "/u/data", because
        // it does not start with "/u/data/". A folder that already ends in "/", such as the root,
        // is used as it is.
        if (p == f || p.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/')))
            return true;
    }
    return false;
}

QStringList runtimeEntries()
{
    // Falls back to the temporary folder when the variable is unset or does not name a folder.
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base = QDir::tempPath();
    QStringList out;
    const QDir dir(base);
    // System and Hidden widen the listing so that special files, dangling links and dot-named
    // entries also match the pattern.
    for (const QString &name : dir.entryList({QStringLiteral("quorvex-*")},
                                             QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        out << dir.filePath(name);
    return out;
}

bool isDownloadMimeType(const QString &mimeType)
{
    static const QStringList kTypes{
        QStringLiteral("application/vnd.ms-word"),
        QStringLiteral("application/vnd.ms-excel"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation"),
        QStringLiteral("application/octet-stream"),
        QStringLiteral("image/png"),
        QStringLiteral("text/markdown"),
        QStringLiteral("image/jpeg"),
        QStringLiteral("application/zip"),
        QStringLiteral("attachment/file"),
    };
    // Normalized as in plainDownloadName; any "application/vnd" type counts as well as the listed
    // ones.
    const QString type = mimeType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return kTypes.contains(type) || type.startsWith(QLatin1String("application/vnd"));
}

QString downloadFileName(const QString &suggestedName, const QString &mimeType, const QUrl &url,
                         const QString &timeStamp)
{
    return withoutDirectionMarks(plainDownloadName(suggestedName, mimeType, url, timeStamp));
}

std::optional<QString> progressTip(qint64 received, qint64 total)
{
    // An unknown or zero total gives no tip, which also avoids dividing by zero.
    if (total <= 0 || received < 0)
        return std::nullopt;
    // Example: 1 of 4 bytes gives 25.00, with two decimals.
    return localizedText(QStringLiteral("已下载%1%")).arg(double(received) * 100.0 / double(total), 0, 'f', 2);
}

std::pair<QString, QString> saveTip(const QString &mimeType, bool ok, const QString &error)
{
    // Exact match only: a type with parameters, such as "; charset=…", gets the other texts.
    const bool excel = mimeType == QLatin1String("application/vnd.ms-excel");
    if (ok)
        return {excel ? localizedText(QStringLiteral("下载完成")) : localizedText(QStringLiteral("导出完成")),
                QStringLiteral("success_icon")};
    return {(excel ? localizedText(QStringLiteral("下载失败，error=%1"))
                   : localizedText(QStringLiteral("导出失败，error=%1")))
                .arg(error),
            QStringLiteral("error_icon")};
}

OutsideLink outsideLink(const QUrl &requested, const QString &deviceHost)
{
    OutsideLink out;
    if (!isWebAddress(requested))
        return out;
    const QString text = requested.toString();
    // A substring test: the host followed by "/device" anywhere in the address makes it a device
    // page.
    if (!deviceHost.isEmpty() && text.contains(deviceHost + QStringLiteral("/device"))) {
        out.kind = OutsideLink::Kind::DevicePage;
        return out;
    }
    QUrl target = requested;
    const QString marker = QStringLiteral("openBrowser_");
    if (text.contains(QLatin1String("openurl")) && text.contains(marker)) {
        target = QUrl(text.mid(text.lastIndexOf(marker) + marker.size()), QUrl::StrictMode);
        // An inner address that is not http or https drops the whole request; the outer address is
        // not opened instead.
        if (!isWebAddress(target))
            return out;
    }
    out.kind = OutsideLink::Kind::Browser;
    out.url = target;
    return out;
}

} // namespace aiweb
