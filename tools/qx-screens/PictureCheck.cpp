/*
 * Reduces a scene's pictures to grey images at the window's own size and compares them: two
 * drawings of one scene in one language must match, and a scene that looks the same in every
 * language is reported unless it is a fixed-text scene. The scale check keeps only 4 x 4 block
 * means of each picture and allows a few moved blocks for glyph edges. A shown web page is split
 * into the texts between its tags, and each one is checked against the translation tables and the
 * values its address carries.
 */
#include "PictureCheck.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <iterator>

// The window size comes from the picture's device-independent size, so a 800 x 600 capture at
// ratio 2 is smoothly scaled to 400 x 300. A picture already at that size is only converted to
// grey. Setting the ratio to 1 lets the comparisons index pixels directly.
QImage greyAtWindowSize(const QImage &picture)
{
    const QSize size = picture.deviceIndependentSize().toSize();
    const QImage shown =
        picture.size() == size ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage grey = shown.convertToFormat(QImage::Format_Grayscale8);
    grey.setDevicePixelRatio(1);
    return grey;
}

// Two pictures count as different when their sizes differ, or when more than 8 pixels differ by
// over 64 grey levels.
bool picturesDiffer(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return true;
    qsizetype differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *p = a.constScanLine(y), *q = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            differing += std::abs(int(p[x]) - int(q[x])) > 64;
    }
    return differing > 8;
}

namespace {
constexpr int kBlock = 4;
// A block whose mean moved this far shows something else, not a glyph edge shaded
// otherwise; a picture with more such blocks than kBlocksDiffering (or than a
// thousandth of its blocks) differs.
constexpr int kBlockShift = 48;
constexpr qsizetype kBlocksDiffering = 12;
} // namespace

// Block counts round up: a width of 10 gives 3 blocks, and the last block averages only 2 columns.
// qMax(1, count) guards the division.
QImage blockMeans(const QImage &grey)
{
    QImage means((grey.width() + kBlock - 1) / kBlock, (grey.height() + kBlock - 1) / kBlock,
                 QImage::Format_Grayscale8);
    for (int by = 0; by < means.height(); ++by)
        for (int bx = 0; bx < means.width(); ++bx) {
            int sum = 0, count = 0;
            for (int y = by * kBlock; y < qMin(grey.height(), (by + 1) * kBlock); ++y) {
                const uchar *line = grey.constScanLine(y);
                for (int x = bx * kBlock; x < qMin(grey.width(), (bx + 1) * kBlock); ++x, ++count)
                    sum += line[x];
            }
            means.scanLine(by)[bx] = uchar(sum / qMax(1, count));
        }
    return means;
}

// The allowance is the larger of 12 blocks and a thousandth of all blocks: 400 x 300 blocks allow
// 120. The report counts pixels as blocks × 16, and `where` is the union of the moved blocks in
// pixel coordinates.
QString scaleDifference(const QImage &atOne, const QImage &atTwo)
{
    if (atOne.size() != atTwo.size())
        return QStringLiteral("%1 x %2 blocks at scale 1, %3 x %4 at scale 2 halved")
            .arg(atOne.width())
            .arg(atOne.height())
            .arg(atTwo.width())
            .arg(atTwo.height());
    qsizetype differing = 0;
    QRect where;
    for (int y = 0; y < atOne.height(); ++y) {
        const uchar *p = atOne.constScanLine(y), *q = atTwo.constScanLine(y);
        for (int x = 0; x < atOne.width(); ++x)
            if (std::abs(int(p[x]) - int(q[x])) > kBlockShift) {
                ++differing;
                where |= QRect(x * kBlock, y * kBlock, kBlock, kBlock);
            }
    }
    const qsizetype allowed = qMax(kBlocksDiffering, qsizetype(atOne.width()) * atOne.height() / 1000);
    if (differing <= allowed)
        return {};
    return QStringLiteral("%1 of its %2 x %3 px differ at scale 2 halved, within %4,%5 %6 x %7")
        .arg(differing * kBlock * kBlock)
        .arg(atOne.width() * kBlock)
        .arg(atOne.height() * kBlock)
        .arg(where.x())
        .arg(where.y())
        .arg(where.width())
        .arg(where.height());
}

// Only the first picture is kept. Each later one is compared with it only until one differs, after
// which m_changes stays true.
void SceneLook::add(const QImage &picture)
{
    const QImage grey = greyAtWindowSize(picture);
    if (m_first.isNull())
        m_first = grey;
    else if (!m_changes)
        m_changes = picturesDiffer(m_first, grey);
}

// The redraw is compared with the first picture added, so add must be called before it.
void SceneLook::addRedraw(const QImage &picture)
{
    m_unstable = m_unstable || picturesDiffer(m_first, greyAtWindowSize(picture));
}

// Instability is reported alone, since it voids the language comparison. A run of one language
// cannot show a change, so it yields no finding.
QList<LayoutFinding> lookFindings(const QString &scene, const SceneLook &look, qsizetype languages)
{
    if (look.unstable())
        return {{QStringLiteral("unstable"), scene,
                 QStringLiteral("drawn twice in one language by two windows, the pictures differ: no comparison of "
                                "its languages holds")}};
    if (languages < 2 || look.changes() || isFixedTextScene(scene))
        return {};
    return {{QStringLiteral("fixed-text"), scene, QStringLiteral("the same picture in every language of the run")}};
}

namespace {
// The texts a page shows as shipped: its body's text between tags, less its scripts
// and styles.
QStringList shownTexts(QString html)
{
    // The backreference makes each head, script or style element end at its own closing tag; the
    // lazy match stops at the first one.
    html.remove(
        QRegularExpression(QStringLiteral("<(head|script|style)\\b.*?</\\1\\s*>"),
                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption));
    html.remove(QRegularExpression(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption));
    QStringList texts;
    // Each piece between tags has its entities decoded and its whitespace simplified; pieces left
    // empty are dropped.
    for (const QString &part : html.split(QRegularExpression(QStringLiteral("<[^>]*>")))) {
        const QString text = QTextDocumentFragment::fromHtml(part).toPlainText().simplified();
        if (!text.isEmpty())
            texts << text;
    }
    return texts;
}

// Marks drawn as pictures of letters, the same in every language.
const char *const kPageMarks[] = {
    "AI", // the page's logo, a mark drawn in letters, not a word to translate
};
} // namespace

QList<LayoutFinding> inspectPageTexts(const QUrl &address, const QString &shippedHtml, const PageTexts &texts)
{
    // The values as the page reads them: a form's query, where "+" is a blank.
    QStringList carried;
    // "+" becomes a blank before percent decoding, so an encoded "%2B" still decodes to a plus
    // sign.
    for (const QString &pair : address.query(QUrl::FullyEncoded).split(u'&', Qt::SkipEmptyParts))
        carried << QUrl::fromPercentEncoding(pair.section(u'=', 1).replace(u'+', u' ').toUtf8());
    QList<LayoutFinding> out;
    // The query and fragment are removed from the page's name, so findings for one page share one
    // name whatever its address carries.
    const QString page = address.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    for (const QString &text : shownTexts(shippedHtml)) {
        if (std::any_of(std::begin(kPageMarks), std::end(kPageMarks),
                        [&](const char *mark) { return text == QLatin1String(mark); }))
            continue;
        // The checks run in order: first whether any table holds the text, then whether the
        // interface language translates it, then whether the address carries the translation. Only
        // the first failure for a text is reported.
        if (!texts.isKey(text)) {
            out.append({QStringLiteral("page-text"), page,
                        QStringLiteral("shows \"%1\", which no table holds: the same in every language").arg(text)});
            continue;
        }
        if (!texts.translated(text)) {
            out.append(
                {QStringLiteral("page-text"), page,
                 QStringLiteral("shows \"%1\", which the interface language's table does not translate").arg(text)});
            continue;
        }
        const QString wanted = texts.translate(text);
        // A text whose translation equals the key needs nothing carried in the address.
        if (wanted != text && !carried.contains(wanted))
            out.append({QStringLiteral("page-text"), page,
                        QStringLiteral("shows \"%1\" and its address carries no \"%2\"").arg(text, wanted)});
    }
    return out;
}
