// The layout check's rules on the room a translation takes: each window built twice,
// once as the reference language lays it out (left to right, short texts) and once as
// the language under check does, faulty or not.
#include "FindingsOf.h"
#include "LayoutCheck.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "controls/QXTextField.h"
#include "drawing/KitAppearance.h"
#include "views/QXBaseView.h"

#include <QPainter>

#include <functional>

#include <gtest/gtest.h>

namespace {
const QString kArabic = QString::fromUtf8("نقرة مزدوجة");

// A right-to-left caption wrapped on two lines, the first ending `shortBy` px left of
// the right edge the second keeps.
class TwoLineLabel : public QLabel {
public:
    TwoLineLabel(int shortBy, QWidget *parent) : QLabel(kArabic, parent), m_shortBy(shortBy)
    {
        setFont(qxSystemFont(13));
        setWordWrap(true);
        setLayoutDirection(Qt::RightToLeft);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const qreal line = fontMetrics().lineSpacing();
        const int flags = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop | Qt::TextForceRightToLeft;
        painter.drawText(QRectF(0, 0, width() - 2 - m_shortBy, line), flags, kArabic.section(u' ', 0, 0));
        painter.drawText(QRectF(0, line, width() - 2, line), flags, kArabic.section(u' ', 1));
    }

private:
    int m_shortBy;
};

QXLabel *caption(QWidget *parent, const QString &text, const QRect &at, Qt::LayoutDirection direction)
{
    auto *l = new QXLabel(text, parent);
    l->setFont(qxSystemFont(13));
    l->setLayoutDirection(direction);
    l->setGeometry(at);
    return l;
}

// Each builds the window in a language of `direction`, with `fault` px of the fault.
using Build = std::function<void(QWidget &, int fault, Qt::LayoutDirection)>;

// Three permission cards at a 100 px pitch, each `78 + fault` high.
const Build cards = [](QWidget &window, int fault, Qt::LayoutDirection) {
    auto *list = new QWidget(&window);
    list->setGeometry(20, 20, 360, 320);
    for (int i = 0; i < 3; ++i) {
        auto *card = new QWidget(list);
        card->setGeometry(0, 100 * i, 360, 78 + fault);
        auto *face = new QXBaseView(card);
        face->setLayerBackgroundColor(QColor(240, 240, 240));
        face->setGeometry(card->rect());
        caption(card, QStringLiteral("Screen recording"), QRect(10, 10, 200, 24), Qt::LeftToRight);
    }
};

// A caption `fault` px lower than its options.
const Build options = [](QWidget &window, int fault, Qt::LayoutDirection direction) {
    caption(&window, QStringLiteral("Mode"), QRect(20, 20 + fault, 60, 24), direction);
    for (int i = 0; i < 2; ++i) {
        auto *option = new QXButton(i ? QStringLiteral("Steady") : QStringLiteral("Off"), &window);
        option->setFont(qxSystemFont(13));
        option->setGeometry(100 + 90 * i, 20, 80, 24);
    }
};

const Build wrapped = [](QWidget &window, int fault, Qt::LayoutDirection) {
    (new TwoLineLabel(fault, &window))->setGeometry(20, 20, 85, 40);
};

// A field's caption `fault` px narrower than the underline it stands over; below 0, a
// caption as wide as its text at the underline's left end.
const Build underlined = [](QWidget &window, int fault, Qt::LayoutDirection direction) {
    const QString text = direction == Qt::RightToLeft ? QString::fromUtf8("كلمة المرور") : QStringLiteral("Password");
    QXLabel *over = caption(&window, text, QRect(20, 20, 220 - qMax(0, fault), 16), direction);
    if (fault < 0)
        over->resize(over->sizeHint().width(), 16);
    auto *field = new QXTextField(&window);
    field->setGeometry(20, 64, 140, 20);
    auto *underline = new QWidget(&window);
    underline->setAutoFillBackground(true);
    underline->setGeometry(20, 84, 220, 1);
};

// A caption boxed up to `10 - fault` px before the bordered field it names.
const Build besideField = [](QWidget &window, int fault, Qt::LayoutDirection direction) {
    const QString text = direction == Qt::RightToLeft ? QString::fromUtf8("المسار") : QStringLiteral("Path");
    caption(&window, text, QRect(20, 26, 170 + fault, 22), direction);
    auto *field = new QXBaseView(&window);
    field->setLayerBorder(QColor(0, 0, 0, 51), 1);
    field->setGeometry(200, 20, 200, 34);
};
} // namespace

// Each rule finds its fault against a reference laid out without it, and passes the
// same layout without the fault, or with it where the reference has it too (a list
// whose rows touch by design, a caption set lower on purpose).
TEST(Legible3Check, TheRoomATranslationTakesIsHeldToTheReference)
{
    const struct {
        const char *what;
        const Build &build;
        int referenceFault, fault;
        Qt::LayoutDirection direction;
        const char *kind;
        qsizetype found;
    } rows[] = {
        {"cards apart", cards, 0, 0, Qt::LeftToRight, "touching", 0},
        {"cards touching", cards, 0, 22, Qt::LeftToRight, "touching", 2},
        {"cards overlapping", cards, 0, 30, Qt::LeftToRight, "touching", 2},
        {"rows touching in the reference too", cards, 22, 22, Qt::LeftToRight, "touching", 0},
        {"caption level with its options", options, 0, 0, Qt::LeftToRight, "baseline", 0},
        {"caption 2 px low", options, 0, 2, Qt::LeftToRight, "baseline", 1},
        {"caption low in the reference too", options, 3, 3, Qt::LeftToRight, "baseline", 0},
        {"lines ending together", wrapped, 0, 0, Qt::RightToLeft, "ragged", 0},
        {"first line 5 px short", wrapped, 0, 5, Qt::RightToLeft, "ragged", 1},
        {"caption across its underline", underlined, 0, 0, Qt::RightToLeft, "short-caption", 0},
        {"caption 20 px short of its underline", underlined, 0, 20, Qt::RightToLeft, "short-caption", 1},
        {"left-aligned caption 20 px short", underlined, 0, 20, Qt::LeftToRight, "short-caption", 0},
        {"caption as wide as its text", underlined, 0, -1, Qt::RightToLeft, "short-caption", 0},
        {"caption clear of its field", besideField, 0, 0, Qt::RightToLeft, "crowded", 0},
        {"caption against its field", besideField, 0, 10, Qt::RightToLeft, "crowded", 1},
    };
    for (const auto &r : rows) {
        QWidget reference;
        reference.resize(420, 360);
        r.build(reference, r.referenceFault, Qt::LeftToRight);
        reference.show();
        const LayoutReference measured = measureReference(&reference);
        reference.hide();
        QWidget window;
        window.resize(420, 360);
        r.build(window, r.fault, r.direction);
        window.show();
        QList<LayoutFinding> found = inspectLayout(&window, r.direction, &measured);
        found.removeIf([&](const LayoutFinding &f) { return f.kind != QLatin1String(r.kind); });
        EXPECT_EQ(found.size(), r.found) << r.what << ": "
                                         << (found.isEmpty() ? std::string() : found.first().detail.toStdString());
    }
}
