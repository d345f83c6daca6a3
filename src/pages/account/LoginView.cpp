/*
 * Builds the login form. It has account and password fields, a remember check box that a checkable
 * text button mirrors, a forgot-password link, and the login and register buttons. configUI()
 * builds the controls once and restores the remembered account and password, and configTitle()
 * sets the localised texts and then fits the buttons and the text row to them. A login that checks
 * out writes the account state and posts the login-success notification. Register and
 * forgot-password slide a child form in over this one, and back slides this form out and deletes
 * it.
 */
#include "LoginView.h"

#include "AccountFormKit.h"
#include "ForgetPasswordView.h"
#include "NotificationCenter.h"
#include "NotificationNames.h"
#include "QXInputView.h"
#include "QXUserInfoData.h"
#include "RegisterView.h"
#include "controls/QXButton.h"
#include "controls/QXSecureTextField.h"
#include "controls/QXTextField.h"
#include "drawing/KitAppearance.h"
#include "scenes/QXLoginScene.h"
#include "services/IErrorAlert.h"
#include "services/IPopupTips.h"
#include "services/QXLoginResultModel.h"
#include "views/PZViewAnimation.h"

using accountform::loc;

namespace {
const QColor kDarkText(38, 12, 12);
// The password field sits one field height plus kFieldGap below this one, at y = 150 + 35 + 30 =
// 215.
const QRect kAccountField(160, 150, 330, 35);
// The same gap separates the password field from the check box below it.
constexpr int kFieldGap = 30;
// The height of the remember and forgot text buttons, centred on the check box's row.
constexpr int kTextRowHeight = 20;

QXButton *textButton(QWidget *parent, const QColor &color)
{
    auto *button = new QXButton(parent);
    button->setFont(qxSystemFont(16, QFont::Light));
    button->setTitleColor(color);
    return button;
}
} // namespace

LoginView::LoginView(const PageContext &context, QWidget *parent) : QXBackGroundView(parent), m_context(context)
{
    setLayerBackgroundColor(Qt::white);
    configUI();
    configTitle();
}

void LoginView::buildControls()
{
    m_backBtn = accountform::makeBackButton(this);
    connect(m_backBtn, &QXButton::clicked, this, [this] { backBtnClicked(); });

    m_accountInputView = new QXInputView(m_context.scheduler, this);
    m_accountInputView->setGeometry(kAccountField);
    m_accountInputView->setInputType(0);
    m_passwordInputView = new QXInputView(m_context.scheduler, this);
    m_passwordInputView->setGeometry(kAccountField.translated(0, kAccountField.height() + kFieldGap));
    m_passwordInputView->setInputType(1);

    const QRect password = m_passwordInputView->geometry();
    m_checkBtn = accountform::makeCheckBox(this);
    // bottom() is the last pixel row, so adding 1 gives the edge: 215 + 35 = 250, and 250 + 30
    // puts the box at y = 280, 5 px in from the field's left.
    m_checkBtn->move(password.left() + 5, password.bottom() + 1 + kFieldGap);
    connect(m_checkBtn, &QXButton::clicked, this, [this] { checkBtnClicked(m_checkBtn); });
    m_rememberPasswordBtn = textButton(this, kDarkText);
    m_rememberPasswordBtn->setCheckable(true);
    connect(m_rememberPasswordBtn, &QXButton::clicked, this, [this] { checkBtnClicked(m_rememberPasswordBtn); });
    m_forgetPasswordBtn = textButton(this, qxAccentColor());
    connect(m_forgetPasswordBtn, &QXButton::clicked, this, [this] { forgetPasswordBtnClicked(); });

    // Centred 100 left and right of the password field's centre, 40 below the box.
    const int centre = password.left() + password.width() / 2;
    const int top = m_checkBtn->geometry().bottom() + 1 + 40;
    m_loginBtn = accountform::makeActionButton(this);
    // With the centre at 160 + 165 = 325, login centres on 225 and register on 425. At 85 px wide,
    // login's left edge is 225 - 42 = 183.
    m_loginBtn->move(centre - 100 - m_loginBtn->width() / 2, top);
    connect(m_loginBtn, &QXButton::clicked, this, [this] { loginBtnClicked(); });
    m_registerBtn = accountform::makeActionButton(this, true);
    m_registerBtn->move(centre + 100 - m_registerBtn->width() / 2, top);
    connect(m_registerBtn, &QXButton::clicked, this, [this] { registerBtnClicked(); });
}

// The texts decide the widths of the two text buttons. Longer translations first give
// up the buttons' spare padding; where the two still do not fit the row side by side
// at their size, "forgot password" takes a line of its own under the other, still
// ending on the password field's right edge.
void LoginView::layoutTexts()
{
    const QRect box = m_checkBtn->geometry();
    // Integer maths centres the 20 px row on the 16 px box: (16 - 20) / 2 = -2, so the text starts
    // 2 px above the box.
    const int top = box.top() + (box.height() - kTextRowHeight) / 2;
    const int left = box.right() + 1 + 13;
    const int right = m_passwordInputView->geometry().right() + 1;
    // For example, a box at x 165 ending at 180 gives left = 194 and right = 490, which leaves a
    // room of 296 px. The max with 0 keeps a negative room from reaching the width clamps.
    const int room = std::max(0, right - left);
    constexpr int kGap = 8;
    int rememberWidth = m_rememberPasswordBtn->sizeHint().width();
    int forgetWidth = m_forgetPasswordBtn->sizeHint().width();
    if (rememberWidth + kGap + forgetWidth > room) {
        rememberWidth = m_rememberPasswordBtn->widthShowingWhole(m_rememberPasswordBtn->title());
        forgetWidth = m_forgetPasswordBtn->widthShowingWhole(m_forgetPasswordBtn->title());
    }
    // Decided only after the fallback widths, so a second line is used only when even the tighter
    // widths overflow.
    const bool ownLine = rememberWidth + kGap + forgetWidth > room;
    m_rememberPasswordBtn->setGeometry(left, top, std::min(rememberWidth, room), kTextRowHeight);
    // Both widths are clamped to the room, so neither button runs past the row. A forgot link on
    // its own line drops 2 px below the first row's bottom.
    m_forgetPasswordBtn->setGeometry(right - std::min(forgetWidth, room), ownLine ? top + kTextRowHeight + 2 : top,
                                     std::min(forgetWidth, room), kTextRowHeight);
}

void LoginView::configUI()
{
    // The controls are built once and only on the first call. Later calls just reload the
    // remembered state.
    if (!m_backBtn)
        buildControls();
    QXUserInfoData &state = m_context.state;
    const bool remember = state.rememberPasswordSwitch();
    m_checkBtn->setChecked(remember);
    if (remember) {
        m_accountInputView->setStringValue(state.account());
        // The keyring may answer later; a password typed meanwhile stays.
        state.fetchPassword([form = QPointer<LoginView>(this)](const QString &password) {
            if (form && form->m_passwordInputView->stringValue().isEmpty())
                form->m_passwordInputView->setStringValue(password);
        });
    }
    // Passing the box as sender copies its restored state to the text button and the box image,
    // and writes the switch back.
    checkBtnClicked(m_checkBtn);
}

void LoginView::configTitle()
{
    // Every text is set again on each call, and then the fitting and layoutTexts() run, so the
    // positions always follow the current titles.
    accountform::setBackTitle(m_backBtn);
    m_accountInputView->textField()->setPlaceholderText(loc("手机号/邮箱"));
    m_passwordInputView->secureTextField()->setPlaceholderText(loc("密码"));
    m_rememberPasswordBtn->setTitle(loc("记住密码"));
    m_forgetPasswordBtn->setTitle(loc("忘记密码"));
    m_loginBtn->setTitle(loc("登录"));
    m_registerBtn->setTitle(loc("注册"));
    // Each widens about its own centre for a longer translation, short of the other.
    const QRect password = m_passwordInputView->geometry();
    const int centre = password.left() + password.width() / 2;
    // The two centres are 200 apart, so two buttons at the 180 px maximum still leave a 20 px gap
    // between them.
    accountform::fitActionButton(m_loginBtn, centre - 100, 180);
    accountform::fitActionButton(m_registerBtn, centre + 100, 180);
    layoutTexts();
}

void LoginView::checkBtnClicked(QXButton *sender)
{
    // A click has flipped the sender already; the other button follows it.
    const bool on = sender->isChecked();
    // Both buttons are set, so a click on either one keeps the pair equal.
    m_checkBtn->setChecked(on);
    m_rememberPasswordBtn->setChecked(on);
    accountform::setCheckBoxImage(m_checkBtn);
    m_context.state.setRememberPasswordSwitch(on);
}

void LoginView::loginBtnClicked()
{
    const QString account = m_accountInputView->stringValue();
    const QString password = m_passwordInputView->stringValue();
    // The account is checked first, so only one alert appears when both fields are empty.
    if (account.isEmpty()) {
        m_context.errorAlert.showErrorMsg(loc("信息不能为空"), loc("请填写手机号/邮箱"));
        return;
    }
    if (password.isEmpty()) {
        m_context.errorAlert.showErrorMsg(loc("信息不能为空"), loc("请填写密码"));
        return;
    }
    auto scene = std::make_shared<QXLoginScene>();
    scene->account = account;
    scene->password = password;
    // What is stored after a login is what was sent and accepted, not what the fields
    // hold when the reply comes.
    accountform::send(m_context, this, scene,
                      [account, password](LoginView *form, bool ok, const QJsonValue &data, const QXNetError &error) {
                          form->loginReplied(ok, data, error, account, password);
                      });
}

void LoginView::loginReplied(bool ok, const QJsonValue &data, const QXNetError &error, const QString &account,
                             const QString &password)
{
    // A failed login writes nothing to the account state.
    if (!ok) {
        m_context.errorAlert.showErrorMsg(loc("登录失败"), accountform::failureText(error));
        return;
    }
    QXUserInfoData &state = m_context.state;
    state.setIsLogin(true);
    state.setLoginResult(QXLoginResultModel::fromJson(data));
    state.setAccount(account);
    state.setPassword(password);
    m_context.tips.showTipMessage(loc("登录成功"), QStringLiteral("success_icon"));
    // The header's observer hides this form and deletes it later: nothing of the form
    // is touched after the post.
    m_context.notifications.post(QString::fromLatin1(qx::notify::kLoginSuccessNotification));
}

void LoginView::slideIn(QWidget *form)
{
    // Starts just off the right edge at x = width() and animates to cover this form. As a child of
    // this form, it is deleted along with it.
    form->setGeometry(width(), 0, width(), height());
    form->show();
    moveAnimationWithView(form, QRect(0, 0, width(), height()));
}

void LoginView::registerBtnClicked()
{
    slideIn(new RegisterView(m_context, this));
}

void LoginView::forgetPasswordBtnClicked()
{
    slideIn(new ForgetPasswordView(m_context, this));
}

void LoginView::backBtnClicked()
{
    // Slides the form out to x = 1000. Only once the animation ends is it hidden and scheduled for
    // deletion, and the guard skips that step if the form is already gone.
    moveAnimationWithView(this, QRect(1000, 0, width(), height()), [form = QPointer<LoginView>(this)] {
        if (form) {
            form->hide();
            form->deleteLater();
        }
    });
}
