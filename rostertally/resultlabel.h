#pragma once

#include <QLabel>
#include <QTextOption>

// A result the window writes: it fits on its own, in the largest size of the window's font at
// which it fits, down to the floor; past that the start of the text (a name) is shortened in the
// middle so that the rest (the amount) still shows whole. An amount too long for a line even so
// is broken between digits rather than run past the edge. text() stays whole for screen readers,
// copying and the fee rules; a tooltip shows it where it was shortened.
//
// The paragraph is always left to right: the window is, and an amount in an Arabic locale would
// otherwise turn the whole line around.
class ResultLabel : public QLabel
{
public:
    explicit ResultLabel(QWidget *parent = nullptr);

    void setBaseFont(const QFont &font);
    // The first `shortenable` characters of `text` may be shortened.
    void setResult(const QString &text, qsizetype shortenable = 0);

    QString shownText() const { return shown; }

private:
    // Whether the text shows otherwise than QLabel would show it, shortened or broken.
    bool drawnHere() const { return shown != text() || shownWrap != QTextOption::WordWrap; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void layOut(class QTextDocument &document, const QFont &font, const QString &text,
                QTextOption::WrapMode wrap) const;
    bool fits(const QFont &font, const QString &text, QTextOption::WrapMode wrap) const;
    QString shortened(const QFont &font, const QString &text, QTextOption::WrapMode wrap) const;

    QFont base;
    qsizetype shortenable = 0;
    QString shown;
    QTextOption::WrapMode shownWrap = QTextOption::WordWrap;
};
