// The add and edit command dialog over a scripted command model and file picker: its
// layout, the voice-mode requests and their outcomes, the key option of mouse mode,
// the target records, and the dialog's lifetime.
#include "AddCommandDialogs.h"
#include "FakeCommandModel.h"
#include "FakeGlobalShortcuts.h"
#include "KeySettingSubModel.h"
#include "KeyValueStore.h"
#include "NotificationCenter.h"
#include "NotificationNames.h"
#include "ScriptedFilePicker.h"
#include "ShortcutAction.h"
#include "TargetRecords.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "controls/QXPopUpButton.h"
#include "controls/QXTextField.h"
#include "controls/ShortcutRecorder.h"

#include <QAction>
#include <QTest>

using Item = QXVoiceCommandItem;
using ItemPtr = std::shared_ptr<Item>;

// Each test drives its own scripted command model, file picker and store by hand. Alerts and
// finish results are gathered into lists so a whole sequence can be compared at once. The members
// below are declared in the order they depend on each other: store, then targets and binder, then
// dialogs. C++ builds members in declaration order, so reordering them would hand a member a store
// that does not exist yet.
class Cmd3Dialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set in SetUp so it is in force before any test opens a view whose shortcut recorder goes
        // through this binder.
        binder.setAllowAnyShortcutWithOptionModifier(true);
        // The 900x600 host is the rect the voice view must fill in GeometryFollowsTheMode, so
        // changing this size moves those expectations.
        host->resize(900, 600);
        // The host is shown because Qt's isVisible on a child is false while its top-level window
        // is hidden, and many checks below test visibility.
        host->show();
    }
    // Each finish is recorded as its ok flag. When destroyHostOnFinish is set, the host is
    // destroyed inside the callback itself, which CancelAndLateAnswersAndADestroyedHost uses. The
    // static_cast assumes dialogs.open returns an AddCommandView.
    AddCommandView *open(bool mouse, std::shared_ptr<KeySettingSubModel> option = {}, ItemPtr record = {})
    {
        auto *view = dialogs.open(host.get(), mouse, std::move(option), std::move(record), [this](bool ok) {
            finishes << ok;
            if (destroyHostOnFinish)
                host.reset();
        });
        return static_cast<AddCommandView *>(view);
    }
    // Takes a selection index, not a type index: in voice mode selection 3 means type 4.
    static void pick(AddCommandView *view, int selection) { view->typeBtn()->allMenuItem().at(selection)->trigger(); }
    // Sets the fields only; nothing is checked until createBtnClicked.
    static void fill(AddCommandView *view, const QString &word, const QString &target)
    {
        view->wordTextField()->setText(word);
        view->pathTextField()->setText(target);
    }
    // The last two fields of the item are left default-constructed.
    static ItemPtr item(const char *type, const QString &word, const QString &target)
    {
        return std::make_shared<Item>(Item{QString::fromUtf8(type), word, target, {}, {}});
    }
    // With no id, setIdStr is never called, so "no id" and "empty id" can be told apart.
    static std::shared_ptr<KeySettingSubModel> option(const std::optional<QString> &id, const QString &attr0)
    {
        auto o = std::make_shared<KeySettingSubModel>();
        if (id)
            o->setIdStr(*id);
        o->setAttr0(attr0);
        return o;
    }
    // Holds targets that must exist on disk when a test runs: the Music folder and a.txt.
    QTemporaryDir dir;
    MemoryKeyValueStore store;
    TargetRecords targets{store};
    FakeGlobalShortcuts grabs;
    platform::ShortcutBinder binder{store, &grabs};
    FakeCommandModel commands;
    ScriptedFilePicker files;
    // Each alert is stored as message "/" detail.
    QStringList alerts; // "message/detail"
    AddCommandDialogs dialogs{
        {&commands, &targets, &files, &binder, [this](const QString &m, const QString &d) { alerts << m + "/" + d; }}};
    // Kept in a unique_ptr so the finish callback can reset it mid-test, and a test can then check
    // it is gone.
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    QList<bool> finishes;
    bool destroyHostOnFinish = false;
};

// Type 3 is not offered in voice mode, so voice mode has five selections. The mapping skips type 3
// and sends anything out of range to 0. Mouse mode maps each index to itself.
TEST(Cmd3DialogMapping, SelectionsAndTypesPerMode)
{
    // For example, selection 3 gives type 4, and selection -1 falls back to type 0.
    const int voiceTypes[] = {0, 1, 2, 4, 0, 0}; // selections 0..4, -1
    const int selections[] = {0, 1, 2, 3, 4, -1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(AddCommandView::typeIndexFromSelectIndex(false, selections[i]), voiceTypes[i]) << selections[i];
    // Types 3, 5 and 9 have no voice selection, so each gives selection 0; type 4 comes back as
    // selection 3.
    const int voiceSelections[] = {0, 1, 2, 0, 3, 0, 0}; // types 0..5, 9
    const int types[] = {0, 1, 2, 3, 4, 5, 9};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(AddCommandView::selectIndexFromTypeIndex(false, types[i]), voiceSelections[i]) << types[i];
    for (int i = 0; i <= 4; ++i)
        EXPECT_TRUE(AddCommandView::typeIndexFromSelectIndex(true, i) == i
                    && AddCommandView::selectIndexFromTypeIndex(true, i) == i);
}

// Mouse mode hides the word row. Its content box is 80 px shorter (410 to 330) yet keeps the same
// midline: 85 + 205 = 125 + 165 = 290. The create button and the third caption each move up 80,
// from 344 to 264 and from 261 to 181.
TEST_F(Cmd3Dialog, GeometryFollowsTheMode)
{
    AddCommandView *voice = open(false);
    EXPECT_EQ(voice->geometry(), host->rect());
    EXPECT_EQ(voice->contentView()->geometry(), QRect(60, 85, 570, 410));
    EXPECT_EQ(voice->createBtn()->geometry(), QRect(175, 344, 85, 31));
    EXPECT_EQ(voice->cancelBtn()->x(), 310);
    EXPECT_EQ(voice->functionLabel3()->y(), 261);
    EXPECT_EQ(voice->typeBtn()->geometry(), QRect(220, 107, 172, 34));
    // A caption's text may run up to its box; right to left, aligned there, it stops 20 px short.
    for (QXLabel *caption : {voice->functionLabel1(), voice->functionLabel2(), voice->functionLabel3()}) {
        // The caption's text box right edge plus padding must meet x 220, where the type button
        // starts. In right-to-left layout the same sum plus 20 must reach 220.
        for (const int shortOfBox : {0, 20}) {
            caption->setLayoutDirection(shortOfBox ? Qt::RightToLeft : Qt::LeftToRight);
            EXPECT_EQ(caption->x() + caption->textBox().right() + QXLabel::kTextPadding + shortOfBox, 220);
        }
        // The caption is put back to left-to-right, so the view ends as it was opened.
        caption->setLayoutDirection(Qt::LeftToRight);
    }

    AddCommandView *mouse = open(true, option("opt7", ""), item("shortcuts", "", ""));
    EXPECT_EQ(mouse->contentView()->geometry(), QRect(60, 125, 570, 330));
    EXPECT_EQ(mouse->createBtn()->geometry(), QRect(175, 264, 85, 31));
    EXPECT_EQ(mouse->functionLabel3()->y(), 181);
    EXPECT_FALSE(mouse->wordView()->isVisible());
    EXPECT_FALSE(mouse->typeBtn()->isEnabled());
}

// Mouse rows set the type through the model, since mouse mode disables the type button. Voice rows
// pick the type and also check that the typed target is cleared.
TEST_F(Cmd3Dialog, SelectionDecidesCaptionBrowseAndRecorder)
{
    const struct {
        bool mouse;
        int type;
        bool browse, recorder;
        const char *caption;
    } rows[] = {
        {false, 0, true, false, "执行路径"},  {false, 1, true, false, "执行路径"}, {false, 2, false, false, "网页"},
        {false, 4, false, false, "固定文本"}, {true, 3, false, true, "快捷键"},    {true, 4, false, false, "固定文本"},
    };
    for (const auto &r : rows) {
        AddCommandView *view = open(r.mouse, option("o", ""), item("", "", ""));
        if (r.mouse) {
            auto record = item("", "", "");
            record->setTypeIndex(r.type);
            view->setModel(record);
        } else {
            view->pathTextField()->setText("typed");
            pick(view, AddCommandView::selectIndexFromTypeIndex(false, r.type));
            EXPECT_EQ(view->pathTextField()->text(), "") << "a pick empties the target";
        }
        EXPECT_EQ(view->moreBtn()->isVisible(), r.browse) << r.caption;
        EXPECT_EQ(view->shortcutsView()->isVisible(), r.recorder) << r.caption;
        EXPECT_EQ(view->pathTextField()->isVisible(), !r.recorder) << r.caption;
        EXPECT_EQ(view->functionLabel3()->text(), QString::fromUtf8(r.caption));
        // The view is cancelled so each row's view leaves the host before the next one opens.
        view->cancelBtnClicked();
    }
}

TEST_F(Cmd3Dialog, LoadsRecordsAndKeyOptions)
{
    // A "folder" record loads as selection 1.
    AddCommandView *music = open(false, {}, item("folder", "音乐", "file:///home/u/Music"));
    EXPECT_EQ(music->typeBtn()->selectIndex(), 1);
    EXPECT_EQ(music->wordTextField()->text(), "音乐");
    EXPECT_EQ(music->pathTextField()->text(), "file:///home/u/Music");
    EXPECT_EQ(music->createBtn()->text(), "创建");
    // Types voice mode does not offer open as a file, their target as it stands.
    for (const char *type : {"shortcuts", "macro"}) {
        // "shortcuts" and "macro" have no voice selection, so the view shows selection 0, labelled
        // 文件, with the target untouched.
        AddCommandView *other = open(false, {}, item(type, "k", R"({"keyCode":40})"));
        EXPECT_EQ(other->typeBtn()->selectIndex(), 0) << type;
        EXPECT_EQ(other->typeBtn()->stringValue(), "文件") << type;
        EXPECT_EQ(other->pathTextField()->text(), R"({"keyCode":40})");
    }
    // In mouse mode the target field shows the option's attr0, not the record's target, and the
    // button says 保存 instead of 创建.
    AddCommandView *key = open(true, option("opt7", "file:///x"), item("file", "", ""));
    EXPECT_EQ(key->pathTextField()->text(), "file:///x");
    EXPECT_EQ(key->createBtn()->text(), "保存");
    EXPECT_EQ(key->shortcutsView()->associatedUserDefaultsKey(), "opt7");
    // An option with an empty id or none leaves the recorder unbound: no key shared by all of them.
    for (const std::optional<QString> &id : {std::optional<QString>(""), std::optional<QString>()}) {
        ShortcutRecorder *recorder = open(true, option(id, ""), item("shortcuts", "", ""))->shortcutsView();
        EXPECT_FALSE(recorder->isBound()) << id.has_value();
        EXPECT_EQ(recorder->associatedUserDefaultsKey(), "") << id.has_value();
    }
    // A long target is kept whole.
    const QString longTarget(10000, QChar('a'));
    EXPECT_EQ(open(false, {}, item("text", "w", longTarget))->pathTextField()->text(), longTarget);
}

TEST_F(Cmd3Dialog, VoiceAddChecksThenCreatesAndRecordsAfterTheServerAccepted)
{
    // The list holds "音乐", so the second click below hits the duplicate check.
    commands.list << item("text", "音乐", "x");
    AddCommandView *view = open(false);
    fill(view, "音乐", "");
    view->createBtnClicked();
    fill(view, "音乐", "x");
    view->createBtnClicked();
    // Both refusals come before any request is sent. The empty target is refused first; then the
    // duplicate word is refused.
    EXPECT_EQ(alerts, (QStringList{"信息不能为空/请填写完整后再创建", "指令词已存在/请重新填写完整后再创建"}));
    EXPECT_TRUE(commands.requests.empty());

    ASSERT_TRUE(QDir(dir.path()).mkpath("Music"));
    const QString target = "file://" + dir.filePath("Music");
    const QString word = QString::fromUtf8("say \"hi\" & a=b #1 😀");
    pick(view, 1);
    fill(view, word, target);
    view->createBtnClicked();
    // Only one request is sent, so the second click is ignored while the first is pending.
    view->createBtnClicked(); // a second click while the first request runs
    ASSERT_EQ(commands.requests.size(), 1u);
    const Item &sent = *commands.requests[0].item;
    EXPECT_EQ(sent, (Item{"folder", word, target, {}, {}}));
    EXPECT_FALSE(targets.resolve(target)) << "recorded only once the server accepted";
    commands.answer(true);
    EXPECT_EQ(targets.resolve(target), dir.filePath("Music"));
    EXPECT_EQ(finishes, QList<bool>{true});
    // The word and target fields are both cleared once the add finishes.
    EXPECT_EQ(view->wordTextField()->text() + view->pathTextField()->text(), "") << "nothing kept for the next add";
    QPointer<AddCommandView> gone(view);
    EXPECT_FALSE(gone->isVisible());
    // The view is hidden at once but destroyed only when deferred deletes are processed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());

    // A spaced word is no empty one; a failure closes with NO and records nothing.
    AddCommandView *failing = open(false);
    // A word of spaces passes the empty check. The failure alert then carries the server's message
    // "m", and nothing is recorded.
    fill(failing, "  ", target + "2");
    failing->createBtnClicked();
    commands.answer(false, "m");
    EXPECT_EQ(alerts.last(), "创建失败/m");
    EXPECT_EQ(finishes, (QList<bool>{true, false}));
    EXPECT_FALSE(targets.resolve(target + "2"));
}

// An edit is a delete followed by a create, so each succeeding edit takes two answers.
TEST_F(Cmd3Dialog, VoiceEditDeletesThenCreates)
{
    const ItemPtr old = item("text", "Music", "x");
    commands.list << old << item("text", "other", "y");
    AddCommandView *view = open(false, {}, old);
    // Taking another command's word would let one delete remove both.
    view->wordTextField()->setText("other");
    view->createBtnClicked();
    EXPECT_EQ(alerts, QStringList{"指令词已存在/请重新填写完整后再创建"});
    view->wordTextField()->setText("Music");
    view->createBtnClicked();
    // The first answer here is the delete. Its failure alerts 编辑失败, leaves the view open and
    // re-enables the button.
    commands.answer(false, "m");
    EXPECT_EQ(alerts.last(), "编辑失败/m");
    EXPECT_FALSE(view->isClosed());
    EXPECT_TRUE(view->createBtn()->isEnabled());

    view->createBtnClicked();
    // This time the delete succeeds and the create fails. The old command is gone, and the dialog
    // finishes with false.
    commands.answer(true);
    commands.answer(false, "m"); // the create after a deleted command fails: it is gone
    EXPECT_EQ(alerts.last(), "创建失败/m");
    EXPECT_EQ(finishes, QList<bool>{false});
    EXPECT_FALSE(commands.list.contains(old));

    // A command of a type the dialog does not offer keeps its type unless the user picks one.
    const ItemPtr shortcut = item("shortcuts", "copy", R"({"keyCode":8})");
    // There are two answers, delete then create. The created item keeps the type "shortcuts".
    open(false, {}, shortcut)->createBtnClicked();
    commands.answer(true);
    commands.answer(true);
    EXPECT_EQ(commands.requests.back().item->cmdType, "shortcuts");
    EXPECT_EQ(finishes.last(), true);
}

// Mouse mode never sends a request to the command model. It writes the option's attr0, records
// file targets at once, and does not record websites.
TEST_F(Cmd3Dialog, MouseSaveWritesOnlyTheKeyOption)
{
    const QString file = dir.filePath("a.txt");
    QFile(file).open(QIODevice::WriteOnly);
    const auto opt = option("opt7", "old");
    AddCommandView *view = open(true, opt, item("file", "", ""));
    view->pathTextField()->clear();
    view->createBtnClicked();
    EXPECT_EQ(alerts, QStringList{"信息不能为空/请填写完整后再创建"});
    EXPECT_EQ(opt->attr0(), "old");
    view->pathTextField()->setText("file://" + file);
    view->createBtnClicked();
    EXPECT_EQ(opt->attr0(), "file://" + file);
    EXPECT_EQ(targets.resolve("file://" + file), file) << "recorded at once";
    EXPECT_EQ(finishes, QList<bool>{true});
    EXPECT_TRUE(commands.requests.empty());

    AddCommandView *web = open(true, opt, item("website", "", ""));
    web->pathTextField()->setText("example.com");
    web->createBtnClicked();
    EXPECT_EQ(opt->attr0(), "example.com");
    EXPECT_FALSE(targets.resolve("example.com"));

    // A shortcut: refused while none is recorded, then the three-field JSON.
    opt->setAttr0("{not json");
    AddCommandView *keys = open(true, opt, item("shortcuts", "", ""));
    EXPECT_EQ(keys->shortcutsView()->value(), std::nullopt);
    keys->createBtnClicked();
    EXPECT_EQ(alerts.size(), 2);
    EXPECT_EQ(opt->attr0(), "{not json");
    // The click starts recording, and Control+Shift+K is then recorded.
    QTest::mouseClick(keys->shortcutsView(), Qt::LeftButton, {}, QPoint(40, 17));
    QTest::keyClick(keys->shortcutsView(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    keys->createBtnClicked();
    // 0x120000 is 1179648 in decimal. The store under "opt7" keeps only keyCode and modifierFlags,
    // while attr0 also carries modifierFlagsString.
    EXPECT_EQ(ShortcutAction::parse(*opt->attr0()), (platform::Shortcut{40, 0x120000}));
    EXPECT_TRUE(opt->attr0()->contains(QString::fromUtf8("\"modifierFlagsString\":\"⇧⌘\"")));
    EXPECT_EQ(QJsonDocument::fromJson(store.value("opt7").toString().toUtf8()).object(),
              (QJsonObject{{"keyCode", 40}, {"modifierFlags", 1179648}}));
    // Three finishes in all: the file, the website and the shortcut.
    EXPECT_EQ(finishes.size(), 3);
}

TEST_F(Cmd3Dialog, BrowseAsksForTheSelectionsKindOfTarget)
{
    AddCommandView *view = open(false);
    view->pathTextField()->setText("kept");
    view->moreBtnClicked();
    // A cancelled pick (nullopt) leaves the typed target as it was.
    files.answer(std::nullopt);
    EXPECT_EQ(view->pathTextField()->text(), "kept");
    pick(view, 1);
    view->moreBtnClicked();
    ASSERT_EQ(files.asked.size(), 2u);
    // Selection 0 asks for a file or folder; selection 1 asks for a folder only.
    EXPECT_EQ(files.asked[0].request.mode, FilePicker::Mode::FileOrFolder);
    EXPECT_EQ(files.asked[1].request.mode, FilePicker::Mode::Folder);
    EXPECT_EQ(files.asked[1].request.prompt, "打开");
    files.answer("/tmp/a b/文件.txt");
    EXPECT_EQ(view->pathTextField()->text(), "file:///tmp/a b/文件.txt");

    // A folder gone between the pick and the answer: the command still counts, unrecorded.
    view->wordTextField()->setText("w");
    // The folder was never made, so creating still succeeds but resolve finds nothing.
    view->pathTextField()->setText("file://" + dir.filePath("gone"));
    view->createBtnClicked();
    commands.answer(true);
    EXPECT_EQ(finishes, QList<bool>{true});
    EXPECT_FALSE(targets.resolve("file://" + dir.filePath("gone")));
}

TEST_F(Cmd3Dialog, CancelAndLateAnswersAndADestroyedHost)
{
    const auto opt = option("opt7", "old");
    QPointer<AddCommandView> view = open(true, opt, item("file", "", ""));
    // Cancelling takes the view out of the host at once; deletion waits for deferred deletes.
    view->cancelBtnClicked();
    EXPECT_EQ(view->parent(), nullptr) << "out of the host at once";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(opt->attr0(), "old");

    QPointer<AddCommandView> voice = open(false);
    fill(voice, "w", "t");
    voice->moreBtnClicked();
    voice->createBtnClicked();
    voice->cancelBtnClicked();
    // These answers arrive after the cancel, so they raise no alert and no finish.
    commands.answer(false, "late");
    files.answer("/late");
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(finishes.isEmpty());

    destroyHostOnFinish = true;
    voice = open(false);
    fill(voice, "w2", "t");
    voice->createBtnClicked();
    // The host is destroyed inside the finish callback. The view must still be alive afterwards,
    // since its own deletion is deferred.
    commands.answer(true);
    EXPECT_FALSE(host);
    EXPECT_FALSE(voice.isNull()) << "deleted later, not under the callback";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(voice.isNull());
}

TEST_F(Cmd3Dialog, RetitleEmptiesTheWordAndKeepsTheSelectionsCaption)
{
    AddCommandView *view = open(false);
    pick(view, 2);
    view->wordTextField()->setText("x");
    // The notification clears the word. The selection and its caption stay as they were.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(qx::notify::kUpdateTitleNotification));
    EXPECT_EQ(view->wordTextField()->text(), "");
    EXPECT_EQ(view->functionLabel3()->text(), "网页");
    EXPECT_EQ(view->typeBtn()->selectIndex(), 2);
}
