/*
 * Lays out the dark login panel: two mode tabs, a phone row with a get-code button, a second row
 * for a verification code or a password, and a bordered box on the right holding a code picture
 * and two captions. changeLoginMode recolours the tabs, shows the get-code button only in code
 * mode and makes the second field digits-only in that mode. setDigitsOnly swaps a field's
 * validator, and setBeep hands the same callback to each digits validator. configTitle and
 * changeLoginMode both end in relayout, which measures the translated titles to set widths, the
 * box's position and the tab font size. initUIData draws the code picture and starts in code mode.
 */
#include "QXLoginView.h"

#include "AccountFormKit.h"
#include "PZQRCode.h"
#include "controls/OnlyIntegerValueFormatter.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "controls/QXTextField.h"
#include "drawing/KitAppearance.h"
#include "drawing/TextFit.h"

#include <QLabel>
#include <QPixmap>

#include <algorithm>

using accountform::loc;

namespace {
const QColor kPlaceholder(204, 204, 204);
constexpr int kLeft = 37;
constexpr int kQrWidth = 140;
constexpr int kQrInset = 4;
constexpr int kTabsToQr = 20;
constexpr int kTabPixelSize = 15;
// A tab's title keeps the button's margin on each side.
constexpr int kTabPadding = 7;
constexpr int kFieldWidth = 140;
constexpr int kLineWidth = 220;
constexpr int kFieldToButton = 5;
constexpr int kCodeButtonWidth = 80;

// Both input fields get white text and a light grey placeholder at 14 px.
QXTextField *field(QWidget *parent)
{
    auto *f = new QXTextField(parent);
    f->setFont(qxSystemFont(14));
    QPalette palette = f->palette();
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, kPlaceholder);
    f->setPalette(palette);
    return f;
}
} // namespace

QXLoginView::QXLoginView(QWidget *parent) : QXBaseView(parent)
{
    setLayerBackgroundColor(QColor(34, 34, 36));
    m_codeMode = accountform::makeFillButton(this, 15, Qt::transparent, 0);
    m_codeMode->setFont(qxSystemFont(kTabPixelSize, QFont::Bold));
    m_codeMode->setObjectName(QStringLiteral("codeMode"));
    m_passwordMode = accountform::makeFillButton(this, 15, Qt::transparent, 0);
    m_passwordMode->setFont(qxSystemFont(kTabPixelSize, QFont::Bold));
    m_passwordMode->setObjectName(QStringLiteral("passwordMode"));
    m_divider = accountform::makeUnderline(this);
    m_phoneLabel = accountform::makeLabel(this, qxSystemFont(12), accountform::kFieldGrey);
    m_phone = field(this);
    // The phone field stays digits-only for the view's whole life; only the second field's
    // validator changes with the mode.
    setDigitsOnly(m_phone, true);
    m_phoneLine = accountform::makeUnderline(this);
    m_authCode = accountform::makeFillButton(this, 13, Qt::transparent, 0);
    m_authCode->setFont(qxSystemFont(13, QFont::Bold));
    m_authCode->setTitleColor(kPlaceholder);
    m_authCodeLabel = accountform::makeLabel(this, qxSystemFont(12), accountform::kFieldGrey);
    m_authCodeField = field(this);
    m_authCodeLine = accountform::makeUnderline(this);
    m_qrView = new QXBaseView(this);
    m_qrView->setLayerBackgroundColor(Qt::transparent);
    m_qrView->setLayerCornerRadius(10);
    m_qrView->setLayerBorder(accountform::kFieldGrey, 1);
    m_qrImage = new QLabel(m_qrView);
    qxFillBackground(m_qrImage, Qt::white);
    m_qrLabel1 = accountform::makeLabel(m_qrView, qxSystemFont(12), accountform::kFieldGrey);
    m_qrLabel1->setAlignment(Qt::AlignCenter);
    m_qrLabel2 = accountform::makeLabel(m_qrView, qxSystemFont(12), accountform::kFieldGrey);
    m_qrLabel2->setAlignment(Qt::AlignCenter);
    connect(m_codeMode, &QXButton::clicked, this, [this] { changeLoginMode(m_codeMode); });
    connect(m_passwordMode, &QXButton::clicked, this, [this] { changeLoginMode(m_passwordMode); });
    connect(m_authCode, &QXButton::clicked, this, &QXLoginView::authCodeBtnClicked);
    configTitle();
}

void QXLoginView::setBeep(std::function<void()> beep)
{
    m_beep = std::move(beep);
    // Only digits formatters take the beep, so a field without one, as in password mode, is
    // skipped; setDigitsOnly hands the stored beep to validators made later.
    for (QXTextField *f : {m_phone, m_authCodeField})
        if (auto *digits = qobject_cast<OnlyIntegerValueFormatter *>(const_cast<QValidator *>(f->validator())))
            digits->setBeep(m_beep);
}

void QXLoginView::setDigitsOnly(QXTextField *f, bool on)
{
    // The old validator is deleted later rather than at once, because the field still points at it
    // until setValidator below replaces it.
    if (const QValidator *old = f->validator())
        const_cast<QValidator *>(old)->deleteLater();
    if (!on) {
        f->setValidator(nullptr);
        return;
    }
    auto *digits = new OnlyIntegerValueFormatter(f);
    if (m_beep)
        digits->setBeep(m_beep);
    f->setValidator(digits);
}

void QXLoginView::configTitle()
{
    m_codeMode->setTitle(loc("验证码登录"));
    m_passwordMode->setTitle(loc("密码登录"));
    m_phoneLabel->setText(loc("手机号"));
    m_phone->setPlaceholderText(loc("请输入手机号"));
    m_authCode->setTitle(loc("获取验证码"));
    m_authCodeLabel->setText(loc("验证码"));
    m_authCodeField->setPlaceholderText(loc("请输入验证码"));
    m_qrLabel1->setText(loc("扫一扫"));
    m_qrLabel2->setText(loc("立即登录"));
    relayout();
}

void QXLoginView::initUIData()
{
    m_qrImage->setPixmap(QPixmap::fromImage(
        pz::generatingTwoDimensionalCode(QString::fromLatin1(kQrAddress), QStringLiteral("Icon"), 100)));
    changeLoginMode(m_codeMode);
}

void QXLoginView::changeLoginMode(QXButton *button)
{
    // Any button other than m_codeMode, null included, selects password mode.
    const bool code = button == m_codeMode;
    m_codeMode->setTitleColor(code ? QColor(Qt::white) : accountform::kFieldGrey);
    m_passwordMode->setTitleColor(code ? accountform::kFieldGrey : QColor(Qt::white));
    m_authCode->setVisible(code);
    m_authCodeLabel->setText(loc(code ? "验证码" : "密码"));
    m_authCodeField->setPlaceholderText(loc(code ? "请输入验证码" : "请输入密码"));
    setDigitsOnly(m_authCodeField, code);
    // Cleared on every switch, so text typed under one mode is not kept under the other.
    m_authCodeField->clear();
    relayout();
}

void QXLoginView::relayout()
{
    // Longer translations of the two mode tabs first move the code box into its right
    // margin (keeping 20 of it), then draw both tabs a little smaller, rather than run
    // across the box's frame.
    QFont tabFont = qxSystemFont(kTabPixelSize, QFont::Bold);
    // Both titles, each tab's padding, and the 22-px step from the end of the first tab to the
    // start of the second.
    const auto tabsWidth = [this](const QFont &font) {
        const QFontMetrics metrics(font);
        return metrics.horizontalAdvance(m_codeMode->title()) + kTabPadding + 22
               + metrics.horizontalAdvance(m_passwordMode->title()) + kTabPadding;
    };
    // By default the box stands 100 px inside the right edge.
    int qrLeft = width() - 100 - kQrWidth;
    const int tabsEnd = kLeft + tabsWidth(tabFont) + kTabsToQr;
    // When the tabs reach past the box, it moves right as far as tabsEnd, but no closer than 20 px
    // to the edge and never left of its default. E.g. at width 600 the default is 360: tabsEnd 400
    // moves it to 400, and tabsEnd 500 stops at 600-20-140 = 440.
    if (tabsEnd > qrLeft)
        qrLeft = std::max(qrLeft, std::min(tabsEnd, width() - 20 - kQrWidth));
    // The tab font then shrinks one pixel at a time while the tabs still overrun, stopping at the
    // textfit minimum scale of the 15-px size.
    for (int size = kTabPixelSize;
         kLeft + tabsWidth(tabFont) + kTabsToQr > qrLeft && size - 1 >= kTabPixelSize * textfit::kMinimumScale;)
        tabFont = qxSystemFont(--size, QFont::Bold);
    m_codeMode->setFont(tabFont);
    m_passwordMode->setFont(tabFont);
    m_qrView->setGeometry(qrLeft, 57, kQrWidth, 200);
    m_codeMode->setGeometry(kLeft, 57, m_codeMode->widthShowingWhole(m_codeMode->title()), 18);
    // The 2x15 divider sits 10 px past the first tab, centred in the 18-px tab row.
    m_divider->setGeometry(m_codeMode->geometry().right() + 1 + 10, 57 + (18 - 15) / 2, 2, 15);
    m_passwordMode->setGeometry(m_codeMode->geometry().right() + 1 + 22, 57,
                                m_passwordMode->widthShowingWhole(m_passwordMode->title()), 18);
    const int phoneLabelTop = 57 + 18 + 30;
    m_phoneLabel->setGeometry(kLeft, phoneLabelTop, m_phoneLabel->sizeHint().width(), 14);
    // The phone field is as wide as its placeholder, 140 at least, and the get-code
    // button follows it; both underlines run under the whole row, button included, all
    // short of the code picture. The code field spans its underline, so that its text
    // starts where the line does in either direction (a right-to-left placeholder ends
    // at the line's right end, not at the end of a field as wide as itself).
    const int room = std::max(0, m_qrView->x() - 20 - kLeft);
    const int codeWidth = std::max(kCodeButtonWidth, m_authCode->widthShowingWhole(m_authCode->title()));
    // Clamped between 140 and what the row leaves after the gap and the button, never below 140.
    // E.g. with room 300 and an 80-px button the cap is 215: a 180-px placeholder gives 180, and a
    // 250-px one gives 215.
    const int phoneWidth = std::clamp(m_phone->widthShowingWhole(m_phone->placeholderText()), kFieldWidth,
                                      std::max(kFieldWidth, room - kFieldToButton - codeWidth));
    const int secondWidth =
        std::max(kFieldWidth, m_authCodeField->widthShowingWhole(m_authCodeField->placeholderText()));
    // At least 220 and wide enough for the phone row and the second placeholder, but capped at
    // room unless room is under 220. E.g. 180+5+80 = 265 with room 300 gives 265.
    const int lineWidth = std::min(std::max({kLineWidth, phoneWidth + kFieldToButton + codeWidth, secondWidth}),
                                   std::max(kLineWidth, room));
    m_phone->setGeometry(kLeft, phoneLabelTop + 14 + 30, phoneWidth, 20);
    m_phoneLine->setGeometry(kLeft, m_phone->geometry().bottom() + 1, lineWidth, 1);
    m_authCode->setGeometry(m_phone->geometry().right() + 1 + kFieldToButton, m_phone->y(), codeWidth, 20);
    const int codeLabelTop = m_phone->geometry().bottom() + 1 + 30;
    m_authCodeLabel->setGeometry(kLeft, codeLabelTop, m_authCodeLabel->sizeHint().width(), 14);
    m_authCodeField->setGeometry(kLeft, codeLabelTop + 14 + 30, lineWidth, 20);
    m_authCodeLine->setGeometry(kLeft, m_authCodeField->geometry().bottom() + 1, lineWidth, 1);
    // The image and captions are placed in the 140x200 box's own coordinates.
    m_qrImage->setGeometry(20, 20, 100, 100);
    // The captions keep clear of the box's border.
    m_qrLabel1->setGeometry(kQrInset, 130, kQrWidth - 2 * kQrInset, 15);
    m_qrLabel2->setGeometry(kQrInset, 155, kQrWidth - 2 * kQrInset, 15);
}

void QXLoginView::resizeEvent(QResizeEvent *event)
{
    QXBaseView::resizeEvent(event);
    relayout();
}
