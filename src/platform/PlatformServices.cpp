/*
 * Keeps one process-wide set of desktop service pointers and fills each empty slot with a
 * do-nothing object that answers "not available". services() hands out the current set.
 * installServices() puts in a new set, filling its empty slots the same way, and returns the old
 * one so the caller can put it back. The do-nothing objects are function-local statics shared by
 * every set, so pointers to them stay valid for the whole run.
 */
#include "PlatformServices.h"

#include "PZLog.h"

#include <QMimeData>
#include <QUrl>

namespace platform {
namespace {

// The key carries the service's name, so each service gets its own once-only notice rather than
// one for all of them.
void unavailable(const char *service)
{
    qxLogOnce(QStringLiteral("platform:%1").arg(service),
              QStringLiteral("%1 is not available in this session; the call is ignored").arg(service));
}

struct NoKeyPoster final : IKeyPoster {
    bool isAvailable() const override { return false; }
    bool postKeyStroke(int, quint64) override
    {
        unavailable("key synthesis");
        return false;
    }
};

struct NoClipboard final : IClipboard {
    QString text() const override { return {}; }
    void clear() override { unavailable("clipboard"); }
    bool setText(const QString &) override
    {
        unavailable("clipboard");
        return false;
    }
    // The watch callback is dropped and never called; the text goes through setText, which logs
    // and fails the same way.
    bool setWatchedText(const QString &text, std::function<void()>) override { return setText(text); }
    bool setImage(const QImage &) override
    {
        unavailable("clipboard");
        return false;
    }
    QString selectionText() const override { return {}; }
    // A null snapshot; restore() below takes whatever it is given and does nothing with it.
    std::unique_ptr<QMimeData> snapshot() const override { return nullptr; }
    void restore(std::unique_ptr<QMimeData>) override {}
};

struct NoMouseMonitor final : IGlobalMouseMonitor {
    bool isAvailable() const override { return false; }
    Token add(quint64, Handler) override
    {
        unavailable("global mouse monitor");
        return kNoToken;
    }
    void remove(Token) override {}
};

struct NoVolume final : ISystemVolume {
    // Only this call logs. The per-device calls after it answer nothing or false silently, so a
    // caller that asks for the device first leaves a single entry.
    quint32 defaultOutputDevice() override
    {
        unavailable("system volume");
        return 0;
    }
    std::optional<float> volume(quint32) override { return std::nullopt; }
    bool isVolumeSettable(quint32) override { return false; }
    bool setVolume(quint32, float) override { return false; }
    std::optional<bool> muted(quint32) override { return std::nullopt; }
    bool isMuteSettable(quint32) override { return false; }
    bool setMuted(quint32, bool) override { return false; }
};

struct NoWorkspace final : IWorkspace {
    bool openUrl(const QUrl &url) override
    {
        unavailable("opening files and web addresses");
        // Unlike the once-only notice, the address is logged on every call.
        qxInfo("platform") << "not opened:" << url.toDisplayString();
        return false;
    }
};

struct NoShortcuts final : IGlobalShortcuts {
    bool isAvailable() const override { return false; }
    Token grab(int, quint64, Action) override
    {
        unavailable("global shortcuts");
        return kNoToken;
    }
    void release(Token) override {}
};

struct NoPopoverDismissal final : IPopoverDismissal {
    // The handler is dropped, so it is never called.
    void start(Handler) override { unavailable("closing a popover from outside it"); }
    void stop() override {}
};

// Takes the set by value and fills only its null slots. asrSdkEngine is left as given, so a null
// engine stays null.
PlatformServices withStandIns(PlatformServices s)
{
    static NoKeyPoster keyPoster;
    static NoClipboard clipboard;
    static NoMouseMonitor mouseMonitor;
    static NoVolume volume;
    static NoWorkspace workspace;
    static NoShortcuts shortcuts;
    static NoPopoverDismissal popoverDismissal;
    if (!s.keyPoster)
        s.keyPoster = &keyPoster;
    if (!s.clipboard)
        s.clipboard = &clipboard;
    if (!s.mouseMonitor)
        s.mouseMonitor = &mouseMonitor;
    if (!s.volume)
        s.volume = &volume;
    if (!s.workspace)
        s.workspace = &workspace;
    if (!s.shortcuts)
        s.shortcuts = &shortcuts;
    if (!s.popoverDismissal)
        s.popoverDismissal = &popoverDismissal;
    return s;
}

PlatformServices &current()
{
    // Built on first use, with every slot already filled.
    static PlatformServices s = withStandIns({});
    return s;
}

} // namespace

PlatformServices &services()
{
    return current();
}

PlatformServices installServices(const PlatformServices &s)
{
    // Copied before the overwrite. The returned set already has its slots filled, so installing it
    // again brings back the same objects.
    PlatformServices previous = current();
    current() = withStandIns(s);
    return previous;
}

} // namespace platform
