#include "resultlabel.h"

#include "fitting.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

namespace {

void MakeLeftToRight(QTextDocument &document)
{
    QTextOption option = document.defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    document.setDefaultTextOption(option);
}

} // namespace

ResultLabel::ResultLabel(QWidget *parent) : QLabel(parent)
{
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Selectable with the mouse and copied, without becoming a stop for Tab.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void ResultLabel::setBaseFont(const QFont &font)
{
    base = font;
    setResult(text(), shortenable);
}

void ResultLabel::layOut(QTextDocument &document, const QFont &font, const QString &text,
                         QTextOption::WrapMode wrap) const
{
    // As QLabel lays out its own text: no margin, broken within the width.
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    MakeLeftToRight(document);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(wrap);
    document.setDefaultTextOption(option);
    document.setPlainText(text);
    document.setTextWidth(width());
}

bool ResultLabel::fits(const QFont &font, const QString &text, QTextOption::WrapMode wrap) const
{
    QTextDocument document;
    layOut(document, font, text, wrap);
    return document.idealWidth() <= width() && document.size().height() <= height();
}

// The text with the longest middle-shortened start that lets it fit; empty when even the
// shortest does not.
QString ResultLabel::shortened(const QFont &font, const QString &text,
                               QTextOption::WrapMode wrap) const
{
    const QString start = text.left(shortenable);
    const QString rest = text.mid(shortenable);
    const QString ellipsis(QChar(0x2026));
    if (!fits(font, ellipsis + rest, wrap))
        return QString();
    const QFontMetricsF metrics(font);
    QString best = ellipsis + rest;
    qreal shorter = 0, longer = metrics.horizontalAdvance(start);
    while (longer - shorter > 0.5) {
        const qreal room = (shorter + longer) / 2;
        QString elided = metrics.elidedText(start, Qt::ElideMiddle, room);
        if (elided.isEmpty())
            elided = ellipsis;
        if (fits(font, elided + rest, wrap)) {
            best = elided + rest;
            shorter = room;
        } else {
            longer = room;
        }
    }
    return best;
}

void ResultLabel::setResult(const QString &text, qsizetype shortenableStart)
{
    shortenable = shortenableStart;
    setText(text);
    // A selectable label lays its text out in a document of its own (made with the first text),
    // which takes the paragraph's direction from the first strong character unless told; QLabel
    // keeps the direction set here.
    if (auto *document = findChild<QTextDocument *>())
        MakeLeftToRight(*document);
    bool fitted = false;
    const QFont font = Fitting::LargestFitting(
        base,
        [&](const QFont &candidate) { return fits(candidate, text, QTextOption::WordWrap); },
        &fitted);
    shown = text;
    shownWrap = QTextOption::WordWrap;
    if (!fitted) {
        shown.clear();
        for (const QTextOption::WrapMode wrap :
             {QTextOption::WordWrap, QTextOption::WrapAtWordBoundaryOrAnywhere,
              QTextOption::WrapAnywhere}) {
            shownWrap = wrap;
            if (shortenable > 0)
                shown = shortened(font, text, wrap);
            else if (fits(font, text, wrap))
                shown = text;
            if (!shown.isEmpty())
                break;
        }
        // Past all that the label cuts off what passes its height; the tooltip has it all.
        if (shown.isEmpty())
            shown = shortenable > 0 ? QChar(0x2026) + text.mid(shortenable) : text;
    }
    setFont(font);
    setToolTip(drawnHere() ? text : QString());
    update();
}

void ResultLabel::paintEvent(QPaintEvent *event)
{
    if (!drawnHere())
        return QLabel::paintEvent(event);
    QTextDocument document;
    layOut(document, font(), shown, shownWrap);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    if (hasSelectedText()) {
        // What is selected of a shortened line is all of it (see mouseReleaseEvent).
        QTextCursor all(&document);
        all.select(QTextCursor::Document);
        QTextCharFormat highlight;
        highlight.setBackground(palette().highlight());
        highlight.setForeground(palette().highlightedText());
        context.selections.append({all, highlight});
    }
    QPainter painter(this);
    document.documentLayout()->draw(&painter, context);
}

void ResultLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // The positions under the mouse belong to the whole text, not to the shortened one shown:
    // any selection takes the whole line, so that copying gives all of it.
    if (drawnHere() && hasSelectedText())
        setSelection(0, int(text().size()));
}
