/*
 * Builds a dark rounded panel with a name label, a password-change button, a minutes caption and
 * value, and a recharge button, all placed by hand in relayout. configTitle fills the texts and
 * lays the panel out once; every resize lays it out again, since the positions depend on the width
 * and height. Clicks on the two buttons are passed on to the optional modifyPasswordBlock and
 * rechargeBlock callbacks.
 */
#include "QXUserInfoView.h"

#include "AccountFormKit.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "drawing/KitAppearance.h"

#include <algorithm>

using accountform::loc;

QXUserInfoView::QXUserInfoView(QWidget *parent) : QXBaseView(parent)
{
    setLayerBackgroundColor(QColor(34, 34, 36));
    setLayerCornerRadius(10);
    m_nickName = accountform::makeLabel(this, qxSystemFont(14), Qt::white);
    m_modifyPassword = accountform::makeFillButton(this, 12, Qt::transparent, 0);
    m_modifyPassword->setTitleColor(accountform::kWhite80);
    m_modifyPassword->setObjectName(QStringLiteral("modifyPassword"));
    m_minutesTip = accountform::makeLabel(this, qxSystemFont(10), accountform::kWhite80);
    m_minutes = accountform::makeLabel(this, qxSystemFont(16, QFont::Bold), Qt::white);
    m_recharge = accountform::makeFillButton(this, 10, Qt::black, 9);
    m_recharge->setObjectName(QStringLiteral("recharge"));
    connect(m_modifyPassword, &QXButton::clicked, this, &QXUserInfoView::modifyPasswordBtnClicked);
    connect(m_recharge, &QXButton::clicked, this, &QXUserInfoView::rechargeBtnClicked);
    // The texts go in only after every control exists, so relayout can measure them.
    configTitle();
}

void QXUserInfoView::configTitle()
{
    m_nickName->setText(loc("昵称"));
    m_modifyPassword->setTitle(loc("修改密码"));
    m_minutesTip->setText(loc("可用时长(分钟):"));
    m_minutes->setText(loc("1024"));
    m_recharge->setTitle(loc("充值"));
    relayout();
}

// Every text as wide as it is drawn whole (the kit draws none below its script's
// readable size, so a Thai caption takes more than its 10-px font measures); a longer
// recharge title widens its button to the left.
void QXUserInfoView::relayout()
{
    const int w = width(), h = height();
    m_nickName->setGeometry(20, 10, m_nickName->sizeHint().width(), 16);
    m_modifyPassword->setGeometry(18, h - 10 - 16, m_modifyPassword->widthShowingWhole(m_modifyPassword->title(), 4),
                                  16);
    const int tipWidth = m_minutesTip->sizeHint().width();
    m_minutesTip->setGeometry(w - 30 - tipWidth, 10, tipWidth, 16);
    const int rechargeWidth = std::max(50, m_recharge->widthShowingWhole(m_recharge->title(), 4));
    m_recharge->setGeometry(w - 15 - rechargeWidth, 0, rechargeWidth, 18);
    const int minutesWidth = m_minutes->sizeHint().width();
    // The value sits on the password button's row: with a height of 60 that button spans 34 to 49,
    // so the value's top is 49 + 1 - 16 = 34.
    m_minutes->setGeometry(m_recharge->x() - 20 - minutesWidth, m_modifyPassword->geometry().bottom() + 1 - 16,
                           minutesWidth, 16);
    // The 18-px button was first placed at y 0 only to get its width; now it is centred on that
    // 16-px row. (16 - 18) / 2 is -1, so with the row at 34 it lands at y 33.
    m_recharge->move(m_recharge->x(), m_minutes->y() + (16 - 18) / 2);
}

void QXUserInfoView::resizeEvent(QResizeEvent *event)
{
    QXBaseView::resizeEvent(event);
    relayout();
}

void QXUserInfoView::modifyPasswordBtnClicked()
{
    // With no callback set, the click does nothing.
    if (modifyPasswordBlock)
        modifyPasswordBlock();
}

void QXUserInfoView::rechargeBtnClicked()
{
    if (rechargeBlock)
        rechargeBlock();
}
