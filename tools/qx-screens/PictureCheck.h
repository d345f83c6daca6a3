#pragma once

// What the layout check reads from a scene's pictures rather than from its widgets:
// whether another language changes it, whether it draws the same twice, whether it
// draws at scale 2 what it draws at scale 1, and whether a web page it shows carries
// the interface language's texts.
#include "LayoutCheck.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

// A picture as the comparisons read it: grey, at the window's own size (a picture
// taken at scale 2 averaged down two by two). A picture it gave comes back as it is.
QImage greyAtWindowSize(const QImage &picture);

// Whether two grey pictures show something different: a language shows in whole
// words, where two drawings of the same text differ at most in the shading of a few
// glyph edges.
bool picturesDiffer(const QImage &a, const QImage &b);

// A grey picture as the means of its 4 x 4 blocks: what the scale comparison keeps of
// each picture while the run goes on.
QImage blockMeans(const QImage &grey);

// What differs between a scene's scale-1 picture and its scale-2 picture halved, both
// as block means; empty when they show the same. Text drawn at twice the pixels moves
// its glyph edges a little; a picture drawn at the wrong scale, tiled, shifted or
// missing differs over whole blocks.
QString scaleDifference(const QImage &atOne, const QImage &atTwo);

// A scene's pictures over a check run, in the order drawn.
class SceneLook {
public:
    // Its picture in one language of the run (the first one kept), as drawn or as
    // greyAtWindowSize gives it.
    void add(const QImage &picture);
    // Its picture in the run's first language drawn a second time, by a new window.
    void addRedraw(const QImage &picture);

    bool changes() const { return m_changes; }
    bool unstable() const { return m_unstable; }

private:
    QImage m_first;
    bool m_changes = false;
    bool m_unstable = false;
};

// What a scene's pictures say after a run over `languages` languages: drawn unlike
// itself in one language (then no comparison between languages holds), or alike in
// every language of the run while it is not one of the fixed-text scenes.
QList<LayoutFinding> lookFindings(const QString &scene, const SceneLook &look, qsizetype languages);

// The application's own web page, loaded from `address`, against its page as shipped
// (`shippedHtml`): every text the shipped page shows is a table's key, the interface
// language's table translates it, and the address carries that key's text in the
// interface language wherever it differs from the key. `translate` gives a key's text
// in the interface language; `translated` says whether the interface language's table
// holds it (its own texts, in the language the keys are written in); `isKey` says
// whether any table holds the text.
struct PageTexts {
    std::function<QString(const QString &)> translate;
    std::function<bool(const QString &)> translated;
    std::function<bool(const QString &)> isKey;
};
QList<LayoutFinding> inspectPageTexts(const QUrl &address, const QString &shippedHtml, const PageTexts &texts);
