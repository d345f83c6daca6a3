/*
 * Hosts the personal centre: a top strip with the user info view, a column of four tabs under it,
 * and a page area to their right. That area holds the transfer-audio page made by an injected
 * factory, the change-password form and the recharge form; the login view covers everything,
 * hidden and raised. showOnly makes at most one page visible, and selectItem colours the chosen
 * tab and shows the transfer-audio page only for tab 1. The user info callbacks open the password
 * or recharge form, and cancelling either reselects the current tab. Callbacks hold a QPointer, so
 * they do nothing once the centre is deleted.
 */
#include "QXPersonCenterView.h"

#include "AccountFormKit.h"
#include "QXLoginView.h"
#include "QXModifyPasswordView.h"
#include "QXRechargeView.h"
#include "QXUserInfoView.h"
#include "controls/QXButton.h"
#include "drawing/KitAppearance.h"

using accountform::loc;

namespace {
constexpr int kStripHeight = 70;
constexpr int kTabGap = 40;
constexpr int kTabHeight = 20;
constexpr int kTabLeft = 20;
constexpr int kPageLeft = 140;
constexpr int kRechargeLeft = 100;
const char *const kTabTitles[] = {"转写音频", "转写记录", "个人词库", "充值记录"};
} // namespace

QXPersonCenterView::QXPersonCenterView(MakePage makeTransferAudioView, QWidget *parent)
    : QXBaseView(parent), m_makeTransferAudioView(std::move(makeTransferAudioView))
{
    initUIData();
}

void QXPersonCenterView::initUIData()
{
    m_login = new QXLoginView(this);
    m_login->hide();
    m_userInfo = new QXUserInfoView(this);
    configTitle();
    const QPointer<QXPersonCenterView> self(this);
    m_userInfo->modifyPasswordBlock = [self] {
        if (self)
            self->showOnly(self->m_modifyPassword);
    };
    m_userInfo->rechargeBlock = [self] {
        if (!self)
            return;
        self->showOnly(self->m_recharge);
        // Reset each time the form opens: titles, tiles and the first tile selected.
        self->m_recharge->initUIData();
    };
    m_modifyPassword = new QXModifyPasswordView(this);
    m_recharge = new QXRechargeView(this);
    // With no factory the page pointer stays null, and tab 1 then shows an empty area.
    if (m_makeTransferAudioView)
        m_transferAudio = m_makeTransferAudioView(this);
    // configTitle above has already made the four tabs, so first() exists.
    selectItem(m_btnArray.first());
    const auto reselect = [self] {
        if (self)
            self->selectItem(self->m_current);
    };
    m_modifyPassword->cancelBlock = reselect;
    // Save and confirm leave the form open and do nothing else.
    m_modifyPassword->sureBlock = [] {};
    m_recharge->cancelBlock = reselect;
    m_recharge->sureBlock = [] {};
    m_modifyPassword->hide();
    m_recharge->hide();
    m_login->raise();
    relayout();
}

void QXPersonCenterView::configTitle()
{
    for (int i = 0; i < 4; ++i) {
        // Tabs are made only on the first call, tagged 1 to 4; later calls only retitle them, so
        // repeated calls never add tabs.
        if (m_btnArray.size() <= i) {
            auto *tab = accountform::makeFillButton(this, 14, Qt::transparent, 0);
            tab->setTag(i + 1);
            tab->setObjectName(QStringLiteral("tab%1").arg(i + 1));
            tab->setTitleColor(accountform::kWhite80);
            connect(tab, &QXButton::clicked, this, [this, tab] { selectItem(tab); });
            m_btnArray.append(tab);
        }
        m_btnArray[i]->setTitle(loc(kTabTitles[i]));
    }
    relayout();
}

void QXPersonCenterView::showOnly(QWidget *page)
{
    // The transfer-audio page is held by a QPointer, so a deleted page reads as null and is
    // skipped.
    for (QWidget *each : {static_cast<QWidget *>(m_modifyPassword), static_cast<QWidget *>(m_recharge),
                          static_cast<QWidget *>(m_transferAudio.data())})
        if (each)
            each->setVisible(each == page);
}

void QXPersonCenterView::selectItem(QXButton *button)
{
    m_current = button;
    for (QXButton *tab : std::as_const(m_btnArray))
        tab->setTitleColor(tab == button ? qxAccentColor() : accountform::kWhite80);
    // Tabs 2 to 4 have no page: the area stays empty.
    showOnly(button && button->tag() == 1 && m_btnArray.contains(button) ? m_transferAudio.data() : nullptr);
}

void QXPersonCenterView::relayout()
{
    // Returns until the child views exist.
    if (!m_userInfo)
        return;
    const int w = width(), h = height();
    m_login->setGeometry(rect());
    m_userInfo->setGeometry(0, 0, w, kStripHeight);
    int top = kStripHeight;
    int tabsRight = 0;
    for (QXButton *tab : std::as_const(m_btnArray)) {
        // Each tab sits 40 px below the previous one's bottom, so the tops are 110, 170, 230 and
        // 290.
        top += kTabGap;
        tab->setGeometry(kTabLeft, top, tab->widthShowingWhole(tab->title()), kTabHeight);
        // Where its title ends: the button's margin past it draws nothing.
        tabsRight = std::max(tabsRight, tab->geometry().right() + 1 - QXButton::kTitleMargin);
        top += kTabHeight;
    }
    // The pages sit right of the tab column; a tab title longer than the Chinese one
    // moves them right rather than being drawn under them.
    const int pageLeft = std::max(kPageLeft, tabsRight + kTabLeft);
    const int pageTop = kStripHeight + kTabGap;
    if (m_transferAudio)
        m_transferAudio->setGeometry(pageLeft, pageTop, std::max(0, w - pageLeft), std::max(0, h - pageTop));
    if (m_modifyPassword)
        m_modifyPassword->setGeometry(pageLeft, pageTop, std::max(0, w - pageLeft), std::max(0, h - pageTop));
    if (m_recharge)
        m_recharge->setGeometry(std::max(kRechargeLeft, tabsRight + kTabLeft), pageTop, 375, std::max(0, h - pageTop));
}

void QXPersonCenterView::resizeEvent(QResizeEvent *event)
{
    QXBaseView::resizeEvent(event);
    relayout();
}
