/*
 * Builds a change-password form of three masked fields, each with a caption above and an underline
 * below, stacked 94 px apart, with cancel and save buttons 15 px under the last field. configTitle
 * sets the translated captions and button titles and refills every field with kFiller. Cancel
 * hides the form before calling cancelBlock; save only calls sureBlock.
 */
#include "QXModifyPasswordView.h"

#include "AccountFormKit.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "controls/QXSecureTextField.h"
#include "drawing/KitAppearance.h"

#include <algorithm>

using accountform::loc;

namespace {
// A caption spans its field's underline: a right-to-left one ends where the line ends.
constexpr int kLineWidth = 220;
} // namespace

QXModifyPasswordView::QXModifyPasswordView(QWidget *parent) : QXBaseView(parent)
{
    int y = 0;
    for (size_t i = 0; i < 3; ++i) {
        m_tips[i] = accountform::makeLabel(this, qxSystemFont(12), accountform::kFieldGrey);
        // A pixel of room above and below the 14-px line: Arabic marks stand taller.
        m_tips[i]->setGeometry(0, y - 1, kLineWidth, 16);
        m_fields[i] = new QXSecureTextField(this);
        m_fields[i]->setFont(qxSystemFont(14));
        QPalette text = m_fields[i]->palette();
        text.setColor(QPalette::Text, Qt::white);
        m_fields[i]->setPalette(text);
        m_fields[i]->setGeometry(0, y + 14 + 30, 140, 20);
        accountform::makeUnderline(this)->setGeometry(0, y + 14 + 30 + 20, kLineWidth, 1);
        // Each block is caption 14, gap 30, field 20 and gap 30, i.e. 94 px, so the blocks start
        // at 0, 94 and 188.
        y += 14 + 30 + 20 + 30;
    }
    // The third field spans 232 to 251, so the buttons start at 252 + 15 = 267.
    const int buttonsTop = m_fields[2]->geometry().bottom() + 1 + 15;
    m_cancel = accountform::makeFillButton(this, 12, Qt::black, 10);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setGeometry(10, buttonsTop, 80, 20);
    m_save = accountform::makeFillButton(this, 12, Qt::black, 10);
    m_save->setObjectName(QStringLiteral("save"));
    // Save starts 50 px past cancel's right edge, at x 140.
    m_save->setGeometry(m_cancel->geometry().right() + 1 + 50, buttonsTop, 80, 20);
    connect(m_cancel, &QXButton::clicked, this, &QXModifyPasswordView::cancelBtnClicked);
    connect(m_save, &QXButton::clicked, this, &QXModifyPasswordView::saveBtnClicked);
    configTitle();
}

void QXModifyPasswordView::configTitle()
{
    m_tips[0]->setText(loc("请输入原始密码"));
    m_tips[1]->setText(loc("请输入新密码"));
    m_tips[2]->setText(loc("请再次输入新密码"));
    // A longer caption widens its label rather than draw smaller than the others.
    for (QXLabel *tip : m_tips)
        tip->resize(std::max(kLineWidth, tip->sizeHint().width()), tip->height());
    m_cancel->setTitle(loc("取消"));
    m_save->setTitle(loc("保存"));
    for (QXSecureTextField *field : m_fields)
        field->setText(QString::fromLatin1(kFiller));
}

void QXModifyPasswordView::cancelBtnClicked()
{
    // Hidden before the callback, so the owner's handler sees the form already gone.
    hide();
    if (cancelBlock)
        cancelBlock();
}

void QXModifyPasswordView::saveBtnClicked()
{
    if (sureBlock)
        sureBlock();
}
