// A download whose file the engine cannot write on, on the real helper: it fails at
// once, as the download alert says, and leaves nothing where it waited, well before the
// window's close.
#include "AiWindowEngineWorld.h"

#include <csignal>
#include <sys/resource.h>

namespace {

using platform::linuxbackend::RemoteAiWebHost;

class Edge4WebEngine : public Ast4WebEngine {
protected:
    Edge4WebEngine()
    {
        // Past the size limit a write fails, as on a full disk, rather than ending the helper.
        m_fileSizeSignal = std::signal(SIGXFSZ, SIG_IGN);
        hostMaker = [](platform::AiWebHostOptions o, RemoteAiWebHost::Launch launch) {
            // The helper (and its engine's processes) start with the limit; this program
            // keeps its own.
            rlimit own = {};
            ::getrlimit(RLIMIT_FSIZE, &own);
            rlimit limited = own;
            limited.rlim_cur = kFileSizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &limited);
            auto host = std::make_unique<RemoteAiWebHost>(o, launch);
            ::setrlimit(RLIMIT_FSIZE, &own);
            return host;
        };
    }
    ~Edge4WebEngine() override { std::signal(SIGXFSZ, m_fileSizeSignal); }

    static constexpr qint64 kFileSizeLimit = 16 << 20;

private:
    void (*m_fileSizeSignal)(int) = SIG_DFL;
};

TEST_F(Edge4WebEngine, ADownloadTheEngineCannotWriteOnFailsAtOnceAndLeavesNothing)
{
    // A quarter of it first, which the engine writes; the rest once its part is there.
    routes = [](const HttpRequestRecord &r) -> std::optional<HttpScriptedReply> {
        if (r.path != "/big")
            return std::nullopt;
        return HttpScriptedReply::rawThenHold("HTTP/1.1 200 OK\r\nContent-Length: 67108864\r\n"
                                              "Content-Disposition: attachment; filename=\"big.bin\"\r\n\r\n"
                                              + QByteArray(kFileSizeLimit / 2, 'b'));
    };
    const QString waiting = QXAIWebWindowController::waitingDownloadFolder();
    const auto part = [&] {
        for (const QFileInfo &file : QDir(waiting).entryInfoList(QDir::Files | QDir::Hidden))
            if (file.size() == kFileSizeLimit / 2)
                return true;
        return false;
    };
    showPage();
    evaluate("var f = document.createElement('iframe'); f.src = '/big'; document.body.appendChild(f); 1");
    ASSERT_TRUE(QTest::qWaitFor(part, 30000 * kSlower));
    server.sendToHeld(QByteArray(kFileSizeLimit, 'b'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.empty(); }, 30000 * kSlower));
    EXPECT_TRUE(files.asked.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return filesIn(waiting).isEmpty(); }, 10000 * kSlower))
        << qPrintable(filesIn(waiting).join(u' '));
    EXPECT_TRUE(tool->webWindow());
}

} // namespace
