/*
 * Builds the personality settings page: two tab titles with an underline, the command-word page,
 * and a hot-word pane that holds the add form beside the hot-word list. viewDidLoad runs
 * configData, configUI and configTitle in that order. configUI calls typeBtnClicked(nullptr), and
 * that first call creates the titles, the command view and the underline, so they exist only from
 * then on. Each tab click recolours the titles, shows one pane and hides the other, then lays the
 * page out again. The page's view calls layoutViews on every resize, and layoutViews does nothing
 * until the titles exist and the view is loaded.
 */
#include "PersonalitySettingViewController.h"

#include "AddHotWordView.h"
#include "CommandWordView.h"
#include "HRVLocalizedString.h"
#include "HotWordView.h"
#include "controls/QXButton.h"
#include "drawing/KitAppearance.h"
#include "services/ICommandModel.h"
#include "views/QXBaseView.h"

#include <QFontMetrics>
#include <QPointer>

namespace {
const QColor kSelectedColor(12, 165, 192);
const QColor kOtherColor(38, 12, 12);

// The page's view: lays the page out again whenever its size changes.
class PersonalityPageView final : public QXBaseView {
public:
    // Held through a QPointer, so a resize that arrives after the controller is gone is ignored.
    explicit PersonalityPageView(PersonalitySettingViewController *page) : m_page(page) {}

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QXBaseView::resizeEvent(event);
        if (m_page)
            m_page->layoutViews();
    }

private:
    QPointer<PersonalitySettingViewController> m_page;
};
} // namespace

PersonalitySettingViewController::PersonalitySettingViewController(const PageContext &context) : m_context(context) {}

QWidget *PersonalitySettingViewController::loadView()
{
    // The view gets the controller so that its resizes can drive the page layout.
    auto *view = new PersonalityPageView(this);
    view->setObjectName(QStringLiteral("personalitySettingPage"));
    view->setLayerBackgroundColor(Qt::white);
    return view;
}

void PersonalitySettingViewController::viewDidLoad()
{
    QXBaseViewController::viewDidLoad();
    configData();
    configUI();
    configTitle();
}

void PersonalitySettingViewController::configData()
{
    // Asks the model to fetch before any view is built; nothing here waits for the result.
    m_context.commands.fetchCommonCommands();
}

void PersonalitySettingViewController::configUI()
{
    m_hotWordView = new QXBaseView(view());
    m_hotWordView->setObjectName(QStringLiteral("hotWordView"));
    m_hotWordView->setLayerBackgroundColor(Qt::white);
    // The add form and the list are both children of m_hotWordView, so showing or hiding that pane
    // covers both.
    m_addHotWordView =
        new AddHotWordView({m_context.commands, m_context.errorAlert, m_context.notifications}, m_hotWordView);
    m_addHotWordView->setObjectName(QStringLiteral("addHotWordView"));
    m_hotWordListView = new HotWordView(
        {m_context.hotWords, m_context.commands, m_context.errorAlert, m_context.notifications}, m_hotWordView);
    m_hotWordListView->setObjectName(QStringLiteral("hotWordListView"));
    // nullptr selects the command tab and, on this first call, builds the titles. The next line
    // uses m_hotWordBtn, so the order matters.
    typeBtnClicked(nullptr);
    // Only the command title stays visible, so the hot-word pane cannot be chosen from the titles.
    m_hotWordBtn->hide();
}

QXButton *PersonalitySettingViewController::tabButton(const char *name)
{
    auto *button = new QXButton(view());
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(qxSystemFont(20));
    // Captures the button so the handler knows which tab was pressed.
    connect(button, &QXButton::clicked, this, [this, button] { typeBtnClicked(button); });
    return button;
}

void PersonalitySettingViewController::typeBtnClicked(QXButton *sender)
{
    // The first call builds the titles, the command list and the underline.
    if (!m_commandWordBtn) {
        m_commandWordBtn = tabButton("commandWordBtn");
        m_hotWordBtn = tabButton("hotWordBtn");
        m_commandWordView = new CommandWordView({m_context.commands, m_context.commandDialogs, m_context.alerts,
                                                 m_context.errorAlert, m_context.notifications},
                                                view());
        m_commandWordView->setObjectName(QStringLiteral("commandWordView"));
        m_lineImageView = new QXBaseView(view());
        m_lineImageView->setObjectName(QStringLiteral("lineImageView"));
        m_lineImageView->setLayerBackgroundColor(kSelectedColor);
        m_lineImageView->setLayerCornerRadius(2);
        configTitle();
    }
    // A null sender stands for the command tab.
    if (!sender)
        sender = m_commandWordBtn;
    const bool commands = sender == m_commandWordBtn;
    m_commandWordBtn->setTitleColor(commands ? kSelectedColor : kOtherColor);
    m_hotWordBtn->setTitleColor(commands ? kOtherColor : kSelectedColor);
    m_commandWordView->setVisible(commands);
    // The hot-word pane is made in configUI before the first call here, so it is never null at
    // this point.
    m_hotWordView->setVisible(!commands);
    m_selected = sender;
    layoutViews();
}

void PersonalitySettingViewController::configTitle()
{
    // Before the titles exist there is nothing to name.
    if (!m_commandWordBtn)
        return;
    m_commandWordBtn->setTitle(hrvAppLocalizedString(QStringLiteral("指令词")));
    m_hotWordBtn->setTitle(hrvAppLocalizedString(QStringLiteral("热词")));
    layoutViews();
}

void PersonalitySettingViewController::placeTitles()
{
    // As wide as the title with the button's margins: the line under the chosen one
    // runs a little past its text on each side.
    const auto titleWidth = [](QXButton *b) { return b->widthShowingWhole(b->title()); };
    m_commandWordBtn->setGeometry(kTitleX, kTitleY, titleWidth(m_commandWordBtn), kTitleHeight);
    // The second title starts kTitleGap past the first; QRect::right() is the last pixel inside
    // the rectangle, hence the + 1.
    m_hotWordBtn->setGeometry(m_commandWordBtn->geometry().right() + 1 + kTitleGap, kTitleY, titleWidth(m_hotWordBtn),
                              kTitleHeight);
    // The underline follows the chosen title, or the command title if none is chosen yet. It sits
    // kLineGap below that title and is exactly as wide.
    const QRect under = m_selected ? m_selected->geometry() : m_commandWordBtn->geometry();
    m_lineImageView->setGeometry(under.x(), under.bottom() + 1 + kLineGap, under.width(), kLineHeight);
}

void PersonalitySettingViewController::layoutViews()
{
    // Resizes can come before the first typeBtnClicked, when nothing exists to place.
    if (!m_commandWordBtn || !isViewLoaded())
        return;
    placeTitles();
    const QRect page = view()->rect();
    // The panes start on the pixel row just below the underline.
    const int top = m_lineImageView->geometry().bottom() + 1;
    const QRect content(0, top, page.width(), std::max(0, page.height() - top));
    // Both panes get the same rectangle; typeBtnClicked keeps only one of them visible.
    m_commandWordView->setGeometry(content);
    m_hotWordView->setGeometry(content);
    // Inside the hot-word pane the form sits at kHotWordMargin with width kAddHotWordWidth, and
    // the list fills the rest with that margin on each side. With a margin of 20, a form width of
    // 300 and a 1000-wide page, listX = 340 and the list is 1000 - 20 - 340 = 640 wide.
    const int hotHeight = std::max(0, content.height() - kHotWordTop - kHotWordBottom);
    m_addHotWordView->setGeometry(kHotWordMargin, kHotWordTop, kAddHotWordWidth, hotHeight);
    const int listX = kHotWordMargin + kAddHotWordWidth + kHotWordMargin;
    m_hotWordListView->setGeometry(listX, kHotWordTop, std::max(0, content.width() - kHotWordMargin - listX),
                                   hotHeight);
}
