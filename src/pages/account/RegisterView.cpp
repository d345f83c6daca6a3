/*
 * Builds the registration form: four stacked input fields, an agreement check box whose label
 * carries two transparent link areas, and a submit button, each placed at a fixed offset below the
 * fields. configUI creates the controls once and re-arms the code request; configTitle fills the
 * translated texts and refits the button and the agreement line. The code request and the
 * registration both go out as scenes through accountform::send. A successful registration stores
 * the login result in the shared state and posts the login notification. getVerificationCode and
 * registerBtnClicked are virtual, so a derived form can send its own code type and submit.
 */
#include "RegisterView.h"

#include "AccountFormKit.h"
#include "AgreementLabel.h"
#include "NotificationCenter.h"
#include "NotificationNames.h"
#include "PZLog.h"
#include "QXInputView.h"
#include "QXServiceEndpoints.h"
#include "QXUserInfoData.h"
#include "controls/QXButton.h"
#include "controls/QXSecureTextField.h"
#include "controls/QXTextField.h"
#include "drawing/KitAppearance.h"
#include "drawing/TextFit.h"
#include "platform/IWorkspace.h"
#include "scenes/QXGetVerifyCodeScene.h"
#include "scenes/QXRegisterScene.h"
#include "services/IErrorAlert.h"
#include "services/QXLoginResultModel.h"
#include "views/LayerMark.h"
#include "views/PZViewAnimation.h"

#include <QUrl>

#include <algorithm>

using accountform::loc;

namespace {
const QRect kAccountField(160, 150, 330, 35);
constexpr int kFieldGap = 30;
constexpr char kAgreementText[] = "我已阅读并同意<<Quorvex隐私政策>>及<<Quorvex用户服务协议>>";
constexpr char kAcceptFirst[] = "请先阅读并同意<<Quorvex隐私政策>>及<<Quorvex用户服务协议>>";

QXInputView *field(const PageContext &context, QWidget *parent, int row, quint64 type)
{
    auto *view = new QXInputView(context.scheduler, parent);
    // Rows are 65 px apart (35 high plus the 30 gap), so row 3 starts at y 345 and ends at 379.
    view->setGeometry(kAccountField.translated(0, row * (kAccountField.height() + kFieldGap)));
    view->setInputType(type);
    return view;
}

QXButton *linkArea(QWidget *parent)
{
    auto *area = new QXButton(parent); // title-less and transparent
    return area;
}
} // namespace

RegisterView::RegisterView(const PageContext &context, QWidget *parent) : QXBackGroundView(parent), m_context(context)
{
    setLayerBackgroundColor(Qt::white);
    configUI();
    configTitle();
}

QString RegisterView::accountType(const QString &account)
{
    // Only the '@' decides: "a@b" gives "EMAIL", while a number or an empty account gives "PHONE".
    return account.contains(QLatin1Char('@')) ? QStringLiteral("EMAIL") : QStringLiteral("PHONE");
}

// The two addresses keep their pairing with the link areas as the site has them: the
// area over the privacy policy's name opens "yhxy", the other one "yszc".
QString RegisterView::privacyUrl()
{
    return qxServiceBase(QXService::MakerWeb) + QStringLiteral("/software/kelvany/explain/views/yhxy.html");
}

QString RegisterView::agreementUrl()
{
    return qxServiceBase(QXService::MakerWeb) + QStringLiteral("/software/kelvany/explain/views/yszc.html");
}

void RegisterView::buildControls()
{
    m_backBtn = accountform::makeBackButton(this);
    connect(m_backBtn, &QXButton::clicked, this, [this] { backBtnClicked(); });
    m_accountInputView = field(m_context, this, 0, 0);
    m_codeInputView = field(m_context, this, 1, 2);
    m_passwordInputView = field(m_context, this, 2, 1);
    m_passwordConfirmInputView = field(m_context, this, 3, 1);

    const QRect confirm = m_passwordConfirmInputView->geometry();
    m_checkBtn = accountform::makeCheckBox(this);
    // With the confirm field ending at 379, the box sits at x 165, y 410, which is 30 below it.
    m_checkBtn->move(confirm.left() + 5, confirm.bottom() + 1 + kFieldGap);
    connect(m_checkBtn, &QXButton::clicked, this, [this] { checkBtnClicked(); });
    m_agreementLabel = new AgreementLabel(this);
    m_agreementLabel->setFont(qxSystemFont(10));
    m_agreementLabel->setTextColor(qxGreyColor());
    m_privacyBtn = linkArea(this);
    connect(m_privacyBtn, &QXButton::clicked, this, [this] { scanPrivacy(); });
    m_agreementBtn = linkArea(this);
    connect(m_agreementBtn, &QXButton::clicked, this, [this] { scanAgreement(); });
    // Each over its own agreement's name, wherever the language puts it.
    m_agreementLabel->setLinkAreas(m_privacyBtn, m_agreementBtn);
    // They lie over the label's words on purpose.
    qxMarkLayer(m_privacyBtn);
    qxMarkLayer(m_agreementBtn);

    m_registerBtn = accountform::makeActionButton(this);
    // Only the vertical place is set here, 36 below the box; fitRegisterBtn sets the width and the
    // centre later.
    m_registerBtn->move(m_registerBtn->x(), m_checkBtn->geometry().bottom() + 1 + 36);
    connect(m_registerBtn, &QXButton::clicked, this, [this] { registerBtnClicked(); });
}

void RegisterView::configUI()
{
    // The controls are built only on the first call, so calling configUI again does not duplicate
    // them.
    if (!m_backBtn)
        buildControls();
    // Virtual at call time: the reset form asks for its own code type.
    m_codeInputView->setGetVerifyCodeBlock([form = QPointer<RegisterView>(this)] {
        // Through the QPointer, a code request fired after the form is deleted does nothing.
        if (form)
            form->getVerificationCode();
    });
    // The box is unchecked on every configUI call, and its image is refreshed by calling the
    // handler directly, since setChecked does not emit clicked.
    m_checkBtn->setChecked(false);
    checkBtnClicked();
}

void RegisterView::configTitle()
{
    accountform::setBackTitle(m_backBtn);
    m_accountInputView->textField()->setPlaceholderText(loc("手机号/邮箱"));
    m_codeInputView->textField()->setPlaceholderText(loc("验证码"));
    m_passwordInputView->secureTextField()->setPlaceholderText(loc("密码"));
    m_passwordConfirmInputView->secureTextField()->setPlaceholderText(loc("再次输入密码"));
    m_agreementLabel->setText(loc(kAgreementText));
    m_registerBtn->setTitle(loc("注册"));
    // Both run after the texts are set, because each one measures the new translation.
    fitRegisterBtn();
    layoutAgreement();
}

// Centred under the fields, as wide as they are at most.
void RegisterView::fitRegisterBtn()
{
    const QRect confirm = m_passwordConfirmInputView->geometry();
    accountform::fitActionButton(m_registerBtn, confirm.left() + confirm.width() / 2, confirm.width());
}

// The label 5 right of the box and centred on it, as wide as its text, in the system
// font at 10, or larger where the script reads only larger (Thai). A translation too
// long for one line in the room up to the form's edge wraps rather than being drawn
// smaller; the link areas follow their words.
void RegisterView::layoutAgreement()
{
    const QRect box = m_checkBtn->geometry();
    const int left = box.right() + 1 + 5;
    // This is the room from the label's left edge to 10 px before the form's right edge. A form
    // too narrow for that gives 0, never a negative width. For example, a box ending at x 184 puts
    // the label at 190, and a 650-px form then leaves 450.
    const int room = std::max(0, width() - 10 - left);
    m_agreementLabel->setFont(textfit::readable(qxSystemFont(10), m_agreementLabel->text()));
    const AgreementLabel::Fit fit = m_agreementLabel->fitWithin(room);
    m_agreementLabel->setWordWrap(fit.lines > 1);
    // The label is at least 15 high and centred on the box: a 20-px box and a 15-px label put the
    // label 2 px below the box's top.
    const int height = std::max(15, fit.size.height());
    m_agreementLabel->setGeometry(left, box.top() + (box.height() - height) / 2, std::min(fit.size.width(), room),
                                  height);
    // This runs after the geometry is set, so the link areas are placed against the label's final
    // position.
    m_agreementLabel->relayout();
}

// A form is made before it is given its size: the line takes the room it then has.
void RegisterView::resizeEvent(QResizeEvent *event)
{
    QXBackGroundView::resizeEvent(event);
    layoutAgreement();
}

void RegisterView::checkBtnClicked()
{
    accountform::setCheckBoxImage(m_checkBtn);
}

void RegisterView::scanPrivacy()
{
    openLink(privacyUrl());
}

void RegisterView::scanAgreement()
{
    openLink(agreementUrl());
}

void RegisterView::openLink(const QString &url)
{
    // A failed open is only logged; the user sees no alert.
    if (!m_context.workspace.openUrl(QUrl(url)))
        qxWarning("account") << "no program opened" << url;
}

void RegisterView::getVerificationCode()
{
    requestCode(QStringLiteral("REGISTER"));
}

void RegisterView::requestCode(const QString &codeType)
{
    const QString account = m_accountInputView->stringValue();
    // An empty account stops here, before the code button is disabled, so the button stays usable.
    if (account.isEmpty()) {
        m_context.errorAlert.showErrorMsg(loc("信息不能为空"), loc("请填写手机号/邮箱"));
        return;
    }
    // The button is disabled while the request is pending, so a second request cannot start. Only
    // a failure enables it again; a success hands over to the field's own getVerificationCode.
    m_codeInputView->rightBtn()->setEnabled(false);
    auto scene = std::make_shared<QXGetVerifyCodeScene>();
    scene->account = account;
    scene->accountType = accountType(account);
    scene->codeType = codeType;
    scene->country = QString();
    accountform::send(
        m_context, this, scene, [](RegisterView *form, bool ok, const QJsonValue &, const QXNetError &error) {
            if (ok) {
                form->m_codeInputView->getVerificationCode();
                return;
            }
            form->m_codeInputView->rightBtn()->setEnabled(true);
            form->m_context.errorAlert.showErrorMsg(loc("获取验证码失败"), accountform::failureText(error));
        });
}

bool RegisterView::fieldsComplete()
{
    const struct {
        QXInputView *field;
        const char *detail;
    } required[] = {{m_accountInputView, "请填写手机号/邮箱"},
                    {m_codeInputView, "请填写验证码"},
                    {m_passwordInputView, "请填写密码"},
                    {m_passwordConfirmInputView, "请填写确认密码"}};
    // The fields are checked in form order, so only the first empty one is reported, and the
    // passwords are compared only once all four are filled.
    for (const auto &r : required) {
        if (r.field->stringValue().isEmpty()) {
            m_context.errorAlert.showErrorMsg(loc("信息不能为空"), loc(r.detail));
            return false;
        }
    }
    if (m_passwordInputView->stringValue() != m_passwordConfirmInputView->stringValue()) {
        m_context.errorAlert.showErrorMsg(loc("两次输入密码不一致"), QString());
        return false;
    }
    return true;
}

void RegisterView::registerBtnClicked()
{
    // The field checks come before the agreement check, so an empty form reports a missing field
    // even when the box is unchecked.
    if (!fieldsComplete())
        return;
    if (!m_checkBtn->isChecked()) {
        m_context.errorAlert.showErrorMsg(loc(kAcceptFirst), QString());
        return;
    }
    auto scene = std::make_shared<QXRegisterScene>();
    scene->account = m_accountInputView->stringValue();
    scene->code = m_codeInputView->stringValue();
    scene->password = m_passwordInputView->stringValue();
    // The account type is derived from the account itself, the same way as in the code request.
    scene->type = accountType(scene->account);
    accountform::send(m_context, this, scene,
                      [](RegisterView *form, bool ok, const QJsonValue &data, const QXNetError &error) {
                          form->registerReplied(ok, data, error);
                      });
}

void RegisterView::registerReplied(bool ok, const QJsonValue &data, const QXNetError &error)
{
    if (!ok) {
        m_context.errorAlert.showErrorMsg(loc("注册失败"), accountform::failureText(error));
        return;
    }
    // The login state is set before the post, so anything answering the notification already finds
    // the user logged in with the new result.
    m_context.state.setIsLogin(true);
    m_context.state.setLoginResult(QXLoginResultModel::fromJson(data));
    // The header hides the forms and deletes them later; nothing of this form is
    // touched after the post.
    m_context.notifications.post(QString::fromLatin1(qx::notify::kLoginSuccessNotification));
}

void RegisterView::backBtnClicked()
{
    // Slides the form out to x 1000 at its own size. Only when the animation ends is the form
    // hidden and deleted, and not at all if it is already gone by then.
    moveAnimationWithView(this, QRect(1000, 0, width(), height()), [form = QPointer<RegisterView>(this)] {
        if (form) {
            form->hide();
            form->deleteLater();
        }
    });
}
