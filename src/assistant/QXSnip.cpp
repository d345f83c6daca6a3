/*
 * Runs an interactive screen capture. startSnip covers every screen with an Overlay. The overlay
 * is either translucent over the live desktop or painted from a picture grabbed first. One
 * left-button drag on one screen cuts a rectangle out of the dimming, measured in that screen's
 * own coordinates. Releasing the button shows a toolbar, and its tool crops the picture and sends
 * it on: to translateImage, to a save dialog or to the clipboard. The flags m_isSniping, m_isStart
 * and m_released gate the mouse handlers. dismissFullWindow resets them, cancels a pending timer,
 * detaches the toolbar, deletes the overlays later and releases the escape token. Deferred
 * callbacks hold a weak_ptr to m_alive and do nothing once it has expired.
 */
#include "QXSnip.h"

#include "HRVLocalizedString.h"
#include "PZLog.h"
#include "PZString.h"
#include "QXSnipToolView.h"
#include "QXUserInfoData.h"
#include "SnipGeometry.h"
#include "desktop/FilePicker.h"
#include "overlay/OverlayWindow.h"
#include "platform/IClipboard.h"
#include "platform/IScreenGrabber.h"
#include "services/IPopupTips.h"
#include "services/ITranslationWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {
// This alpha is passed to paintDesktop for everything outside the selection.
constexpr double kDimAlpha = 0.3;
}

// One screen's dimming: the whole screen until a drag on it cuts the selection out.
class QXSnip::Overlay final : public OverlayWindow {
public:
    // The overlay takes focus, and Escape in it ends the whole capture rather than only this
    // screen's overlay.
    Overlay(QXSnip &snip, QScreen *screen, Kind kind, QImage picture)
        : OverlayWindow(screen, kind, std::move(picture), Focus::Takes), m_snip(snip)
    {
        setCursor(Qt::CrossCursor);
        connect(this, &OverlayWindow::escapePressed, this, [this] { m_snip.dismissFullWindow(); });
    }
    void setHole(const QRectF &hole)
    {
        m_hole = hole;
        update();
    }

protected:
    // The dimmed area is the whole window minus the hole. An empty hole leaves the entire screen
    // dimmed.
    void paintOverlay(QPainter &p) override
    {
        QPainterPath dimmed;
        dimmed.addRect(rect());
        if (!m_hole.isEmpty()) {
            QPainterPath hole;
            hole.addRect(m_hole);
            dimmed = dimmed.subtracted(hole);
        }
        paintDesktop(p, dimmed, kDimAlpha);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // Positions are global so QXSnip can find which screen the press fell on.
        if (e->button() == Qt::LeftButton)
            m_snip.mouseDown(e->globalPosition());
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // Moves check buttons(), the set held down, while press and release check button(), the
        // one that changed.
        if (e->buttons() & Qt::LeftButton)
            m_snip.mouseDragged(e->globalPosition());
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton)
            m_snip.mouseUp();
    }

private:
    QXSnip &m_snip;
    QRectF m_hole;
};

QXSnip::QXSnip(Deps deps) : m_deps(std::move(deps))
{
    // startSnip and dismissFullWindow use the scheduler without checking it.
    Q_ASSERT(m_deps.scheduler);
}

QXSnip::~QXSnip()
{
    // A copy is taken because dismissFullWindow clears m_overlays. Deleting a null QPointer's data
    // does nothing.
    const std::vector<QPointer<Overlay>> overlays = m_overlays;
    dismissFullWindow();
    // Now: no event loop may come to the deferred deletion.
    for (const QPointer<Overlay> &o : overlays)
        delete o.data();
}

QList<QScreen *> QXSnip::screens() const
{
    // The screen list comes from the injected function when one is given, and from all of Qt's
    // screens otherwise.
    return m_deps.screens ? m_deps.screens() : QGuiApplication::screens();
}

QXSnipToolView &QXSnip::toolView()
{
    // Made once and kept hidden and parentless until mouseUp gives it an overlay as its parent.
    if (!m_toolView) {
        m_toolView = std::make_unique<QXSnipToolView>();
        m_toolView->hide();
        m_toolView->btnClickedBlock = [this](int tag) { toolSelectedWithIndex(tag); };
    }
    return *m_toolView;
}

QList<QWidget *> QXSnip::overlays() const
{
    QList<QWidget *> out;
    for (const QPointer<Overlay> &o : m_overlays)
        if (o)
            out << o.data();
    return out;
}

void QXSnip::notAvailable()
{
    // The log line is written only once per key. The tip is shown on every failed attempt.
    qxLogOnce(QStringLiteral("snip:unavailable"),
              QStringLiteral("screen capture is not available in this session: no picture of the screen can be taken"));
    if (m_deps.tips)
        m_deps.tips->showTipMessage(hrvAppLocalizedString(QStringLiteral("截图在此会话中不可用")),
                                    QStringLiteral("error_icon"));
}

void QXSnip::startSnip()
{
    // A second start during a capture is ignored.
    if (m_isSniping)
        return;
    platform::IScreenGrabber *grabber = m_deps.overlays.grabber;
    if (!grabber || !grabber->isAvailable()) {
        notAvailable();
        return;
    }
    m_isSniping = true;
    m_isStart = false;
    m_released = false;
    m_currentIndex = -1;
    // A new capture never works on the last one's rectangle.
    m_imageRect = QRectF();
    bool hidden = false;
    // hidden records whether any window was just taken off screen, which decides below whether to
    // wait before grabbing.
    if (m_deps.translation && m_deps.translation->isShow()) {
        m_deps.translation->dismissWindow();
        hidden = true;
    }
    if (m_deps.state)
        m_deps.state->setIsScreenshotsTranslate(true);
    if (QWidget *main = m_deps.mainWindow ? m_deps.mainWindow() : nullptr;
        main && main->isVisible() && QApplication::activeWindow() != main) {
        main->hide();
        hidden = true;
    }
    if (m_deps.overlays.escape)
        m_escape = m_deps.overlays.escape->acquire([this] { dismissFullWindow(); });
    const OverlayWindow::Kind kind = m_deps.overlays.kindNow();
    if (kind == OverlayWindow::Kind::Translucent) {
        // Translucent overlays need no picture, so each one gets a null QImage.
        createFullWindow(kind, {});
        return;
    }
    // The picture must not show the windows just hidden: give them time to go.
    if (!hidden) {
        grabAndShow();
        return;
    }
    // The timer is cancelled in dismissFullWindow. The weak_ptr also keeps a timer that fires
    // after destruction from touching this object.
    m_settle = m_deps.scheduler->singleShot(kSettleMs, [this, alive = std::weak_ptr<int>(m_alive)] {
        if (alive.expired())
            return;
        // Cleared before grabbing, so a dismiss during the grab does not cancel a timer that has
        // already fired.
        m_settle = Scheduler::kNoTimer;
        grabAndShow();
    });
}

void QXSnip::grabAndShow()
{
    std::vector<QImage> pictures;
    // One failed screen aborts the whole capture. No overlays exist yet, so dismissing here only
    // resets the flags and returns the escape token.
    for (QScreen *screen : screens()) {
        pictures.push_back(m_deps.overlays.grabber->grab(screen));
        if (pictures.back().isNull()) {
            qxWarning("snip") << "no picture of the screen" << (screen ? screen->name() : QString())
                              << "could be taken; the capture does not start";
            dismissFullWindow();
            notAvailable();
            return;
        }
    }
    createFullWindow(OverlayWindow::Kind::Snapshot, pictures);
}

void QXSnip::createFullWindow(OverlayWindow::Kind kind, const std::vector<QImage> &pictures)
{
    const QList<QScreen *> list = screens();
    for (int i = 0; i < list.size(); ++i) {
        // Picture i belongs to screen i. A screen without a picture gets a null image.
        auto *overlay = new Overlay(*this, list[i], kind, i < int(pictures.size()) ? pictures[size_t(i)] : QImage());
        m_overlays.emplace_back(overlay);
        overlay->showOverScreen();
        overlay->activateWindow();
    }
}

void QXSnip::mouseDown(QPointF global)
{
    if (!m_isSniping || m_released)
        return;
    // The press starts a selection on the first overlay whose screen contains it. Example: a
    // screen at (1920, 0) and a press at (2000, 100) give a start point of (80, 100).
    for (size_t i = 0; i < m_overlays.size(); ++i) {
        Overlay *overlay = m_overlays[i];
        QScreen *screen = overlay ? overlay->targetScreen() : nullptr;
        if (!screen || !QRectF(screen->geometry()).contains(global))
            continue;
        // Any hole left on another screen is cleared, so only one selection is ever visible.
        for (const QPointer<Overlay> &o : m_overlays)
            if (o)
                o->setHole({});
        m_currentIndex = int(i);
        m_startPoint = global - QPointF(screen->geometry().topLeft());
        m_imageRect = QRectF();
        m_isStart = true;
        return;
    }
    // A screen that came during the capture has no overlay: nothing to select on.
}

void QXSnip::mouseDragged(QPointF global)
{
    // Drags count only after a press inside a screen that still has its overlay.
    if (!m_isStart || m_currentIndex < 0 || size_t(m_currentIndex) >= m_overlays.size())
        return;
    Overlay *overlay = m_overlays[size_t(m_currentIndex)];
    QScreen *screen = overlay ? overlay->targetScreen() : nullptr;
    // Off the start screen the selection waits for the pointer to come back.
    if (!screen || !QRectF(screen->geometry()).contains(global))
        return;
    m_imageRect = snipgeometry::selection(m_startPoint, global - QPointF(screen->geometry().topLeft()));
    overlay->setHole(m_imageRect);
}

void QXSnip::mouseUp()
{
    if (!m_isStart)
        return;
    m_isStart = false;
    m_released = true; // one drag per capture
    // With m_currentIndex at -1, size_t(-1) fails the bound check and yields null.
    Overlay *overlay = size_t(m_currentIndex) < m_overlays.size() ? m_overlays[size_t(m_currentIndex)].data() : nullptr;
    if (!overlay)
        return;
    QXSnipToolView &bar = toolView();
    bar.setParent(overlay);
    // A click without a drag places the toolbar at a zero-size rectangle at the press point.
    bar.placeFor(m_imageRect.isEmpty() ? QRectF(m_startPoint, m_startPoint) : m_imageRect);
    bar.show();
    bar.raise();
}

QImage QXSnip::savePicture()
{
    // A null image means nothing was picked, and every caller checks for it.
    if (m_imageRect.isEmpty() || m_currentIndex < 0 || size_t(m_currentIndex) >= m_overlays.size())
        return {};
    Overlay *overlay = m_overlays[size_t(m_currentIndex)];
    QScreen *screen = overlay ? overlay->targetScreen() : nullptr;
    if (!screen)
        return {};
    // With a compositor the screen is taken now: the selection lies in the overlay's
    // clear hole, so the dimming is not in it.
    const QImage picture =
        overlay->kind() == OverlayWindow::Kind::Snapshot ? overlay->snapshot() : m_deps.overlays.grabber->grab(screen);
    if (picture.isNull()) {
        qxWarning("snip") << "no picture of the screen" << screen->name() << "could be taken";
        return {};
    }
    // The selection is in logical points, so it is converted to pixels using the picture's device
    // pixel ratio and size.
    const QRect pixels = snipgeometry::cropRect(m_imageRect, picture.devicePixelRatio(), picture.size());
    if (pixels.isEmpty())
        return {};
    QImage crop = picture.copy(pixels);
    // The crop is plain pixels with a device pixel ratio of 1, whatever the screen's scale.
    crop.setDevicePixelRatio(1);
    return crop;
}

void QXSnip::toolSelectedWithIndex(int index)
{
    switch (index) {
    case QXSnipToolView::kRecognise:
    case QXSnipToolView::kTranslate: {
        // The picture must be taken before dismissing, because dismissing empties m_overlays,
        // which savePicture reads.
        const QImage crop = savePicture();
        dismissFullWindow();
        if (crop.isNull())
            return;
        if (m_deps.setIsScreenshotsOCR)
            m_deps.setIsScreenshotsOCR(index == QXSnipToolView::kRecognise);
        if (m_deps.translateImage)
            m_deps.translateImage(crop);
        return;
    }
    case QXSnipToolView::kSave: {
        const QImage crop = savePicture();
        dismissFullWindow();
        if (!crop.isNull())
            save(crop);
        return;
    }
    case QXSnipToolView::kCopy: {
        const QImage crop = savePicture();
        // Nothing picked: nothing copied and no word of success.
        if (!crop.isNull()) {
            if (m_deps.clipboard && m_deps.clipboard->setImage(crop)) {
                if (m_deps.tips)
                    m_deps.tips->showTipMessage(hrvAppLocalizedString(QStringLiteral("复制成功")),
                                                QStringLiteral("success_icon"));
            } else {
                qxWarning("snip") << "the clipboard did not take the captured image";
            }
        }
        // Copy dismisses after the clipboard step, whether or not it succeeded.
        dismissFullWindow();
        return;
    }
    case QXSnipToolView::kCancel:
        dismissFullWindow();
        return;
    default:
        return;
    }
}

void QXSnip::save(const QImage &image)
{
    FilePicker *files = m_deps.files ? m_deps.files() : nullptr;
    if (!files) {
        qxWarning("snip") << "no save panel to ask for a file name; the capture is not saved";
        return;
    }
    FilePicker::Request request;
    request.mode = FilePicker::Mode::SaveFile;
    // The file is named from the current time string with a .png extension.
    request.suggestedName = pz::getTimeStr() + QStringLiteral(".png");
    request.nameFilters = {QStringLiteral("*.png")};
    // Never "": the dialog would open in whatever folder the process started in.
    request.directory = m_deps.state ? m_deps.state->screenshotsPath() : QDir::homePath();
    // The dialog asks before an existing file is replaced.
    files->pick(
        request, [image, tips = m_deps.tips, alive = std::weak_ptr<int>(m_alive)](const std::optional<QString> &path) {
            if (!path || alive.expired())
                return;
            // The chosen folder is created if it does not exist yet.
            QDir().mkpath(QFileInfo(*path).absolutePath());
            if (image.save(*path, "PNG"))
                return;
            qxWarning("snip") << "cannot write the capture to" << *path << "- check that the folder can be written";
            if (tips)
                tips->showTipMessage(hrvAppLocalizedString(QStringLiteral("保存失败")), QStringLiteral("error_icon"));
        });
}

void QXSnip::dismissFullWindow()
{
    m_isSniping = false;
    m_isStart = false;
    m_released = false;
    // A capture still waiting for hidden windows to go never grabs after being dismissed.
    if (m_settle != Scheduler::kNoTimer) {
        m_deps.scheduler->cancel(m_settle);
        m_settle = Scheduler::kNoTimer;
    }
    if (m_toolView) {
        m_toolView->hide();
        // With no parent, deleting an overlay does not take the toolbar with it. m_toolView keeps
        // ownership.
        m_toolView->setParent(nullptr);
    }
    // Later: a tool's click is still being handled inside one of them.
    for (const QPointer<Overlay> &o : m_overlays)
        if (o) {
            o->hide();
            o->deleteLater();
        }
    // The list is emptied so the mouse handlers and savePicture find no overlay until the next
    // start.
    m_overlays.clear();
    if (m_escape != EscapeArbiter::kNoToken && m_deps.overlays.escape)
        m_deps.overlays.escape->release(m_escape);
    m_escape = EscapeArbiter::kNoToken;
}
