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
    // A selectable label lays its text out in a document of its own, which takes the paragraph's
    // direction from the first strong character unless told; QLabel keeps what is set here.
    if (auto *document = findChild<QTextDocument *>())
        MakeLeftToRight(*document);
}

void ResultLabel::setBaseFont(const QFont &font)
{
    base = font;
    setResult(text(), shortenable);
}

void ResultLabel::layOut(QTextDocument &document, const QFont &font, const QString &text) const
{
    // As QLabel lays out its own text: no margin, broken at word boundaries within the width.
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    MakeLeftToRight(document);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    document.setPlainText(text);
    document.setTextWidth(width());
}

bool ResultLabel::fits(const QFont &font, const QString &text) const
{
    QTextDocument document;
    layOut(document, font, text);
    return document.idealWidth() <= width() && document.size().height() <= height();
}

void ResultLabel::setResult(const QString &text, qsizetype shortenableStart)
{
    shortenable = shortenableStart;
    setText(text);
    bool fitted = false;
    const QFont font = Fitting::LargestFitting(
        base, [&](const QFont &candidate) { return fits(candidate, text); }, &fitted);
    shown = text;
    if (!fitted && shortenable > 0) {
        // The longest middle-shortened start that leaves room for the rest.
        const QString start = text.left(shortenable);
        const QString rest = text.mid(shortenable);
        const QFontMetricsF metrics(font);
        shown = QString(QChar(0x2026)) + rest;
        qreal shorter = 0, longer = metrics.horizontalAdvance(start);
        while (longer - shorter > 0.5) {
            const qreal room = (shorter + longer) / 2;
            QString elided = metrics.elidedText(start, Qt::ElideMiddle, room);
            if (elided.isEmpty())
                elided = QChar(0x2026);
            if (fits(font, elided + rest)) {
                shown = elided + rest;
                shorter = room;
            } else {
                longer = room;
            }
        }
    }
    setFont(font);
    setToolTip(shown == text ? QString() : text);
    update();
}

void ResultLabel::paintEvent(QPaintEvent *event)
{
    if (shown == text())
        return QLabel::paintEvent(event);
    QTextDocument document;
    layOut(document, font(), shown);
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
    if (shown != text() && hasSelectedText())
        setSelection(0, int(text().size()));
}
