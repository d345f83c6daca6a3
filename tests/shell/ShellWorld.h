/*
 * Builds one StatusItemController over test doubles for headless shell tests. The constructor
 * fills its Deps with the scoped user state, a fake voice dispatcher and AI window that log calls,
 * a fake shell holding a plain widget as its main window, the real mouse command facade over a
 * recording HID sink, and a manual scheduler for virtual time. A tray item or dismissal passed in
 * replaces the world's own fake. Tests call build() with a connection flag, which stores the flag
 * in the state and asks the controller to add its status item. sent() then decodes what reached
 * the sink.
 */
#pragma once

#include "FakeDesktop.h"
#include "FakeNeighbours.h"
#include "FakeStatusItem.h"
#include "FrameDecoder.h"
#include "ManualScheduler.h"
#include "QXBLEMouseCommandManager.h"
#include "QXHidCommandManager.h"
#include "QXLanguageManager.h"
#include "QXMouseCommandManager.h"
#include "RecordingHidSink.h"
#include "ScopedUserInfoData.h"
#include "tray/StatusItemController.h"

#include <QWidget>

// The status item over a fake tray (or a given one), the real command facade on a
// recording HID device (a pointer receiver's family), recording voice and AI-window
// fakes, a stand-in main window and virtual time.
struct ShellWorld {
    ScopedUserInfoData state;
    QXLanguageManager &languages = state.languages();
    ManualScheduler scheduler;
    CallLog log;
    FakeVoiceKeyDispatcher voice{log};
    FakeAIWindow ai{log};
    FakeAppShell shell;
    QWidget mainWindow;
    FakeStatusItem item;
    ScriptedPopoverDismissal dismissal;
    RecordingHidSink hid;
    QXHidCommandManager hidMgr;
    QXBLEMouseCommandManager bleMgr;
    QXMouseCommandManager facade{hidMgr, bleMgr};
    int rebinds = 0;
    int terminated = 0;
    std::unique_ptr<StatusItemController> status;

    // trayAvailable only sets the fake item's availability, so it has no effect when a tray of the
    // caller's is given, because that fake is then not handed to the controller.
    explicit ShellWorld(bool trayAvailable = true, IStatusItem *tray = nullptr,
                        platform::IPopoverDismissal *outside = nullptr,
                        std::function<void(QWindow &)> keepOffSwitchers = {})
    {
        item.available = trayAvailable;
        hidMgr.setHidSink(&hid);
        // sent() decodes every report with state->chipPlan(), so the plan set here must stay in
        // place while frames are read back.
        state->setChipPlan(7);
        shell.mainWindow = &mainWindow;
        StatusItemController::Deps deps;
        deps.state = &state.state();
        deps.item = tray ? tray : &item;
        deps.dismissal = outside ? outside : &dismissal;
        deps.keepOffSwitchers = std::move(keepOffSwitchers);
        deps.shell = &shell;
        deps.device = &facade;
        deps.hidCommands = &hidMgr;
        deps.voice = &voice;
        deps.aiWindow = &ai;
        deps.scheduler = &scheduler;
        // Counters stand in for rebinding the shortcut and for quitting, so tests can see and
        // count those calls without the process ending.
        deps.rebindSnipShortcut = [this] { ++rebinds; };
        deps.terminate = [this] { ++terminated; };
        status = std::make_unique<StatusItemController>(std::move(deps));
    }
    ~ShellWorld()
    {
        // The controller goes first, while the facade, managers and sink it points to still exist.
        // Then the facade's timer is invalidated and the sink is detached from hidMgr before those
        // members are destroyed.
        status.reset();
        facade.invalidateTimer();
        hidMgr.setHidSink(nullptr);
    }

    void build(bool connected)
    {
        state->setMouseIsConnect(connected);
        status->addStatusItem();
    }
    // The commands the device received since the last call.
    QStringList sent()
    {
        QStringList out;
        // std::exchange empties hid.reports, so each call returns only what arrived since the
        // previous one. A report that does not decode shows as "?".
        for (const QByteArray &r : std::exchange(hid.reports, {})) {
            const auto f = sim::FrameDecoder::decodeHid(int(state->chipPlan()), r);
            out << (f ? f->command : QStringLiteral("?"));
        }
        return out;
    }
};
