#include "QXAuthorityManagementWindowController.h"

#include "AppDisplayName.h"
#include "HRVLocalizedString.h"
#include "NotificationCenter.h"
#include "NotificationNames.h"
#include "PZLog.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "desktop/WindowPlacement.h"
#include "drawing/KitAppearance.h"
#include "drawing/NamedImage.h"
#include "platform/IWorkspace.h"
#include "services/AlertPresenter.h"
#include "views/LayerMark.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include <algorithm>

using platform::PermissionKind;
using platform::PermissionRemedy;
using platform::PermissionState;

namespace {

struct PermissionRow {
    const char *title;
    const char *description; // the table key; its inner quotes and backslash are part of it
    const char *helpAnchor;
};

constexpr std::array<PermissionRow, platform::kPermissionKindCount> kRows{{
    {"辅助功能", "需要\"辅助功能\"权限用于语音打字文字输入", "accessibility"},
    {"输入监控", "需要\"输入监控\"权限检测鼠标\\键盘等HID设备连接状态", "input-monitoring"},
    {"屏幕录制", "需要\"屏幕录制\"权限用于使用截图识别文字和翻译", "screen-recording"},
}};

// The window's size while its rows fit the room it gives them; longer rows make it taller.
constexpr QSize kWindowSize(520, 400);
constexpr int kWindowMargin = 10;
constexpr int kRowsTop = 20 + 18 + 30;
constexpr int kRowsRoom = 300;
constexpr int kRowsBottom = kWindowSize.height() - kRowsTop - kRowsRoom;
constexpr int kTipHeight = 18;
constexpr QSize kActionSize(50, 25);
constexpr int kActionRight = 20;
// Between a row's texts and its action button.
constexpr int kTextToAction = 10;
constexpr int kRowHeight = 70;
// Between two rows: what one-line rows with room for a remedy (78 high) leave at the
// pitch of 100 they were laid out at; rows grown for longer texts keep it.
constexpr int kRowGap = 22;
constexpr int kDescriptionTop = 15 + 16 + 5;
constexpr int kDescriptionHeight = 16;
// The remedy under a description is a paragraph of its own: half a line apart, not at
// the description's own line pitch, where it would read as its next line.
constexpr int kRemedyGap = 8;
constexpr int kRemedyHeight = 14;
constexpr int kRowBottom = 4;
const QColor kRowColor(240, 240, 240);
const QColor kRowSelectedColor(210, 210, 210);
const QColor kRemedyColor(196, 72, 36);

QString localized(const char *text)
{
    return hrvAppLocalizedString(QString::fromUtf8(text));
}

QString remedyText(PermissionRemedy remedy)
{
    switch (remedy) {
    case PermissionRemedy::None:
        return {};
    case PermissionRemedy::X11Session:
        return localized("需要 X11 会话（不支持原生 Wayland）");
    case PermissionRemedy::XTestExtension:
        return localized("X 服务器缺少 XTEST 扩展");
    case PermissionRemedy::XRecordExtension:
        return localized("X 服务器缺少 RECORD 扩展");
    case PermissionRemedy::UdevRule:
        return localized("请安装 udev 规则 70-quorvex-companion.rules，然后重新插入接收器");
    case PermissionRemedy::ScreenCapture:
        return localized("X 服务器不允许读取屏幕内容");
    }
    return {};
}

const char *stateName(PermissionState state)
{
    switch (state) {
    case PermissionState::Granted:
        return "granted";
    case PermissionState::Denied:
        return "missing";
    case PermissionState::Undetermined:
        return "undetermined";
    }
    return "?";
}

QXLabel *rowLabel(QWidget *parent, const QColor &color, qreal fontSize, const QRect &geometry)
{
    auto *label = new QXLabel(parent);
    label->setTextColor(color);
    label->setFont(qxSystemFont(fontSize));
    label->setGeometry(geometry);
    return label;
}

} // namespace

QXAuthorityManagementWindowController::QXAuthorityManagementWindowController(const Deps &deps, QObject *parent)
    : QObject(parent), m_deps(deps)
{
    Q_ASSERT(m_deps.probe);
}

QXAuthorityManagementWindowController::~QXAuthorityManagementWindowController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_window) {
        m_window->removeEventFilter(this);
        delete m_window;
    }
}

QString QXAuthorityManagementWindowController::normalizedPermissionText(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString out = text;
    while (out.contains(QLatin1String("\\\\")))
        out.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    out.replace(QLatin1String("\\\""), QLatin1String("\""));
    return out;
}

QString QXAuthorityManagementWindowController::defaultHelpPage()
{
    const QString relative = QStringLiteral("quorvex-companion/help/permissions.html");
    const QString appDir = QCoreApplication::applicationDirPath();
    // Installed under the program's prefix, or beside the program in the build folder.
    for (const QString &candidate :
         {appDir + QStringLiteral("/../share/") + relative, appDir + QStringLiteral("/share/") + relative})
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(candidate);
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
}

QXButton *QXAuthorityManagementWindowController::actionButton(int row) const
{
    return row >= 0 && row < int(m_buttons.size()) ? m_buttons[row] : nullptr;
}

QXLabel *QXAuthorityManagementWindowController::remedyLabel(int row) const
{
    return row >= 0 && row < int(m_remedyLabels.size()) ? m_remedyLabels[row] : nullptr;
}

QXLabel *QXAuthorityManagementWindowController::descriptionLabel(int row) const
{
    return row >= 0 && row < int(m_descriptionLabels.size()) ? m_descriptionLabels[row] : nullptr;
}

QWidget *QXAuthorityManagementWindowController::window()
{
    if (!m_window)
        windowDidLoad();
    return m_window;
}

void QXAuthorityManagementWindowController::windowDidLoad()
{
    m_window = new QWidget;
    m_window->setFixedSize(kWindowSize);
    qxFillBackground(m_window, Qt::white);
    m_window->installEventFilter(this);
    // Whoever shows the window may delete it; the next use builds a new one.
    connect(m_window, &QObject::destroyed, this, [this] {
        m_buttons.fill(nullptr);
        m_remedyLabels.fill(nullptr);
        m_descriptionLabels.fill(nullptr);
        m_btnBgViewArr.clear();
        m_tipLabel = nullptr;
        m_permissionsView = nullptr;
        m_instructionsImageView = nullptr;
    });

    // Centred, and kept off the window's sides: a longer translation draws smaller there.
    m_tipLabel = rowLabel(m_window, QColor(112, 112, 112), 12,
                          QRect(kWindowMargin, 20, kWindowSize.width() - 2 * kWindowMargin, kTipHeight));
    m_tipLabel->setAlignment(Qt::AlignCenter);
    m_permissionsView = new QWidget(m_window);
    m_permissionsView->setGeometry(30, kRowsTop, kWindowSize.width() - 60, kRowsRoom);
    // Takes no room: the instructions pictures are never seen.
    m_instructionsImageView = new QLabel(m_window);
    m_instructionsImageView->setGeometry(30, kRowsTop, 0, 260);

    const QString languageChanged = QString::fromLatin1(qx::notify::kUpdateTitleNotification);
    NotificationCenter::defaultCenter().removeObserver(this, languageChanged);
    NotificationCenter::defaultCenter().addObserver(languageChanged, this, [this](const QVariant &) {
        if (m_window)
            initSubViews();
    });
    initSubViews();
}

void QXAuthorityManagementWindowController::initSubViews()
{
    m_window->setWindowTitle(localized("权限管理"));
    m_tipLabel->setText(
        QStringLiteral("%1 %2 %3")
            .arg(localized("请授权"), qxAppDisplayName(), localized("所需要的权限，以使用设备语音功能")));
    // Too long for one line at its size, the request takes two, as the descriptions do,
    // in the room above the rows. Its box is half a line higher than its lines: centring
    // its letters moves them by up to a quarter line, which in a box as high as the lines
    // cut the last line's descenders.
    m_tipLabel->setWordWrap(false);
    m_tipLabel->resize(m_tipLabel->width(), kTipHeight);
    if (m_tipLabel->drawsShrunk()) {
        m_tipLabel->setWordWrap(true);
        const int lines = m_tipLabel->wrappedHeight(m_tipLabel->width());
        m_tipLabel->resize(m_tipLabel->width(), std::min(m_permissionsView->y() - 5 - m_tipLabel->y(),
                                                         lines + m_tipLabel->fontMetrics().height() / 2));
    }
    m_instructionsImageName = QStringLiteral("quanxian1");

    qDeleteAll(m_permissionsView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    m_btnBgViewArr.clear();
    m_buttons.fill(nullptr);
    m_remedyLabels.fill(nullptr);
    m_descriptionLabels.fill(nullptr);
    for (int row = 0; row < int(kRows.size()); ++row)
        buildRow(row);
    for (int row = 0; row < int(kRows.size()); ++row)
        checkRow(row);
    layoutRows();
}

void QXAuthorityManagementWindowController::buildRow(int row)
{
    const int width = m_permissionsView->width();
    auto *rowView = new QWidget(m_permissionsView);
    rowView->setGeometry(0, 0, width, kRowHeight); // placed by layoutRows
    rowView->show();

    auto *background = new QXButton(rowView);
    background->setTag(row);
    background->setLayerCornerRadius(10);
    background->setLayerBackgroundColor(kRowColor);
    background->setGeometry(0, 0, width, kRowHeight);
    qxMarkLayer(background); // the row's backdrop, under its captions and button
    connect(background, &QXButton::clicked, this, [this, background] { itemClicked(background); });
    m_btnBgViewArr.append(background);

    QXLabel *title = rowLabel(rowView, QColor(112, 112, 112), 12, QRect(10, 15, width - 100, 16));
    title->setText(localized(kRows[row].title));
    // As wide as the title: the application's name leaves 310 points too few.
    QXLabel *description =
        rowLabel(rowView, QColor(38, 12, 12), 10, QRect(10, kDescriptionTop, width - 100, kDescriptionHeight));
    description->setText(qxAppDisplayName() + normalizedPermissionText(localized(kRows[row].description)));
    m_descriptionLabels[row] = description;
    // In the description's column (sized with it below), a paragraph under it.
    m_remedyLabels[row] = rowLabel(rowView, kRemedyColor, 10,
                                   QRect(10, kDescriptionTop + kDescriptionHeight + kRemedyGap, 0, kRemedyHeight));
    m_remedyLabels[row]->hide();

    auto *action = new QXButton(rowView);
    action->setTag(row);
    action->setLayerCornerRadius(5);
    action->setFont(qxSystemFont(10));
    action->setTitleColor(Qt::white);
    action->setLayerBackgroundColor(qxAccentColor());
    action->setTitle(localized("添加"));
    // A longer title widens the button to the left, its texts stopping short of it.
    const int actionWidth = std::max(kActionSize.width(), action->widthShowingWhole(action->title(), 4));
    action->setGeometry(width - kActionRight - actionWidth, (kRowHeight - kActionSize.height()) / 2, actionWidth,
                        kActionSize.height());
    for (QXLabel *text : {title, description})
        text->resize(std::min(text->width(), action->x() - kTextToAction - text->x()), text->height());
    m_remedyLabels[row]->resize(description->width(), kRemedyHeight);
    connect(action, &QXButton::clicked, this, [this, action] { selectAuthorityWithIndex(action->tag()); });
    m_buttons[row] = action;
}

// A description or a remedy too long for one line at its own size (a longer
// translation, or one drawn larger than its font to stay readable) wraps rather than
// shrinking past reading; every row then grows by the lines it added, so the rows stay
// alike, and they stand apart by their heights, the window growing when they no longer
// fit the room it gives them.
void QXAuthorityManagementWindowController::layoutRows()
{
    const auto wrapWhenShrunk = [](QXLabel *label, int oneLine) {
        label->setWordWrap(false);
        label->resize(label->width(), oneLine);
        if (label->text().isEmpty() || !label->drawsShrunk())
            return;
        label->setWordWrap(true);
        label->resize(label->width(), std::max(oneLine, label->wrappedHeight(label->width())));
    };
    // Room for a one-line remedy is kept where none shows, so a row does not jump when one comes.
    int height = kRowHeight;
    for (int row = 0; row < int(kRows.size()); ++row) {
        QXLabel *description = m_descriptionLabels[row], *remedy = m_remedyLabels[row];
        wrapWhenShrunk(description, kDescriptionHeight);
        wrapWhenShrunk(remedy, kRemedyHeight);
        const int remedyHeight = remedy->isHidden() ? kRemedyHeight : remedy->height();
        height = std::max(height, kDescriptionTop + description->height() + kRemedyGap + remedyHeight + kRowBottom);
    }
    int top = 0;
    for (int row = 0; row < int(kRows.size()); ++row) {
        QWidget *rowView = m_descriptionLabels[row]->parentWidget();
        rowView->setGeometry(0, top, rowView->width(), height);
        top += height + kRowGap;
        m_btnBgViewArr[row]->resize(rowView->width(), height);
        m_buttons[row]->move(m_buttons[row]->x(), (height - m_buttons[row]->height()) / 2);
        QXLabel *remedy = m_remedyLabels[row];
        remedy->move(remedy->x(), m_descriptionLabels[row]->geometry().bottom() + 1 + kRemedyGap);
    }
    const int rowsHeight = std::max(kRowsRoom, top - kRowGap);
    m_permissionsView->resize(m_permissionsView->width(), rowsHeight);
    m_window->setFixedSize(kWindowSize.width(), kRowsTop + rowsHeight + kRowsBottom);
}

void QXAuthorityManagementWindowController::checkPermission(bool show)
{
    // The checks need no window: it is built only to be shown, or kept up to date once it is.
    m_isAllOpenAuthority = true;
    for (int row = 0; row < int(kRows.size()); ++row)
        checkRow(row);
    // A remedy that came or went, or changed, moves the rows under it.
    if (m_window)
        layoutRows();
    if (show && !m_isAllOpenAuthority)
        showWindow();
}

void QXAuthorityManagementWindowController::showWindow()
{
    window();
    if (!m_window->isVisible())
        windowplacement::centreOnPointerScreen(*m_window);
    m_window->show();
    m_window->raise();
    // Window managers that prevent focus stealing may refuse; nothing to retry.
    m_window->activateWindow();
}

void QXAuthorityManagementWindowController::checkRow(int row)
{
    const platform::PermissionCheck result = m_deps.probe->check(PermissionKind(row));
    if (m_logged[row] != int(result.state)) {
        m_logged[row] = int(result.state);
        qxInfo("permissions") << kRows[row].helpAnchor << stateName(result.state) << result.detail;
    }
    QXButton *button = m_buttons[row];
    QXLabel *remedy = m_remedyLabels[row];
    if (!button) {
        if (result.state == PermissionState::Denied)
            m_isAllOpenAuthority = false;
        else if (result.state == PermissionState::Undetermined
                 && PermissionKind(row) == PermissionKind::InputMonitoring)
            m_deps.probe->requestInputMonitoring();
        return;
    }
    switch (result.state) {
    case PermissionState::Granted:
        button->setImage(namedPixmap(QStringLiteral("xuanzhong")));
        button->setLayerBackgroundColor(Qt::transparent);
        button->setTitle(QString());
        button->setToolTip(QString());
        remedy->hide();
        break;
    case PermissionState::Denied: {
        button->setImage(QPixmap());
        button->setLayerBackgroundColor(qxAccentColor());
        button->setTitle(localized("添加"));
        const QString text = remedyText(result.remedy);
        const QString tip = result.detail.isEmpty() ? text : text + u'\n' + result.detail;
        remedy->setText(text);
        remedy->setToolTip(tip);
        button->setToolTip(tip);
        remedy->setVisible(!text.isEmpty());
        m_isAllOpenAuthority = false;
        break;
    }
    case PermissionState::Undetermined:
        // The row and the flag stay as they are until there is an answer.
        if (PermissionKind(row) == PermissionKind::InputMonitoring)
            m_deps.probe->requestInputMonitoring();
        break;
    }
}

void QXAuthorityManagementWindowController::itemClicked(QXButton *sender)
{
    for (QXButton *background : std::as_const(m_btnBgViewArr))
        background->setLayerBackgroundColor(background == sender ? kRowSelectedColor : kRowColor);
    m_instructionsImageName = QStringLiteral("quanxian%1").arg(sender->tag() + 1);
    m_instructionsImageView->hide();
}

void QXAuthorityManagementWindowController::selectAuthorityWithIndex(int index)
{
    if (index < 0 || index >= int(kRows.size()))
        return;
    if (m_deps.helpPage.isEmpty() || !m_deps.workspace) {
        qxLogOnce(QStringLiteral("permissions:help"), QStringLiteral("the permissions help page is not installed"));
        return;
    }
    QUrl url = QUrl::fromLocalFile(m_deps.helpPage);
    url.setFragment(QString::fromLatin1(kRows[index].helpAnchor));
    if (m_deps.workspace->openUrl(url))
        return;
    qxWarning("permissions") << "the desktop did not open" << url.toString();
    if (m_deps.alerts)
        m_deps.alerts->showAlert(localized("无法打开帮助页面，请在浏览器中打开：%1").arg(url.toString()),
                                 {localized("确定")}, {});
}

bool QXAuthorityManagementWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::WindowActivate)
        checkPermission(false);
    return QObject::eventFilter(watched, event);
}
