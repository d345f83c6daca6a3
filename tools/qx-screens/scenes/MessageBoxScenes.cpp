// The application's two message boxes over a main window: the command page's question
// before a delete (MessageBoxAlertPresenter) and the login page's notice of an empty
// field (QXToolManagerUI::showErrorMsg), each as the application opens it.
#include "SceneWorld.h"

#include "CommandWordView.h"
#include "FakeAddCommandDialogs.h"
#include "FakeCommandModel.h"
#include "FakeNeighbours.h"
#include "HRVLocalizedString.h"
#include "NotificationCenter.h"
#include "desktop/MessageBoxAlertPresenter.h"
#include "desktop/QXToolManagerUI.h"
#include "sqlite/QXVoiceCommandItem.h"

namespace {

// A main window the boxes are window-modal on, owning what they stand on.
class BoxHost : public QWidget {
public:
    BoxHost()
    {
        resize(900, 600);
        shell.mainWindow = this;
    }
    // The page and the box go before what they stand on.
    ~BoxHost() override { qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly)); }
    FakeAppShell shell;
    FakeCommandModel commands;
    FakeAddCommandDialogs dialogs;
    NotificationCenter notifications;
    std::unique_ptr<QXToolManagerUI> errors{
        new QXToolManagerUI(QXToolManagerUI::Deps{nullptr, &hrvAppLocalizedString, nullptr, &shell})};
    MessageBoxAlertPresenter alerts{&shell};
};

QWidget *buildQuestion(SceneWorld &world)
{
    auto *host = new BoxHost;
    auto *page =
        new CommandWordView({host->commands, host->dialogs, host->alerts, *host->errors, host->notifications}, host);
    page->setGeometry(host->rect());
    auto record = std::make_shared<QXVoiceCommandItem>();
    record->cmdType = QStringLiteral("folder");
    record->customCmd = world.option(QStringLiteral("word"));
    record->customName = QStringLiteral("file:///home/u/Music");
    world.afterShow([page, record] { page->deleteCommand(record); });
    return host;
}

QWidget *buildNotice(SceneWorld &world)
{
    auto *host = new BoxHost;
    world.afterShow([host] {
        // What the login page says when the user signs in with the number left empty.
        host->errors->showErrorMsg(hrvAppLocalizedString(QStringLiteral("信息不能为空")),
                                   hrvAppLocalizedString(QStringLiteral("请填写手机号/邮箱")));
    });
    return host;
}

const SceneRegistrar question({QStringLiteral("message-box-question"),
                               QStringLiteral("the command page's question before a delete, as a message box"),
                               {{QStringLiteral("word"), QStringLiteral("音乐"), QStringLiteral("the command word")}},
                               buildQuestion});
const SceneRegistrar notice({QStringLiteral("message-box-notice"),
                             QStringLiteral("the login page's notice of an empty number, as a message box"),
                             {},
                             buildNotice});
} // namespace
