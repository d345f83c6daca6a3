/*
 * Builds and runs a laser pen settings page: a preview picture with a bar of sliders and a colour
 * swatch, four function rows (radio, caption, on/off switch), a countdown section with three
 * preset lengths and a custom minutes field, and four choices for the voice key. viewDidLoad must
 * run configUI, configTitle and configData in that order: widgets first, then localized texts and
 * widths that depend on them, then the manager's stored values. Each handler writes its change
 * straight to the manager (or to the state, for the voice key) and then calls showPreview, which
 * redraws from the manager's values. m_previewIndex, 1 to 4, picks the previewed function;
 * m_updating keeps programmatic slider moves from being written back.
 */
#include "LaserPenSettingViewController.h"

#include "HRVLocalizedString.h"
#include "LaserPenPreviewView.h"
#include "NotificationCenter.h"
#include "NotificationNames.h"
#include "QXLaserPenManager.h"
#include "QXUserInfoData.h"
#include "controls/OnlyIntegerValueFormatter.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "controls/QXSliderCell.h"
#include "controls/QXTextField.h"
#include "drawing/KitAppearance.h"
#include "drawing/NamedImage.h"
#include "services/IPopupTips.h"

#include <QColorDialog>
#include <QEvent>
#include <QPixmap>
#include <QScopedValueRollback>

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Shared by the labels, the captions and the titles of the preset time radios.
const QColor kTextColor(38, 12, 12);
// A switch's on/off state is kept only as the name of its image: doSelectSwitch reads it back
// through imageName and compares it with kSwitchOn.
const char *const kSwitchOn = "2_switch_on_icon";
const char *const kSwitchOff = "2_switch_off_icon";
const char *const kRadioSel = "6_radio_sel";
const char *const kRadioNor = "6_radio_nor";
// The preview's top-left corner on the page; the function rows and the right-hand sections are
// placed from it.
constexpr QPoint kPictureAt{20, 80};
// The bar is 60 high, so two rows of 30 fill it, one at y 0 and one at y 30.
constexpr int kRowHeight = 30;

// Indexed by a function radio's tag, 0 to 3, the same order as the function switches, the setters
// in doSelectSwitch and kSizeRanges; the preview index is the tag plus one.
constexpr std::array<const char *, 4> kFunctionTitles{"突出显示", "数码光点", "放大镜", "画笔"};
// Titles for time radio tags 0 to 2 only; tag 3 is the custom length typed into the field.
constexpr std::array<const char *, 3> kTimeTitles{"15分钟", "30分钟", "60分钟"};
constexpr std::array<const char *, 4> kVoiceTitles{"麦克风", "语音打字", "语音翻译", "语音搜索"};
struct VoiceTip {
    const char *text;
    const char *image;
};
// Indexed by the voice function index, so each entry matches the caption of the same index in
// kVoiceTitles.
constexpr std::array<VoiceTip, 4> kVoiceTips{{{"切换到麦克风模式", "laserPen_icon-6"},
                                              {"切换到打字模式", "laserPen_icon-6"},
                                              {"切换到翻译模式", "laserPen_icon-7"},
                                              {"切换到搜索模式", "laserPen_icon-8"}}};

// The size slider of each previewed function: range and the setting it shows.
struct SizeRange {
    // In the setting's own units; setSlider multiplies both ends by kSliderScale to get the
    // integer slider range.
    double min, max;
};
// Indexed by preview index minus one: the drawing width (index 4), for example, runs from 1 to 40.
constexpr std::array<SizeRange, 4> kSizeRanges{{{200, 600}, {20, 100}, {200, 600}, {1, 40}}};

QString localized(const char *text)
{
    return hrvAppLocalizedString(QString::fromUtf8(text));
}

void setImageNamed(QXButton *button, const char *name)
{
    // The name is stored before the image is set, so imageName always reports the picture last set
    // through this helper.
    button->setProperty("qxImageName", QString::fromLatin1(name));
    button->setImage(QPixmap::fromImage(namedImage(QString::fromLatin1(name))));
}

QXButton *imageButton(QWidget *parent, const char *image, QSize size)
{
    auto *b = new QXButton(parent);
    b->resize(size);
    setImageNamed(b, image);
    return b;
}

QXLabel *label(QWidget *parent, int pixelSize)
{
    auto *l = new QXLabel(parent);
    l->setFont(qxSystemFont(pixelSize));
    l->setTextColor(kTextColor);
    return l;
}

// A radio's caption, drawn beside the radio at its left in every language: the page
// is not mirrored, and a right-aligned caption would stand beside the next radio.
QXLabel *radioCaption(QWidget *parent)
{
    QXLabel *caption = label(parent, 14);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    return caption;
}

} // namespace

LaserPenSettingViewController::LaserPenSettingViewController(Deps deps) : m_d(deps)
{
    // Every method dereferences these four dependencies without checking them again.
    Q_ASSERT(m_d.manager && m_d.state && m_d.notifications && m_d.tips);
}

LaserPenSettingViewController::~LaserPenSettingViewController()
{
    // The dialog is parented to the page's window, not to this controller, so it is deleted here;
    // if it is already gone, the QPointer yields null and the delete does nothing.
    delete m_colorPanel.data();
}

QString LaserPenSettingViewController::imageName(const QXButton *button)
{
    // Reads the property written by setImageNamed; a button never given one yields an empty
    // string.
    return button->property("qxImageName").toString();
}

void LaserPenSettingViewController::viewDidLoad()
{
    QXBaseViewController::viewDidLoad();
    // configTitle sets texts on widgets configUI creates, and configData calls the radio handlers
    // that use them, so this order is required.
    configUI();
    configTitle();
    configData();
}

bool LaserPenSettingViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The page's resizes reach here through the filter installed in configUI; every event is still
    // passed on to the base class.
    if (watched == view() && event->type() == QEvent::Resize)
        layoutRight();
    return QXBaseViewController::eventFilter(watched, event);
}

// --- building ---------------------------------------------------------------------------

QWidget *LaserPenSettingViewController::makeRow(const char *icon, QWidget *control)
{
    auto *row = new QWidget(m_bar);
    // As wide as the preview: the 18-point icon stands at x 15 and the control runs from x 43 to
    // 15 points short of the right edge.
    row->resize(LaserPenPreviewView::kSize.width(), kRowHeight);
    auto *image = new QXLabel(row);
    image->setPixmap(QPixmap::fromImage(namedImage(QString::fromLatin1(icon))));
    image->setGeometry(15, (kRowHeight - 18) / 2 + 2, 18, 18);
    control->setParent(row);
    const int left = 15 + 18 + 10;
    // A slider is 23 high and dropped 2 points; with a 30 row that puts it at y 5, and a 20-high
    // button at (30 - 20) / 2 = 5 as well.
    const int height = qobject_cast<QXSliderCell *>(control) ? 23 : 20;
    const int drop = qobject_cast<QXSliderCell *>(control) ? 2 : 0;
    control->setGeometry(left, (kRowHeight - height) / 2 + drop, row->width() - 15 - left, height);
    return row;
}

void LaserPenSettingViewController::configUI()
{
    QWidget *page = view();
    // Lets eventFilter see the page's resizes and re-run layoutRight.
    page->installEventFilter(this);

    // The preview: picture, figure and the bar of its settings.
    m_preview = new LaserPenPreviewView(page);
    m_preview->move(kPictureAt);
    m_bar = new QWidget(m_preview);
    m_bar->setAttribute(Qt::WA_StyledBackground);
    m_bar->setStyleSheet(QStringLiteral("background-color: rgba(51, 51, 51, 204);"));
    // The bar lies along the preview's bottom edge; showPreview sets this geometry again and
    // shrinks it for the magnifier.
    m_bar->setGeometry(0, m_preview->height() - 60, m_preview->width(), 60);
    m_brightness = new QXSliderCell(Qt::Horizontal);
    m_brightnessRow = makeRow("laserPen_brightness_icon", m_brightness);
    m_zoom = new QXSliderCell(Qt::Horizontal);
    m_zoomRow = makeRow("laserPen_zoom_icon", m_zoom);
    m_swatch = new QXButton;
    m_swatch->setLayerCornerRadius(10);
    m_colorRow = makeRow("laserPen_color_icon", m_swatch);
    // Before any preview: brightness at the top, size and colour at the bottom.
    m_brightnessRow->move(0, 0);
    // The size and colour rows share y 30; showPreview shows at most one of them there and
    // placeRows moves them as each function needs.
    m_zoomRow->move(0, 60 - kRowHeight);
    m_colorRow->move(0, 60 - kRowHeight);
    connect(m_brightness, &QSlider::valueChanged, this, [this] {
        // setSlider raises m_updating while it moves a slider, so a value shown from the manager
        // is not written back to it.
        if (!m_updating)
            alphaSliderChangeValue();
    });
    connect(m_zoom, &QSlider::valueChanged, this, [this] {
        if (!m_updating)
            zoomInSliderChangeValue();
    });
    connect(m_swatch, &QXButton::clicked, this, [this] { showColorPanel(); });

    // The four functions: radio, label, switch.
    m_functionView = new QWidget(page);
    // Placed 20 points below the preview picture.
    m_functionView->setGeometry(kPictureAt.x(), kPictureAt.y() + LaserPenPreviewView::kSize.height() + 20, 280, 220);
    for (int i = 0; i < 4; ++i) {
        QXButton *radio = imageButton(m_functionView, kRadioNor, {24, 24});
        radio->move(0, 44 * i);
        radio->setCheckable(true);
        QXButton *sw = imageButton(m_functionView, kSwitchOff, {39, 29});
        // The 29-high switch is raised 3 points so its middle meets the 24-high radio's middle,
        // and it sits at the right edge: x 280 - 39 = 241.
        sw->move(m_functionView->width() - 39, 44 * i + 12 - 15);
        QXLabel *text = radioCaption(m_functionView);
        // The caption starts 25 points past the radio and stops 10 short of the switch: 241 - 10 -
        // 49 = 182 wide.
        text->setGeometry(24 + 25, 44 * i, sw->x() - 10 - 49, 24);
        // The tag is the index into the parallel lists below and into kFunctionTitles.
        radio->setTag(i);
        sw->setTag(i);
        connect(radio, &QXButton::clicked, this, [this, radio] { radioBtnClicked(radio); });
        connect(sw, &QXButton::clicked, this, [this, sw] { doSelectSwitch(sw); });
        m_functionRadios << radio;
        m_functionSwitches << sw;
        m_functionLabels << text;
    }

    // The countdown: switch, title, three lengths and a custom one.
    m_countDownSwitch = imageButton(page, kSwitchOff, {39, 29});
    connect(m_countDownSwitch, &QXButton::clicked, this, [this] { doSelectSwitch(m_countDownSwitch); });
    m_countDownLabel = label(page, 16);
    for (int i = 0; i < 4; ++i) {
        // The three preset radios are wide enough to carry their titles; the fourth is only a
        // circle, with the custom field beside it.
        QXButton *radio = imageButton(page, kRadioNor, i < 3 ? QSize(80, 24) : QSize(24, 24));
        radio->setTag(i);
        if (i < 3) {
            radio->setFont(qxSystemFont(14));
            radio->setTitleColor(kTextColor);
        }
        connect(radio, &QXButton::clicked, this, [this, radio] { timeRadioBtnClicked(radio); });
        m_timeRadios << radio;
    }
    m_fieldBox = new QWidget(page);
    m_fieldBox->setAttribute(Qt::WA_StyledBackground);
    m_fieldBox->setObjectName(QStringLiteral("qxFieldBox"));
    m_fieldBox->setStyleSheet(
        QStringLiteral("#qxFieldBox { border: 1px solid rgba(0, 0, 0, 51); border-radius: 2px; }"));
    auto *field = new QXTextField(m_fieldBox);
    field->setFrame(false);
    field->setFont(qxSystemFont(14));
    // Limits what can be typed into the field to whole numbers.
    field->setValidator(new OnlyIntegerValueFormatter(field));
    field->setGeometry(10, 1, 222 - 12, 24);
    m_customField = field;
    // Both signals store the minutes, so every keystroke is written to the manager, not only the
    // finished edit.
    connect(field, &QLineEdit::textEdited, this, [this] { customMinutesEdited(); });
    connect(field, &QLineEdit::editingFinished, this, [this] { customMinutesEdited(); });

    // The voice key's function: four radios in two columns.
    m_voiceLabel = label(page, 16);
    // Read once here; selecting the stored radio below writes the same index back to the state.
    const qint64 voice = m_d.state->laserPenVoiceFunctionIndex();
    for (int i = 0; i < 4; ++i) {
        QXButton *radio = imageButton(page, kRadioNor, {24, 24});
        radio->setTag(i);
        connect(radio, &QXButton::clicked, this, [this, radio] { voiceRadioBtnClicked(radio); });
        m_voiceRadios << radio;
        m_voiceLabels << radioCaption(page);
    }
    // Two columns: the captions of a line read as one line, on one baseline.
    QXLabel::alignAsOneRow({m_voiceLabels[0], m_voiceLabels[1]});
    QXLabel::alignAsOneRow({m_voiceLabels[2], m_voiceLabels[3]});
    // A stored index outside 0 to 3 leaves every voice radio unselected.
    if (voice >= 0 && voice < m_voiceRadios.size())
        voiceRadioBtnClicked(m_voiceRadios[int(voice)]);
    // Placed once with empty texts; configTitle places again once the texts are set.
    layoutRight();
}

// The sections right of the picture follow the page's width.
void LaserPenSettingViewController::layoutRight()
{
    // A resize that reaches eventFilter before configUI has built the countdown section is
    // ignored.
    if (!m_countDownSwitch)
        return;
    const int pictureRight = kPictureAt.x() + LaserPenPreviewView::kSize.width();
    const int left = pictureRight + 30;
    // The switch keeps 100 points from the page's right edge and its top level with the picture's:
    // on a 900-wide page it stands at x 761.
    m_countDownSwitch->move(view()->width() - 100 - 39, kPictureAt.y());
    // The 24-high label is centred on the 29-high switch: (29 - 24) / 2 = 2 points down.
    const int labelTop = kPictureAt.y() + (29 - 24) / 2;
    // On a page too narrow for the label the width stays 0 rather than going negative.
    m_countDownLabel->setGeometry(left, labelTop, std::max(0, m_countDownSwitch->x() - 5 - left), 24);
    const int labelBottom = labelTop + 24;
    for (int i = 0; i < 3; ++i)
        m_timeRadios[i]->move(left + 120 * i, labelBottom + 25);
    // The custom row lies 64 below the label; its 26-high field box starts 10 points past the
    // 24-wide radio and 1 point higher, to centre beside it.
    m_timeRadios[3]->move(left, labelBottom + 64);
    m_fieldBox->setGeometry(left + 24 + 10, labelBottom + 64 - 1, 222, 26);
    // The voice section starts 190 points below the countdown title.
    const int voiceTop = labelBottom + 190;
    m_voiceLabel->setGeometry(left, voiceTop, m_voiceLabel->sizeHint().width(), 24);
    for (int i = 0; i < 4; ++i) {
        // Two columns 160 apart and two rows 39 apart: radio 3 goes to (left + 160, voiceTop +
        // 83).
        const QPoint at(left + 160 * (i % 2), voiceTop + 24 + 20 + 39 * (i / 2));
        m_voiceRadios[i]->move(at);
        // Up to the next column's radio button (120 would run 4 points under it).
        m_voiceLabels[i]->setGeometry(at.x() + 24 + 20, at.y(), 160 - 24 - 20 - 4, 24);
    }
}

void LaserPenSettingViewController::configTitle()
{
    for (int i = 0; i < 4; ++i)
        m_functionLabels[i]->setText(localized(kFunctionTitles[std::size_t(i)]));
    m_countDownLabel->setText(localized("倒计时和警告"));
    for (int i = 0; i < 3; ++i) {
        QXButton *radio = m_timeRadios[i];
        // The width is clamped between 80 and 116, so a long title never reaches the next radio
        // 120 points on.
        radio->setTitle(localized(kTimeTitles[std::size_t(i)]));
        // A longer unit widens its radio towards the next one (120 on) rather than
        // drawing smaller.
        radio->resize(std::clamp(radio->widthShowingWhole(radio->title()), 80, 120 - 4), radio->height());
    }
    m_customField->setPlaceholderText(localized("自定义倒计时长"));
    m_voiceLabel->setText(localized("语音键功能"));
    for (int i = 0; i < 4; ++i)
        m_voiceLabels[i]->setText(localized(kVoiceTitles[std::size_t(i)]));
    // The voice title's width comes from its size hint, which depends on the text set above.
    layoutRight();
}

void LaserPenSettingViewController::configData()
{
    // Posted from any thread, the centre delivers it here on the main thread.
    m_d.notifications->addObserver(QString::fromLatin1(qx::notify::kLaserPenVoiceKeyDoubleClickedNSNotification), this,
                                   [this](const QVariant &) { modifyVoiceFunciton(); });
    QXLaserPenManager &m = *m_d.manager;
    // In the order of the function radios and switches.
    const std::array<bool, 4> on{m.laserPenHighlightedSwitch(), m.laserPenDigitalLightSpotSwitch(),
                                 m.laserPenZoomInSwitch(), m.laserPenDrawSwitch()};
    for (int i = 0; i < 4; ++i) {
        setImageNamed(m_functionSwitches[i], on[std::size_t(i)] ? kSwitchOn : kSwitchOff);
        // A function switched off has its radio unchecked and disabled, so it cannot be picked for
        // the preview.
        if (!on[std::size_t(i)]) {
            m_functionRadios[i]->setChecked(false);
            m_functionRadios[i]->setEnabled(false);
        }
    }
    setImageNamed(m_countDownSwitch, m.laserPenCountdownSwitch() ? kSwitchOn : kSwitchOff);
    // Index 3 is the custom length, whose stored minutes fill the field; selecting the radio
    // writes the same index back to the manager.
    const int time = m.warningTimeIndex();
    if (time >= 0 && time < m_timeRadios.size()) {
        timeRadioBtnClicked(m_timeRadios[time]);
        if (time == 3)
            m_customField->setText(QString::number(m.warningTime()));
    }
    // Nothing previewed yet: the sliders show the stored values, clamped to their ranges.
    setSlider(m_brightness, 0, 1, m.highlightedMaskAlpha());
    setSlider(m_zoom, 0, 1, m.zoomInPixel());
    // The page opens on a preview: the stored one, else the first function switched on,
    // shown but not stored (the choice is the user's). With every function off there is
    // nothing to preview and no bar.
    const int preview = m_previewIndex = m.previewIndex();
    const auto enabled = std::find_if(m_functionRadios.cbegin(), m_functionRadios.cend(),
                                      [](const QXButton *radio) { return radio->isEnabled(); });
    // A stored preview is shown even if its function is switched off: showPreview checks and
    // enables that radio again.
    if (preview >= 1 && preview <= 4) {
        radioBtnClicked(m_functionRadios[preview - 1]);
    } else if (enabled != m_functionRadios.cend()) {
        // The flag stops radioBtnClicked from storing the index and is put back to its earlier
        // value when this scope ends.
        const QScopedValueRollback<bool> shownOnly(m_showingOnly, true);
        radioBtnClicked(*enabled);
    } else {
        // Falls through with the stored index; for 0 or less showPreview hides the bar and
        // unchecks every radio.
        showPreview();
    }
}

// --- the functions and the preview --------------------------------------------------------

void LaserPenSettingViewController::radioBtnClicked(QXButton *sender)
{
    for (QXButton *radio : std::as_const(m_functionRadios)) {
        setImageNamed(radio, radio == sender ? kRadioSel : kRadioNor);
        radio->setChecked(radio == sender);
    }
    if (sender->isChecked()) {
        // A tag of 2, the third radio, gives preview index 3, the magnifier.
        m_previewIndex = sender->tag() + 1;
        if (!m_showingOnly)
            m_d.manager->setPreviewIndex(m_previewIndex);
    }
    showPreview();
}

void LaserPenSettingViewController::doSelectSwitch(QXButton *sender)
{
    // The switch's state is read from the image it shows, then flipped.
    const bool wasOn = imageName(sender) == QLatin1String(kSwitchOn);
    setImageNamed(sender, wasOn ? kSwitchOff : kSwitchOn);
    QXLaserPenManager &m = *m_d.manager;
    if (sender == m_countDownSwitch) {
        m.setLaserPenCountdownSwitch(!wasOn);
        if (wasOn) {
            // Turning the countdown off hides its warning and sets no new block.
            m.hideCountDownWarning();
            return;
        }
        // Run once by the manager when a countdown ends: the switch turns itself off.
        m.setCountDownBlock([manager = m_d.manager, button = QPointer<QXButton>(m_countDownSwitch)] {
            manager->setLaserPenCountdownSwitch(false);
            if (button)
                setImageNamed(button, kSwitchOff);
        });
        return;
    }
    const int row = int(m_functionSwitches.indexOf(sender));
    // A sender that is not one of the function switches gives -1 and changes nothing.
    if (row < 0)
        return;
    using Setter = void (QXLaserPenManager::*)(bool);
    constexpr std::array<Setter, 4> setters{
        &QXLaserPenManager::setLaserPenHighlightedSwitch, &QXLaserPenManager::setLaserPenDigitalLightSpotSwitch,
        &QXLaserPenManager::setLaserPenZoomInSwitch, &QXLaserPenManager::setLaserPenDrawSwitch};
    (m.*setters[std::size_t(row)])(!wasOn);
    QXButton *radio = m_functionRadios[row];
    // Switching a function off unchecks and disables its radio; switching it on only enables it,
    // without selecting it.
    if (wasOn)
        radio->setChecked(false);
    radio->setEnabled(!wasOn);
}

void LaserPenSettingViewController::setSlider(QXSliderCell *slider, double min, double max, double value)
{
    const QScopedValueRollback<bool> quiet(m_updating, true);
    slider->setMinimum(qRound(min * kSliderScale));
    slider->setMaximum(qRound(max * kSliderScale));
    // A stored drawing width of 55, for example, is shown at the slider's end, 40, without
    // changing the manager.
    const double clamped = std::clamp(value, min, max); // a stored value out of range is shown at the end
    slider->setValue(qRound(clamped * kSliderScale));
}

double LaserPenSettingViewController::sliderValue(const QXSliderCell *slider)
{
    // The inverse of setSlider's scaling, so the handlers store values in the setting's own units.
    return double(slider->value()) / kSliderScale;
}

void LaserPenSettingViewController::showPreview()
{
    QXLaserPenManager &m = *m_d.manager;
    const int index = m_previewIndex;
    // Zero or less means nothing is previewed: no figure, no bar, no radio checked.
    if (index <= 0) {
        m_preview->setFigure(0, 0);
        m_bar->hide();
        disablePreviewRadio();
        return;
    }
    // Reset to 60 on every call, because the magnifier's preview shrinks it to 40 below.
    m_bar->setGeometry(0, m_preview->height() - 60, m_preview->width(), 60);
    m_bar->show();
    // An index past 4 shows the bar but no figure and leaves the rows where they are.
    if (index > 4) {
        m_preview->setFigure(0, 0);
        return;
    }
    QXButton *radio = m_functionRadios[index - 1];
    radio->setChecked(true);
    radio->setEnabled(true);
    // The brightness row is only for the highlight and the colour row only for the light spot and
    // the drawing; the size row always shows.
    m_brightnessRow->setVisible(index == 1);
    m_colorRow->setVisible(index == 2 || index == 4);
    if (index == 2 || index == 4)
        m_swatch->setLayerBackgroundColor(index == 2 ? m.digitalLightSpotColor() : m.drawColor());
    const std::array<double, 4> sizes{m.highlightedCircleW(), m.digitalLightSpotCircleW(), m.zoomInCircleW(),
                                      m.drawWidth()};
    const SizeRange range = kSizeRanges[std::size_t(index - 1)];
    // The size slider takes the range and value of the previewed function; setSlider keeps this
    // from being written back.
    setSlider(m_zoom, range.min, range.max, sizes[std::size_t(index - 1)]);
    if (index == 1)
        setSlider(m_brightness, 0, 1, m.highlightedMaskAlpha());
    if (index == 3)
        m_bar->setGeometry(0, m_preview->height() - 40, m_preview->width(), 40);
    placeRows();
    showMask();
}

void LaserPenSettingViewController::placeRows()
{
    // With the usual 60-high bar this is 30, the second row.
    const int bottom = m_bar->height() - kRowHeight;
    switch (m_previewIndex) {
    case 1:
        m_brightnessRow->move(0, 0);
        m_zoomRow->move(0, bottom);
        break;
    case 3:
        m_zoomRow->move(0, (m_bar->height() - kRowHeight) / 2);
        break;
    default:
        // The light spot and the drawing: size on top, colour below.
        m_zoomRow->move(0, 0);
        m_colorRow->move(0, bottom);
        break;
    }
}

void LaserPenSettingViewController::showMask()
{
    QXLaserPenManager &m = *m_d.manager;
    // Draws the previewed function's figure with the manager's current values, so each stored
    // change shows at once; figure 0 is the one used when nothing is previewed.
    switch (m_previewIndex) {
    case 1:
        m_preview->setFigure(1, m.highlightedCircleW(), {}, m.highlightedMaskAlpha());
        break;
    case 2:
        m_preview->setFigure(2, m.digitalLightSpotCircleW(), m.digitalLightSpotColor());
        break;
    case 3:
        m_preview->setFigure(3, m.zoomInCircleW());
        break;
    case 4:
        m_preview->setFigure(4, m.drawWidth(), m.drawColor());
        break;
    default:
        m_preview->setFigure(0, 0);
        break;
    }
}

void LaserPenSettingViewController::disablePreviewRadio()
{
    // Only unchecks the radios and shows their normal image; enabled states are left as they are.
    for (QXButton *radio : std::as_const(m_functionRadios)) {
        radio->setChecked(false);
        setImageNamed(radio, kRadioNor);
    }
}

void LaserPenSettingViewController::alphaSliderChangeValue()
{
    // Brightness is stored only while the highlight is previewed; otherwise the preview is only
    // redrawn.
    if (m_previewIndex == 1)
        m_d.manager->setHighlightedMaskAlpha(sliderValue(m_brightness));
    showPreview();
}

void LaserPenSettingViewController::zoomInSliderChangeValue()
{
    QXLaserPenManager &m = *m_d.manager;
    const double v = sliderValue(m_zoom);
    // The size slider stands for a different setting in each preview, so the value goes to the
    // previewed function's setter.
    switch (m_previewIndex) {
    case 1:
        m.setHighlightedCircleW(v);
        break;
    case 2:
        m.setDigitalLightSpotCircleW(v);
        break;
    case 3:
        m.setZoomInCircleW(v);
        break;
    case 4:
        m.setDrawWidth(v);
        break;
    default:
        break;
    }
    // Redraws and sets the sliders again from the manager's values.
    showPreview();
}

void LaserPenSettingViewController::showColorPanel()
{
    // Made once and kept: non-modal and without buttons, so every colour change is applied while
    // the panel stays open.
    if (!m_colorPanel) {
        m_colorPanel = new QColorDialog(view()->window());
        m_colorPanel->setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::ShowAlphaChannel
                                 | QColorDialog::NoButtons);
        m_colorPanel->setModal(false);
        connect(m_colorPanel, &QColorDialog::currentColorChanged, this, [this](const QColor &c) { changeColor(c); });
    }
    m_colorPanel->show();
    m_colorPanel->raise();
    m_colorPanel->activateWindow();
}

void LaserPenSettingViewController::changeColor(const QColor &color)
{
    QXLaserPenManager &m = *m_d.manager;
    // The colour is stored only for the light spot and the drawing; with any other preview it is
    // ignored.
    if (m_previewIndex == 2)
        m.setDigitalLightSpotColor(color);
    else if (m_previewIndex == 4)
        m.setDrawColor(color);
    showPreview();
}

// --- the countdown and the voice key ------------------------------------------------------

void LaserPenSettingViewController::timeRadioBtnClicked(QXButton *sender)
{
    for (QXButton *radio : std::as_const(m_timeRadios)) {
        setImageNamed(radio, radio == sender ? kRadioSel : kRadioNor);
        if (radio == sender)
            m_d.manager->setWarningTimeIndex(sender->tag());
    }
}

void LaserPenSettingViewController::customMinutesEdited()
{
    // The field takes whole numbers only; "" and a lone "-" count as 0, and a number
    // past the integer range as its end.
    const qlonglong minutes = m_customField->text().trimmed().toLongLong();
    // A typed 99999999999 fits a qlonglong and is stored as 2147483647, the largest int.
    m_d.manager->setWarningTime(
        int(std::clamp<qlonglong>(minutes, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

void LaserPenSettingViewController::voiceRadioBtnClicked(QXButton *sender)
{
    for (QXButton *radio : std::as_const(m_voiceRadios))
        setImageNamed(radio, radio == sender ? kRadioSel : kRadioNor);
    // The voice key's function is kept in the state, not in the laser pen manager.
    m_d.state->setLaserPenVoiceFunctionIndex(sender->tag());
}

// Runs on each double click of the voice key, reported through the notification centre.
void LaserPenSettingViewController::modifyVoiceFunciton()
{
    // A stored index outside 0-3 (a hand-edited file) starts the cycle again at 0.
    const qint64 i = m_d.state->laserPenVoiceFunctionIndex();
    // The cycle steps 0, 1, 2, 3 and back to 0: a stored 3 gives 0, a stored 1 gives 2.
    const int next = i >= 0 && i < 3 ? int(i) + 1 : 0;
    voiceRadioBtnClicked(m_voiceRadios[next]);
    // Reads back the index that voiceRadioBtnClicked has just stored, so the tip matches the new
    // selection.
    const VoiceTip &tip = kVoiceTips[std::size_t(m_d.state->laserPenVoiceFunctionIndex())];
    m_d.tips->showTipMessage(localized(tip.text), QString::fromLatin1(tip.image));
}
