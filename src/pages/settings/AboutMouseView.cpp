/*
 * Builds the "about" row of the settings page: a title, a version line, the feature list, and two
 * firmware update buttons (device and receiver) with a progress bar and a percentage.
 * Notifications drive it: device and firmware reports re-title the row, while OTA progress,
 * success, failure and cancel reports move the bar and reset the buttons. A click starts or
 * cancels a transfer through the firmware port, and m_isUpdating with m_updateStatus carry which
 * target runs between the click and the device's report. measureFeatures sizes the wrapped list
 * and sets m_viewHeight, and layoutSubviews stacks everything below it at fixed offsets.
 */
#include "AboutMouseView.h"

#include "HRVLocalizedString.h"
#include "NotificationCenter.h"
#include "NotificationNames.h"
#include "PagePorts.h"
#include "QXMouseInfoItem.h"
#include "QXUserInfoData.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "controls/QXTextView.h"
#include "drawing/KitAppearance.h"
#include "scenes/QXUploadBurnerInfoScene.h"
#include "services/IPopupTips.h"
#include "views/CustomProgress.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {
const QColor kTextColor(38, 12, 12);
const QString kNineBlanks = QStringLiteral("         ");
// The feature list's key: two lines joined by one line break.
constexpr const char kFeatureList[] =
    "语音打字，语音翻译，语音搜索，语音控制\n划词翻译，截图识别，截图翻译，按键宏定义";

// Looks the UTF-8 key up through hrvAppLocalizedString, so every visible string here is a
// translation of its Chinese key.
QString localized(const char *key)
{
    return hrvAppLocalizedString(QString::fromUtf8(key));
}

// Between a button's title and its rounded ends.
constexpr int kTitlePadding = 6;

// kMouse gets the device title; any other value gets the receiver's.
QString idleTitle(int target)
{
    return target == AboutMouseView::kMouse ? localized("升级设备固件") : localized("升级接收器固件");
}
} // namespace

// configUI must run first because configTitle writes into the labels and buttons it creates. Drops
// are enabled here so the drag handlers below receive events at all.
AboutMouseView::AboutMouseView(const PageContext &context, QWidget *parent) : QXBaseView(parent), m_context(context)
{
    configUI();
    configTitle();
    configData();
    setAcceptDrops(true);
}

// Joins the parts as SN:<sn>, nine blanks, <software label> V<app version>, nine blanks, <firmware
// label> <firmware>(<product>); with an empty serial the line still starts with "SN:".
QString AboutMouseView::versionLine(const QString &sn, const QString &softwareLabel, const QString &appVersion,
                                    const QString &firmwareLabel, const QString &firmware, const QString &product)
{
    return QStringLiteral("SN:") + sn + kNineBlanks + softwareLabel + QStringLiteral(" V") + appVersion + kNineBlanks
           + firmwareLabel + QLatin1Char(' ') + firmware + QLatin1Char('(') + product + QLatin1Char(')');
}

// Turns an OTA payload into a whole percent. An invalid, non-numeric or NaN payload gives 0;
// anything else is clamped to 0..100 and truncated, so 42.9 gives 42, -5 gives 0 and 150 gives
// 100.
int AboutMouseView::clampedProgress(const QVariant &payload)
{
    bool ok = false;
    const double value = payload.isValid() ? payload.toDouble(&ok) : 0.0;
    if (!ok || std::isnan(value))
        return 0;
    return int(std::clamp(value, 0.0, 100.0));
}

void AboutMouseView::configUI()
{
    // Every label gets the same dark colour and plain-text format, so a translated string is never
    // read as rich text; only the size differs.
    auto label = [this](qreal size) {
        auto *l = new QXLabel(this);
        l->setFont(qxSystemFont(size));
        l->setTextColor(kTextColor);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    m_titleLabel = label(20);
    m_versionLabel = label(12);
    m_versionLabel->setTextColor(qxGreyColor());
    m_tipLabel = label(20);
    m_instructionTextView = new QXTextView(this);
    m_instructionTextView->setTextColor(kTextColor);
    // showUpdateBtnStatus creates the two buttons
    for (QXButton **button : {&m_updateBtn, &m_updateDongleBtn}) {
        auto *b = new QXButton(this);
        b->setLayerBackgroundColor(qxAccentColor());
        b->setLayerCornerRadius(5);
        b->setTitleColor(Qt::white);
        // The lambda captures the button itself, which is how updateBtnClicked tells the device
        // button from the receiver button.
        connect(b, &QXButton::clicked, this, [this, b] { updateBtnClicked(b); });
        *button = b;
    }
    m_updateBtn->setObjectName(QStringLiteral("updateButton"));
    m_updateDongleBtn->setObjectName(QStringLiteral("updateDongleButton"));
    m_custompro = new CustomProgress(this);
    // The bar counts to 100, the same range clampedProgress produces; it stays hidden until the
    // first progress report.
    m_custompro->setMaxValue(100);
    // Flat colours behind the parts of the progress bar (the track keeps its border).
    qxFillBackground(m_custompro->bgimg(), Qt::white);
    qxFillBackground(m_custompro->leftimg(), qxAccentColor());
    m_custompro->hide();
    m_progressLabel = label(16);
    m_progressLabel->setTextColor(qxAccentColor());
    m_updateTipLabel = label(12);
    m_updateTipLabel->setTextColor(qxGreyColor());
    m_updateTipLabel->hide();
}

void AboutMouseView::configData()
{
    NotificationCenter &center = m_context.notifications;
    auto on = [&](const char *name, std::function<void(const QVariant &)> handler) {
        center.addObserver(QString::fromLatin1(name), this, std::move(handler));
    };
    on(qx::notify::HadUSBInfoNotification, [this](const QVariant &) { configTitle(); });
    on(qx::notify::kUpdateFirmwareVersionNotification, [this](const QVariant &) { configTitle(); });
    on(qx::notify::kUpdateOTAProgressNotification, [this](const QVariant &p) { updateOTAProgress(p); });
    on(qx::notify::kUpdateOTASuccessNotification, [this](const QVariant &) { updateOTASuccess(); });
    on(qx::notify::kUpdateOTAFailNotification, [this](const QVariant &) { updateOTAFail(); });
    on(qx::notify::kUpdateOTACancelNotification, [this](const QVariant &) { updateOTACancel(); });
    on(qx::notify::kUpdateOTAStatusNotification, [this](const QVariant &) { showUpdateBtnStatus(); });
    // No target is recorded and no transfer runs at first; updateBtnClicked and updateOTASuccess
    // read these two fields.
    m_updateStatus = kNone;
    m_isUpdating = false;
}

void AboutMouseView::configTitle()
{
    QXUserInfoData &state = m_context.state;
    // With the device disabled, the serial and firmware parts of the version line stay empty while
    // the product code still shows.
    const bool disabled = state.isDisableDevice();
    const QString appVersion = QCoreApplication::applicationVersion();
    m_titleLabel->setText(localized("关于AI鼠标"));
    m_versionLabel->setText(versionLine(
        disabled ? QString() : state.mouseInfoItem().sn(), localized("软件版本："), appVersion, localized("固件版本："),
        disabled ? QString() : state.mouseInfoItem().firmwareVersion(), state.productCode()));
    m_tipLabel->setText(localized("版本说明") + QLatin1Char('V') + appVersion);
    QString features = localized(kFeatureList);
    // A translation may carry the two characters backslash and n instead of a real line break;
    // they become one before the list is shown.
    features.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    m_instructionTextView->setString(features);
    // Re-wraps the new text and recomputes m_viewHeight, since a different translation may take a
    // different number of lines.
    measureFeatures();
    m_updateBtn->setTitle(idleTitle(kMouse));
    m_updateDongleBtn->setTitle(idleTitle(kReceiver));
    m_updateTipLabel->setText(localized("升级后如果连接不上请重新配对"));
    // The buttons and the tip are hidden on every re-title; only the check below can show the
    // buttons again.
    m_updateBtn->hide();
    m_updateDongleBtn->hide();
    m_updateTipLabel->hide();
    // The firmware manager announces only new downloads, and the device connects (and
    // its image arrives) long before the software tab is first opened: a stored image
    // is offered whenever the row is built or re-titled, not only on the announcement.
    // Not while a transfer started here runs: the device's report hides the buttons.
    if (!m_isUpdating && (m_context.firmware.needUpdate() || m_context.firmware.needUpdateDongle()))
        showUpdateBtnStatus();
    // Laid out after the texts change, because button widths come from their titles and the list's
    // height from its wrapping.
    layoutSubviews();
}

void AboutMouseView::showUpdateBtnStatus()
{
    m_updateBtn->show();
    m_updateDongleBtn->show();
}

void AboutMouseView::updateBtnClicked(QXButton *sender)
{
    const int target = sender == m_updateBtn ? kMouse : kReceiver;
    IFirmwareUpdates &firmware = m_context.firmware;
    // The device button goes ahead with a pending image or when the device reports type 4; the
    // receiver button only with a pending receiver image. Otherwise a tip says the version is
    // current and nothing is sent.
    const bool hasImage = target == kMouse
                              ? (firmware.needUpdate() || m_context.state.mouseInfoItem().deviceType() == 4)
                              : firmware.needUpdateDongle();
    if (!hasImage) {
        m_context.tips.showTipMessage(localized("当前是最新版本"), QStringLiteral("info_icon"));
        return;
    }
    if (m_isUpdating) {
        // The other button while a transfer runs: its target has no transfer to cancel.
        if (m_updateStatus != kNone && m_updateStatus != target)
            return;
        // A click on the running target's button sends that target's cancel command and restores
        // its idle title; the bar is left to the cancel report.
        if (target == kMouse)
            firmware.sendCancelOTAData();
        else
            firmware.sendCancelOTADongleData();
        sender->setTitle(idleTitle(target));
        m_isUpdating = false;
        return;
    }
    // Sends the clicked target's start command, turns its title into the cancel text and records
    // the target, so a second click cancels and the success report knows which image to delete.
    if (target == kMouse)
        firmware.sendStartOTAData();
    else
        firmware.sendStartOTADongleData();
    sender->setTitle(localized("取消升级"));
    m_updateStatus = target;
    m_isUpdating = true;
}

void AboutMouseView::updateOTAProgress(const QVariant &payload)
{
    const int progress = clampedProgress(payload);
    // Kept so layoutSubviews can redraw the filled part after a resize.
    m_progress = progress;
    m_custompro->setPresent(progress);
    m_progressLabel->setText(QString::number(progress) + QLatin1Char('%'));
    m_custompro->show();
}

void AboutMouseView::clearProgress()
{
    m_progress = 0;
    m_custompro->setPresent(0);
    m_progressLabel->setText(QString());
    m_custompro->hide();
}

void AboutMouseView::updateOTASuccess()
{
    clearProgress();
    m_context.tips.showTipMessage(localized("升级成功"), QStringLiteral("success_icon"));
    // Marks the burner info as due for upload; uploadBurnerInfo clears the mark only once the
    // server accepts it.
    m_context.state.setIsNeedUpLoadBurnerInfo(true);
    m_isUpdating = false;
    // Only the target recorded at start has its image file deleted and its title restored; with
    // kNone neither happens.
    if (m_updateStatus == kMouse) {
        m_context.firmware.deleteOTAFile();
        m_updateBtn->setTitle(idleTitle(kMouse));
    } else if (m_updateStatus == kReceiver) {
        m_context.firmware.deleteDongleOTAFile();
        m_updateDongleBtn->setTitle(idleTitle(kReceiver));
    }
    m_updateStatus = kNone;
    showUpdateBtnStatus();
}

void AboutMouseView::updateOTAFail()
{
    clearProgress();
    m_context.tips.showTipMessage(localized("升级失败"), QStringLiteral("error_icon"));
}

void AboutMouseView::updateOTACancel()
{
    clearProgress();
    m_context.tips.showTipMessage(localized("升级取消"), QStringLiteral("info_icon"));
}

void AboutMouseView::measureFeatures()
{
    // The list wraps at the row's width less 100
    m_instructionTextView->setMaxWidth(width() > 100 ? width() - 100 : QXTextView::kDefaultMaxWidth);
    // Setting the same string again makes the view wrap it at the new width before textH is read.
    // E.g. a text height of 40.2 gives a view height of 41 + 174 + 60 = 275.
    m_instructionTextView->setString(m_instructionTextView->string());
    m_viewHeight = int(std::ceil(m_instructionTextView->textH())) + 174 + 60;
}

void AboutMouseView::uploadBurnerInfo()
{
    auto scene = std::make_shared<QXUploadBurnerInfoScene>();
    scene->channel = QStringLiteral("QX");
    scene->firmwareVersion = m_context.state.mouseInfoItem().firmwareVersion();
    scene->softVersion = m_context.state.productCode();
    // The QPointer drops the reply if the view is gone by then; on failure the upload mark stays
    // set.
    QPointer<AboutMouseView> self(this);
    m_context.api.httpRequestWithScene(scene, [self](bool success, const QJsonValue &, const QXNetError &) {
        if (self && success)
            self->m_context.state.setIsNeedUpLoadBurnerInfo(false);
    });
}

void AboutMouseView::resizeEvent(QResizeEvent *event)
{
    QXBaseView::resizeEvent(event);
    // Only a width change can change the wrapping, so a height-only resize skips the remeasure.
    if (event->size().width() != event->oldSize().width())
        measureFeatures();
    layoutSubviews();
}

void AboutMouseView::layoutSubviews()
{
    const int w = width();
    // The row reaches the window's side; a line read from the right (Arabic) ends
    // short of it as a line read from the left starts at the page's margin.
    constexpr int kTextEnd = 10;
    const int textWidth = std::max(0, w - kTextEnd);
    // Rows sit at fixed offsets: title at 0, version at 57, tip at 104, list at 141. E.g. a text
    // height of 40.2 makes the list 51 high and puts the buttons at 141 + 51 + 20 = 212.
    m_titleLabel->setGeometry(0, 0, textWidth, 27);
    m_versionLabel->setGeometry(0, 27 + 30, textWidth, 17);
    m_tipLabel->setGeometry(0, 57 + 17 + 30, textWidth, 27);
    const int textTop = 104 + 27 + 10;
    const int textHeight = int(std::ceil(m_instructionTextView->textH())) + 10;
    m_instructionTextView->setGeometry(0, textTop, std::max(0, w - 100), textHeight);
    const int buttonTop = textTop + textHeight + 20;
    // A button holds its idle and its cancel title alike, so it keeps its width while a
    // transfer runs; a long translation widens it and moves the bar along.
    const auto buttonWidth = [](const QXButton *button, int target) {
        return std::max({100, button->widthShowingWhole(idleTitle(target), kTitlePadding),
                         button->widthShowingWhole(localized("取消升级"), kTitlePadding)});
    };
    m_updateBtn->setGeometry(0, buttonTop, buttonWidth(m_updateBtn, kMouse), 30);
    m_updateDongleBtn->setGeometry(m_updateBtn->geometry().right() + 1 + 10, buttonTop,
                                   buttonWidth(m_updateDongleBtn, kReceiver), 30);
    // The bar starts 10 right of the receiver button and stops 60 short of the right edge, leaving
    // the percent label a 45-wide slot 6 past the bar.
    const int barLeft = m_updateDongleBtn->geometry().right() + 1 + 10;
    m_custompro->setGeometry(barLeft, buttonTop, std::max(0, w - 60 - barLeft), 30);
    m_custompro->setPresent(m_progress); // the filled part follows the bar's width
    m_progressLabel->setGeometry(m_custompro->geometry().right() + 6, buttonTop, 55 - kTextEnd, 30);
    m_updateTipLabel->setGeometry(0, buttonTop + 35, textWidth, 20);
}

void AboutMouseView::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags carrying URLs are accepted, so only those reach dropEvent.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void AboutMouseView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void AboutMouseView::dropEvent(QDropEvent *event)
{
    // Dropped files are taken and left alone; anything else is refused.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}
