#pragma once

#include <QLabel>
#include <QList>
#include <QRectF>

#include <memory>
#include <optional>

// A result as the window writes it: the sentence, where the name at its start ends and where its
// amount stands.
struct ResultText
{
    QString text;
    qsizetype nameLength = 0;
    qsizetype amountStart = 0, amountLength = 0;
};

// Where an amount may break across lines.
enum class AmountBreaks { Never, AfterGroups, Anywhere };

// A result, drawn by the label itself in the size the window gives all its results. Its lines are
// set at the font's spacing, or closer where the label needs it, never closer than a pixel row
// between one line's ink and the next. An amount never breaks inside unless it is wider than the
// whole label, and then only after a group separator. A name the line cannot hold is shortened
// in its middle by whole characters, in every script alike. text() stays the whole sentence,
// plain, for screen readers, copying and the fee rules; a tooltip shows it where it is shortened.
//
// A name is plain text and its direction stays inside it: the line reads left to right from the
// left edge whatever the name holds (an amount in an Arabic locale would otherwise turn the
// whole line around too).
class ResultLabel : public QLabel
{
public:
    explicit ResultLabel(const QString &groupSeparator, QWidget *parent = nullptr);
    ~ResultLabel() override;

    // The smallest size a result is ever drawn in: what the line could show there bounds the
    // work any name costs. Set before the first result, and again when the font or the label's
    // size changes, which lays the result out anew.
    void setFloor(const QFont &floor);
    void setResult(const ResultText &result);
    const ResultText &result() const { return whole; }

    // Whether the result fits whole in the font; whether it fits with its name shortened to an
    // ellipsis. Each is laid out once for a font.
    bool fitsWhole(const QFont &font);
    bool fitsShortened(const QFont &font);
    // Whether the name shows whole in a line of `width` (an entry's) in the font.
    bool nameFits(const QFont &font, qreal width) const;
    // Draws the result in the font: whole where it fits, else with as much of its name as fits.
    void showIn(const QFont &font);

    // What is drawn: text(), or the same with its name shortened.
    QString shownText() const;

    // The seam the tests and the benchmark look through; the window uses none of it. Each line as
    // drawn, its text in the characters of shownText() and where its ink lies; and the characters
    // all result labels have laid out or measured so far, the work the results cost.
    struct Line
    {
        QString text;
        QRectF ink;
    };
    QList<Line> shownLines() const;
    static qint64 laidOutCharacters();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    struct Drawing;

    std::shared_ptr<const Drawing> laidOut(const QFont &font, qsizetype keptClusters) const;
    AmountBreaks breaksOfAmount(const QFont &font) const;
    std::shared_ptr<const Drawing> shortest(const QFont &font);
    void select(qsizetype from, qsizetype to);
    qsizetype positionAt(QPointF point) const;

    const QString groupSeparator;
    QFont floor;
    ResultText whole;
    // Whether the amount, wider than the label at the floor, breaks after its group separators,
    // or where even that does not fit it, anywhere; worked out at the first layout of a result.
    mutable std::optional<AmountBreaks> amountBreaks;
    bool amountJoined = false; // word joiners hold the amount together: a line could break it
    // The name's grapheme clusters, from its start and from its end, as far as a line could show
    // them: headEnds[k] ends the first k, tailStarts[k] starts the last k. Whole names have
    // `clusters` of them; a name longer than a line could ever show is never drawn whole.
    QList<qsizetype> headEnds, tailStarts;
    qsizetype clusters = 0;
    bool beyondLine = false;
    bool mostlyFormat = false; // zero-width spaces, joiners, direction marks and the like
    std::shared_ptr<const Drawing> wholeDrawing, shortestDrawing, drawing;
    bool pressed = false;
    QPoint pressedAt;
    qsizetype anchor = 0; // where a selection by the mouse started, in the shown text
};
