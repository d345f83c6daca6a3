/*
 * Builds one underlined input row. Its plain field, masked field and trailing button are each made
 * on first use and placed by layoutSubviews. setInputType picks one of three behaviours: 0 shows
 * the plain field with a clear button, 1 shows the masked field with an eye button that swaps the
 * text between the two fields, and 2 shows the plain field with a send-code button. In mode 2,
 * getVerificationCode disables the button and starts a one-second repeating timer from the
 * injected Scheduler; showRightBtnState counts down on each tick and re-enables the button at the
 * end. Text set before any field exists is held in m_stringValue and copied in the first time a
 * type is set.
 */
#include "QXInputView.h"

#include "HRVLocalizedString.h"
#include "controls/QXButton.h"
#include "controls/QXSecureTextField.h"
#include "controls/QXTextField.h"
#include "drawing/KitAppearance.h"
#include "drawing/NamedImage.h"
#include "popup/VoiceArtwork.h"

namespace {
const QColor kUnderlineColor(112, 112, 112);
// Between the field's text and the button at its end: a right-to-left placeholder
// starts there and would otherwise touch the eye or run into "send code".
constexpr int kTextToButton = 6;

// Translated on each call rather than cached, so configTitle and the end of the countdown both get
// the current lookup.
QString sendTitle()
{
    return hrvAppLocalizedString(QStringLiteral("发送验证码"));
}

// Used for both fields, so the plain and masked ones match in font, colour and the gap kept before
// the button.
void styleField(QXTextField *field)
{
    field->setFont(qxSystemFont(20));
    QPalette pal = field->palette();
    pal.setColor(QPalette::Text, qxGreyColor());
    field->setPalette(pal);
    field->setTrailingMargin(kTextToButton);
}
} // namespace

QXInputView::QXInputView(Scheduler &scheduler, QWidget *parent) : QXBaseView(parent), m_scheduler(scheduler)
{
    registerVoiceArtwork(); // the button pictures
}

QXInputView::~QXInputView()
{
    // Stops a running countdown, so the scheduler holds no callback into this object once it is
    // gone.
    invalidateTimer();
}

QXTextField *QXInputView::textField()
{
    // The underline is made together with the plain field, so m_underline exists exactly when
    // m_textField does; the layout call places both at once.
    if (!m_textField) {
        m_textField = new QXTextField(this);
        styleField(m_textField);
        m_underline = new QWidget(this);
        qxFillBackground(m_underline, kUnderlineColor);
        m_textField->show();
        m_underline->show();
        layoutSubviews();
    }
    return m_textField;
}

QXSecureTextField *QXInputView::secureTextField()
{
    if (!m_secureTextField) {
        // Makes sure the plain field and the underline exist first; layoutSubviews then gives both
        // fields one geometry.
        textField(); // the masked field lies on the plain one
        m_secureTextField = new QXSecureTextField(this);
        styleField(m_secureTextField);
        m_secureTextField->show();
        layoutSubviews();
    }
    return m_secureTextField;
}

QXButton *QXInputView::rightBtn()
{
    if (!m_rightBtn) {
        m_rightBtn = new QXButton(this);
        // Checkable so that in mode 1 its checked state records whether the password is shown;
        // rightBtnClicked, stringValue and setStringValue all read it.
        m_rightBtn->setCheckable(true);
        connect(m_rightBtn, &QXButton::clicked, this, [this] { rightBtnClicked(); });
        m_rightBtn->show();
        layoutSubviews();
    }
    return m_rightBtn;
}

void QXInputView::setInputType(quint64 type)
{
    m_inputType = type;
    // Values above 2 are stored but change nothing on screen: stringValue then reads the plain
    // field and rightBtnClicked does nothing.
    if (type > 2)
        return;
    // Only the first accepted call copies a held m_stringValue into a field; later calls keep
    // whatever the fields already hold.
    const bool first = !m_typeSet;
    m_typeSet = true;
    QXTextField *plain = textField();
    QXSecureTextField *secure = secureTextField();
    QXButton *button = rightBtn();
    if (first && !m_stringValue.isEmpty())
        plain->setText(m_stringValue);
    switch (type) {
    case 0:
        secure->hide();
        plain->show();
        button->setTitle(QString());
        button->setImage(namedPixmap(QStringLiteral("6_close_icon")));
        m_buttonSize = QSize(36, 36);
        m_buttonFitsTitle = false;
        break;
    case 1:
        // On the first call the held text goes to the masked field instead, and the plain copy
        // made just above is cleared.
        if (first && !m_stringValue.isEmpty()) {
            secure->setText(m_stringValue);
            plain->clear();
        }
        plain->hide();
        secure->show();
        // Each switch into mode 1 starts with the password hidden, matching the closed-eye
        // picture.
        button->setChecked(false);
        button->setTitle(QString());
        button->setImage(namedPixmap(QStringLiteral("6_eye_nor_icon")));
        m_buttonSize = QSize(24, 24);
        m_buttonFitsTitle = false;
        break;
    default:
        secure->hide();
        plain->show();
        button->setImage(QPixmap());
        button->setTitleColor(qxAccentColor());
        // Set before setButtonTitle so the button is resized to fit the send-code title; modes 0
        // and 1 keep fixed sizes.
        m_buttonFitsTitle = true;
        setButtonTitle(sendTitle());
        break;
    }
    layoutSubviews();
}

QString QXInputView::stringValue() const
{
    if (!m_textField)
        return m_stringValue;
    // The masked field is the source only in mode 1 while the eye is unchecked; with the eye
    // checked, the plain field holds the visible copy.
    if (m_inputType == 1 && m_secureTextField && !(m_rightBtn && m_rightBtn->isChecked()))
        return m_secureTextField->text();
    return m_textField->text();
}

void QXInputView::setStringValue(const QString &value)
{
    m_stringValue = value;
    if (!m_textField)
        return;
    if (m_inputType == 1 && m_secureTextField && !(m_rightBtn && m_rightBtn->isChecked()))
        m_secureTextField->setText(value);
    else
        m_textField->setText(value);
}

void QXInputView::rightBtnClicked()
{
    // The button has flipped its state already.
    switch (m_inputType) {
    case 0:
        m_textField->clear();
        break;
    case 1:
        // Checked means shown: the masked text is copied to the plain field, and unchecking copies
        // it back, so the visible field always has the current text.
        if (m_rightBtn->isChecked()) {
            m_secureTextField->hide();
            m_textField->show();
            m_textField->setText(m_secureTextField->text());
            m_rightBtn->setImage(namedPixmap(QStringLiteral("6_eye_sel_icon")));
        } else {
            m_textField->hide();
            m_secureTextField->show();
            m_secureTextField->setText(m_textField->text());
            m_rightBtn->setImage(namedPixmap(QStringLiteral("6_eye_nor_icon")));
        }
        break;
    case 2:
        // The countdown is not started here; it starts only when getVerificationCode is called.
        if (m_getVerifyCodeBlock)
            m_getVerifyCodeBlock();
        break;
    default:
        break;
    }
}

void QXInputView::getVerificationCode()
{
    rightBtn()->setEnabled(false);
    m_countNum = kCountdownSeconds;
    // Any earlier timer is cancelled first, so two timers never tick the same counter.
    invalidateTimer();
    // The field is the timer's context: a field deleted while counting is never ticked.
    m_timer = m_scheduler.repeating(
        1000, [this] { showRightBtnState(); }, this);
}

void QXInputView::invalidateTimer()
{
    cancelTimer(m_scheduler, m_timer);
}

void QXInputView::showRightBtnState()
{
    // Decremented before the test: the first tick shows kCountdownSeconds - 1, and the tick that
    // reaches 0 stops the timer, restores the send title and re-enables the button.
    --m_countNum;
    if (m_countNum < 1) {
        invalidateTimer();
        m_rightBtn->setEnabled(true);
        setButtonTitle(sendTitle());
    } else {
        setButtonTitle(QString::number(m_countNum) + hrvAppLocalizedString(QStringLiteral("s后重新获取")));
    }
}

void QXInputView::configTitle()
{
    if (m_inputType != 2 || !m_rightBtn)
        return;
    // The remaining seconds show only while counting and after at least one tick; otherwise the
    // send title is shown.
    if (isCounting() && m_countNum < kCountdownSeconds)
        setButtonTitle(QString::number(m_countNum) + hrvAppLocalizedString(QStringLiteral("s后重新获取")));
    else
        setButtonTitle(sendTitle());
}

void QXInputView::setButtonTitle(const QString &title)
{
    m_rightBtn->setTitle(title);
    if (m_buttonFitsTitle) {
        // The width follows the title's size hint and the height stays 24; only mode 2 sets
        // m_buttonFitsTitle, so only there does the size track the title.
        m_buttonSize = QSize(qMax(0, m_rightBtn->sizeHint().width()), 24);
        layoutSubviews();
    }
}

void QXInputView::resizeEvent(QResizeEvent *event)
{
    QXBaseView::resizeEvent(event);
    layoutSubviews();
}

void QXInputView::layoutSubviews()
{
    const int w = width();
    const int h = height();
    // The bottom pixel row is the underline, and the fields and button share the rest. E.g. at
    // 300x41 with a 36x36 button: button at x 264, y (40-36)/2 = 2, fields 264 by 40.
    const int fieldHeight = qMax(0, h - 1);
    int buttonLeft = w;
    if (m_rightBtn) {
        buttonLeft = w - m_buttonSize.width();
        const int top = (fieldHeight - m_buttonSize.height()) / 2;
        m_rightBtn->setGeometry(QRect(QPoint(buttonLeft, top), m_buttonSize));
    }
    const QRect field(0, 0, qMax(0, buttonLeft), fieldHeight);
    if (m_textField)
        m_textField->setGeometry(field);
    if (m_secureTextField)
        m_secureTextField->setGeometry(field);
    if (m_underline)
        m_underline->setGeometry(0, h - 1, w, 1);
}
