/*
 * Builds the input settings row: punctuation and long-voice switches, an input-language drop-down
 * and, for receivers with hot keys, a block of three shortcut recorders. Widgets start at fixed
 * rows; configTitle then sizes each label to its translated text and pushes the switches,
 * drop-down and shortcut boxes right where needed. The shortcut block is built the first time USB
 * reports call for it and later only shown or hidden, with m_viewHeight following and the refresh
 * block called. A language choice posts a notification this view also observes, which reloads the
 * drop-down.
 */
#include "InputSettingView.h"

#include "HRVLocalizedString.h"
#include "NotificationCenter.h"
#include "NotificationNames.h"
#include "PagePorts.h"
#include "QXLanguageManager.h"
#include "QXMouseInfoItem.h"
#include "QXUserInfoData.h"
#include "SmartRowParts.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "controls/QXPopUpButton.h"
#include "controls/ShortcutRecorder.h"

#include <algorithm>

namespace {
// Line i of the top block sits at kLineTop + 52 * i, below the title.
constexpr int kLineTop = smartrow::kTitleHeight + smartrow::kLineGap;
constexpr int kLineStep = 52;
constexpr int kBlockGap = 30; // between the drop-down and the shortcut block
constexpr int kBlockHeight = 192;
constexpr int kBlockStep = 69;
constexpr int kBoxLeft = 180;
constexpr int kCaptionGap = 12; // between a shortcut's caption and its box
constexpr quint64 kHotKeyDeviceType = 3;

// Settings keys of the three recorders, in the same order as the last three captions in
// kLabelTexts.
const char *const kShortcutKeys[] = {"WordShortcutKey", "TranslateShortcutKey", "SearchShortcutKey"};
// Indices 0 to 2 name the top lines and 3 to 5 the shortcut captions; configTitle translates them
// by index.
const char *const kLabelTexts[] = {"识别带标点",     "长语音识别",     "输入语种",
                                   "语音打字快捷键", "语音翻译快捷键", "语音搜索快捷键"};
} // namespace

// Observers are registered before any widget exists. configUI may already build the shortcut
// block, and configTitle then sets every text and width.
InputSettingView::InputSettingView(const PageContext &context, QWidget *parent) : QXBaseView(parent), m_context(context)
{
    configData();
    configUI();
    configTitle();
}

void InputSettingView::configData()
{
    using namespace qx::notify;
    NotificationCenter &center = m_context.notifications;
    for (const char *name : {kUpdateInputAudioListNotification, kUpdateInputAudioNotification})
        center.addObserver(QString::fromLatin1(name), this,
                           [this](const QVariant &) { updateInputAudioNotification(); });
    for (const char *name : {kUSBInsertNotification, kUSBRemoveNotification})
        center.addObserver(QString::fromLatin1(name), this, [this](const QVariant &) { showShortcutsView(); });
}

void InputSettingView::configUI()
{
    using namespace smartrow;
    m_titleLabel = makeTitleLabel(this);
    // Only the first three labels exist here; slots 3 to 5 stay null until buildShortcutsView
    // fills them.
    for (int i = 0; i < 3; ++i) {
        m_labels[std::size_t(i)] = makeFunctionLabel(this);
        m_labels[std::size_t(i)]->setGeometry(8, kLineTop + kLineStep * i, 120, kLabelHeight);
    }
    m_punctuationBtn = makeSwitch(this, QStringLiteral("punctuationBtn"));
    showSwitch(m_punctuationBtn, m_context.state.punctuationSwitch());
    connect(m_punctuationBtn, &QXButton::clicked, this, [this] { punctuationBtnClicked(); });
    m_longVoiceModeBtn = makeSwitch(this, QStringLiteral("longVoiceModeBtn"));
    showSwitch(m_longVoiceModeBtn, m_context.state.longVoiceModeSwitch());
    connect(m_longVoiceModeBtn, &QXButton::clicked, this, [this] { longVoiceModeBtnClicked(); });
    m_languageBtn = makePopUp(this, QStringLiteral("languageBtn"));
    // Storing the index and then posting the update reloads this drop-down too, through the
    // observer registered in configData.
    m_languageBtn->setSelectBlock([this](int index) {
        m_context.languages.setAudioLanguageIndex(quint64(index));
        m_context.notifications.post(QString::fromLatin1(qx::notify::kUpdateInputAudioNotification));
    });
    m_viewHeight = kHeight;
    showShortcutsView();
}

void InputSettingView::configTitle()
{
    using namespace smartrow;
    m_titleLabel->setText(hrvAppLocalizedString(QStringLiteral("输入设置")));
    for (std::size_t i = 0; i < m_labels.size(); ++i)
        if (m_labels[i])
            m_labels[i]->setText(hrvAppLocalizedString(QString::fromUtf8(kLabelTexts[i])));

    // Texts decide the widths: the title's right edge places the drop-down.
    m_titleLabel->setGeometry(0, 0, textWidth(m_titleLabel), kTitleHeight);
    for (int i = 0; i < 2; ++i) {
        QXLabel *label = m_labels[std::size_t(i)];
        // Labels stay at least 120 wide; each switch sits 12 right of its label, centred on the
        // label's line.
        label->resize(std::max(120, textWidth(label)), kLabelHeight);
        QXButton *button = i == 0 ? m_punctuationBtn : m_longVoiceModeBtn;
        button->setGeometry(
            centredOn(label->geometry(), label->geometry().right() + 1 + 12, {kSwitchWidth, kSwitchHeight}));
    }
    m_labels[2]->resize(textWidth(m_labels[2]), kLabelHeight);
    // Moved right, as the switches are, when a translated label runs past the title.
    const int popUpLeft = std::max(m_titleLabel->geometry().right() + 1 + 52, m_labels[2]->geometry().right() + 1 + 12);
    m_languageBtn->setGeometry(centredOn(m_labels[2]->geometry(), popUpLeft, {kPopUpWidth, kPopUpHeight}));
    if (m_shortcutsContentView)
        layoutShortcutsView();
    updateInputAudioNotification();
}

void InputSettingView::updateInputAudioNotification()
{
    smartrow::reloadPopUp(m_languageBtn, m_context.languages.readAudioLanguageNameList(),
                          m_context.languages.audioLanguageIndex());
}

void InputSettingView::buildShortcutsView()
{
    using namespace smartrow;
    // Each caption sits at 10 + 69 * i inside the block, and its box starts at 180, centred on the
    // caption's line and bound to its settings key.
    m_shortcutsContentView = new QWidget(this);
    m_shortcutsContentView->setObjectName(QStringLiteral("shortcutsContentView"));
    for (int i = 0; i < 3; ++i) {
        QXLabel *label = makeFunctionLabel(m_shortcutsContentView);
        label->setGeometry(8, 10 + kBlockStep * i, kBoxLeft - kCaptionGap - 8, kLabelHeight);
        m_labels[std::size_t(3 + i)] = label;
        const QRect box = centredOn(label->geometry(), kBoxLeft, {kPopUpWidth, kPopUpHeight});
        m_recorders[std::size_t(i)] =
            makeShortcutBox(m_shortcutsContentView, m_context.shortcuts, QString::fromLatin1(kShortcutKeys[i]), box,
                            QStringLiteral("shortcutsView%1").arg(i + 1));
    }
    // Re-runs configTitle so the new captions get their texts and the block gets its place below
    // the drop-down.
    configTitle();
}

void InputSettingView::layoutShortcutsView()
{
    using namespace smartrow;
    // The boxes line up at 180, further right when a translated label needs the room.
    // The labels end that room short of the boxes, where a right-to-left caption ends.
    int boxLeft = kBoxLeft;
    // E.g. caption widths of 100, 190 and 150 give 8 + 190 + 12 = 210, so all three boxes move to
    // 210.
    for (int i = 3; i < 6; ++i)
        boxLeft = std::max(boxLeft, 8 + textWidth(m_labels[std::size_t(i)]) + kCaptionGap);
    for (int i = 0; i < 3; ++i) {
        QXLabel *label = m_labels[std::size_t(3 + i)];
        // Captions widen to end 12 short of the boxes, or to their own size hint if that is wider.
        label->resize(std::max(boxLeft - kCaptionGap - 8, label->sizeHint().width()), kLabelHeight);
        // The recorder's parent widget is what moves, keeping its own y.
        m_recorders[std::size_t(i)]->parentWidget()->move(boxLeft, m_recorders[std::size_t(i)]->parentWidget()->y());
    }
    // Placed 30 below the drop-down, and at least as wide as the boxes need, even past the view's
    // own width.
    m_shortcutsContentView->setGeometry(0, m_languageBtn->geometry().bottom() + 1 + kBlockGap,
                                        std::max(width(), boxLeft + kPopUpWidth), kBlockHeight);
}

void InputSettingView::showShortcutsView()
{
    // The receivers whose voice keys arrive as the keyboard's F1 to F3, by their ids;
    // any other hot-key receiver by the device type it is given.
    const bool shown =
        m_context.receiver.hasKeyboardHotKeys() || m_context.state.mouseInfoItem().deviceType() == kHotKeyDeviceType;
    // The block is built only once; later reports only toggle its visibility.
    if (shown && !m_shortcutsContentView)
        buildShortcutsView();
    if (m_shortcutsContentView)
        m_shortcutsContentView->setVisible(shown);
    m_viewHeight = shown ? kHeightWithShortcuts : kHeight;
    if (m_refreshUIBlock) {
        const auto block = m_refreshUIBlock; // the block may replace itself
        block();
    }
}

void InputSettingView::punctuationBtnClicked()
{
    // The click has already toggled the check state; that value is redrawn and saved to the user
    // state.
    const bool on = m_punctuationBtn->isChecked();
    smartrow::showSwitch(m_punctuationBtn, on);
    m_context.state.setPunctuationSwitch(on);
}

void InputSettingView::longVoiceModeBtnClicked()
{
    const bool on = m_longVoiceModeBtn->isChecked();
    smartrow::showSwitch(m_longVoiceModeBtn, on);
    m_context.state.setLongVoiceModeSwitch(on);
}
