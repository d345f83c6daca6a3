// qx-screens: renders the application's windows, pages and pop-ups in fixed states.
//   qx-screens --list
//   qx-screens SCENE --help
//   qx-screens SCENE [--key value ...] --out FILE.png
//   qx-screens --check [--languages all|0,2,...] [--scenes a,b,...] [--tables DIR]
//   qx-screens --switch [--scenes a,b,...]
#include "HRVLocalizedString.h"
#include "LayoutCheck.h"
#include "NotificationNames.h"
#include "PictureCheck.h"
#include "QXLanguageManager.h"
#include "Scene.h"
#include "SceneWorld.h"
#include "StaleTexts.h"
#include "desktop/QtOwnTexts.h"
#include "drawing/KitAppearance.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {
int usage()
{
    std::fprintf(stderr, "usage: qx-screens --list\n"
                         "       qx-screens SCENE --help\n"
                         "       qx-screens SCENE [--language N] [--key value ...] --out FILE.png\n"
                         "       qx-screens --check [--languages all|0,2,...] [--scenes a,b,...] [--tables DIR]\n"
                         "       qx-screens --switch [--scenes a,b,...]\n");
    return 2;
}

void printScene(const SceneDef &scene)
{
    std::printf("%s\t%s\n", qPrintable(scene.name), qPrintable(scene.summary));
    for (const SceneOption &o : scene.options)
        std::printf("  --%s %s\t%s\n", qPrintable(o.key), qPrintable(o.defaultValue), qPrintable(o.help));
}

// The window and every popup it opened (menus, tool tips, pop-up windows), each at
// its place on the screen, on white. A window that holds another program's window is
// taken from the X server, where both are drawn.
QImage compose(QWidget *window, bool fromScreen = false)
{
    if (fromScreen && QGuiApplication::platformName() == QLatin1String("xcb") && window->screen())
        return window->screen()->grabWindow(window->winId()).toImage();
    QList<QWidget *> layers{window};
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible())
            layers.append(w);
    QRect bounds;
    for (QWidget *w : layers)
        bounds |= QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    // In device pixels: at a scale factor of 2 the picture is twice the window's size.
    const qreal ratio = window->devicePixelRatioF();
    QImage image(bounds.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (QWidget *w : layers) {
        const QPixmap shot = w->grab();
        const QPoint at = w->mapToGlobal(QPoint(0, 0)) - bounds.topLeft();
        // A shaped window shows only its shape.
        if (!w->mask().isEmpty())
            painter.setClipRegion(w->mask().translated(at));
        painter.drawPixmap(at, shot);
        painter.setClipping(false);
    }
    return image;
}

// Shows the scene's window the way a user first sees it: laid out, placed at the
// screen's corner, active, with the scene's after-show steps done.
void present(QWidget *window, const SceneDef &scene, SceneWorld &world)
{
    window->setWindowTitle(scene.name);
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    window->move(0, 0);
    window->show();
    // Focus needs an active window; a display without a window manager may refuse
    // it, and the picture is taken all the same.
    (void)QTest::qWaitForWindowExposed(window, 2000);
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window, 1000);
    world.runAfterShow();
    QApplication::processEvents();
    QApplication::processEvents();
}

QList<int> parseLanguages(const QString &value)
{
    QList<int> languages;
    if (value == QLatin1String("all")) {
        for (int i = 0; i < int(QXLanguageManager::kUiLanguageCount); ++i)
            languages << i;
        return languages;
    }
    for (const QString &part : value.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int index = part.toInt(&ok);
        if (!ok || index < 0 || index >= int(QXLanguageManager::kUiLanguageCount))
            return {};
        languages << index;
    }
    return languages;
}

// The scale factor the process draws at. No desktop draws past kMaxScale; a factor
// beyond it is a mistake, and would overflow the screen's size in device pixels.
double drawnScale()
{
    constexpr double kMaxScale = 16;
    const double asked = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
    return std::isfinite(asked) ? qBound(1.0, asked, kMaxScale) : 1.0;
}

// Offscreen, on one full-HD screen (in device pixels at the scale factor asked for),
// so pop-ups placed against the screen's edges land where they would on a desktop at
// every scale (Qt's own offscreen screen is 800 x 600 device pixels).
// The screen's description is read while the application object is made: it is kept
// until then, and goes with the returned file.
std::unique_ptr<QTemporaryFile> useFullHdScreen()
{
    const double scale = drawnScale();
    auto file = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("qx-screens-check-XXXXXX.json")));
    if (file->open()) {
        file->write(QStringLiteral(R"({"screens":[{"name":"check","x":0,"y":0,"width":%1,"height":%2,)"
                                   R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}],"windowFrameMargins":false})")
                        .arg(qRound(1920 * scale))
                        .arg(qRound(1080 * scale))
                        .toUtf8());
        file->close();
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + file->fileName().toLocal8Bit());
    return file;
}

// Qt's own texts (the standard buttons, the dialogs, the fields' context menus) in the
// scene's interface language, following each switch, as the application loads them.
void followQtTexts(QtOwnTexts &texts, SceneWorld &world)
{
    QXLanguageManager &languages = world.pages().data.languages();
    texts.follow(languages.uiLanguageIndex());
    world.pages().notifications.addObserver(
        QString::fromLatin1(qx::notify::kUpdateTitleNotification), &texts,
        [&texts, &languages](const QVariant &) { texts.follow(languages.uiLanguageIndex()); });
}

// The shipped page a web address of the application's resources names, as text.
QString shippedPage(const QUrl &address)
{
    if (address.scheme() != QLatin1String("qrc"))
        return {};
    QFile file(u':' + address.path());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A text some table translates.
bool isTableKey(const QString &text)
{
    for (quint64 i = 0; i < QXLanguageManager::kUiLanguageCount; ++i)
        if (HRVLocalizedString::localizedString(text, i) != text)
            return true;
    return false;
}

// Whether the table of `folder`, read from `tables` (the resources when empty), holds a
// written translation of `key`: an empty one reads as not written yet, as the
// application reads it. The keys are the source language's own texts.
bool isTranslated(const QString &tables, const QString &folder, const QString &key)
{
    if (folder == QLatin1String("zh-Hans"))
        return true;
    static QHash<QString, QJsonObject> read;
    auto it = read.find(folder);
    if (it == read.end()) {
        QFile file((tables.isEmpty() ? QStringLiteral(":/i18n") : tables) + u'/' + folder + QStringLiteral(".json"));
        it = read.insert(folder, file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                                                : QJsonObject());
    }
    return !it->value(key).toString().isEmpty();
}

// A scene built in the interface language `language` (below 0: the one its world
// starts in), with Qt's texts following the language, and shown the way a user first
// sees it, over a world of its own.
class OpenScene {
public:
    OpenScene(const SceneDef &scene, QMap<QString, QString> options, int language, QtOwnTexts &qtTexts,
              bool forCheck = false)
        : m_world(scene, std::move(options))
    {
        m_world.setForCheck(forCheck);
        if (language >= 0)
            m_world.pages().data.languages().setUiLanguageIndex(quint64(language));
        followQtTexts(qtTexts, m_world);
        m_window.reset(scene.build(m_world));
        if (m_window)
            present(m_window.get(), scene, m_world);
    }

    // None when the scene built nothing.
    QWidget *window() const { return m_window.get(); }
    SceneWorld &world() { return m_world; }

    // Closes the window and every pop-up it left open, so the next scene starts on an
    // empty screen.
    void close()
    {
        m_window.reset();
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    SceneWorld m_world;
    std::unique_ptr<QWidget> m_window;
};

// The scene's own language options ("lang", "language") set to an interface language.
QMap<QString, QString> languageOptions(const SceneDef &scene, int language)
{
    QMap<QString, QString> options;
    for (const SceneOption &o : scene.options)
        if (o.key == QLatin1String("lang") || o.key == QLatin1String("language"))
            options.insert(o.key, QString::number(language));
    return options;
}

// One scene built in one language the way a user first sees it; `inspect` reads the
// window while it is shown. The picture, or a null one when the scene built nothing.
QImage drawScene(const SceneDef &scene, int language, QtOwnTexts &qtTexts,
                 const std::function<void(QWidget *, SceneWorld &)> &inspect = {})
{
    OpenScene open(scene, languageOptions(scene, language), language, qtTexts, true);
    if (!open.window())
        return {};
    // Drawn once before it is read (some controls settle while painting).
    const QImage picture = compose(open.window());
    if (inspect)
        inspect(open.window(), open.world());
    open.close();
    return picture;
}

QString pictureName(const QString &scene, int language)
{
    return QStringLiteral("%1.%2.png").arg(scene).arg(language);
}

// At scale 2 the same run at scale 1, in a second process beside this one, keeps
// each scene's picture (as block means) in `folder` for the comparison.
std::unique_ptr<QProcess> startScaleOneRun(const QStringList &args, const QString &folder)
{
    auto run = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    run->setProcessEnvironment(env);
    run->setStandardOutputFile(QProcess::nullDevice());
    run->start(QCoreApplication::applicationFilePath(),
               QStringList{QStringLiteral("--check")} + args + QStringList{QStringLiteral("--pictures"), folder});
    return run;
}

int runCheck(QStringList args, int argc, char **argv)
{
    const QStringList given = args;
    QList<int> languages{0, 1, 2};
    QStringList only;
    QString tables, picturesOnly;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (args.isEmpty())
            return usage();
        const QString value = args.takeFirst();
        if (arg == QLatin1String("--languages"))
            languages = parseLanguages(value);
        else if (arg == QLatin1String("--scenes"))
            only = value.split(u',', Qt::SkipEmptyParts);
        else if (arg == QLatin1String("--tables"))
            tables = value;
        else if (arg == QLatin1String("--pictures"))
            picturesOnly = value; // the scale-1 half of a scale-2 run: pictures, no findings
        else
            return usage();
    }
    if (languages.isEmpty())
        return usage();
    QList<const SceneDef *> scenes;
    for (const SceneDef *scene : SceneRegistry::instance().all())
        if (only.isEmpty() || only.contains(scene->name))
            scenes << scene;
    if (scenes.isEmpty())
        return usage();

    const std::unique_ptr<QTemporaryFile> screenDescription = useFullHdScreen();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qx-screens"));
    qxApplyLightAppearance();
    if (!tables.isEmpty())
        HRVLocalizedString::setTableDirectory(tables);
    QtOwnTexts qtTexts;

    QElapsedTimer clock;
    clock.start();
    const double scale = drawnScale();
    QTemporaryDir scaleOnePictures;
    std::unique_ptr<QProcess> scaleOneRun;
    if (picturesOnly.isEmpty() && scale > 1)
        scaleOneRun = startScaleOneRun(given, scaleOnePictures.path());
    int faults = 0, excused = 0;
    const auto report = [&](const QString &scene, const QString &folder, const LayoutFinding &f) {
        if (isLayoutException(scene, f)) {
            ++excused;
            return;
        }
        ++faults;
        std::printf("%s%s %s: %s: %s\n", qPrintable(scene),
                    folder.isEmpty() ? "" : qPrintable(QStringLiteral(" [%1]").arg(folder)), qPrintable(f.kind),
                    qPrintable(f.widget), qPrintable(f.detail));
    };
    // Each scene's room between cards and beside texts in Chinese, which every language is
    // held to: measured in the run's Chinese pass, or drawn for it once where the run has none.
    ReferenceBook references;
    QHash<QString, SceneLook> looks;
    QHash<QString, QImage> atScale; // block means of each scene and language, for the scale comparison
    for (qsizetype pass = 0; pass < languages.size(); ++pass) {
        const int language = languages[pass];
        const QString folder = HRVLocalizedString::folderForIndex(quint64(language));
        const Qt::LayoutDirection direction = QLocale(folder).textDirection();
        for (const SceneDef *scene : scenes) {
            if (picturesOnly.isEmpty())
                references.prepare(scene->name, language, [&](const std::function<void(QWidget *)> &measure) {
                    (void)drawScene(*scene, ReferenceBook::kLanguage, qtTexts,
                                    [&](QWidget *window, SceneWorld &) { measure(window); });
                });
            const auto inspect = [&](QWidget *window, SceneWorld &world) {
                if (!picturesOnly.isEmpty())
                    return;
                const LayoutReference *reference = references.heldTo(scene->name, language, window);
                // The rules on room hold in every run, with or without the reference language.
                if (!reference)
                    report(scene->name, folder,
                           {QStringLiteral("reference"), QStringLiteral("the scene"),
                            QStringLiteral("has no reference: the rules on the room between widgets went unheld")});
                for (const LayoutFinding &f : inspectLayout(window, direction, reference))
                    report(scene->name, folder, f);
                const PageTexts pageTexts{&hrvAppLocalizedString,
                                          [&](const QString &key) { return isTranslated(tables, folder, key); },
                                          &isTableKey};
                if (const QUrl page = world.webPage(); page.isValid())
                    for (const LayoutFinding &f : inspectPageTexts(page, shippedPage(page), pageTexts))
                        report(scene->name, folder, f);
            };
            const QImage picture = drawScene(*scene, language, qtTexts, inspect);
            if (picture.isNull()) {
                std::printf("%s [%s] the scene built nothing\n", qPrintable(scene->name), qPrintable(folder));
                ++faults;
                continue;
            }
            const QImage grey = greyAtWindowSize(picture);
            if (!picturesOnly.isEmpty()) {
                // A picture missing here would read as a scene drawn otherwise at scale 1.
                const QString file = QDir(picturesOnly).filePath(pictureName(scene->name, language));
                if (!blockMeans(grey).save(file)) {
                    std::fprintf(stderr, "qx-screens --check: cannot write %s\n", qPrintable(file));
                    return 1;
                }
                continue;
            }
            looks[scene->name].add(grey);
            // Drawn again by a new window: a scene that differs from itself makes every
            // comparison between languages meaningless. At scale 2 its comparison with
            // the picture drawn at scale 1 by another run stands for this.
            if (pass == 0 && !scaleOneRun)
                looks[scene->name].addRedraw(drawScene(*scene, language, qtTexts));
            if (scaleOneRun)
                atScale.insert(pictureName(scene->name, language), blockMeans(grey));
        }
    }
    if (!picturesOnly.isEmpty())
        return 0;
    for (const SceneDef *scene : scenes)
        for (const LayoutFinding &f : lookFindings(scene->name, looks.value(scene->name), languages.size()))
            report(scene->name, {}, f);
    if (scaleOneRun) {
        // It may have ended while this run was drawing.
        if (scaleOneRun->state() != QProcess::NotRunning)
            scaleOneRun->waitForFinished(-1);
        if (scaleOneRun->exitStatus() != QProcess::NormalExit || scaleOneRun->exitCode() != 0) {
            report(QStringLiteral("*"), {},
                   {QStringLiteral("scale"), QStringLiteral("the run at scale 1"), QStringLiteral("drew no pictures")});
        } else {
            for (const int language : languages)
                for (const SceneDef *scene : scenes) {
                    const QString name = pictureName(scene->name, language);
                    const QImage atOne(QDir(scaleOnePictures.path()).filePath(name));
                    if (const QString diff =
                            scaleDifference(atOne.convertToFormat(QImage::Format_Grayscale8), atScale.value(name));
                        !diff.isEmpty())
                        report(scene->name, HRVLocalizedString::folderForIndex(quint64(language)),
                               {QStringLiteral("scale"), QStringLiteral("the picture"), diff});
                }
        }
    }
    std::printf("layout check: %lld scenes x %lld languages at scale %s in %.1f s: %d findings, %d named exceptions\n",
                qlonglong(scenes.size()), qlonglong(languages.size()), qPrintable(QString::number(scale)),
                double(clock.elapsed()) / 1000.0, faults, excused);
    std::fflush(stdout);
    return faults == 0 ? 0 : 1;
}

// Scenes the language switch check passes over, and why.
bool skippedBySwitchCheck(const QString &scene)
{
    // The kit's boards caption samples with texts of their own; a tip and the speech
    // pop-up show the message of the moment, given each time they show; the status
    // menu is drawn by the scene itself (the application builds it anew on a change);
    // the AI window's page is another program's window, reloaded on a switch; a
    // message box is modal over the main window, where the language is picked, so no
    // switch comes while it is open.
    return scene.startsWith(QLatin1String("kit-")) || scene.startsWith(QLatin1String("message-box-"))
           || scene == QLatin1String("tip") || scene == QLatin1String("popup-listening")
           || scene == QLatin1String("tray-menu") || scene == QLatin1String("ai-window");
}

// What a scene shows as the user's own (stored entries), which no language changes.
QSet<QString> userTexts(const QString &scene)
{
    if (scene == QLatin1String("hotwords"))
        return {QStringLiteral(R"(["热词"])"), QStringLiteral(R"(["Quorvex","AI 鼠标","语音输入"])")};
    return {};
}

// Every scene built in Chinese, then the interface language picked as the language row
// picks it, twice: each text of the window and its pop-ups must follow. Lists the texts
// still in a language left behind.
int runSwitchCheck(QStringList args, int argc, char **argv)
{
    QStringList only;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg != QLatin1String("--scenes") || args.isEmpty())
            return usage();
        only = args.takeFirst().split(u',', Qt::SkipEmptyParts);
    }
    const std::unique_ptr<QTemporaryFile> screenDescription = useFullHdScreen();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qx-screens"));
    qxApplyLightAppearance();
    QtOwnTexts qtTexts;
    int scenes = 0, faults = 0;
    for (const SceneDef *scene : SceneRegistry::instance().all()) {
        if ((!only.isEmpty() && !only.contains(scene->name)) || skippedBySwitchCheck(scene->name))
            continue;
        ++scenes;
        OpenScene open(*scene, languageOptions(*scene, 0), 0, qtTexts);
        if (!open.window()) {
            std::printf("%s: the scene built nothing\n", qPrintable(scene->name));
            ++faults;
            continue;
        }
        QWidget *window = open.window();
        SceneWorld &world = open.world();
        for (const quint64 language : {3, 7}) { // 日本語, Deutsch
            QXLanguageManager &languages = world.pages().data.languages();
            languages.setUiLanguageIndex(language);
            languages.shouldRefreshData();
            // The application has one manager; a scene that installed one of its own
            // has it picked too.
            QXLanguageManager::sharedInstance().setUiLanguageIndex(language);
            world.pages().notifications.post(QString::fromLatin1(qx::notify::kUpdateTitleNotification));
            QApplication::processEvents();
            QStringList texts = shownTexts(window);
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w != window && w->isVisible())
                    texts << shownTexts(w);
            const QSet<QString> passed = userTexts(scene->name) + languageListNames(languages);
            for (const QString &text : textsInAnotherLanguage(texts, language, passed)) {
                ++faults;
                std::printf("%s [%s] still shows \"%s\"\n", qPrintable(scene->name),
                            qPrintable(HRVLocalizedString::folderForIndex(language)), qPrintable(text));
            }
        }
        open.close();
    }
    std::printf("language switch: %d scenes: %d texts left behind\n", scenes, faults);
    std::fflush(stdout);
    return faults == 0 && scenes > 0 ? 0 : 1;
}
} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.isEmpty())
        return usage();
    if (args.first() == QLatin1String("--check"))
        return runCheck(args.mid(1), argc, argv);
    if (args.first() == QLatin1String("--switch"))
        return runSwitchCheck(args.mid(1), argc, argv);
    if (args.first() == QLatin1String("--list")) {
        for (const SceneDef *scene : SceneRegistry::instance().all())
            std::printf("%s\t%s\n", qPrintable(scene->name), qPrintable(scene->summary));
        return 0;
    }

    const QString name = args.takeFirst();
    const SceneDef *scene = SceneRegistry::instance().find(name);
    if (!scene) {
        std::fprintf(stderr, "qx-screens: no scene \"%s\" (see --list)\n", qPrintable(name));
        return 2;
    }
    QString out;
    int language = -1; // --language N: the interface language, as the check sets it
    QMap<QString, QString> options;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--help")) {
            printScene(*scene);
            return 0;
        }
        if (!arg.startsWith(QLatin1String("--")) || args.isEmpty())
            return usage();
        const QString key = arg.mid(2);
        const QString value = args.takeFirst();
        if (key == QLatin1String("out")) {
            out = value;
            continue;
        }
        if (key == QLatin1String("language")
            && std::none_of(scene->options.begin(), scene->options.end(),
                            [](const SceneOption &o) { return o.key == QLatin1String("language"); })) {
            bool ok = false;
            language = value.toInt(&ok);
            if (!ok || language < 0)
                return usage();
            continue;
        }
        const bool known = std::any_of(scene->options.begin(), scene->options.end(),
                                       [&](const SceneOption &o) { return o.key == key; });
        if (!known) {
            std::fprintf(stderr, "qx-screens %s: no option --%s\n", qPrintable(scene->name), qPrintable(key));
            printScene(*scene);
            return 2;
        }
        options.insert(key, value);
    }
    if (out.isEmpty())
        return usage();

    // Without a display the pictures are drawn offscreen.
    std::unique_ptr<QTemporaryFile> screenDescription;
    if ((qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
         && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        || qgetenv("QT_QPA_PLATFORM") == "offscreen")
        screenDescription = useFullHdScreen();
    QApplication::setApplicationName(QStringLiteral("qx-screens"));
    // The AI window's helper draws its page without background traffic here.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                "--disable-background-networking --disable-component-update --no-first-run");
    QApplication app(argc, argv);
    qxApplyLightAppearance();

    if (language >= 0)
        for (const SceneOption &o : scene->options)
            if (o.key == QLatin1String("lang"))
                options.insert(o.key, QString::number(language));
    // A scene's own language option is the interface language too, as the check sets it.
    if (language < 0 && options.contains(QStringLiteral("language")))
        language = options.value(QStringLiteral("language")).toInt();
    QtOwnTexts qtTexts;
    OpenScene open(*scene, options, language, qtTexts);
    if (!open.window()) {
        std::fprintf(stderr, "qx-screens %s: the scene built nothing\n", qPrintable(scene->name));
        return 1;
    }

    const QImage image = compose(open.window(), open.world().fromScreen());
    if (image.isNull() || !image.save(out, "PNG")) {
        std::fprintf(stderr, "qx-screens %s: cannot write %s\n", qPrintable(scene->name), qPrintable(out));
        return 1;
    }
    return 0;
}
