#include "StatusItemController.h"

#include "AppDisplayName.h"
#include "GuidePopover.h"
#include "HRVLocalizedString.h"
#include "IStatusItem.h"
#include "MainThread.h"
#include "PZLog.h"
#include "QXGuideViewController.h"
#include "QXHidCommandManager.h"
#include "QXMouseCommandManager.h"
#include "QXUserInfoData.h"
#include "Scheduler.h"
#include "services/IAIWindow.h"
#include "services/IAppShell.h"
#include "services/IVoiceKeyDispatcher.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <utility>

StatusItemController::StatusItemController(Deps deps, QObject *parent) : QObject(parent), m_deps(std::move(deps))
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            closePopover();
    });
}

StatusItemController::~StatusItemController()
{
    if (m_deps.item)
        m_deps.item->setClickHandler({});
    hideGuide(); // the desktop's watch calls back into this controller
    // The window holds the guide's view, which the controller deletes.
    m_popover.reset();
}

Scheduler &StatusItemController::scheduler() const
{
    return m_deps.scheduler ? *m_deps.scheduler : Scheduler::instance();
}

QXGuideViewController &StatusItemController::guideVC()
{
    if (!m_guideVC)
        m_guideVC = std::make_unique<QXGuideViewController>(
            QXGuideViewController::Deps{m_deps.device, m_deps.scheduler, m_deps.terminate});
    return *m_guideVC;
}

void StatusItemController::addStatusItem()
{
    QPointer<StatusItemController> self(this);
    runOnMainThread([self] {
        if (self)
            self->build();
    });
}

void StatusItemController::build()
{
    IStatusItem &item = *m_deps.item;
    item.setToolTip(qxAppDisplayName());
    item.setMenu({});
    if (m_deps.state->isConnect())
        buildConnected();
    else
        buildDisconnected();
    item.show();
}

void StatusItemController::buildConnected()
{
    qxInfo("shell") << "status item: connected";
    IStatusItem &item = *m_deps.item;
    item.setImageName(QStringLiteral("Icon"));
    QPointer<StatusItemController> self(this);
    item.setMenu({{hrvAppLocalizedString(QStringLiteral("打开Quorvex")),
                   [self] {
                       if (self)
                           self->m_deps.shell->openApp();
                   }},
                  {hrvAppLocalizedString(QStringLiteral("退出Quorvex")), [self] {
                       if (self)
                           self->exitApp();
                   }}});
    item.setClickHandler({});
    hideGuide();
    if (m_deps.rebindSnipShortcut)
        m_deps.rebindSnipShortcut();
    m_deps.device->startTimer();
    if (m_built != Built::Connected)
        openMainWindowSoon();
    m_built = Built::Connected;
}

void StatusItemController::buildDisconnected()
{
    qxInfo("shell") << "status item: no device";
    IStatusItem &item = *m_deps.item;
    item.setImageName(QStringLiteral("Icon_Dis"));
    item.setClickHandler([this] { itemPopoverAction(); });
    if (QWidget *window = m_deps.shell->window())
        window->hide();
    m_deps.aiWindow->hiddenWindow();
    m_deps.voice->cancelAsr();
    m_deps.device->invalidateTimer();
    // A device gone within its first second never brought the window: the next one does.
    cancelTimer(scheduler(), m_opening);
    if (m_deps.rebindSnipShortcut) // released while it cannot fire
        m_deps.rebindSnipShortcut();
    // Without a status area nothing else would show, and no item brings the guide back:
    // it comes up at launch, when the device goes, and at every later rebuild without a
    // device (a receiver plugged in with its mouse off), also after the user closed it.
    if (!item.isAvailable() && !m_isShow)
        itemPopoverAction();
    m_built = Built::Disconnected;
}

void StatusItemController::openMainWindowSoon()
{
    cancelTimer(scheduler(), m_opening);
    m_opening = scheduler().singleShot(
        kFirstShowDelayMs,
        [this] {
            m_opening = Scheduler::kNoTimer;
            // Once after launch; without a status area, after every time without a
            // device, since nothing else leads back to the window.
            if (!m_isFirstShow && m_deps.item->isAvailable())
                return;
            m_isFirstShow = false;
            m_deps.shell->openApp();
        },
        this);
}

void StatusItemController::itemPopoverAction()
{
    if (m_isShow) {
        hideGuide();
        return;
    }
    if (isTheClickThatClosedIt())
        return;
    showGuide();
}

bool StatusItemController::isTheClickThatClosedIt()
{
    const std::optional<OutsideClose> closed = std::exchange(m_outsideClose, std::nullopt);
    return closed && scheduler().clock().monotonicMs() - closed->atMs < kSameClickMs
           && (QCursor::pos() - closed->pointer).manhattanLength() <= kSameClickSlop;
}

void StatusItemController::showGuide()
{
    QXGuideViewController &guide = guideVC();
    if (!m_popover) {
        const auto mode = m_deps.item->isAvailable() ? GuidePopover::Mode::Popover : GuidePopover::Mode::Window;
        m_popover = std::make_unique<GuidePopover>(guide.view(), mode);
        // Closed by the user or the window manager, past hideGuide: the watch ends here too.
        m_popover->setClosedHandler([this] {
            m_isShow = false;
            stopWatchingDesktop();
        });
        if (mode == GuidePopover::Mode::Popover)
            m_popover->setWindowMarker(m_deps.keepOffSwitchers);
    }
    m_isShow = true;
    m_popover->showAt(m_deps.item->geometry());
    guide.configTitle();
    // The popover never has the focus, so nothing takes it away: what would, closes it.
    if (m_deps.dismissal && isPopover())
        m_deps.dismissal->start(
            [this](platform::IPopoverDismissal::Cause cause, QPoint at) { dismissedFromOutside(cause, at); });
}

void StatusItemController::hideGuide()
{
    if (!m_isShow)
        return;
    m_isShow = false;
    stopWatchingDesktop();
    if (m_popover)
        m_popover->hide();
}

bool StatusItemController::isPopover() const
{
    return m_popover && m_popover->mode() == GuidePopover::Mode::Popover;
}

void StatusItemController::stopWatchingDesktop()
{
    if (m_deps.dismissal && isPopover())
        m_deps.dismissal->stop();
}

void StatusItemController::dismissedFromOutside(platform::IPopoverDismissal::Cause cause, QPoint at)
{
    using Cause = platform::IPopoverDismissal::Cause;
    if (cause == Cause::MouseDown) {
        closePopoverForMouseDownAt(at);
    } else if (m_isShow) {
        closePopover();
        // A panel that takes the focus on the item's click activates itself first.
        if (cause == Cause::Activation)
            closedFromOutsideAt(QCursor::pos());
    }
}

void StatusItemController::closedFromOutsideAt(QPoint pointer)
{
    m_outsideClose = OutsideClose{scheduler().clock().monotonicMs(), pointer};
}

void StatusItemController::closePopover()
{
    if (isPopover())
        hideGuide();
}

void StatusItemController::closePopoverForMouseDownAt(QPoint screenPos)
{
    if (!m_isShow || m_deps.item->geometry().contains(screenPos))
        return;
    closePopover();
    if (!m_isShow)
        closedFromOutsideAt(screenPos);
}

void StatusItemController::reopen()
{
    if (!m_deps.item->isAvailable() && !m_deps.state->isConnect() && !m_isShow)
        showGuide();
}

void StatusItemController::exitApp()
{
    if (m_quitting)
        return;
    m_quitting = true;
    m_deps.device->sendOpenPopUpWebSiteData();
    if (m_deps.state->isLaser())
        m_deps.hidCommands->sendTelinkLaserPenOffLineData();
    scheduler().singleShot(
        kMenuQuitDelayMs,
        [this] {
            if (m_deps.terminate)
                m_deps.terminate();
        },
        this);
}
