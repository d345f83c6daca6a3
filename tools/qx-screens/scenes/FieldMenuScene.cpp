// The login form with the context menu of its account field open: Qt's own texts
// (undo, cut, paste, select all), which follow the interface language through Qt's
// catalogues.
#include "SceneWorld.h"

#include "LoginView.h"
#include "controls/QXTextField.h"

#include <QMenu>

namespace {
QWidget *build(SceneWorld &world)
{
    world.state().setAccount(QStringLiteral("user@example.org"));
    auto *form = new LoginView(world.context());
    form->setFixedSize(800, 600);
    world.afterShow([form] {
        // The menu a right click opens, without the click's wait for a choice.
        auto *field = form->findChild<QXTextField *>();
        if (!field)
            return;
        QMenu *menu = field->createStandardContextMenu();
        menu->setParent(form, menu->windowFlags());
        menu->popup(field->mapToGlobal(QPoint(20, field->height())));
    });
    return form;
}

const SceneRegistrar reg({QStringLiteral("field-menu"),
                          QStringLiteral("login form: the account field's context menu (Qt's own texts) open"),
                          {},
                          build});
} // namespace
