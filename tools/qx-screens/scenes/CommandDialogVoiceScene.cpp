// The add and edit command dialog in voice mode over the personalisation page's
// 900 x 600 view: a folder command being edited.
#include "CommandDialogHost.h"
#include "SceneWorld.h"

#include <QPalette>

#include "AddCommandView.h"
#include "FakeCommandModel.h"
#include "ScriptedFilePicker.h"
#include "TargetRecords.h"
#include "controls/QXPopUpButton.h"

namespace {
// Services bundles the fakes whose addresses the view is given; being a QObject, it can take the
// page as parent.
struct Services : QObject {
    explicit Services(KeyValueStore &store) : targets(store) {}
    FakeCommandModel commands;
    ScriptedFilePicker files;
    TargetRecords targets;
};

QWidget *build(SceneWorld &world, bool typeMenuOpen)
{
    QWidget *page = commandDialogHost();
    // Parenting the services to the page means they are deleted along with the page and its
    // dialog.
    auto *services = new Services(world.store());
    services->setParent(page);
    // The view receives pointers to the three services. The fourth slot stays null, and the last
    // is a callback that ignores both strings.
    auto *view = new AddCommandView(
        {&services->commands, &services->targets, &services->files, nullptr, [](const QString &, const QString &) {}},
        page);
    auto record = std::make_shared<QXVoiceCommandItem>();
    record->setTypeIndex(world.intOption(QStringLiteral("type")));
    record->customCmd = world.option(QStringLiteral("word"));
    record->customName = world.option(QStringLiteral("target"));
    view->setModel(record);
    // The click waits until the page is shown, so the type pop-up opens over a visible dialog.
    if (typeMenuOpen)
        world.afterShow([view] { view->typeBtn()->click(); });
    return page;
}

// Both registrations share these options, so both scenes take the same type, word and target.
QList<SceneOption> options()
{
    return {
        {QStringLiteral("type"), QStringLiteral("1"), QStringLiteral("type index of the command (0 file … 4 text)")},
        {QStringLiteral("word"), QStringLiteral("音乐"), QStringLiteral("command word")},
        {QStringLiteral("target"), QStringLiteral("file:///home/u/Music"), QStringLiteral("target text")}};
}

const SceneRegistrar reg({QStringLiteral("command-dialog-voice"),
                          QStringLiteral("add and edit command dialog, voice mode, editing a command"), options(),
                          [](SceneWorld &world) { return build(world, false); }});
// This scene differs from the one above only in typeMenuOpen, which opens the type pop-up after
// show.
const SceneRegistrar regMenu({QStringLiteral("command-dialog-type-menu"),
                              QStringLiteral("add and edit command dialog, voice mode, its type pop-up open"),
                              options(), [](SceneWorld &world) { return build(world, true); }});
} // namespace
