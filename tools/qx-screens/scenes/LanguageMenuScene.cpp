// The software page with its interface-language drop-down open: every language's
// name, the one in use checked.
#include "SoftwarePage.h"

#include "controls/QXPopUpButton.h"

namespace {
const SceneRegistrar
    reg({QStringLiteral("language-menu"),
         QStringLiteral("software page: the interface-language drop-down open"),
         {{QStringLiteral("lang"), QStringLiteral("0"), QStringLiteral("interface language index (2: English)")}},
         [](SceneWorld &world) {
             QWidget *page = buildSoftwarePage(world, -1);
             world.afterShow([page] {
                 if (auto *popUp = page->findChild<QXPopUpButton *>(QStringLiteral("languagePopUp")))
                     popUp->click();
             });
             return page;
         }});
} // namespace
