#pragma once

#include <QLabel>
#include <QList>
#include <QRectF>

#include <memory>

class QTextLayout;

// A result the window writes, drawn by the label itself. It fits on its own, in the largest size
// of the window's font at which it fits, down to the floor; past that the name at its start is
// shortened in the middle, keeping as much of it as fits, so that the rest shows whole. An amount
// never breaks inside: the line breaks before it, and only an amount wider than the whole label
// breaks, at a group separator. text() stays whole and plain for screen readers, copying and the
// fee rules; a tooltip shows it where it was shortened.
//
// A name is plain text, and its direction stays inside it: the line reads left to right from the
// left edge whatever the name holds, as the window does (an amount in an Arabic locale would
// otherwise turn the whole line around too).
class ResultLabel : public QLabel
{
public:
    // Where the parts of a result stand in its text.
    struct Parts
    {
        qsizetype nameLength = 0; // the name at the start, which may be shortened
        qsizetype amountStart = 0;
        qsizetype amountLength = 0;
        QString groupSeparator; // where an amount wider than the whole label may break
    };

    // One line as drawn: its text in the characters of text(), and where its ink lies.
    struct Line
    {
        QString text;
        QRectF ink;
    };

    explicit ResultLabel(QWidget *parent = nullptr);
    ~ResultLabel() override;

    void setBaseFont(const QFont &font);
    void setResult(const QString &text, const Parts &parts);

    // What is drawn, in the characters of text(): the same, or with the name shortened.
    QString shownText() const { return shown; }
    QList<Line> shownLines() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    struct Drawing;

    std::unique_ptr<Drawing> drawingFor(const QFont &font, const QString &shownText,
                                        qsizetype nameLength, bool breakAtGroups,
                                        bool touching) const;
    void select(qsizetype from, qsizetype to);
    qsizetype positionAt(QPointF point) const;

    QFont base;
    Parts parts;
    QString shown;
    std::unique_ptr<Drawing> drawing;
    QString tip; // the whole line as a tooltip shows it: plain text, its name isolated
    bool pressed = false;
    QPoint pressedAt;
    qsizetype anchor = 0; // where a selection by the mouse started, in the shown text
};
