#include "resultlabel.h"

#include "textfitting.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr char16_t FirstStrongIsolate = 0x2068, PopDirectionalIsolate = 0x2069;
constexpr char16_t WordJoiner = 0x2060, ZeroWidthSpace = 0x200B, NoBreakSpace = 0x00A0;
constexpr char16_t Ellipsis = 0x2026;

// Paper kept between the ink of one line and the next.
constexpr qreal LineGap = 1;

qint64 laidOutSoFar = 0;

bool OpensIsolate(QChar c)
{
    return c.unicode() >= 0x2066 && c.unicode() <= 0x2068; // LRI, RLI, FSI
}

// A text as it goes to the layout: the name between a first-strong isolate and its pop where it
// holds a right-to-left character or an embedding, override or isolate, so that neither its
// direction nor what it leaves open reaches the words and the amount after it. In the
// left-to-right line a name of other characters is laid out alike without them, and goes without:
// many fonts lack the two marks, and Qt searches every font for them (bench/README.md, "The
// session's first click under a font without the isolates"). The amount is held together by
// no-break spaces, and by word joiners where a line could break inside it otherwise (`joined`),
// breakable only after its group separators when asked. `shownAt[i]` is the character of the
// shown text that drawn character i stands for (the next one, for a mark the layout alone
// needs). An amount the label cannot hold even so breaks anywhere rather than pass the label's
// height.
struct Composed
{
    QString drawn;
    QList<qsizetype> shownAt;
};

// Whether a line could break inside the amount, its spaces taken as no-break spaces: the sentence
// after the name is all the context the line-breaking rules need there.
bool AmountCouldBreak(const ResultText &result)
{
    const auto &[shown, nameLength, amountStart, amountLength] = result;
    QString sentence = shown.mid(nameLength);
    const qsizetype start = amountStart - nameLength;
    for (qsizetype i = start; i < start + amountLength; ++i)
        if (sentence[i] == u' ')
            sentence[i] = QChar(NoBreakSpace);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, sentence);
    for (qsizetype i = start + 1; i < start + amountLength; ++i) {
        finder.setPosition(i);
        if (finder.isAtBoundary())
            return true;
    }
    return false;
}

// Whether the name's direction or marks could reach past it: a right-to-left letter or number, or
// an explicit embedding, override, isolate or their end.
bool NeedsIsolating(QStringView name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name[i], name[i + 1]);
            ++i;
        }
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return true;
        default:
            break;
        }
    }
    return false;
}

Composed Compose(const ResultText &result, const QString &groupSeparator, AmountBreaks amountBreaks,
                 bool joined)
{
    const auto &[shown, nameLength, amountStart, amountLength] = result;
    Composed composed;
    auto put = [&](QChar c, qsizetype at) {
        composed.drawn += c;
        composed.shownAt << at;
    };
    int openIsolates = 0;
    const bool isolated = nameLength > 0 && NeedsIsolating(QStringView(shown).first(nameLength));
    if (isolated)
        put(QChar(FirstStrongIsolate), 0);
    for (qsizetype i = 0; i <= shown.size(); ++i) {
        // A pop closes the innermost open isolate: the name's own first, then the one around it.
        if (isolated && i == nameLength)
            for (int pop = 0; pop <= openIsolates; ++pop)
                put(QChar(PopDirectionalIsolate), i);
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
                const bool breaks =
                    amountBreaks == AmountBreaks::Anywhere
                    || (amountBreaks == AmountBreaks::AfterGroups && !groupSeparator.isEmpty()
                        && QStringView(shown).first(i).endsWith(groupSeparator));
                if (breaks)
                    put(QChar(ZeroWidthSpace), i);
                else if (joined || amountBreaks != AmountBreaks::Never)
                    put(QChar(WordJoiner), i);
            }
            if (c == u' ')
                c = QChar(NoBreakSpace);
        }
        put(c, i);
    }
    composed.shownAt << shown.size();
    return composed;
}

// Where each grapheme cluster of `text` ends, from its start: ends[k] after the first k.
QList<qsizetype> ClusterEnds(const QString &text)
{
    QList<qsizetype> ends{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        ends << finder.position();
    return ends;
}

} // namespace

// A text laid out in the label's room, with each line where it is drawn.
struct ResultLabel::Drawing
{
    QFont font;
    QString shown;
    Composed composed;
    QTextLayout layout;
    QList<QRectF> ink; // each line's ink, in the label's coordinates
    bool fits = false;

    // Laid out for the label's own device: its resolution is the one the text is drawn at.
    Drawing(const QFont &font, const QString &shown, Composed composed, const QPaintDevice *device)
        : font(font),
          shown(shown),
          composed(std::move(composed)),
          layout(this->composed.drawn, font, device)
    {
    }
};

ResultLabel::ResultLabel(const QString &groupSeparator, QWidget *parent)
    : QLabel(parent),
      groupSeparator(groupSeparator)
{
    // Never markup: a name is shown as typed, and nothing it holds is ever read as a picture.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Selectable with the mouse and copied, without becoming a stop for Tab.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

ResultLabel::~ResultLabel() = default;

qint64 ResultLabel::laidOutCharacters()
{
    return laidOutSoFar;
}

void ResultLabel::setFloor(const QFont &font)
{
    floor = font;
    if (!whole.text.isEmpty())
        setResult(ResultText(whole));
}

void ResultLabel::setResult(const ResultText &result)
{
    whole = result;
    setText(result.text);
    wholeDrawing.reset();
    shortestDrawing.reset();
    drawing.reset();

    // No character that shows is narrower than two pixels at the floor size, so no line shows
    // more characters than half its pixel columns on each of the floor size's lines its height
    // could hold: past that, a name is never shaped, and shortened it keeps half that from
    // either end.
    constexpr int NarrowestShown = 2;
    const QRect room = contentsRect();
    const qreal floorPixels = TextFitting::PixelsOf(floor);
    const qsizetype mostShown =
        room.width() / NarrowestShown
        * qsizetype(std::ceil(room.height() / std::max<qreal>(floorPixels, 1)));
    const QString name = result.text.left(result.nameLength);
    beyondLine = name.size() > mostShown;
    QString head = name, tail = name;
    if (beyondLine) {
        head.truncate(mostShown / 2);
        tail = name.right(mostShown / 2);
        if (!head.isEmpty() && head.back().isHighSurrogate())
            head.chop(1);
        if (!tail.isEmpty() && tail.front().isLowSurrogate())
            tail.remove(0, 1);
    }
    const auto formats = [](const QString &part) {
        return std::count_if(part.begin(), part.end(),
                             [](QChar c) { return c.category() == QChar::Other_Format; });
    };
    mostlyFormat = 2 * (formats(head) + formats(tail)) > head.size() + tail.size();
    headEnds = ClusterEnds(head);
    const QList<qsizetype> tailEnds = ClusterEnds(tail);
    tailStarts.clear();
    for (qsizetype k = tailEnds.size() - 1; k >= 0; --k)
        tailStarts << name.size() - tail.size() + tailEnds[k];
    clusters = std::min(headEnds.size(), tailStarts.size()) - 1;
    amountBreaks.reset();
    // Word joiners only in an amount a line could otherwise break: they are characters many fonts
    // lack, and one a font lacks has the installed fonts searched for it.
    amountJoined = AmountCouldBreak(result);
}

// An amount a line holds in a larger size than the floor's it holds at the floor too: the floor
// is measured only where it does not, so a window whose amounts fit needs no font of the floor's
// size.
AmountBreaks ResultLabel::breaksOfAmount(const QFont &font) const
{
    const QString amount = whole.text.mid(whole.amountStart, whole.amountLength);
    const qreal width = contentsRect().width();
    laidOutSoFar += amount.size();
    if (TextFitting::PixelsOf(font) > TextFitting::PixelsOf(floor)
        && QFontMetricsF(font, this).horizontalAdvance(amount) <= width)
        return AmountBreaks::Never;
    laidOutSoFar += amount.size();
    return QFontMetricsF(floor, this).horizontalAdvance(amount) > width ? AmountBreaks::AfterGroups
                                                                        : AmountBreaks::Never;
}

// The result in the font, its name whole (`keptClusters` < 0) or down to that many of its
// clusters around an ellipsis, half from its start and half from its end. The lines at the
// font's spacing where they fit so, else as close as their ink allows.
std::shared_ptr<const ResultLabel::Drawing> ResultLabel::laidOut(const QFont &font,
                                                                 qsizetype keptClusters) const
{
    QString shown = whole.text;
    if (keptClusters >= 0) {
        const qsizetype headEnd = headEnds[std::min((keptClusters + 1) / 2, clusters)];
        const qsizetype tailStart = tailStarts[std::min(keptClusters / 2, clusters)];
        shown.replace(headEnd, tailStart - headEnd, QChar(Ellipsis));
    }
    const qsizetype cut = whole.text.size() - shown.size();
    if (!amountBreaks)
        amountBreaks = breaksOfAmount(font);
    auto drawing = std::make_shared<Drawing>(
        font, shown,
        Compose({shown, whole.nameLength - cut, whole.amountStart - cut, whole.amountLength},
                groupSeparator, *amountBreaks, amountJoined),
        this);
    laidOutSoFar += drawing->composed.drawn.size();

    QTextLayout &layout = drawing->layout;
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const QRectF room = contentsRect();
    // Lines are broken a pixel short of the label's width: the ink of a last glyph may pass its
    // advance by a fraction.
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(room.width() - 1);
    layout.endLayout();

    // Lines and glyphs stand on whole pixels of the screen, which at a scale of 2 are halves.
    const qreal ratio = devicePixelRatioF();
    auto up = [ratio](qreal at) { return std::ceil(at * ratio) / ratio; };
    auto down = [ratio](qreal at) { return std::floor(at * ratio) / ratio; };
    // Each line's ink around its own origin: a run's own bounding rectangle is the line's
    // height, the glyphs' is their ink.
    QList<QRectF> inks;
    qreal above = 0, below = 0, shift = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        QRectF ink;
        for (const QGlyphRun &run : layout.glyphRuns(line.textStart(), line.textLength())) {
            const QRawFont raw = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < glyphs.size(); ++g)
                if (const QRectF box = raw.boundingRect(glyphs[g]); !box.isEmpty())
                    ink |= box.translated(positions[g] - QPointF(0, line.y() + line.ascent()));
        }
        inks << ink;
        above = std::max(above, -ink.top());
        below = std::max(below, ink.bottom());
        // A glyph that reaches left of its origin (a J's hook) moves the lines right, so that
        // none of its ink is cut off at the edge.
        shift = std::max(shift, up(-ink.left()));
    }
    // Places the lines with their baselines `step` apart (or the font's own spacing, where
    // `step` is 0, though never so close that their ink meets), the first as low as the font
    // puts it and the label allows; says whether all the ink is inside the label.
    auto place = [&](qreal step) {
        const int lines = layout.lineCount();
        qreal baseline = layout.lineAt(0).ascent();
        if (step > 0)
            baseline = std::max(up(-inks.front().top()),
                                std::min(baseline, down(room.height() - inks.back().bottom()
                                                        - (lines - 1) * step)));
        bool inside = true;
        drawing->ink.clear();
        for (int i = 0; i < lines; ++i) {
            QTextLine line = layout.lineAt(i);
            if (i > 0) {
                const qreal apart = up(inks[i - 1].bottom() + LineGap - inks[i].top());
                const QTextLine before = layout.lineAt(i - 1);
                baseline +=
                    step > 0 ? step
                             : std::max(apart, before.descent() + before.leading() + line.ascent());
            }
            line.setPosition(QPointF(shift, baseline - line.ascent()));
            const QRectF ink = inks[i].translated(shift, baseline);
            drawing->ink << ink.translated(room.topLeft());
            inside = inside
                     && (ink.isNull()
                         || (ink.top() >= 0 && ink.bottom() <= room.height()
                             && ink.right() <= room.width()));
        }
        return inside;
    };
    drawing->fits = layout.lineCount() == 0 || place(0) || place(up(below + LineGap + above));
    return drawing;
}

bool ResultLabel::fitsWhole(const QFont &font)
{
    if (beyondLine)
        return false;
    if (!wholeDrawing || wholeDrawing->font != font)
        wholeDrawing = laidOut(font, -1);
    return wholeDrawing->fits;
}

bool ResultLabel::fitsShortened(const QFont &font)
{
    if (whole.nameLength == 0)
        return fitsWhole(font);
    if (!shortestDrawing || shortestDrawing->font != font)
        shortestDrawing = laidOut(font, 0);
    return shortestDrawing->fits;
}

bool ResultLabel::nameFits(const QFont &font, qreal width) const
{
    if (beyondLine)
        return false;
    laidOutSoFar += whole.nameLength;
    return QFontMetricsF(font, this).horizontalAdvance(whole.text.left(whole.nameLength)) <= width;
}

void ResultLabel::showIn(const QFont &font)
{
    setFont(font);
    drawing = shortest(font);
    if (!drawing->fits && amountBreaks == AmountBreaks::AfterGroups) {
        amountBreaks = AmountBreaks::Anywhere;
        wholeDrawing.reset();
        shortestDrawing.reset();
        drawing = shortest(font);
    }
    setToolTip(drawing->shown != text() ? text() : QString());
    update();
}

// The result whole where it fits, else with as many of its name's clusters as let it fit: counted
// up from one, doubling, then halved between the last count that fits and the first that does
// not, so that the work follows what is shown, not how long the name is. Where none fits, the
// label cuts off what passes its height (the tooltip has it all).
std::shared_ptr<const ResultLabel::Drawing> ResultLabel::shortest(const QFont &font)
{
    if (fitsWhole(font) || whole.nameLength == 0)
        return wholeDrawing; // laid out by fitsWhole: only a name can pass what a line shows
    fitsShortened(font);
    std::shared_ptr<const Drawing> best = shortestDrawing;
    qsizetype fits = 0, passes = beyondLine ? 2 * clusters + 1 : clusters;
    auto tryKeeping = [&](qsizetype kept) {
        auto candidate = laidOut(font, kept);
        if (!candidate->fits)
            return passes = kept, false;
        best = std::move(candidate);
        fits = kept;
        return true;
    };
    // A name made mostly of format characters (zero-width spaces and joiners, direction marks)
    // takes almost no room: all a line could show of it is the one to try first.
    if (best->fits && mostlyFormat && tryKeeping(passes - 1))
        return best;
    for (qsizetype kept = 1; best->fits && kept < passes && tryKeeping(kept); kept *= 2) {
    }
    while (best->fits && passes - fits > 1)
        tryKeeping((fits + passes) / 2);
    return best;
}

QString ResultLabel::shownText() const
{
    return drawing ? drawing->shown : text();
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
        lines.append({drawing->shown.mid(from, to - from), drawing->ink[i]});
    }
    return lines;
}

bool ResultLabel::event(QEvent *event)
{
    // The tooltip takes the whole line as plain text too: left to itself it would read a name
    // that looks like markup as markup.
    if (event->type() == QEvent::ToolTip && !toolTip().isEmpty()) {
        const QString tip = Compose(whole, groupSeparator, AmountBreaks::Never, amountJoined).drawn;
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                           QStringLiteral("<p dir=\"ltr\" style=\"white-space:pre-wrap\">")
                               + tip.toHtmlEscaped() + QStringLiteral("</p>"),
                           this, rect());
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
        if (drawing->shown == text()) {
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
    if (shownText() != text())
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
        const qreal away = std::max({ink.top() - point.y(), point.y() - ink.bottom(), 0.0});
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
