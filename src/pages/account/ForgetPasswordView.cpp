/*
 * Turns the registration form into a password reset form: it keeps RegisterView's fields and
 * submit button, removes the acceptance controls, asks for a code of kind "RESET", and sends the
 * account, code and new password as a QXModifyPasswordScene. On success it shows a tip and leaves
 * through backBtnClicked(); on failure it shows the request's error and the form stays open.
 */
#include "ForgetPasswordView.h"

#include "AccountFormKit.h"
#include "AgreementLabel.h"
#include "QXInputView.h"
#include "controls/QXButton.h"
#include "scenes/QXModifyPasswordScene.h"
#include "services/IErrorAlert.h"
#include "services/IPopupTips.h"

using accountform::loc;

ForgetPasswordView::ForgetPasswordView(const PageContext &context, QWidget *parent) : RegisterView(context, parent)
{
    // No acceptance here: the box, the text and its two links go, and the submit
    // moves up to 28 below the confirmation field.
    checkBtn()->hide();
    agreementLabel()->hide();
    privacyBtn()->hide();
    agreementBtn()->hide();
    const QRect confirm = passwordConfirmInputView()->geometry();
    QXButton *submit = registerBtn();
    submit->move(submit->x(), confirm.bottom() + 1 + 28);
    // Called here as well because a virtual call made while RegisterView was still being built can
    // reach only RegisterView's version, not this override.
    configTitle();
}

void ForgetPasswordView::configTitle()
{
    RegisterView::configTitle();
    registerBtn()->setTitle(loc("找回密码"));
    // Run after the new title is set, so the button's width follows that title's length.
    fitRegisterBtn();
}

void ForgetPasswordView::getVerificationCode()
{
    requestCode(QStringLiteral("RESET"));
}

void ForgetPasswordView::registerBtnClicked()
{
    if (!fieldsComplete())
        return;
    auto scene = std::make_shared<QXModifyPasswordScene>();
    scene->account = accountInputView()->stringValue();
    scene->code = codeInputView()->stringValue();
    scene->password = passwordInputView()->stringValue();
    accountform::send(
        m_context, this, scene, [](ForgetPasswordView *form, bool ok, const QJsonValue &, const QXNetError &error) {
            if (!ok) {
                // The form is known to be alive here, because send() drops replies for a deleted
                // form; the fields stay as typed so the user can retry.
                form->m_context.errorAlert.showErrorMsg(loc("修改密码失败"), accountform::failureText(error));
                return;
            }
            form->m_context.tips.showTipMessage(loc("修改密码成功"), QStringLiteral("success_icon"));
            form->backBtnClicked();
        });
}
