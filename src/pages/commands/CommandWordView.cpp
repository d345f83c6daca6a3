/*
 * Shows the custom voice commands in a row list under an add button, and runs adding, editing and
 * deleting through the dialogs, alert and command model given in Deps. The list reads its rows
 * straight from the command model on each reload, so a change becomes visible through reloadData
 * once the model or the dialog reports success. Callbacks that may outlive the page hold a
 * QPointer and do nothing once the page is gone. A HadUSBInfoNotification fetches the commands
 * again.
 */
#include "CommandWordView.h"

#include "CommandWordCellView.h"
#include "DeleteListedCommand.h"
#include "HRVLocalizedString.h"
#include "NotificationCenter.h"
#include "NotificationNames.h"
#include "controls/QXButton.h"
#include "drawing/KitAppearance.h"
#include "services/AlertPresenter.h"
#include "services/ICommandModel.h"
#include "services/IErrorAlert.h"
#include "sqlite/QXVoiceCommandItem.h"
#include "views/IAddCommandDialogs.h"

#include <QFontMetrics>
#include <QPointer>

namespace {
const QColor kAccent(12, 165, 192);
constexpr int kDeleteButton = 1; // "确定", the second button of the question
} // namespace

CommandWordView::CommandWordView(Deps deps, QWidget *parent) : QXBaseView(parent), m_deps(deps)
{
    // configUI has to come first: configData reloads the list it makes, and configTitle sizes the
    // add button it makes.
    configUI();
    configData();
    configTitle();
    // The observer repeats configData, a fetch followed by a reload.
    m_deps.notifications.addObserver(QString::fromLatin1(qx::notify::HadUSBInfoNotification), this,
                                     [this](const QVariant &) { configData(); });
}

void CommandWordView::configUI()
{
    setLayerBackgroundColor(Qt::white);
    m_addCommandBtn = new QXButton(this);
    m_addCommandBtn->setObjectName(QStringLiteral("addCommandBtn"));
    m_addCommandBtn->setFont(qxSystemFont(16));
    m_addCommandBtn->setTitleColor(kAccent);
    connect(m_addCommandBtn, &QXButton::clicked, this, &CommandWordView::addCommandBtnClicked);

    m_tableView = new RowList(this);
    m_tableView->setObjectName(QStringLiteral("commandList"));
    m_tableView->setRowHeight(kRowHeight);
    m_tableView->setMinRows(kMinRows);
    // The list asks the model for customCommands() itself on each reload, so the rows follow the
    // model's current array. Every new cell gets this page's edit and delete handlers.
    m_tableView->setSource(RowList::itemSource<CommandWordCellView>(
        [this]() -> const auto & { return m_deps.commands.customCommands(); },
        [this](QWidget *rowView) {
            auto *cell = new CommandWordCellView(rowView);
            cell->setEditAction([this](const auto &record) { editCommand(record); });
            cell->setDeleteAction([this](const auto &record) { deleteCommand(record); });
            return cell;
        }));
}

void CommandWordView::configData()
{
    // The fetch may report after the page is deleted; the QPointer then turns the callback into a
    // no-op. A failed fetch leaves the rows as they are.
    QPointer<CommandWordView> self(this);
    m_deps.commands.fetchCustomCommands([self](bool success, const QString &) {
        if (self && success)
            self->reloadData();
    });
    // Shows what the model already holds at once, and reloads again when the fetch succeeds.
    reloadData();
}

void CommandWordView::configTitle()
{
    m_addCommandBtn->setTitle(QStringLiteral("+") + hrvAppLocalizedString(QStringLiteral("添加指令")));
    layoutViews();
}

void CommandWordView::reloadData()
{
    m_tableView->reload();
}

void CommandWordView::addCommandBtnClicked()
{
    // A null record asks the dialog for a new command.
    openDialog(nullptr);
}

void CommandWordView::editCommand(const std::shared_ptr<QXVoiceCommandItem> &record)
{
    // A null record must not reach openDialog, where it would mean adding instead of editing.
    if (record)
        openDialog(record);
}

void CommandWordView::openDialog(std::shared_ptr<QXVoiceCommandItem> record)
{
    // Over the whole page, as the dialog covers its host.
    QWidget *host = parentWidget() ? parentWidget() : this;
    QPointer<CommandWordView> self(this);
    // The list is reloaded only when the dialog reports success.
    m_deps.dialogs.open(host, false, nullptr, std::move(record), [self](bool success) {
        if (self && success)
            self->reloadData();
    });
}

void CommandWordView::deleteCommand(const std::shared_ptr<QXVoiceCommandItem> &record)
{
    if (!record)
        return;
    // The alert has one text: the question, then what deleting means. The quotes and
    // the question mark around the command are the language's own.
    const QString message =
        hrvAppLocalizedString(QStringLiteral("%1‘%2’？"))
            .arg(hrvAppLocalizedString(QStringLiteral("确定要删除语音指令")), record->customCmd.value_or(QString()))
        + u'\n' + hrvAppLocalizedString(QStringLiteral("删除后该语音指令将失效！"));
    // Cancel has to stay first, so that a press on 确定 reports index 1, the only one the handler
    // acts on.
    const QStringList buttons{hrvAppLocalizedString(QStringLiteral("取消")),
                              hrvAppLocalizedString(QStringLiteral("确定"))};
    QPointer<CommandWordView> self(this);
    // The handler holds its own copy of the shared record, so the record stays alive while the
    // alert is open even if the list reloads.
    m_deps.alerts.showAlert(message, buttons, [self, record](int button) {
        if (!self || button != kDeleteButton)
            return;
        // The page is passed in beside the reload callback, which is how the list is refreshed
        // after the deletion.
        deleteListedCommand(self->m_deps.commands, self->m_deps.errorAlert, record, self,
                            [self] { self->reloadData(); });
    });
}

void CommandWordView::resizeEvent(QResizeEvent *event)
{
    QXBaseView::resizeEvent(event);
    layoutViews();
}

void CommandWordView::layoutViews()
{
    // The add button is as wide as its title needs and sits kAddRight from the right edge at the
    // top. The list starts kListGap below it and takes the rest of the height, never a negative
    // one.
    const int addWidth = m_addCommandBtn->widthShowingWhole(m_addCommandBtn->title());
    m_addCommandBtn->setGeometry(width() - kAddRight - addWidth, 0, addWidth, kAddHeight);
    const int listTop = kAddHeight + kListGap;
    m_tableView->setGeometry(0, listTop, width(), std::max(0, height() - listTop));
}
