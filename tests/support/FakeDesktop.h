/*
 * Recording fakes of the desktop services: key posting, clipboard, global mouse monitor, system
 * volume, URL opening, sleep, file revealing and popover dismissal. Each keeps what it was asked
 * in public fields a test reads. Each also has flags a test sets to make the service unavailable
 * or refuse. FakeDesktop owns five of them and installs only those through installServices for its
 * lifetime, reinstalling the previous set when destroyed.
 */
#pragma once

// Recording fakes of the desktop services (platform/PlatformServices.h).
#include "platform/IFileRevealer.h"
#include "platform/IPowerManager.h"
#include "platform/PlatformServices.h"

#include <QMimeData>
#include <QStringList>
#include <QUrl>

#include <map>
#include <optional>
#include <vector>

struct PostedStroke {
    int macKeyCode;
    quint64 macFlags;
    bool operator==(const PostedStroke &o) const { return macKeyCode == o.macKeyCode && macFlags == o.macFlags; }
};

class FakeKeyPoster : public platform::IKeyPoster {
public:
    std::vector<PostedStroke> strokes;
    bool available = true;
    bool isAvailable() const override { return available; }
    // When unavailable it refuses without recording, so strokes lists only accepted posts.
    bool postKeyStroke(int macKeyCode, quint64 macFlags) override
    {
        if (!available)
            return false;
        strokes.push_back({macKeyCode, macFlags});
        return true;
    }
};

class FakeClipboard : public platform::IClipboard {
public:
    // A null contents means an empty clipboard: text() is empty, image() is null and snapshot()
    // returns null.
    std::unique_ptr<QMimeData> contents;
    QString selection; // the X11 PRIMARY selection
    bool refuseWrites = false;
    int clears = 0;

    QString text() const override { return contents ? contents->text() : QString(); }
    void clear() override
    {
        ++clears;
        contents.reset();
        m_served = {};
    }
    bool setText(const QString &text) override
    {
        if (refuseWrites)
            return false;
        // Any write drops the watch from an earlier setWatchedText, so only the latest writer
        // hears of a paste.
        m_served = {};
        contents = std::make_unique<QMimeData>();
        contents->setText(text);
        return true;
    }
    bool setWatchedText(const QString &text, std::function<void()> served) override
    {
        // A refused write returns false before setText touches m_served, so any earlier watch
        // stays in place.
        const bool taken = setText(text);
        if (taken)
            m_served = std::move(served);
        return taken;
    }
    // Another application pastes: it takes the text, and a watching writer hears of it.
    QString readByAnotherApplication()
    {
        const QString taken = text();
        // The watch is not reset here, so every further paste calls it again until a write, clear
        // or restore replaces it.
        if (m_served)
            m_served();
        return taken;
    }
    int imageWrites = 0; // every call, taken or refused
    bool setImage(const QImage &image) override
    {
        ++imageWrites;
        // A refused or null image leaves contents and the watch as they were.
        if (refuseWrites || image.isNull())
            return false;
        m_served = {};
        contents = std::make_unique<QMimeData>();
        contents->setImageData(image);
        return true;
    }
    QImage image() const { return contents ? qvariant_cast<QImage>(contents->imageData()) : QImage(); }
    QString selectionText() const override { return selection; }
    std::unique_ptr<QMimeData> snapshot() const override
    {
        if (!contents)
            return nullptr;
        auto copy = std::make_unique<QMimeData>();
        // Each format's bytes go into a new QMimeData, so later writes to contents leave the
        // snapshot unchanged.
        for (const QString &f : contents->formats())
            copy->setData(f, contents->data(f));
        return copy;
    }
    void restore(std::unique_ptr<QMimeData> c) override
    {
        m_served = {};
        contents = std::move(c);
    }

private:
    std::function<void()> m_served;
};

class FakeMouseMonitor : public platform::IGlobalMouseMonitor {
public:
    // Maps each token to its mask and handler. Tokens start at 1 and rise with each accepted add,
    // so none is reused within one monitor.
    std::map<Token, std::pair<quint64, Handler>> installed;
    bool available = true;
    int adds = 0, removes = 0;
    bool isAvailable() const override { return available; }
    Token add(quint64 mask, Handler handler) override
    {
        if (!available)
            return kNoToken;
        ++adds;
        installed.emplace(m_next, std::make_pair(mask, std::move(handler)));
        return m_next++;
    }
    // Counts only entries actually erased: removing an unknown or already removed token adds 0.
    void remove(Token token) override { removes += int(installed.erase(token)); }
    // Delivers an event the way the real monitor does: to every handler whose mask has it.
    void emitEvent(const platform::MouseEvent &ev)
    {
        // Looping over a copy lets handlers add or remove monitors during delivery. A handler
        // removed by an earlier one in the same delivery still gets this event.
        auto copy = installed;
        for (auto &[token, entry] : copy)
            if (platform::maskMatches(entry.first, ev.type))
                entry.second(ev);
    }

private:
    Token m_next = 1;
};

// A sound server with one output device whose properties tests set at will.
class FakeSystemVolume : public platform::ISystemVolume {
public:
    quint32 device = 1; // 0: no output device
    std::optional<float> volumeValue = 0.5f;
    std::optional<bool> mutedValue = false;
    bool volumeSettable = true;
    bool muteSettable = true;
    int volumeWrites = 0, muteWrites = 0;

    quint32 defaultOutputDevice() override { return device; }
    // A value comes back only for the current device and only while device isn't 0. Any other id
    // gives nullopt.
    std::optional<float> volume(quint32 d) override { return d == device && device ? volumeValue : std::nullopt; }
    // Also requires volumeValue to hold a value, so setting it to nullopt makes setVolume fail
    // without counting a write.
    bool isVolumeSettable(quint32 d) override { return d == device && device && volumeSettable && volumeValue; }
    bool setVolume(quint32 d, float v) override
    {
        if (!isVolumeSettable(d))
            return false;
        ++volumeWrites;
        volumeValue = v;
        return true;
    }
    std::optional<bool> muted(quint32 d) override { return d == device && device ? mutedValue : std::nullopt; }
    bool isMuteSettable(quint32 d) override { return d == device && device && muteSettable && mutedValue; }
    bool setMuted(quint32 d, bool m) override
    {
        if (!isMuteSettable(d))
            return false;
        ++muteWrites;
        mutedValue = m;
        return true;
    }
};

class FakeWorkspace : public platform::IWorkspace {
public:
    std::vector<QUrl> opened;
    bool fails = false; // the desktop has nothing that opens the URL
    bool openUrl(const QUrl &url) override
    {
        opened.push_back(url);
        // The URL is recorded even when fails is set, so opened lists attempts, not successes.
        return !fails;
    }
};

class FakePowerManager : public platform::IPowerManager {
public:
    int sleepRequests = 0;
    void requestSleep() override { ++sleepRequests; }
};

class FakeFileRevealer : public platform::IFileRevealer {
public:
    QStringList revealed;
    void reveal(const QString &path) override { revealed << path; }
};

// What closes a popover from outside, as a test says: it calls the handler itself.
struct ScriptedPopoverDismissal : platform::IPopoverDismissal {
    Handler handler; // while watching
    void start(Handler h) override { handler = std::move(h); }
    void stop() override { handler = {}; }
};

// Installs the fakes as the process's desktop services while alive.
struct FakeDesktop {
    FakeKeyPoster keyPoster;
    FakeClipboard clipboard;
    FakeMouseMonitor mouseMonitor;
    FakeSystemVolume volume;
    FakeWorkspace workspace;
    // The services in place before construction; the destructor reinstalls them, so nested fakes
    // unwind in reverse order.
    platform::PlatformServices previous;

    FakeDesktop()
    {
        platform::PlatformServices s;
        s.keyPoster = &keyPoster;
        s.clipboard = &clipboard;
        s.mouseMonitor = &mouseMonitor;
        s.volume = &volume;
        s.workspace = &workspace;
        previous = platform::installServices(s);
    }
    ~FakeDesktop() { platform::installServices(previous); }
    // A copy's destructor would reinstall previous a second time while its own fields were never
    // installed.
    FakeDesktop(const FakeDesktop &) = delete;
    FakeDesktop &operator=(const FakeDesktop &) = delete;
};
