// The registration form's acceptance line in every language: drawn whole and no smaller
// than its script reads, and a click on an agreement's words opens that agreement,
// wherever the language's order and its wrapping put them.
#include "HRVLocalizedString.h"
#include "PageWorld.h"
#include "QXLanguageManager.h"
#include "RegisterView.h"
#include "ScopedEnv.h"
#include "controls/QXButton.h"
#include "desktop/QtOwnTexts.h"
#include "drawing/TextFit.h"

#include <QGlyphRun>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The form as the account page shows it (800 wide), in the interface language and its
// direction; narrower, a longer line wraps.
struct Form {
    PageWorld world;
    QtOwnTexts qtTexts;
    QWidget host;
    RegisterView *form = nullptr;
    explicit Form(int language, int width = 800)
    {
        world.data.languages().setUiLanguageIndex(quint64(language));
        qtTexts.follow(quint64(language));
        host.resize(width, 600);
        form = new RegisterView(world.context(), &host);
        form->setGeometry(0, 0, width, 600);
        host.show();
    }
};

// Where the letter at `at` of the line is drawn, in the form.
QPoint drawnAt(const RegisterView &form, int at)
{
    const AgreementLabel &line = *form.agreementLabel();
    const QList<QGlyphRun> glyphs = line.textLayout().glyphRuns(at, 1);
    const QPointF centre = glyphs.value(0).boundingRect().center() + line.layoutOrigin();
    return line.mapTo(&form, centre.toPoint());
}

} // namespace

TEST(LegibleConsentLine, WholeAndReadableInEveryLanguage)
{
    for (int language = 0; language < 18; ++language)
        for (const int width : {800, 560}) {
            SCOPED_TRACE(QStringLiteral("language %1, %2 wide").arg(language).arg(width).toStdString());
            Form f(language, width);
            const AgreementLabel &line = *f.form->agreementLabel();
            EXPECT_GE(line.drawnFont().pixelSize(), textfit::readableFloorPx(line.text()));
            // Whole: every letter laid out, every line within the label.
            const QTextLayout &layout = line.textLayout();
            const QTextLine last = layout.lineAt(layout.lineCount() - 1);
            EXPECT_EQ(last.textStart() + last.textLength(), line.text().size());
            for (int i = 0; i < layout.lineCount(); ++i)
                EXPECT_LE(layout.lineAt(i).naturalTextWidth(), line.textRect().width() + 0.5);
            EXPECT_LE(line.layoutOrigin().y() + last.rect().bottom(), line.height() + 1);
            // Beside the box, short of the form's edge, above the submit button.
            const QRect box = f.form->checkBtn()->geometry();
            EXPECT_EQ(line.x(), box.right() + 6);
            EXPECT_LE(line.geometry().right(), f.form->width() - 10);
            EXPECT_LT(line.geometry().bottom(), f.form->registerBtn()->y());
            // Where it fits, Chinese keeps its one line 15 high.
            EXPECT_TRUE(language != 0 || width < 800
                        || (layout.lineCount() == 1 && line.y() == box.top() && line.height() == 15));
        }
}

TEST(LegibleConsentLine, EachAgreementsWordsOpenItsOwnPage)
{
    const ScopedEnv webBase("QX_WEB_BASE", "http://site.test");
    // Arabic (right to left), Turkish (both names in the line's first half), Thai and
    // Arabic wrapped (a name over two lines).
    for (const auto &[language, width] : {std::pair{6, 800}, {13, 800}, {14, 560}, {6, 480}}) {
        SCOPED_TRACE(QStringLiteral("language %1, %2 wide").arg(language).arg(width).toStdString());
        Form f(language, width);
        EXPECT_EQ(f.form->agreementLabel()->textLayout().lineCount() > 1, width < 800);
        const QString text = f.form->agreementLabel()->text();
        const QString pages[] = {RegisterView::privacyUrl(), RegisterView::agreementUrl()};
        const auto names = f.form->agreementLabel()->linkRanges();
        for (std::size_t i = 0; i < names.size(); ++i) {
            const QString &page = pages[i];
            // The first letter of each of the name's words, drawn where its run puts it.
            for (qsizetype at = names[i].first + 1; at < names[i].second - 1; ++at) {
                if (!text.at(at).isLetterOrNumber() || !(at - 1 == names[i].first || text.at(at - 1).isSpace()))
                    continue;
                const QPoint p = drawnAt(*f.form, int(at));
                QWidget *hit = f.form->childAt(p);
                ASSERT_NE(hit, nullptr) << at;
                const std::size_t before = f.world.workspace.opened.size();
                QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(f.form, p));
                ASSERT_EQ(f.world.workspace.opened.size(), before + 1) << at;
                EXPECT_EQ(f.world.workspace.opened.back().toString(), page) << at;
            }
        }
        // The sentence's own words open nothing.
        const qsizetype plain = names[0].first > 0 ? 0 : text.lastIndexOf(u' ') + 1;
        const QPoint p = drawnAt(*f.form, int(plain));
        EXPECT_TRUE(f.form->childAt(p) != f.form->privacyBtn() && f.form->childAt(p) != f.form->agreementBtn());
    }
}

// Each language quotes the two agreements with its own marks, not with the "<<" and ">>"
// typed in the source texts, in the line and in the request to accept them first, and
// the line finds each name between its marks.
TEST(Day4ConsentLine, EachLanguageQuotesTheAgreementsWithItsOwnMarks)
{
    const QString acceptFirst = QString::fromUtf8("请先阅读并同意<<Quorvex隐私政策>>及<<Quorvex用户服务协议>>");
    for (int language = 0; language < QXLanguageManager::kUiLanguageCount; ++language) {
        Form f(language);
        const AgreementLabel &line = *f.form->agreementLabel();
        const QString text = line.text();
        for (const QString &shown : {text, HRVLocalizedString::localizedString(acceptFirst, quint64(language))})
            EXPECT_EQ(shown.contains(QStringLiteral("<<")) || shown.contains(QStringLiteral(">>")), language == 0)
                << shown.toStdString();
        const auto quoteMark = [](QChar c) { return !c.isLetterOrNumber() && !c.isSpace(); };
        for (const auto &[start, end] : line.linkRanges())
            EXPECT_TRUE(quoteMark(text.at(start)) && quoteMark(text.at(end - 1)))
                << text.mid(start, end - start).toStdString();
    }
}
