#include "AiWebHelperServer.h"

#include "../webengine/QtAiWebHost.h"
#include "PZLog.h"
#include "PageStores.h"

#include <QCborArray>
#include <QCborValue>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <xcb/xcb.h>

namespace platform::linuxbackend {

namespace {
constexpr int kDestinationTimeoutMs = 15000;
// A renderer that has not answered in that time has hung, and its cookies with it (the
// companion ends a helper that takes much longer to quit).
constexpr int kRendererTimeoutMs = 2000;
// The cookies a profile had written before: it writes nothing more as it closes.
constexpr int kCookiesWrittenTimeoutMs = 2000;

// The companion refuses an event with a text past its bound, and takes the page's
// helper for broken: an address longer than that (the engine takes 2 MiB) is left
// out, any other text cut. A left-out address is said once for each kind `what` names
// (nullptr: not said), as a page may name such addresses in a loop.
std::optional<QString> wireAddress(const QUrl &url, const char *what = nullptr)
{
    QString text = url.toString(QUrl::FullyEncoded);
    if (text.size() <= aiwebwire::kMaxShortText)
        return text;
    if (what)
        qxLogOnce(QStringLiteral("aiweb-long-address:") + QLatin1String(what),
                  QStringLiteral("qx-aiweb: a %1 address of %2 characters is not passed on (said once)")
                      .arg(QLatin1String(what))
                      .arg(text.size()));
    return std::nullopt;
}

QString wireText(const QString &text)
{
    return text.left(aiwebwire::kMaxShortText);
}
} // namespace

AiWebHelperServer::AiWebHelperServer(int socket, const AiWebHostOptions &options, const QString &confinement)
    : m_confinement(confinement)
{
    connect(&m_socket, &QLocalSocket::readyRead, this, &AiWebHelperServer::readCommands);
    // No companion, no page: nobody would see it or end it.
    connect(&m_socket, &QLocalSocket::disconnected, this, [] { QCoreApplication::exit(0); });
    m_socket.setSocketDescriptor(socket);
    makePage(options);
}

AiWebHelperServer::~AiWebHelperServer()
{
    m_host.reset();
}

void AiWebHelperServer::shutDown()
{
    if (!m_host)
        return;
    // The companion closes the link once it has said quit (and the page's renderer ends
    // with the page). Ending the application's loop again then would end every loop run
    // below and the engine's own on its way out at once, before it has written the
    // profile's last cookies and storage.
    disconnect(&m_socket, nullptr, this, nullptr);
    disconnect(m_host->page(), nullptr, this, nullptr);
    m_host->view()->hide();
    // The companion drops what it had not saved as the window closes: a download the
    // engine finished while it ends would be left where that was.
    m_host->cancelDownloads();
    // A cookie the page's script set travels from its renderer on a line of its own,
    // which a script's answer can overtake: a window closed at once would end the page
    // before the cookie arrived. Asked for the page's cookies on that line, the
    // renderer answers once the ones before are stored.
    QEventLoop stored;
    QTimer hung;
    hung.setSingleShot(true);
    connect(&hung, &QTimer::timeout, &stored, &QEventLoop::quit);
    hung.start(kRendererTimeoutMs);
    m_host->page()->runJavaScript(QStringLiteral("document.cookie"), QWebEngineScript::ApplicationWorld,
                                  [&stored](const QVariant &) { stored.quit(); });
    stored.exec();
    // The profile's store writes its last cookies as the profile closes, from work the
    // engine hands back to this loop: ended without it, a loaded machine's helper left
    // them unwritten. Where the page changed a cookie, the loop runs until the store's
    // file (or the folder that gets it) has been written.
    QFileSystemWatcher written;
    const QString storage = m_host->storagePath();
    const bool changed = m_host->cookiesChanged() && !storage.isEmpty();
    if (changed) {
        const QString cookies = storage + QStringLiteral("/Cookies");
        written.addPath(QFileInfo::exists(cookies) ? cookies : storage);
    }
    m_host.reset();
    if (!changed)
        return;
    QEventLoop closed;
    QTimer nothingLeft;
    nothingLeft.setSingleShot(true);
    connect(&nothingLeft, &QTimer::timeout, &closed, &QEventLoop::quit);
    connect(&written, &QFileSystemWatcher::fileChanged, &closed, &QEventLoop::quit);
    connect(&written, &QFileSystemWatcher::directoryChanged, &closed, &QEventLoop::quit);
    nothingLeft.start(kCookiesWrittenTimeoutMs);
    closed.exec();
}

void AiWebHelperServer::send(const QString &kind, const QCborMap &fields)
{
    if (m_socket.state() != QLocalSocket::ConnectedState)
        return;
    QByteArray bytes = aiwebwire::frame(kind, fields);
    // The companion ends a helper that sends more: a result that large comes back
    // empty, so whoever waits for it hears, and a message that large is not passed on.
    if (bytes.size() - 4 > aiwebwire::kMaxEvent) {
        std::fprintf(stderr, "qx-aiweb: a page's %s of %lld bytes is too large to pass on\n", qPrintable(kind),
                     qint64(bytes.size()));
        if (kind != QLatin1String("result"))
            return;
        QCborMap empty = fields;
        empty.insert(QStringLiteral("value"), QCborValue(QCborValue::Null));
        bytes = aiwebwire::frame(kind, empty);
    }
    m_socket.write(bytes);
}

void AiWebHelperServer::readCommands()
{
    m_reader.append(m_socket.readAll());
    while (const auto payload = m_reader.next()) {
        const QCborValue v = QCborValue::fromCbor(*payload);
        if (v.isMap())
            command(v.toMap());
    }
    if (m_reader.failed()) {
        std::fprintf(stderr, "qx-aiweb: the companion's stream is broken\n");
        QCoreApplication::exit(2);
    }
}

std::optional<QCborMap> AiWebHelperServer::waitForAnswer(quint32 request, int timeoutMs)
{
    QEventLoop loop;
    QTimer timer;
    if (timeoutMs > 0) {
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
    }
    const auto check = [&] {
        if (m_answers.has(request) || m_socket.state() != QLocalSocket::ConnectedState)
            loop.quit();
    };
    m_answers.await(request);
    auto a = connect(&m_socket, &QLocalSocket::readyRead, &loop, check, Qt::QueuedConnection);
    auto b = connect(&m_socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    check();
    if (!m_answers.has(request))
        loop.exec();
    disconnect(a);
    disconnect(b);
    return m_answers.end(request);
}

void AiWebHelperServer::makePage(const AiWebHostOptions &o)
{
    // Before the engine starts: it takes its locale once.
    followLanguage(o.language);
    m_host = std::make_unique<QtAiWebHost>(o);

    IAiWebHost::Callbacks c;
    c.loadingChanged = [this](IAiWebHost::LoadStatus status, const QUrl &url, int code, const QString &error) {
        if (status != IAiWebHost::LoadStatus::Started && std::exchange(m_companionsLoad, false)
            && status == IAiWebHost::LoadStatus::Succeeded)
            pagestores::keepSite(m_host->storagePath(), url);
        // The load goes on; the companion hears of it without its address.
        const auto address = wireAddress(url, "page");
        send(QStringLiteral("loading"), {{QStringLiteral("status"), int(status)},
                                         {QStringLiteral("url"), address.value_or(QString())},
                                         {QStringLiteral("code"), code},
                                         {QStringLiteral("error"), wireText(error)}});
    };
    c.mainFrameShown = [this](const QUrl &url, const QString &type) {
        // Shown, not saved: an address that long cannot be fetched again as a download.
        const auto address = wireAddress(url, "shown");
        if (!address)
            return;
        send(QStringLiteral("shown"), {{QStringLiteral("url"), *address}, {QStringLiteral("type"), wireText(type)}});
    };
    c.scriptMessage = [this](const QString &name, const QString &json) {
        send(QStringLiteral("message"), {{QStringLiteral("name"), name}, {QStringLiteral("json"), json}});
    };
    c.newWindowRequested = [this](const QUrl &url, bool userGesture) {
        // Refused whole: a cut address would open somewhere the page never named.
        const auto address = wireAddress(url, "new window's");
        if (!address)
            return;
        send(QStringLiteral("newWindow"),
             {{QStringLiteral("url"), *address}, {QStringLiteral("gesture"), userGesture}});
    };
    c.userActed = [this] { send(QStringLiteral("acted"), {}); };
    c.downloadDestination = [this](const IAiWebHost::Download &d) {
        // Without its address the file is named by its type or its suggested name.
        send(QStringLiteral("download"), {{QStringLiteral("id"), qint64(d.id)},
                                          {QStringLiteral("url"), wireAddress(d.url).value_or(QString())},
                                          {QStringLiteral("type"), wireText(d.mimeType)},
                                          {QStringLiteral("name"), wireText(d.suggestedName)},
                                          {QStringLiteral("link"), d.fromLink}});
        const auto answer = waitForAnswer(d.id, kDestinationTimeoutMs);
        return answer ? answer->value(QStringLiteral("path")).toString() : QString();
    };
    c.downloadChanged = [this](const IAiWebHost::DownloadUpdate &u) {
        send(QStringLiteral("progress"), {{QStringLiteral("id"), qint64(u.id)},
                                          {QStringLiteral("state"), int(u.state)},
                                          {QStringLiteral("received"), qMax<qint64>(0, u.received)},
                                          {QStringLiteral("total"), qMax<qint64>(-1, u.total)},
                                          {QStringLiteral("path"), wireText(u.path)},
                                          {QStringLiteral("error"), wireText(u.error)}});
    };
    c.chooseFiles = [this](bool multiple) {
        // The file chooser's requests are numbered from 0x80000000 up, apart from the
        // download ids below them.
        const quint32 request = 0x80000000u + m_nextRequest++;
        send(QStringLiteral("chooseFiles"),
             {{QStringLiteral("request"), qint64(request)}, {QStringLiteral("multiple"), multiple}});
        QStringList files;
        if (const auto answer = waitForAnswer(request, 0))
            for (const QCborValue &f : answer->value(QStringLiteral("paths")).toArray())
                files << f.toString();
        return files;
    };
    m_host->setCallbacks(std::move(c));
    // A page without its renderer shows nothing and runs nothing: the companion
    // starts a fresh helper.
    connect(m_host->page(), &QWebEnginePage::renderProcessTerminated, this,
            [](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                std::fprintf(stderr, "qx-aiweb: the page's renderer ended (%d, %d)\n", int(status), code);
                QCoreApplication::exit(3);
            });
    QWidget *view = m_host->view();
    // Shown where no screen is until the companion takes it into its window.
    view->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    view->setGeometry(-20000, -20000, 1000, 660);
    view->show();
    // The toolkit makes the window anew when the page's renderer needs another kind of
    // surface: the companion embeds whichever is current.
    view->installEventFilter(this);
    sendReady();
}

void AiWebHelperServer::followLanguage(const QString &tag)
{
    static const QRegularExpression kTag(QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8}){0,2}$"));
    if (!kTag.match(tag).hasMatch())
        return;
    const QLocale locale(tag);
    if (locale.language() == QLocale::C)
        return;
    // The engine draws some texts itself (a form field's "Please fill out this field.")
    // in the locale it starts with.
    QLocale::setDefault(locale);
    if (locale.language() == QLocale::English)
        return;
    // Its menus and the reasons it gives (a download that failed, which the companion
    // shows) come from Qt's catalogues, where the system has them for the language.
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const auto install = [&](const char *catalogue) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(locale, QLatin1String(catalogue), QStringLiteral("_"), dir))
            return false;
        QCoreApplication::installTranslator(translator.get());
        m_translators.push_back(std::move(translator));
        return true;
    };
    install("qtwebengine");
    // "qt_<locale>" gathers Qt's base catalogue with the other modules'; some languages
    // have only the base one.
    if (!install("qt"))
        install("qtbase");
}

void AiWebHelperServer::sendReady()
{
    QWidget *view = m_host->view();
    if (m_sentWindow == view->winId())
        return;
    m_sentWindow = view->winId();
    // The companion asks the X server about the window as soon as it reads its id: the
    // server has made it by then (one round trip on the toolkit's connection).
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        std::free(xcb_get_input_focus_reply(x11->connection(), xcb_get_input_focus(x11->connection()), nullptr));
    QCborMap ready{{QStringLiteral("window"), qint64(m_sentWindow)}, {QStringLiteral("otr"), m_host->isOffTheRecord()}};
    // The companion takes no longer text (it names the folders it refused).
    if (!m_confinement.isEmpty())
        ready.insert(QStringLiteral("confinement"), m_confinement.left(512));
    send(QStringLiteral("ready"), ready);
}

bool AiWebHelperServer::eventFilter(QObject *watched, QEvent *event)
{
    if (m_host && watched == m_host->view() && (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show))
        QTimer::singleShot(0, this, [this] {
            if (m_host && m_host->view()->internalWinId())
                sendReady();
        });
    return QObject::eventFilter(watched, event);
}

void AiWebHelperServer::command(const QCborMap &m)
{
    const QString kind = m.value(QStringLiteral("k")).toString();
    if (kind == QLatin1String("quit")) {
        QCoreApplication::exit(0);
        return;
    }
    if (kind == QLatin1String("ping")) {
        send(QStringLiteral("pong"), {{QStringLiteral("request"), m.value(QStringLiteral("request"))}});
        return;
    }
    if (kind == QLatin1String("answer")) {
        m_answers.deliver(quint32(m.value(QStringLiteral("request")).toInteger()), m);
        return;
    }
    if (!m_host)
        return;
    const QString text = m.value(QStringLiteral("text")).toString();
    if (kind == QLatin1String("load")) {
        // The AI page's own data, which the bound on its stores keeps over other sites'.
        pagestores::keepSite(m_host->storagePath(), QUrl(text));
        m_companionsLoad = true;
        m_host->load(QUrl(text));
    } else if (kind == QLatin1String("run")) {
        m_host->runJavaScript(text);
    } else if (kind == QLatin1String("eval")) {
        const QCborValue request = m.value(QStringLiteral("request"));
        m_host->evaluate(text, [this, request](const QVariant &value) {
            send(QStringLiteral("result"),
                 {{QStringLiteral("request"), request}, {QStringLiteral("value"), QCborValue::fromVariant(value)}});
        });
    } else if (kind == QLatin1String("clear")) {
        m_host->clearAllWebsiteData();
    } else if (kind == QLatin1String("saveInstead")) {
        m_host->downloadInsteadOfShowing(QUrl(text));
    }
}

} // namespace platform::linuxbackend
