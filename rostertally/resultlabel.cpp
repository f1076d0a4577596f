#include "resultlabel.h"

#include "fitting.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr char16_t FirstStrongIsolate = 0x2068, PopDirectionalIsolate = 0x2069;
constexpr char16_t WordJoiner = 0x2060, ZeroWidthSpace = 0x200B, NoBreakSpace = 0x00A0;
constexpr char16_t Ellipsis = 0x2026;

// Paper kept between the ink of one line and the next where the lines are set closer than the
// font's own line spacing.
constexpr qreal LineGap = 1;

bool OpensIsolate(QChar c)
{
    return c.unicode() >= 0x2066 && c.unicode() <= 0x2068; // LRI, RLI, FSI
}

// A text as it goes to the layout: the name between a first-strong isolate and its pop, so that
// neither its direction nor an embedding, override or isolate it leaves open reaches the words
// and the amount after it; the amount held together by word joiners and no-break spaces,
// breakable only after its group separators when asked. `shownAt[i]` is the character of the
// shown text that drawn character i stands for (the next one, for a mark the layout alone needs).
struct Composed
{
    QString drawn;
    QList<qsizetype> shownAt;
};

Composed Compose(const QString &shown, qsizetype nameLength, qsizetype amountStart,
                 qsizetype amountLength, const QString &groupSeparator, bool breakAtGroups)
{
    Composed composed;
    auto put = [&](QChar c, qsizetype at) {
        composed.drawn += c;
        composed.shownAt << at;
    };
    int openIsolates = 0;
    for (qsizetype i = 0; i <= shown.size(); ++i) {
        if (nameLength > 0 && i == 0)
            put(QChar(FirstStrongIsolate), i);
        if (nameLength > 0 && i == nameLength) {
            // A pop matches the innermost open isolate: the name's own are closed first.
            for (; openIsolates > 0; --openIsolates)
                put(QChar(PopDirectionalIsolate), i);
            put(QChar(PopDirectionalIsolate), i);
        }
        if (i == shown.size())
            break;
        QChar c = shown[i];
        if (i < nameLength) {
            if (c == QChar(PopDirectionalIsolate)) {
                if (openIsolates == 0)
                    continue; // it would close the isolate around the name
                --openIsolates;
            } else if (OpensIsolate(c)) {
                ++openIsolates;
            }
        } else if (i >= amountStart && i < amountStart + amountLength) {
            if (i > amountStart) {
                const bool afterGroup =
                    !groupSeparator.isEmpty()
                    && shown.mid(i - groupSeparator.size(), groupSeparator.size())
                           == groupSeparator;
                put(QChar(breakAtGroups && afterGroup ? ZeroWidthSpace : WordJoiner), i);
            }
            if (c == u' ')
                c = QChar(NoBreakSpace);
        }
        put(c, i);
    }
    composed.shownAt << shown.size();
    return composed;
}

} // namespace

// A text laid out in the label's room, with each line where it is drawn.
struct ResultLabel::Drawing
{
    Composed composed;
    QTextLayout layout;
    QList<QRectF> ink; // each line's ink, in the label's coordinates
    bool fits = false;

    Drawing(Composed composed, const QFont &font, const QPaintDevice *device)
        : composed(std::move(composed)),
          layout(this->composed.drawn, font, device)
    {
    }
};

ResultLabel::ResultLabel(QWidget *parent) : QLabel(parent)
{
    // Never markup: a name is shown as typed, and nothing it holds is ever read as a picture.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Selectable with the mouse and copied, without becoming a stop for Tab.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

ResultLabel::~ResultLabel() = default;

void ResultLabel::setBaseFont(const QFont &font)
{
    base = font;
    setResult(text(), parts);
}

// The lines at their natural spacing where they fit so, else set as close as their ink allows:
// two lines of a font with a tall line spacing still fit a label two lines of ink tall.
std::unique_ptr<ResultLabel::Drawing> ResultLabel::drawingFor(const QFont &font,
                                                              const QString &shownText,
                                                              qsizetype nameLength,
                                                              bool breakAtGroups,
                                                              bool touching) const
{
    const qsizetype cut = text().size() - shownText.size(); // what shortening took from the name
    auto drawing =
        std::make_unique<Drawing>(Compose(shownText, nameLength, parts.amountStart - cut,
                                          parts.amountLength, parts.groupSeparator, breakAtGroups),
                                  font, this);
    QTextLayout &layout = drawing->layout;
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const QRectF room = contentsRect();

    qreal widest = 0;
    layout.beginLayout();
    for (qreal y = 0;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(room.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();

    // Each line's ink above and below its baseline.
    struct Extent
    {
        qreal above, below, left, right;
    };
    QList<Extent> extents;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        QRectF ink;
        // A run's own bounding rectangle is the line's height; the glyphs' is their ink.
        for (const QGlyphRun &run : layout.glyphRuns(line.textStart(), line.textLength())) {
            const QRawFont raw = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < glyphs.size(); ++g) {
                const QRectF box = raw.boundingRect(glyphs[g]);
                if (!box.isEmpty())
                    ink = ink.united(box.translated(positions[g]));
            }
        }
        const qreal baseline = line.y() + line.ascent();
        if (ink.isNull())
            extents.append({0, 0, 0, 0});
        else
            extents.append(
                {baseline - ink.top(), ink.bottom() - baseline, ink.left(), ink.right()});
    }
    // A glyph that reaches left of its origin (a J's hook) moves the lines right, so that none of
    // its ink is cut off at the edge.
    qreal shift = 0;
    for (const Extent &extent : extents)
        shift = std::max(shift, -extent.left);
    shift = std::ceil(shift);
    // Places the lines at the font's spacing, or with `gap` pixels between their ink; says
    // whether all the ink is inside the label.
    auto place = [&](std::optional<qreal> gap) {
        qreal baseline = 0;
        for (int i = 0; i < layout.lineCount(); ++i) {
            QTextLine line = layout.lineAt(i);
            if (!gap)
                baseline = line.y() + line.ascent();
            else if (i == 0)
                baseline = std::ceil(extents[0].above);
            else
                baseline += std::min(std::ceil(extents[i - 1].below + *gap + extents[i].above),
                                     line.height());
            line.setPosition(QPointF(shift, baseline - line.ascent()));
        }
        drawing->ink.clear();
        bool inside = shift + widest <= room.width();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const qreal at = line.y() + line.ascent();
            const QRectF ink(QPointF(shift + extents[i].left, at - extents[i].above),
                             QPointF(shift + extents[i].right, at + extents[i].below));
            drawing->ink << ink.translated(room.topLeft());
            inside = inside
                     && (ink.isNull()
                         || (ink.top() >= 0 && ink.bottom() <= room.height()
                             && ink.right() <= room.width()));
        }
        return inside;
    };
    drawing->fits = place(std::nullopt) || place(LineGap) || (touching && place(0));
    return drawing;
}

void ResultLabel::setResult(const QString &text, const Parts &resultParts)
{
    parts = resultParts;
    setText(text);
    bool fitted = false;
    const QFont font = Fitting::LargestFitting(
        base,
        [&](const QFont &candidate) {
            drawing = drawingFor(candidate, text, parts.nameLength, false, false);
            return drawing->fits;
        },
        &fitted);
    shown = text;
    // At the floor: an amount too wide for the whole label breaks at its group separators; any
    // other only takes a shorter name, as long a one as lets the line fit. Lines whose ink
    // touches are the last way to fit before the label cuts off what passes its height (the
    // tooltip has it all).
    auto fitAtFloor = [&](bool breakAtGroups, bool touching) {
        shown = text;
        drawing = drawingFor(font, text, parts.nameLength, breakAtGroups, touching);
        if (drawing->fits || parts.nameLength == 0)
            return drawing->fits;
        const QString name = text.left(parts.nameLength);
        const QString rest = text.mid(parts.nameLength);
        auto shortenedTo = [&](const QString &start) {
            return drawingFor(font, start + rest, start.size(), breakAtGroups, touching);
        };
        const QString ellipsis(QChar{Ellipsis});
        drawing = shortenedTo(ellipsis);
        shown = ellipsis + rest;
        if (!drawing->fits)
            return false;
        const QFontMetricsF metrics(font, this);
        qreal shorter = 0, longer = metrics.horizontalAdvance(name);
        while (longer - shorter > 0.5) {
            const qreal room = (shorter + longer) / 2;
            QString elided = metrics.elidedText(name, Qt::ElideMiddle, room);
            if (elided.isEmpty())
                elided = ellipsis;
            auto candidate = shortenedTo(elided);
            if (candidate->fits) {
                drawing = std::move(candidate);
                shown = elided + rest;
                shorter = room;
            } else {
                longer = room;
            }
        }
        return true;
    };
    if (!fitted) {
        const QString amount = text.mid(parts.amountStart, parts.amountLength);
        const bool wide =
            QFontMetricsF(font, this).horizontalAdvance(amount) > contentsRect().width();
        // Any other amount breaks at its group separators too before it is cut off.
        if (!fitAtFloor(wide, false) && !fitAtFloor(wide, true) && !wide)
            fitAtFloor(true, true);
    }
    setFont(font);
    setToolTip(shown != text ? text : QString());
    const Composed whole = Compose(text, parts.nameLength, parts.amountStart, parts.amountLength,
                                   parts.groupSeparator, false);
    tip = QStringLiteral("<p dir=\"ltr\" style=\"white-space:pre-wrap\">")
          + whole.drawn.toHtmlEscaped() + QStringLiteral("</p>");
    update();
}

QList<ResultLabel::Line> ResultLabel::shownLines() const
{
    QList<Line> lines;
    if (!drawing)
        return lines;
    const QList<qsizetype> &shownAt = drawing->composed.shownAt;
    for (int i = 0; i < drawing->layout.lineCount(); ++i) {
        const QTextLine line = drawing->layout.lineAt(i);
        const qsizetype from = shownAt[line.textStart()];
        const qsizetype to = shownAt[line.textStart() + line.textLength()];
        lines.append({shown.mid(from, to - from), drawing->ink[i]});
    }
    return lines;
}

bool ResultLabel::event(QEvent *event)
{
    // The tooltip takes the whole line as plain text too: left to itself it would read a name
    // that looks like markup as markup.
    if (event->type() == QEvent::ToolTip && !toolTip().isEmpty()) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), tip, this, rect());
        return true;
    }
    return QLabel::event(event);
}

void ResultLabel::paintEvent(QPaintEvent *)
{
    if (!drawing || text().isEmpty())
        return;
    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        // The selection is held in the characters of text(); where the name is shortened, what
        // is selected is all of it (see select).
        qsizetype from = 0, to = drawing->composed.drawn.size();
        if (shown == text()) {
            const qsizetype start = selectionStart(), end = start + selectedText().size();
            const QList<qsizetype> &shownAt = drawing->composed.shownAt;
            from = std::lower_bound(shownAt.begin(), shownAt.end(), start) - shownAt.begin();
            to = std::lower_bound(shownAt.begin(), shownAt.end(), end) - shownAt.begin();
        }
        QTextCharFormat highlight;
        highlight.setBackground(palette().highlight());
        highlight.setForeground(palette().highlightedText());
        selections.append({int(from), int(to - from), highlight});
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    drawing->layout.draw(&painter, contentsRect().topLeft(), selections);
}

// Where the mouse selects in a shortened line, what it selects is all of it: the positions under
// the mouse are not those of the text. In a whole line it selects what it passes over. Either
// way the X selection gets what Ctrl+C copies.
void ResultLabel::select(qsizetype from, qsizetype to)
{
    if (shown != text())
        from = 0, to = text().size();
    setSelection(int(std::min(from, to)), int(std::abs(to - from)));
    if (QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->supportsSelection() && hasSelectedText())
        clipboard->setText(selectedText(), QClipboard::Selection);
    update();
}

// The character of the shown text before which a point of the label falls, on the line whose
// ink is nearest to it.
qsizetype ResultLabel::positionAt(QPointF point) const
{
    if (!drawing || drawing->layout.lineCount() == 0)
        return 0;
    int nearest = 0;
    qreal distance = std::numeric_limits<qreal>::max();
    for (int i = 0; i < drawing->layout.lineCount(); ++i) {
        const QRectF &ink = drawing->ink[i];
        const qreal away = point.y() < ink.top()      ? ink.top() - point.y()
                           : point.y() > ink.bottom() ? point.y() - ink.bottom()
                                                      : 0;
        if (away < distance) {
            distance = away;
            nearest = i;
        }
    }
    const QTextLine line = drawing->layout.lineAt(nearest);
    const int at = line.xToCursor(point.x() - contentsRect().left());
    return drawing->composed.shownAt[std::clamp<qsizetype>(at, 0, drawing->composed.drawn.size())];
}

void ResultLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QLabel::mousePressEvent(event);
    pressed = true;
    pressedAt = event->position().toPoint();
    anchor = positionAt(event->position());
    if (hasSelectedText()) {
        setSelection(0, 0);
        update();
    }
    event->accept();
}

void ResultLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed)
        return QLabel::mouseMoveEvent(event);
    if (hasSelectedText()
        || (event->position().toPoint() - pressedAt).manhattanLength()
               >= QApplication::startDragDistance())
        select(anchor, positionAt(event->position()));
    event->accept();
}

void ResultLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!pressed || event->button() != Qt::LeftButton)
        return QLabel::mouseReleaseEvent(event);
    pressed = false;
    event->accept();
}

void ResultLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QLabel::mouseDoubleClickEvent(event);
    select(0, text().size());
    event->accept();
}
