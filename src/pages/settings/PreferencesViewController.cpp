/*
 * Builds and runs the lighting and handedness preferences page: radio rows for lighting mode and
 * hand, sliders for speed (1–5) and brightness (1–100), and a strip of colour swatches with a tick
 * over the current colour. viewDidLoad creates the widgets, sets their texts, lays them out and
 * subscribes to two device notifications. All displayed state is redrawn from the device info in
 * updateLightingEffectsNotification. User actions send commands to the device and do not change
 * the radios or the tick themselves. Slider moves are debounced through sendLater, and layoutRows
 * re-places everything whenever the page is resized.
 */
#include "PreferencesViewController.h"

#include "HRVLocalizedString.h"
#include "NotificationCenter.h"
#include "NotificationNames.h"
#include "QXMouseInfoItem.h"
#include "QXUserInfoData.h"
#include "TPRDelayInvocation.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "controls/QXSliderCell.h"
#include "drawing/KitAppearance.h"
#include "drawing/NamedImage.h"
#include "popup/VoiceArtwork.h"
#include "services/IMouseCommands.h"
#include "views/LayerMark.h"

#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QSignalBlocker>

#include <algorithm>
#include <limits>

namespace {
const QColor kTextColor(38, 12, 12);
const QColor kGrey(112, 112, 112);
const QColor kBarColor(212, 212, 212);
const QColor kLeftColor(0, 175, 204);
const QColor kKnobColor(190, 195, 68);

constexpr int kTopMargin = 50;
constexpr int kModeTop = 20;
constexpr int kRowGap = 64;
constexpr int kTitleHeight = 24;
constexpr int kButtonGap = 27;
constexpr QSize kButtonSize(80, 24);
constexpr int kButtonStep = 100;
constexpr QSize kSliderSize(230, 30);
constexpr int kSmallHeight = 17;
constexpr int kColorViewGap = 47;
constexpr int kSwatchSize = 24;

// These are localization keys, and their order is the mode number: a button's tag is its index and
// is sent to the device as the mode.
constexpr const char *kModeTitles[] = {"关闭", "常亮", "呼吸", "跑马灯"};
constexpr int kMarqueeMode = 3;
// A device reporting this mouse type gets no marquee mode button.
constexpr quint64 kThreeModeMouse = 56;

// The swatches in colour-code order; the last (multicolour) is white under its image.
const QColor kSwatchColours[PreferencesViewController::kSwatchCount] = {
    {255, 0, 0},   {0, 255, 0},   {0, 0, 255},     {255, 255, 0},
    {0, 255, 255}, {255, 0, 255}, {255, 255, 255}, {255, 255, 255},
};

QString localized(const char *key)
{
    return hrvAppLocalizedString(QString::fromUtf8(key));
}

// The image a radio-style button shows, kept as its "imageName" for tests and scenes.
void setImageNamed(QXButton *button, const QString &name)
{
    // When the button already shows this name, the pixmap is not loaded again; setRadio calls this
    // on every refresh.
    if (button->property("imageName").toString() == name)
        return;
    button->setImage(namedPixmap(name));
    button->setProperty("imageName", name);
}

void setRadio(QXButton *button, bool selected)
{
    setImageNamed(button, selected ? QStringLiteral("6_radio_sel") : QStringLiteral("6_radio_nor"));
}

// The device's values are one byte; anything else is clamped by the slider without
// wrapping through int on the way.
int toSliderValue(qint64 value)
{
    // For example, a device value of 300 reaches the slider as 300 and the slider clamps it to its
    // own range, rather than a narrowing cast wrapping a huge value into a negative int first.
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool hasSpeed(qint64 mode)
{
    // These mode numbers are the only ones with a speed; updateLightingEffectsNotification
    // disables and greys the speed slider for every other mode.
    return mode == 2 || mode == 3;
}

int titleRight(const QXLabel *title)
{
    return title->x() + title->width();
}

// A row of choices at `top` right of its title: each as wide as its caption needs (never
// narrower than the Chinese row's), the same gap between them, the title's letters on
// their line. Returns the row's right edge.
int placeChoices(const QList<QXButton *> &choices, QXLabel *title, int top)
{
    title->move(PreferencesViewController::kTitleLeft, top);
    // Trace with a title whose right edge is 110: the first choice starts at 137 and is 80 wide,
    // ending at 217, and the next starts at 237. A choice whose caption needs 95 ends at 232 and
    // moves the next one to 252.
    int left = titleRight(title) + kButtonGap;
    int right = left;
    for (QXButton *choice : choices) {
        choice->setGeometry(left, top, std::max(kButtonSize.width(), choice->widthShowingWhole(choice->title())),
                            kButtonSize.height());
        right = left + choice->width();
        left = right + kButtonStep - kButtonSize.width();
    }
    // An empty list leaves the title where move put it and returns the title's right edge plus
    // kButtonGap.
    if (!choices.isEmpty())
        title->standOnBaseline(top + choices.first()->titleBaseline());
    return right;
}
} // namespace

PreferencesViewController::PreferencesViewController(const PageContext &context) : m_context(context)
{
    registerVoiceArtwork();
}

QWidget *PreferencesViewController::loadView()
{
    return qxWhitePage(QStringLiteral("preferencesPage"));
}

void PreferencesViewController::viewDidLoad()
{
    // The order matters: configTitle and layoutRows need the widgets from configUI, and the resize
    // filter is installed last so it never fires before they exist.
    QXBaseViewController::viewDidLoad();
    configUI();
    configTitle();
    configData();
    view()->installEventFilter(this);
}

bool PreferencesViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Resize && m_contentView)
        layoutRows();
    // Returning false lets the resize go on to the page as usual; this only adds a relayout.
    return false;
}

QXLabel *PreferencesViewController::rowTitle(int top)
{
    auto *label = new QXLabel(m_contentView);
    label->setFont(qxSystemFont(16));
    label->setTextColor(kTextColor);
    label->setTextFormat(Qt::PlainText);
    label->move(kTitleLeft, top);
    return label;
}

QXLabel *PreferencesViewController::smallLabel(Qt::Alignment alignment)
{
    auto *label = new QXLabel(m_contentView);
    label->setFont(qxSystemFont(12));
    label->setTextColor(kGrey);
    label->setTextFormat(Qt::PlainText);
    // Beside the slider's ends and its right side in every language: the slider is
    // not mirrored, so neither are these.
    label->setAlignment(alignment | Qt::AlignAbsolute | Qt::AlignVCenter);
    return label;
}

QXButton *PreferencesViewController::radioButton(int tag)
{
    auto *button = new QXButton(m_contentView);
    button->setTag(tag);
    button->setFont(qxSystemFont(14));
    button->setTitleColor(kTextColor);
    button->resize(kButtonSize);
    setRadio(button, false);
    return button;
}

QXSliderCell *PreferencesViewController::slider(int minimum, int maximum)
{
    auto *s = new QXSliderCell(Qt::Horizontal, m_contentView);
    s->setRange(minimum, maximum);
    s->resize(kSliderSize);
    s->setTracking(true);
    // Tracking is on, so valueChanged fires on every step of a drag. The handler captures the
    // slider so sliderClick can tell the two sliders apart.
    connect(s, &QSlider::valueChanged, this, [this, s] { sliderClick(s); });
    return s;
}

void PreferencesViewController::configUI()
{
    m_scrollView = new QScrollArea(view());
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // The content widget is not stretched to the area; layoutRows sizes it itself, which keeps the
    // absolute positions fixed.
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_contentView = new QWidget;
    m_contentView->setObjectName(QStringLiteral("lightingContent"));
    m_scrollView->setWidget(m_contentView);

    m_modeLabel = rowTitle(kModeTop);
    for (int mode = 0; mode < int(std::size(kModeTitles)); ++mode) {
        QXButton *button = radioButton(mode);
        button->setObjectName(QStringLiteral("modeButton%1").arg(mode));
        // The clicked button is passed on, and its tag, set from the mode index, is the value
        // sent.
        connect(button, &QXButton::clicked, this, [this, button] { changeLightingEffectsMode(button); });
        m_modeBtnArr << button;
    }

    const int speedTop = kModeTop + kTitleHeight + kRowGap;
    m_speedLabel = rowTitle(speedTop);
    // These ranges bound what a drag can send and clamp what updateLightingEffectsNotification
    // shows.
    m_sliderSpeed = slider(1, 5);
    m_sliderSpeed->setObjectName(QStringLiteral("sliderSpeed"));
    m_speedValueLabel = smallLabel(Qt::AlignLeft);
    m_speedLowLabel = smallLabel(Qt::AlignLeft);
    m_speedHeightLabel = smallLabel(Qt::AlignRight);

    const int brightnessTop = speedTop + kTitleHeight + kRowGap;
    m_brightnessLabel = rowTitle(brightnessTop);
    m_sliderBrightness = slider(1, 100);
    m_sliderBrightness->setObjectName(QStringLiteral("sliderBrightness"));
    m_brightnessValueLabel = smallLabel(Qt::AlignLeft);
    m_brightnessLowLabel = smallLabel(Qt::AlignLeft);
    m_brightnessHeightLabel = smallLabel(Qt::AlignRight);
    // A slider's two ends read as one line under it.
    QXLabel::alignAsOneRow({m_speedLowLabel, m_speedHeightLabel});
    QXLabel::alignAsOneRow({m_brightnessLowLabel, m_brightnessHeightLabel});

    m_colorLabel = rowTitle(brightnessTop + kTitleHeight + kRowGap);
    m_colorView = new QWidget(m_contentView);
    // Swatch codes start at 1: the tag is the colour code sent to the device, and code n sits at x
    // = kSwatchStep × (n − 1), matching markerOffset.
    for (int code = 1; code <= kSwatchCount; ++code) {
        auto *swatch = new QXButton(m_colorView);
        swatch->setObjectName(QStringLiteral("swatch%1").arg(code));
        swatch->setTag(code);
        swatch->setGeometry(kSwatchStep * (code - 1), 0, kSwatchSize, kSwatchSize);
        swatch->setLayerBackgroundColor(kSwatchColours[code - 1]);
        swatch->setLayerCornerRadius(2);
        swatch->setLayerBorder(kGrey, 0.5);
        if (code == kMultiColour)
            setImageNamed(swatch, QStringLiteral("7_colorful_icon"));
        connect(swatch, &QXButton::clicked, this, [this, swatch] { configLightingEffectsColor(swatch); });
        m_colorBtnArr << swatch;
    }
    m_currentImageView = new QLabel(m_colorView);
    m_currentImageView->setObjectName(QStringLiteral("currentImageView"));
    m_currentImageView->setPixmap(namedPixmap(QStringLiteral("selected_color")));
    m_currentImageView->setAlignment(Qt::AlignCenter);
    // The tick lies over a swatch but lets clicks through, so clicking the current colour still
    // reaches that swatch's button.
    m_currentImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    qxMarkLayer(m_currentImageView); // the tick over the chosen swatch
    m_currentImageView->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 51); border-radius: 2px;"));
    m_currentImageView->resize(kSwatchSize, kSwatchSize);

    m_useBehaviorLabel = rowTitle(0); // placed under the colour row by layoutRows
    m_leftBehaviorBtn = radioButton(0);
    m_leftBehaviorBtn->setObjectName(QStringLiteral("leftBehaviorButton"));
    m_rightBehaviorBtn = radioButton(1);
    m_rightBehaviorBtn->setObjectName(QStringLiteral("rightBehaviorButton"));
    // The tags 0 and 1 are not what gets sent; changeUseBehavior decides by the button's identity.
    for (QXButton *hand : {m_leftBehaviorBtn, m_rightBehaviorBtn})
        connect(hand, &QXButton::clicked, this, [this, hand] { changeUseBehavior(hand); });
}

void PreferencesViewController::configTitle()
{
    // Returns early if the widgets have not been created yet, because configTitle can be called
    // before viewDidLoad.
    if (!m_contentView)
        return;
    m_modeLabel->setText(localized("模式选择"));
    m_speedLabel->setText(localized("速度等级"));
    m_brightnessLabel->setText(localized("亮度调节"));
    m_colorLabel->setText(localized("颜色选择"));
    m_useBehaviorLabel->setText(localized("使用习惯"));
    m_speedLowLabel->setText(localized("低"));
    m_speedHeightLabel->setText(localized("高"));
    m_brightnessLowLabel->setText(localized("暗"));
    m_brightnessHeightLabel->setText(localized("亮"));
    for (int mode = 0; mode < m_modeBtnArr.size(); ++mode)
        m_modeBtnArr[mode]->setTitle(localized(kModeTitles[mode]));
    m_leftBehaviorBtn->setTitle(localized("左手"));
    m_rightBehaviorBtn->setTitle(localized("右手"));
    // The layout runs after the texts are set, because layoutRows sizes the titles and buttons
    // from their text.
    layoutRows();
    updateLightingEffectsNotification();
}

void PreferencesViewController::configData()
{
    // Both notifications lead to the same full refresh of the page.
    for (const char *name :
         {qx::notify::kUpdateLightingEffectsNotification, qx::notify::kUpdateMouseLeftOrRightHandBehaviorNotification})
        m_context.notifications.addObserver(QString::fromLatin1(name), this,
                                            [this](const QVariant &) { updateLightingEffectsNotification(); });
}

// The titles are as wide as their text, and the controls of a row stand right of it.
void PreferencesViewController::layoutRows()
{
    for (QXLabel *title : {m_modeLabel, m_speedLabel, m_brightnessLabel, m_colorLabel, m_useBehaviorLabel})
        title->resize(title->sizeHint().width(), kTitleHeight);
    const int modesRight = placeChoices(m_modeBtnArr, m_modeLabel, kModeTop);

    // Both sliders start right of the longer of their titles (one length in Chinese, not
    // in every translation).
    const int sliderLeft = std::max(titleRight(m_speedLabel), titleRight(m_brightnessLabel)) + kButtonGap;
    const int endWidth = kSliderSize.width() / 2;
    const struct {
        QXLabel *title;
        QXSliderCell *slider;
        QXLabel *value, *low, *high;
    } rows[] = {
        {m_speedLabel, m_sliderSpeed, m_speedValueLabel, m_speedLowLabel, m_speedHeightLabel},
        {m_brightnessLabel, m_sliderBrightness, m_brightnessValueLabel, m_brightnessLowLabel, m_brightnessHeightLabel}};
    for (const auto &row : rows) {
        // With a 24-high title and a 30-high slider this is −3, so the slider starts 3 pixels
        // above the title's top and their middles line up.
        const int top = row.title->y() + (kTitleHeight - kSliderSize.height()) / 2;
        row.slider->move(sliderLeft, top);
        row.value->setGeometry(sliderLeft + kSliderSize.width() + 10, top + (kSliderSize.height() - kSmallHeight) / 2,
                               40, kSmallHeight);
        // The row's title and its value read as one line.
        row.value->standOnBaseline(row.title->y() + row.title->baseline());
        // The two end labels each take half the slider's width, one left-aligned under its start
        // and one right-aligned under its end.
        row.low->setGeometry(sliderLeft, top + kSliderSize.height(), endWidth, kSmallHeight);
        row.high->setGeometry(sliderLeft + kSliderSize.width() - endWidth, top + kSliderSize.height(), endWidth,
                              kSmallHeight);
    }

    const int colorTop = m_colorLabel->y() + kTitleHeight + kColorViewGap;
    // The strip is exactly kSwatchCount steps wide, so its left edge lines up with the titles.
    m_colorView->setGeometry(kTitleLeft, colorTop, kSwatchStep * kSwatchCount, kSwatchSize);
    const int handsTop = colorTop + kSwatchSize + kRowGap;
    const int handsRight = placeChoices({m_leftBehaviorBtn, m_rightBehaviorBtn}, m_useBehaviorLabel, handsTop);

    QWidget *page = view();
    // The scroll area starts kTopMargin down the page, and its height never goes below zero on a
    // very short page.
    m_scrollView->setGeometry(0, kTopMargin, page->width(), std::max(0, page->height() - kTopMargin));
    const int contentBottom = handsTop + kTitleHeight + 40;
    // The content is never smaller than the visible area, and it grows wider when a translated row
    // of choices ends past the page's width (20 pixels of margin) or taller than the last row plus
    // 40.
    m_contentView->resize(std::max(page->width(), std::max(modesRight, handsRight) + 20),
                          std::max(m_scrollView->height(), contentBottom));
}

int PreferencesViewController::markerOffset(qint64 colour)
{
    // The clamp keeps (colour − 1) × kSwatchStep inside int. Colour 1 gives offset 0, and colour 3
    // lands two steps right.
    constexpr qint64 kLimit = std::numeric_limits<int>::max() / kSwatchStep;
    return int((std::clamp<qint64>(colour, 1 - kLimit, kLimit) - 1) * kSwatchStep);
}

void PreferencesViewController::updateLightingEffectsNotification()
{
    if (!m_contentView)
        return;
    const QXMouseInfoItem &device = m_context.state.mouseInfoItem();
    const qint64 mode = device.lightingEffectsMode();

    // The mouse type decides whether the marquee mode is offered; mode radios are set from the
    // device's mode by index.
    marqueeBtn()->setHidden(device.mouseType() == kThreeModeMouse);
    for (int i = 0; i < m_modeBtnArr.size(); ++i)
        setRadio(m_modeBtnArr[i], i == mode);

    // Set by the page, not moved by the user: nothing goes to the device.
    {
        // The blockers end at this brace. While they hold, setValue does not reach sliderClick, so
        // nothing is sent back to the device.
        const QSignalBlocker blockBrightness(m_sliderBrightness);
        const QSignalBlocker blockSpeed(m_sliderSpeed);
        m_sliderBrightness->setValue(toSliderValue(device.lightingEffectsBrightness()));
        m_sliderSpeed->setValue(toSliderValue(device.lightingEffectsSpeed()));
    }
    // The labels show the slider's value and not the device's, so a value outside the range is
    // shown as clamped; for example, brightness 0 shows as 1.
    m_brightnessValueLabel->setText(QString::number(m_sliderBrightness->value()));
    m_speedValueLabel->setText(QString::number(m_sliderSpeed->value()));

    m_currentImageView->move(markerOffset(device.lightingEffectsColor()), 0);
    m_currentImageView->raise();

    // Outside the speed modes, the slider is disabled and all three of its colours turn grey.
    const bool speed = hasSpeed(mode);
    m_sliderSpeed->setEnabled(speed);
    m_sliderSpeed->setSliderProgressColor(speed ? kBarColor : kGrey);
    m_sliderSpeed->setSliderBackgroundColor(speed ? kLeftColor : kGrey);
    m_sliderSpeed->setSliderKnobColor(speed ? kKnobColor : kGrey);
    colorfulImageView()->setVisible(speed);

    // Only the value 1 means left; any other value shows the right-hand radio.
    const bool left = device.mouseLeftOrRightHandBehavior() == 1;
    setRadio(m_leftBehaviorBtn, left);
    setRadio(m_rightBehaviorBtn, !left);
}

void PreferencesViewController::changeLightingEffectsMode(QXButton *sender)
{
    // The command is sent even when this mode is already active; the radios change only when
    // updateLightingEffectsNotification next runs.
    m_context.device.sendSetLightingEffectsModeData(sender->tag());
}

void PreferencesViewController::configLightingEffectsColor(QXButton *sender)
{
    // Clicking the colour that is already current sends nothing.
    if (sender->tag() != m_context.state.mouseInfoItem().lightingEffectsColor())
        m_context.device.sendSetLightingEffectsColorData(sender->tag());
}

void PreferencesViewController::changeUseBehavior(QXButton *sender)
{
    // Left sends 1 and right sends 0, which matches the test updateLightingEffectsNotification
    // uses.
    m_context.device.sendSetMouseLeftOrRightHandBehaviorData(sender == m_leftBehaviorBtn ? 1 : 0);
}

void PreferencesViewController::sliderClick(QXSliderCell *sender)
{
    const QXMouseInfoItem &device = m_context.state.mouseInfoItem();
    const int value = sender->value();
    QXLabel *label = nullptr;
    if (sender == m_sliderBrightness) {
        // A value equal to the device's stored one is dropped. This also covers a slider that
        // returns to where it started.
        if (value == device.lightingEffectsBrightness())
            return;
        label = m_brightnessValueLabel;
    } else if (sender == m_sliderSpeed) {
        if (value == device.lightingEffectsSpeed())
            return;
        label = m_speedValueLabel;
    } else {
        return;
    }
    // The label follows the drag at once, while the device command waits in sendLater.
    sendLater(sender, value);
    label->setText(QString::number(value));
}

// Each slider has its own pending send: while the user drags, only the value the
// slider rests at for half a second reaches the device.
void PreferencesViewController::sendLater(QXSliderCell *slider, qint64 value)
{
    // The group key is chosen per slider, so a pending brightness send is never replaced by a
    // speed move, or the other way round.
    const bool brightness = slider == m_sliderBrightness;
    QPointer<PreferencesViewController> self(this);
    // Trailing: each new call in the same group replaces the waiting one, so the value captured by
    // the last call is what is sent.
    TPRDelayInvocationTrailing(
        GroupKey::shared(brightness ? QStringLiteral("lighting.brightness") : QStringLiteral("lighting.speed")),
        [self, brightness, value] {
            // The controller may be gone when the delay ends; the weak pointer then turns the send
            // into nothing.
            if (!self)
                return;
            IMouseCommands &device = self->m_context.device;
            if (brightness)
                device.sendSetLightingEffectsBrightnessData(value);
            else
                device.sendSetLightingEffectsSpeedData(value);
        },
        kSliderDelaySeconds);
}
