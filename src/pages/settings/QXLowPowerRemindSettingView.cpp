/*
 * Builds a settings row with a title, a text field checked by a validator and a "%" label, and
 * keeps the shared state's low-power number in step with the field. The constructor creates the
 * widgets first and then fills in their texts and positions them, because configTitle measures
 * labels that configUI made. Each keystroke writes the field's value into the state. When editing
 * ends, any value of 1 or less is replaced by 5 before it is written.
 */
#include "QXLowPowerRemindSettingView.h"

#include "HRVLocalizedString.h"
#include "QXUserInfoData.h"
#include "RowSwitch.h"
#include "controls/OnlyIntegerValueFormatter.h"
#include "controls/QXLabel.h"
#include "controls/QXTextField.h"
#include "drawing/KitAppearance.h"

namespace {
constexpr int kTitleHeight = 27;
constexpr QSize kFieldSize(40, 30);
// The value that replaces an entry of 1 or less when editing ends.
constexpr qint64 kFloor = 5;

// The whole number a text holds; "" (or anything the field refused) is 0.
qint64 integerValue(const QString &text)
{
    // toLongLong gives 0 when the text is not a number, so "" and "abc" become 0, while " 12 "
    // becomes 12 after trimming.
    return text.trimmed().toLongLong();
}
} // namespace

QXLowPowerRemindSettingView::QXLowPowerRemindSettingView(const PageContext &context, QWidget *parent)
    : QXBaseView(parent), m_context(context)
{
    configUI();
    // Must follow configUI: it sizes and moves the widgets configUI creates.
    configTitle();
}

void QXLowPowerRemindSettingView::configUI()
{
    m_titleLabel = rowswitch::makeLabel(this, 20);
    m_titleLabel->setObjectName(QStringLiteral("lowPowerTitle"));
    m_timeField = new QXTextField(this);
    m_timeField->setObjectName(QStringLiteral("lowPowerField"));
    m_timeField->setFont(qxSystemFont(16));
    m_timeField->setAlignment(Qt::AlignCenter);
    m_timeField->setFrame(true);
    m_timeField->resize(kFieldSize);
    m_formatter = new OnlyIntegerValueFormatter(m_timeField);
    m_timeField->setValidator(m_formatter);
    // textEdited fires only for the user's typing, not for setText, so the texts set in
    // configTitle and controlTextDidEndEditing do not come back through here.
    connect(m_timeField, &QLineEdit::textEdited, this, [this] { controlTextDidChange(); });
    connect(m_timeField, &QLineEdit::editingFinished, this, [this] { controlTextDidEndEditing(); });
    m_timeLabel = rowswitch::makeLabel(this, 20);
    QXLabel::alignAsOneRow({m_titleLabel, m_timeLabel});
    resize(width(), kViewHeight);
}

void QXLowPowerRemindSettingView::configTitle()
{
    m_titleLabel->setText(hrvAppLocalizedString(QStringLiteral("低电提醒设置")));
    m_timeField->setText(QString::number(m_context.state.lowPowerNum()));
    m_timeLabel->setText(QStringLiteral("%"));
    rowswitch::fitLabel(m_titleLabel, kTitleHeight);
    rowswitch::fitLabel(m_timeLabel, kTitleHeight);
    m_titleLabel->move(0, 0);
    // The field starts 20 px past the title. Its top is (27 - 30) / 2 = -1, so the 30 px field
    // overhangs the 27 px row by about a pixel on each side.
    m_timeField->move(m_titleLabel->width() + 20, (kTitleHeight - kFieldSize.height()) / 2);
    // right() is the field's last pixel column, so +1 places the "%" label right against it.
    m_timeLabel->move(m_timeField->geometry().right() + 1, 0);
}

void QXLowPowerRemindSettingView::controlTextDidChange()
{
    // Runs on every keystroke, so a passing 0 or 1 (for example while the field is empty) is
    // stored until editing ends.
    m_context.state.setLowPowerNum(integerValue(m_timeField->text()));
}

void QXLowPowerRemindSettingView::controlTextDidEndEditing()
{
    // For example, "" or "0" or "1" gives 5, while "2" is kept.
    if (integerValue(m_timeField->text()) <= 1)
        m_timeField->setText(QString::number(kFloor));
    // Reads the field again so the stored number matches what the field now shows.
    m_context.state.setLowPowerNum(integerValue(m_timeField->text()));
}
