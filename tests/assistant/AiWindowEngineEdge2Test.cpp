// What a page on the real helper can still make of the user's files and disk, and what
// the helper keeps when the window closes: a page's choosers only read, nothing it
// fetched stays on disk, the engine speaks the interface language, names and types
// past the link's bound keep the window, a window the page opens is not the user's,
// and a login set just before the close is there at the next open.
#include "AiWindowEngineWorld.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>

namespace {

using Edge2WebEngine = Ast4WebEngine;

HttpScriptedReply attachment(const QByteArray &type, const QByteArray &name, const QByteArray &body)
{
    HttpScriptedReply reply = HttpScriptedReply::withContentType(type, body);
    reply.headers.append(qMakePair(QByteArray("Content-Disposition"), "attachment; filename=\"" + name + '"'));
    return reply;
}

HttpScriptedReply worldPage()
{
    return HttpScriptedReply::withContentType("text/html", kPage);
}

// The page's own frames at `sources`, each of which becomes a download of the page's.
QByteArray framesAt(const char *sources)
{
    return QByteArray(sources)
           + ".forEach(function (src) { var f = document.createElement('iframe'); f.src = src;"
             " document.body.appendChild(f); }); 1";
}

TEST_F(Edge2WebEngine, APagesSaveAndFolderChoosersOpenNothingAndTheUsersFileStaysWhole)
{
    const QString mine = saved.filePath(QStringLiteral("mine.txt"));
    QFile file(mine);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("the user's own") == 14);
    file.close();
    // The user, scripted: every chooser that shows is answered with that file, typed into
    // its name field. (The dialog's selectFile() leaves that field as it is once it has
    // the keyboard, which a loaded machine gives it before this timer's first turn: the
    // dialog then waited for a name for good.)
    int choosers = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            dialog && dialog->isVisible()) {
            ++choosers;
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name) {
                ADD_FAILURE() << "the chooser has no name field";
                dialog->reject();
                return;
            }
            name->setText(mine);
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    user.start(20);
    showPage();
    // Each button asks for a file or folder and writes to what it got.
    evaluate(
        "window.ended = {};"
        "[['save', function () { return showSaveFilePicker({suggestedName: 'mine.txt'}); }],"
        " ['folder', function () { return showDirectoryPicker(); }],"
        " ['open', function () { return showOpenFilePicker().then(function (h) { return h[0]; }); }]]"
        ".forEach(function (p) { var b = document.createElement('button'); b.id = p[0]; b.textContent = p[0];"
        " b.onclick = function () { p[1]().then(function (h) { return h.createWritable(); })"
        " .then(function (w) { return w.write('page').then(function () { return w.close(); }); })"
        " .then(function () { window.ended[p[0]] = 'written'; }, function (e) { window.ended[p[0]] = e.name; }); };"
        " document.body.appendChild(b); }); 1");
    struct Row {
        const char *button;
        int choosers; // shown so far
    };
    for (const Row &row : {Row{"save", 0}, Row{"folder", 0}, Row{"open", 1}}) {
        SCOPED_TRACE(row.button);
        click(row.button);
        const QByteArray ended = QByteArray("window.ended['") + row.button + "'] || ''";
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !evaluate(ended.constData()).toString().isEmpty(); }, 30000 * kSlower));
        // No file to write to came, or the write to the one given for reading was refused.
        EXPECT_NE(evaluate(ended.constData()).toString().toStdString(), "written");
        EXPECT_EQ(choosers, row.choosers);
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the user's own");
}

// The files under `dir` that hold `bytes`.
QStringList filesHolding(const QString &dir, const QByteArray &bytes)
{
    QStringList found;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(bytes))
            found << f.fileName();
    }
    return found;
}

TEST_F(Edge2WebEngine, NothingThePageFetchedStaysInTheEnginesFolderWhenTheWindowCloses)
{
    const QByteArray mark = "qx-what-the-page-fetched|";
    const QByteArray body = mark.repeated((16 << 20) / mark.size());
    server.setHandler([&](const HttpRequestRecord &r) {
        if (r.path.startsWith("/dl/"))
            return attachment("application/octet-stream", "big.bin", body);
        if (r.path == "/running")
            return HttpScriptedReply::rawThenHold("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                                  "Content-Disposition: attachment; filename=\"running.bin\"\r\n"
                                                  "Content-Length: 67108864\r\n\r\n"
                                                  + body);
        return worldPage();
    });
    // What an older version's disk cache kept of a page.
    const QString profile = DataPaths::dataRoot() + QStringLiteral("/WebEngine/ai");
    const QString old = profile + QStringLiteral("/Cache/Cache/Cache_Data/4876b818bd75a58c_0");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(old).absolutePath()));
    QFile oldFile(old);
    ASSERT_TRUE(oldFile.open(QIODevice::WriteOnly) && oldFile.write(mark) == mark.size());
    oldFile.close();

    showPage();
    // Two finished (the user saves neither) and one still coming when the window closes.
    evaluate(framesAt("['/dl/a', '/dl/b', '/running']").constData());
    for (size_t asked = 1; asked <= 2; ++asked) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return files.asked.size() == asked; }, 60000 * kSlower));
        files.answer(std::nullopt);
    }
    const QString root = QXAIWebWindowController::waitingDownloadFolder();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList coming = filesIn(root).filter(QRegularExpression("^running.*\\.download$"));
            return coming.size() == 1 && QFileInfo(root + u'/' + coming[0]).size() == body.size();
        },
        60000 * kSlower));
    tool->webWindow()->window()->close();
    ASSERT_TRUE(helpersGone());
    const QStringList kept = filesHolding(profile, mark);
    EXPECT_TRUE(kept.isEmpty()) << qPrintable(kept.join(u' '));
}

// Qt WebEngine's text for `source`, as the system's catalogue for `locale` has it.
QString engineText(const QString &locale, const char *context, const char *source)
{
    QTranslator catalogue;
    if (!catalogue.load(QStringLiteral("qtwebengine_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return {};
    return catalogue.translate(context, source);
}

TEST_F(Edge2WebEngine, TheEnginesTextsAreInTheInterfaceLanguageFromTheNextOpen)
{
    // A link the user clicks to a file the server refuses: the engine says why.
    server.setHandler([](const HttpRequestRecord &r) {
        return r.path == "/f.docx" ? HttpScriptedReply::html(403, "<p>no</p>") : worldPage();
    });
    struct Row {
        quint64 uiLanguage;
        const char *locale;
        const char *emptyField; // the engine's own message on a form field left empty
    };
    for (const Row &row : {Row{7, "de", "Fülle dieses Feld aus."}, Row{0, "zh_CN", "请填写此字段。"}}) {
        SCOPED_TRACE(row.locale);
        const QString refused =
            engineText(QString::fromLatin1(row.locale), "DownloadInterruptReason", "Access forbidden by the server");
        ASSERT_FALSE(refused.isEmpty()) << "no catalogue of the engine's for " << row.locale;
        ASSERT_NE(refused, QStringLiteral("Access forbidden by the server"));
        state.languages().setUiLanguageIndex(row.uiLanguage);
        showPage();
        const QVariant emptyField =
            evaluate("var i = document.createElement('input'); i.required = true; i.validationMessage");
        EXPECT_EQ(emptyField.toString().toStdString(), row.emptyField);
        const size_t alerted = alerts.shown.size();
        click("l");
        ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.shown.size() > alerted; }, 30000 * kSlower));
        EXPECT_TRUE(alerts.shown.back().message.endsWith(u'\n' + refused)) << qPrintable(alerts.shown.back().message);
        tool->webWindow()->window()->close();
        ASSERT_TRUE(helpersGone());
    }
}

TEST_F(Edge2WebEngine, ADownloadsNameAndTypePastTheLinksBoundKeepTheWindow)
{
    const QByteArray type = "application/x-" + QByteArray(70000, 't');
    server.setHandler([&](const HttpRequestRecord &r) {
        return r.path == "/long" ? attachment(type, QByteArray(70000, 'n') + ".bin", "page's") : worldPage();
    });
    showPage();
    const qint64 helper = helperPid(*tool);
    evaluate(framesAt("['/long']").constData());
    // Offered for saving, or the window gone with a helper the companion no longer believes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !files.asked.empty() || !tool->webWindow(); }, 30000 * kSlower));
    ASSERT_TRUE(tool->webWindow());
    EXPECT_EQ(helperPid(*tool), helper);
}

// The engine's setting stops a window the page's script opens by itself before the
// helper hears of it; a link the script clicks with a key held gets through to the
// helper, which does not say it is the user's.
TEST_F(Edge2WebEngine, ALinkThePageClicksWithAKeyHeldIsNotTheUsers)
{
    showPage();
    evaluate("var a = document.createElement('a'); a.target = '_blank';"
             "a.href = 'https://x.example/openurl?openBrowser_https://z.example/'; document.body.appendChild(a);"
             "a.dispatchEvent(new MouseEvent('click', {ctrlKey: true, bubbles: true, cancelable: true})); 1");
    // The user's click comes after it on the same way: once it is through, so is the page's.
    click("w");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !workspace.opened.empty(); }, 10000 * kSlower));
    EXPECT_EQ(workspace.opened, std::vector<QUrl>{QUrl("https://y.example/")})
        << qPrintable(workspace.opened.front().toString());
}

TEST_F(Edge2WebEngine, ALoginSetJustBeforeTheWindowClosesIsThereAtTheNextOpen)
{
    showPage();
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE(round);
        const QByteArray login = "login=" + QByteArray::number(round);
        evaluate(("document.cookie = '" + login + "; max-age=3600'; 1").constData());
        tool->webWindow()->window()->close();
        ASSERT_TRUE(helpersGone());
        showPage();
        ASSERT_EQ(evaluate("document.cookie").toString().toStdString(), login.toStdString());
    }
}

} // namespace
