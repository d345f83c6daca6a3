#include "AgreementLabel.h"

#include "drawing/TextDirection.h"

#include <QEvent>
#include <QGlyphRun>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
// A click a little beside a name's first or last letter still opens it.
constexpr int kReach = 2;

// The marks that quote a document's name, opening and closing: the source texts' typed
// ones, then those of the tables' languages. German opens with „ and closes with “,
// which opens an English name: the first opening mark found decides its closing one.
constexpr std::pair<QStringView, QStringView> kQuotes[] = {
    {u"<<", u">>"}, {u"«", u"»"}, {u"„", u"“"}, {u"“", u"”"}, {u"「", u"」"}, {u"《", u"》"}, {u"『", u"』"},
};

// Characters [start, end) of the first quoted name from `from`, its marks included.
std::optional<std::pair<int, int>> quotedName(const QString &text, qsizetype from)
{
    qsizetype open = -1;
    const std::pair<QStringView, QStringView> *marks = nullptr;
    for (const auto &quote : kQuotes)
        if (const qsizetype at = text.indexOf(quote.first, from); at >= 0 && (open < 0 || at < open)) {
            open = at;
            marks = &quote;
        }
    if (!marks)
        return std::nullopt;
    const qsizetype close = text.indexOf(marks->second, open + marks->first.size());
    if (close < 0)
        return std::nullopt;
    return std::pair{int(open), int(close + marks->second.size())};
}
} // namespace

AgreementLabel::AgreementLabel(QWidget *parent) : QXLabel(parent) {}

void AgreementLabel::setText(const QString &text)
{
    QXLabel::setText(text);
    relayout();
}

void AgreementLabel::setLinkAreas(QWidget *first, QWidget *second)
{
    m_areas = {first, second};
    placeLinkAreas();
}

void AgreementLabel::layOut(QTextLayout &layout, qreal width) const
{
    layout.setText(text());
    layout.setFont(font());
    QTextOption option = textdirection::layoutOption(layoutDirection(), text(), alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Lines apart by the font's leading, as the kit's labels draw theirs.
    const qreal leading = QFontMetricsF(font()).leading();
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(0, width));
        line.setPosition(QPointF(0, y));
        y += line.height() + leading;
    }
    layout.endLayout();
}

AgreementLabel::Fit AgreementLabel::fitWithin(int width) const
{
    QTextLayout layout;
    layOut(layout, width - 2 * kTextPadding);
    qreal widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
    const qreal height = layout.lineCount() > 0 ? layout.lineAt(layout.lineCount() - 1).rect().bottom() : 0;
    return {QSize(int(std::ceil(widest)) + 2 * kTextPadding, int(std::ceil(height))), layout.lineCount()};
}

void AgreementLabel::relayout()
{
    layOut(m_layout, textBox().width());
    placeLinkAreas();
    update();
}

const QTextLayout &AgreementLabel::textLayout() const
{
    return m_layout;
}

QPointF AgreementLabel::layoutOrigin() const
{
    // The lines together centred, whatever fallback font a script's line is drawn in.
    const int lines = m_layout.lineCount();
    const qreal height = lines > 0 ? m_layout.lineAt(lines - 1).rect().bottom() : 0;
    return {textBox().left(), (this->height() - height) / 2};
}

std::array<std::pair<int, int>, 2> AgreementLabel::linkRanges() const
{
    const QString t = text();
    const std::optional<std::pair<int, int>> first = quotedName(t, 0);
    const std::optional<std::pair<int, int>> second = first ? quotedName(t, first->second) : std::nullopt;
    if (!second) {
        const int half = int(t.size()) / 2;
        return {{{0, half}, {half, int(t.size())}}};
    }
    return {*first, *second};
}

QRegion AgreementLabel::linkRegion(int index) const
{
    if (index < 0 || index > 1 || text().isEmpty())
        return {};
    const auto [start, end] = linkRanges()[std::size_t(index)];
    const QPointF origin = layoutOrigin();
    QRegion region;
    for (int i = 0; i < m_layout.lineCount(); ++i) {
        const QTextLine line = m_layout.lineAt(i);
        const int from = std::max(start, line.textStart());
        const int to = std::min(end, line.textStart() + line.textLength());
        if (from >= to)
            continue;
        // The runs the name's letters are drawn in: one or more stretches of the line
        // (a Latin name inside Arabic words lies in a run of its own).
        const QRectF box = line.rect().translated(origin);
        for (const QGlyphRun &run : line.glyphRuns(from, to - from)) {
            const QRectF ink = run.boundingRect().translated(origin);
            region += QRectF(ink.left() - kReach, box.top(), ink.width() + 2 * kReach, box.height()).toAlignedRect();
        }
    }
    return region & rect();
}

void AgreementLabel::placeLinkAreas()
{
    for (std::size_t i = 0; i < m_areas.size(); ++i) {
        QWidget *area = m_areas[i];
        if (!area)
            continue;
        const QRegion region = linkRegion(int(i));
        // A widget with no mask takes clicks everywhere: an empty name takes none.
        area->setGeometry(region.isEmpty() ? QRect(geometry().topLeft(), QSize(0, 0)) : geometry());
        if (!region.isEmpty())
            area->setMask(region);
    }
}

void AgreementLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (backgroundColor().isValid() && backgroundColor().alpha() > 0)
        painter.fillRect(rect(), backgroundColor());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    m_layout.draw(&painter, layoutOrigin());
}

void AgreementLabel::resizeEvent(QResizeEvent *event)
{
    QXLabel::resizeEvent(event);
    relayout();
}

void AgreementLabel::moveEvent(QMoveEvent *event)
{
    QXLabel::moveEvent(event);
    placeLinkAreas();
}

void AgreementLabel::changeEvent(QEvent *event)
{
    QXLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        relayout();
}
