// qx-aiweb: the AI window's web page in a process of its own, so that the companion,
// which runs all day, never maps the web engine, gets its memory back when the window
// closes, and outlives a crash inside the engine. Started by the companion with the
// path of its socket; ends when the companion says so or the link goes.
#include "AiWebHelperServer.h"
#include "HelloReader.h"
#include "HelperConfinement.h"
#include "PageStores.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QQuickWindow>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::linuxbackend {
void adoptSanitizerOptions(char **argv); // SanitizerDefaults.cpp
}

namespace {

QtMessageHandler g_defaultHandler = nullptr;

// The toolkit and the engine each say once per start that they found no OpenGL, which
// is what this program asked for: said on every open, it would only bury real faults.
void dropWarningsOfNoOpenGl(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg
        && (text.startsWith(QLatin1String("QXcbIntegration: Cannot create platform OpenGL"))
            || text.startsWith(QLatin1String("No suitable graphics backend found"))))
        return;
    if (g_defaultHandler)
        g_defaultHandler(type, context, text);
}

// The page until the companion ends it; the engine goes with the application.
int runPage(int argc, char **argv, int socket, const platform::AiWebHostOptions &options, const QString &confinement)
{
    // The page is drawn by the processor, not through OpenGL: loading a GL driver and
    // making the contexts the engine would share with the toolkit's is the larger part
    // of this program's start, which the user waits for on every open, and a chat page
    // needs no graphics card to draw it.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    g_defaultHandler = qInstallMessageHandler(dropWarningsOfNoOpenGl);
    // The engine lists its graphics settings whenever it draws without OpenGL. The page's
    // console ("js") is the page's to fill: a page logging in a loop made gigabytes of
    // it, for no one who reads the companion's output.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\njs=false"));
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    platform::linuxbackend::AiWebHelperServer server(socket, options, confinement);
    const int code = app.exec();
    server.shutDown();
    return code;
}

// One engine on a profile at a time: two would each hold its stores, and the bound would
// clear what the other has open. Waits while another helper holds it (the companion
// waits for its last helper's end before it starts the next, and ends one that takes
// long); held until this process ends, by no process it starts.
void holdProfile(const QString &profile)
{
    if (profile.isEmpty())
        return;
    // Made as the confinement makes it, for the user alone.
    QDir().mkpath(QFileInfo(profile).absolutePath());
    ::mkdir(QFile::encodeName(profile).constData(), 0700);
    const QString path = profile + QStringLiteral("/qx-aiweb.lock");
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    int locked = -1;
    while (fd >= 0 && (locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0)
        std::fprintf(stderr, "qx-aiweb: the profile's lock cannot be held: %s\n", std::strerror(errno));
}

} // namespace

int main(int argc, char **argv)
{
    using namespace platform::linuxbackend;
    adoptSanitizerOptions(argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: qx-aiweb SOCKET\n");
        return 2;
    }
    // The hello names the folders the engine may write in, and is read while this is
    // the only thread: the confinement holds for the threads started after it.
    const QString socketPath = QString::fromLocal8Bit(argv[1]);
    QString why;
    const auto hello = readCompanionHello(socketPath, 10000, &why);
    if (!hello) {
        std::fprintf(stderr, "qx-aiweb: no companion at %s: %s\n", argv[1], qPrintable(why));
        return 2;
    }
    const platform::AiWebHostOptions options = platform::aiwebwire::optionsFromHello(hello->fields);
    holdProfile(options.storagePath);
    // What a helper ended before its engine let go (killed, crashed) left over the bound.
    pagestores::bound(options.storagePath, options.storeBound);
    // What it leaves open goes to the companion, whose log says it once.
    const QString confinement = confineWrites(helperWritableSet(options, socketPath));
    const int code = runPage(argc, argv, hello->socket, options, confinement);
    // The engine has let go of the page's stores with the application.
    pagestores::bound(options.storagePath, options.storeBound);
    return code;
}
