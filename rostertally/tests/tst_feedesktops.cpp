// The fee window under the fonts, colour schemes and scripts users have, and with names as a
// hostile or an unlucky user types them: what the result labels draw, read from their pixels and
// their laid-out lines.
#include "desktopsetups.h"
#include "form1.h"
#include "nowarnings.h"
#include "residentmemory.h"
#include "resultlabel.h"

#include <QClipboard>
#include <QDir>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QToolTip>

#include <optional>

#include <sys/stat.h>

namespace {

const QLocale US(QLocale::English, QLocale::UnitedStates);
constexpr qreal LeastContrast = 4.5; // WCAG AA for text of normal size
constexpr qreal FloorPoints = 7;
// The words between a name and its amount in a cost line.
const QString CostWords = QStringLiteral(" has cost you ");

const char *const CostLines[] = {"CharacterOne", "CharacterTwo", "CharacterThree", "CharacterFour",
                                 "CharacterFive"};

struct Row
{
    QString name, months;
};
using Rows = QList<Row>;

template <typename T = QWidget> T *Child(const QWidget &form, const QString &name)
{
    T *child = form.findChild<T *>(name);
    if (!child)
        qFatal("no control %s", qPrintable(name));
    return child;
}

ResultLabel *CostLine(const QWidget &form, int row)
{
    return static_cast<ResultLabel *>(Child<QLabel>(form, CostLines[row]));
}

// The entries of a row, counted from 0: its name in Text1 to Text5, its months in Text6 to Text10.
QLineEdit *NameEntry(const QWidget &form, int row)
{
    return Child<QLineEdit>(form, QStringLiteral("Text%1").arg(row + 1));
}

QLineEdit *MonthsEntry(const QWidget &form, int row)
{
    return Child<QLineEdit>(form,
                            QStringLiteral("Text%1").arg(int(std::size(CostLines)) + row + 1));
}

// Types the rows into the window as a user does, chooses the period and clicks Next.
void Fill(Form1 &form, const Rows &rows, const char *period = "Option1")
{
    QTest::mouseClick(Child(form, period), Qt::LeftButton);
    for (int row = 0; row < rows.size(); ++row) {
        for (const auto &[entry, text] : {std::pair{NameEntry(form, row), rows[row].name},
                                          {MonthsEntry(form, row), rows[row].months}}) {
            entry->setFocus();
            entry->selectAll();
            // Typed where a keyboard has the keys; pasted where it has not (other scripts,
            // direction marks).
            bool typable = true;
            for (const QChar c : text)
                typable = typable && c.unicode() >= 0x20 && c.unicode() < 0x7f;
            if (typable) {
                QTest::keyClicks(entry, text);
            } else {
                QGuiApplication::clipboard()->setText(text);
                QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
            }
            QCOMPARE(entry->text(), text);
        }
    }
    QTest::mouseClick(Child(form, "Command1"), Qt::LeftButton);
}

// Whether the name shows whole in its entry, at the entry's font: the ones a cost line must keep.
bool FitsEntry(const QLineEdit &entry, const QString &name)
{
    QStyleOptionFrame option;
    option.initFrom(&entry);
    option.lineWidth = entry.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &entry);
    const QRect room = entry.style()->subElementRect(QStyle::SE_LineEditContents, &option, &entry);
    // A line edit keeps a little room beside the cursor.
    constexpr int CursorRoomPx = 4;
    return QFontMetricsF(entry.font()).horizontalAdvance(name) <= room.width() - CursorRoomPx;
}

// The label drawn into room three times its size, on its window's colour.
QImage DrawnLarge(QLabel &label)
{
    const QSize size = label.size();
    label.resize(3 * size);
    QImage picture(label.size(), QImage::Format_RGB32);
    picture.fill(label.palette().color(QPalette::Window));
    label.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    label.resize(size);
    return picture;
}

// The rectangle of the picture that holds ink, or an empty one.
QRect InkIn(const QImage &picture, const QRect &area)
{
    const QRgb paper = picture.pixel(picture.width() - 1, picture.height() - 1);
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.pixel(x, y) != paper)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Where the label draws the `length` UTF-16 units of its text from i (and of shownText(), for a
// line shown whole): the selection's colour over them alone.
QRect DrawnAt(ResultLabel &label, qsizetype i, int length = 1)
{
    const QRgb highlight = label.palette().color(QPalette::Highlight).rgb();
    label.setSelection(int(i), length);
    QImage picture(label.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    label.render(&picture);
    QRect marked;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == highlight)
                marked |= QRect(x, y, 1, 1);
    return marked;
}

// Checks a result as drawn: nothing of it falls outside the label, each of its laid-out lines
// is drawn where the label says, no line's ink runs into the next one's (a row of paper between
// them), and together they are the text shown. Returns the lines.
QList<ResultLabel::Line> CheckDrawn(ResultLabel &label)
{
    const QImage picture = DrawnLarge(label);
    const QRect inside(QPoint(), label.size());
    const QRect all = InkIn(picture, picture.rect());
    [&] { QVERIFY2(inside.contains(all), qPrintable(label.text())); }();

    const QList<ResultLabel::Line> lines = label.shownLines();
    QString joined;
    for (const ResultLabel::Line &line : lines) {
        joined += line.text;
        // The ink in the line's rows lies where the layout put it, to a pixel of rounding; its
        // inner rows, which the next line's ink does not reach.
        const int top = qCeil(line.ink.top()), bottom = qFloor(line.ink.bottom());
        const QRect rows(0, top, label.width(), std::max(bottom - top, 1));
        const QRect ink = InkIn(picture, rows & inside);
        [&] {
            QVERIFY2(!ink.isEmpty(), qPrintable(line.text));
            QVERIFY2(qAbs(ink.left() - line.ink.left()) <= 1.5
                         && qAbs(ink.right() + 1 - line.ink.right()) <= 1.5,
                     qPrintable(QStringLiteral("%1: drawn from %2 to %3, laid out from %4 to %5")
                                    .arg(line.text)
                                    .arg(ink.left())
                                    .arg(ink.right() + 1)
                                    .arg(line.ink.left())
                                    .arg(line.ink.right())));
        }();
    }
    [&] { QCOMPARE(joined, label.shownText()); }();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QRectF &above = lines[i - 1].ink, &below = lines[i].ink;
        [&] { QVERIFY2(below.top() >= above.bottom(), qPrintable(lines[i].text)); }();
        bool paper = false;
        for (int y = qFloor(above.bottom()); y <= qCeil(below.top()) && !paper; ++y)
            paper = InkIn(picture, QRect(0, y, label.width(), 1)).isEmpty();
        [&] { QVERIFY2(paper, qPrintable(lines[i].text)); }();
    }
    return lines;
}

// Whether the amount stands in one line, or, where it is wider than the whole label, breaks only
// after its group separators; anywhere only where even that would pass the label's height at
// the floor size.
void CheckAmountWhole(const ResultLabel &label, const QList<ResultLabel::Line> &lines,
                      const QString &amount, const QLocale &locale)
{
    const QString shown = label.shownText();
    QVERIFY2(shown.endsWith(amount), qPrintable(shown));
    const qsizetype start = shown.size() - amount.size();
    QFont floor = label.font();
    floor.setPointSizeF(FloorPoints);
    const bool wider = QFontMetricsF(floor, &label).horizontalAdvance(amount) > label.width();
    const bool atFloor = label.font().pointSizeF() == FloorPoints;
    qsizetype at = 0;
    for (const ResultLabel::Line &line : lines) {
        at += line.text.size();
        if (at <= start || at >= shown.size())
            continue;
        // A line ends inside the amount.
        QVERIFY2(wider,
                 qPrintable(
                     QStringLiteral("%1 broken after %2").arg(amount, shown.left(at).mid(start))));
        QVERIFY2(shown.left(at).endsWith(locale.groupSeparator()) || atFloor,
                 qPrintable(shown.left(at)));
    }
}

// Whether any pixel of the picture is of a strong hue: text drawn in the palette's colours is
// grey, black or white.
bool HasColour(const QImage &picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            if (colour.hsvSaturation() > 128 && colour.value() > 96)
                return true;
        }
    return false;
}

// The tooltip's label while one is shown.
QLabel *ShownTip()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return qobject_cast<QLabel *>(widget);
    return nullptr;
}

QString WithoutMarks(QString text)
{
    for (const char16_t mark : {u'\u2068', u'\u2069', u'\u2060', u'\u200b'})
        text.remove(QChar(mark));
    return text.replace(QChar(0x00A0), u' ');
}

// How tall the ink of `part` of a result is in the window's picture: its columns from where the
// selection's colour lies behind it, its rows from the ink there, the one run of them through
// its line (lines never touch).
int InkHeight(Form1 &form, ResultLabel &label, const QString &part)
{
    const qsizetype at = label.text().indexOf(part);
    if (at < 0)
        return -1;
    label.setSelection(int(at), int(part.size()));
    const QImage selected = form.grab(label.geometry()).toImage();
    label.setSelection(0, 0);
    const QImage plain = form.grab(label.geometry()).toImage();
    const QRgb highlight = label.palette().color(QPalette::Highlight).rgb();
    QRect marked;
    for (int y = 0; y < selected.height(); ++y)
        for (int x = 0; x < selected.width(); ++x)
            if (selected.pixel(x, y) == highlight)
                marked |= QRect(x, y, 1, 1);
    if (marked.isEmpty())
        return -1;
    const QRgb paper = plain.pixel(plain.width() - 1, 0);
    auto inked = [&](int y) {
        for (int x = marked.left(); x <= marked.right(); ++x)
            if (plain.pixel(x, y) != paper)
                return true;
        return false;
    };
    int top = marked.center().y();
    while (top > marked.top() && !inked(top))
        --top;
    int bottom = top;
    while (top > 0 && inked(top - 1))
        --top;
    while (bottom + 1 < plain.height() && inked(bottom + 1))
        ++bottom;
    return bottom - top + 1;
}

const Rows LatinNames{{"Christopher", "24"},
                      {"Elizabeth", "120"},
                      {"Maximiliana Theodora Wilhelmina", "12"},
                      {"Bartholomew", "1000000"},
                      {"Jo", "36"}};
const Rows ScriptNames{{QStringLiteral("山田太郎"), "24"},
                       {QStringLiteral("محمد عبد الله"), "120"},
                       {QStringLiteral("अमिताभ बच्चन"), "1000000"},
                       {QStringLiteral("李小龍"), "12"},
                       {QStringLiteral("Zoë Ångström"), "1"}};

} // namespace

Q_DECLARE_METATYPE(Rows)

class TestFeeDesktops : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void costLinesKeepNames_data();
    void costLinesKeepNames();
    void amountsStayWhole_data();
    void amountsStayWhole();
    void captionHoldsThePrice_data();
    void captionHoldsThePrice();
    void resultsShareOneSize_data();
    void resultsShareOneSize();
    void longNamesShortenedAlike_data();
    void longNamesShortenedAlike();
    void boundedWork_data();
    void boundedWork();
    void everyTextStandsOut_data();
    void everyTextStandsOut();
    void entriesAndCirclesShow_data();
    void entriesAndCirclesShow();
    void namesArePlainText_data();
    void namesArePlainText();
    void tooltipIsPlainText();
    void nameReadsInItsDirection_data();
    void nameReadsInItsDirection();
    void nameDirectionStaysInside_data();
    void nameDirectionStaysInside();
    void mouseSelectsWholeLine();
    void growsWithTheFont_data();
    void growsWithTheFont();
    void followsTheFontWhileOpen_data();
    void followsTheFontWhileOpen();
};

void TestFeeDesktops::init()
{
    FailOnAnyWarning();
}

void TestFeeDesktops::costLinesKeepNames_data()
{
    QTest::addColumn<DesktopSetUp>("setUp");
    QTest::addColumn<Rows>("rows");
    for (const DesktopSetUp &setUp : DesktopSetUps()) {
        QTest::newRow(SetUpTag(setUp) + ", Latin names") << setUp << LatinNames;
        QTest::newRow(SetUpTag(setUp) + ", CJK, Arabic and Devanagari names")
            << setUp << ScriptNames;
    }
}

// Every name that shows whole in its entry shows whole in its cost line, with the whole amount,
// all of it drawn inside the label; and each line takes the largest size it fits in.
void TestFeeDesktops::costLinesKeepNames()
{
    QFETCH(DesktopSetUp, setUp);
    QFETCH(Rows, rows);
    const DesktopLook look(setUp);
    QVERIFY2(look.fontFound(), setUp.family);

    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Fill(form, rows);
    if (const auto folder = ShotsFolder())
        form.grab().save(*folder + "/fee " + QTest::currentDataTag() + ".png");

    for (int row = 0; row < rows.size(); ++row) {
        ResultLabel *line = CostLine(form, row);
        const QString amount = CurrencyText(rows[row].months.toDouble() * MonthlyFee, 2, US);
        const QString whole = rows[row].name + CostWords + amount;
        QCOMPARE(line->text(), whole);
        const QList<ResultLabel::Line> lines = CheckDrawn(*line);
        if (QTest::currentTestFailed())
            return;
        CheckAmountWhole(*line, lines, amount, US);
        // A longer name is shortened only once the results are down to the fixed texts' size.
        if (FitsEntry(*NameEntry(form, row), rows[row].name))
            QCOMPARE(line->shownText(), whole);
        else if (line->shownText() != whole)
            QVERIFY2(line->font().pointSizeF() <= Child(form, "Label1")->font().pointSizeF(),
                     qPrintable(line->shownText()));
        QVERIFY(line->font().pointSizeF() <= setUp.points);
        qInfo("%s at %g pt: %s", CostLines[row], line->font().pointSizeF(),
              qPrintable(line->shownText()));
    }
}

void TestFeeDesktops::amountsStayWhole_data()
{
    QTest::addColumn<DesktopSetUp>("setUp");
    QTest::addColumn<QLocale>("locale");
    const QLocale locales[] = {US,
                               QLocale(QLocale::Japanese, QLocale::Japan),
                               QLocale(QLocale::Hindi, QLocale::India),
                               QLocale(QLocale::French, QLocale::France),
                               QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::Arabic, QLocale::Egypt)};
    for (const DesktopSetUp &setUp : DesktopSetUps()) {
        if (setUp.scheme != &StandardScheme)
            continue; // colours do not move a line
        for (const QLocale &locale : locales)
            QTest::newRow(SetUpTag(setUp) + ", " + locale.name().toLatin1()) << setUp << locale;
    }
}

// Amounts from one month to 10^18 months, in currencies that put a space, a symbol after the
// number or other digits: each stands in one line unless wider than the whole label, and then
// breaks only after a group separator.
void TestFeeDesktops::amountsStayWhole()
{
    QFETCH(DesktopSetUp, setUp);
    QFETCH(QLocale, locale);
    const DesktopLook look(setUp);
    QVERIFY2(look.fontFound(), setUp.family);

    Form1 form(locale);
    form.show();
    const Rows rows{{"Christopher", "1"},
                    {"Elizabeth", "1000"},
                    {"Jo", "1000000"},
                    {"Maximiliana Theodora Wilhelmina", "1000000"},
                    {"Ann", "1e18"}};
    Fill(form, rows);
    for (int row = 0; row < rows.size(); ++row) {
        ResultLabel *line = CostLine(form, row);
        const QString amount =
            CurrencyText(ReadLeadingNumber(rows[row].months) * MonthlyFee, 2, locale);
        QCOMPARE(line->text(), rows[row].name + CostWords + amount);
        const QList<ResultLabel::Line> lines = CheckDrawn(*line);
        if (QTest::currentTestFailed())
            return;
        CheckAmountWhole(*line, lines, amount, locale);
        if (QTest::currentTestFailed())
            return;
    }
    for (const char *name : {"TotalFee", "PerCharacter"}) {
        auto *result = static_cast<ResultLabel *>(Child<QLabel>(form, name));
        CheckDrawn(*result);
        QCOMPARE(result->shownText(), result->text());
    }
}

void TestFeeDesktops::captionHoldsThePrice_data()
{
    QTest::addColumn<DesktopSetUp>("setUp");
    QTest::addColumn<QString>("locale");
    // A symbol behind the amount, one written right to left, the C library's layout, and the
    // longest of them, MOP$ behind the amount.
    const char *const locales[] = {"en_US.UTF-8", "de_DE.UTF-8", "ar_EG.UTF-8", "ber_DZ",
                                   "pt_MO.UTF-8"};
    for (const DesktopSetUp &setUp : DesktopSetUps()) {
        if (setUp.scheme != &StandardScheme)
            continue; // colours do not move a line
        for (const char *locale : locales)
            QTest::newRow(SetUpTag(setUp) + ", " + locale) << setUp << QString::fromLatin1(locale);
    }
}

// The caption is the monthly fee in the user's money, as a month's total shows it. It shows
// whole and reads left to right, the amount first; it takes the fixed texts' size where it fits
// there and a smaller one of its own where not, and the fixed texts keep theirs whatever the
// currency.
void TestFeeDesktops::captionHoldsThePrice()
{
    QFETCH(DesktopSetUp, setUp);
    QFETCH(QString, locale);
    const DesktopLook look(setUp);
    QVERIFY2(look.fontFound(), setUp.family);

    Form1 form(FormatFromPosixName(locale));
    form.show();
    QTest::mouseClick(Child(form, "Option1"), Qt::LeftButton);
    QTest::mouseClick(Child(form, "Command1"), Qt::LeftButton);
    auto *caption = static_cast<ResultLabel *>(Child<QLabel>(form, "Label1"));
    const QString amount = Child<QLabel>(form, "TotalFee")->text();
    QCOMPARE(caption->text(), QStringLiteral("(") + amount + QStringLiteral(" per month)"));
    if (locale == u"en_US.UTF-8")
        QCOMPARE(caption->text(), "($9.95 per month)");

    Form1 plain(US);
    for (const char *name : {"Label2", "Label3", "Label6", "Frame1", "Option1", "Command1"})
        QCOMPARE(Child(form, name)->font(), Child(plain, name)->font());
    const QFont fixed = Child(plain, "Label2")->font();
    const qreal points = caption->font().pointSizeF();
    QVERIFY(points <= fixed.pointSizeF());
    QVERIFY(caption->fitsWhole(caption->font()) || points <= FloorPoints);
    if (caption->fitsWhole(fixed))
        QCOMPARE(points, fixed.pointSizeF());
    CheckDrawn(*caption);
    qInfo("caption at %g pt, fixed texts at %g pt", points, fixed.pointSizeF());

    // Selected, the amount shows left of the words: an Arabic symbol first in the text would
    // otherwise turn the line around.
    const QRgb highlight = caption->palette().color(QPalette::Highlight).rgb();
    auto selectedFrom = [&](qsizetype start, qsizetype length) {
        caption->setSelection(int(start), int(length));
        const QImage picture = DrawnLarge(*caption);
        for (int x = 0; x < picture.width(); ++x)
            for (int y = 0; y < picture.height(); ++y)
                if (picture.pixel(x, y) == highlight)
                    return x;
        return -1;
    };
    const int amountAt = selectedFrom(1, amount.size());
    const int wordsAt = selectedFrom(amount.size() + 2, QStringLiteral("per month)").size());
    QVERIFY2(
        amountAt >= 0 && amountAt < wordsAt,
        qPrintable(QStringLiteral("amount from %1, words from %2").arg(amountAt).arg(wordsAt)));
}

void TestFeeDesktops::resultsShareOneSize_data()
{
    AddSetUpRows();
}

// The total, the share and the five cost lines in one size, as drawn: "$" in all seven, "has"
// in every cost line and "character" in the share stand as tall, short names and long amounts
// alike.
void TestFeeDesktops::resultsShareOneSize()
{
    QFETCH(DesktopSetUp, setUp);
    const DesktopLook look(setUp);
    QVERIFY2(look.fontFound(), setUp.family);

    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Fill(form,
         {{"Christopher", "24"},
          {"Elizabeth", "120"},
          {"Dora", "1000"},
          {"Ann", "12"},
          {"Margaret", "1e6"}},
         "Option6");
    auto *share = static_cast<ResultLabel *>(Child<QLabel>(form, "PerCharacter"));
    QCOMPARE(share->text(), "$11.94 per character");
    const int dollar = InkHeight(form, *share, "$");
    const int word = InkHeight(form, *share, "character");
    QVERIFY(dollar > 0 && word > 0);
    QCOMPARE(InkHeight(form, *static_cast<ResultLabel *>(Child<QLabel>(form, "TotalFee")), "$"),
             dollar);
    for (int row = 0; row < int(std::size(CostLines)); ++row) {
        ResultLabel *line = CostLine(form, row);
        QCOMPARE(line->shownText(), line->text());
        QCOMPARE(InkHeight(form, *line, "$"), dollar);
        QCOMPARE(InkHeight(form, *line, "has"), word);
        CheckDrawn(*line);
    }
    qInfo("results at %g pt, fixed texts at %g pt: \"$\" %d px, \"has\" %d px",
          share->font().pointSizeF(), Child(form, "Label1")->font().pointSizeF(), dollar, word);
}

void TestFeeDesktops::longNamesShortenedAlike_data()
{
    QTest::addColumn<DesktopSetUp>("setUp");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("name");
    const struct
    {
        QLocale locale;
        QString name;
    } names[] = {
        {US, QStringLiteral("Bartholomew Featherstonehaugh-Wolstenholme")},
        {QLocale(QLocale::Japanese, QLocale::Japan),
         QStringLiteral("寿限無寿限無五劫の擦り切れ海砂利水魚の水行末雲来末風来末")},
        {QLocale(QLocale::Hebrew, QLocale::Israel),
         QStringLiteral("אברהם בן דוד הכהן מבית לחם אפרתה ירושלים")},
        {QLocale(QLocale::Hindi, QLocale::India),
         QStringLiteral("राजकुमार विक्रमादित्य सिंह चौहान राठौड़ जयपुरवाले")},
    };
    for (const DesktopSetUp &setUp : DesktopSetUps()) {
        if (setUp.scheme != &StandardScheme)
            continue; // colours do not move a line
        for (const auto &[locale, name] : names)
            QTest::newRow(SetUpTag(setUp) + ", " + locale.name().toLatin1())
                << setUp << locale << name;
    }
}

// A name too long for its line is shortened the same way in every script: in its middle, at one
// ellipsis, its start and its end kept, the rest of the line whole, in at most the two lines
// the label holds and at the size of the other results.
void TestFeeDesktops::longNamesShortenedAlike()
{
    QFETCH(DesktopSetUp, setUp);
    QFETCH(QLocale, locale);
    QFETCH(QString, name);
    const DesktopLook look(setUp);
    QVERIFY2(look.fontFound(), setUp.family);

    Form1 form(locale);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Fill(form, {{name, "120"}, {"Ann", "12"}});
    if (const auto folder = ShotsFolder())
        form.grab().save(*folder + "/fee long name " + QTest::currentDataTag() + ".png");
    ResultLabel *line = CostLine(form, 0);
    const QString amount = CurrencyText(120 * MonthlyFee, 2, locale);
    QCOMPARE(line->text(), name + CostWords + amount);
    const QString shown = line->shownText();
    QVERIFY2(shown != line->text(), qPrintable(shown));
    QCOMPARE(shown.count(QChar(0x2026)), 1);
    QVERIFY2(shown.startsWith(name.left(1)) && shown.endsWith(CostWords + amount),
             qPrintable(shown));
    const QString kept = shown.left(shown.size() - CostWords.size() - amount.size());
    const qsizetype ellipsis = kept.indexOf(QChar(0x2026));
    // Both ends kept, half from either; where the line holds one cluster only, that is the start.
    QVERIFY2(ellipsis > 0, qPrintable(kept));
    if (ellipsis == kept.size() - 1) {
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, kept.left(ellipsis));
        QCOMPARE(clusters.toNextBoundary(), ellipsis);
    }
    QVERIFY(name.startsWith(kept.left(ellipsis)) && name.endsWith(kept.mid(ellipsis + 1)));
    const QList<ResultLabel::Line> lines = CheckDrawn(*line);
    QVERIFY2(lines.size() <= 2, qPrintable(QString::number(lines.size())));
    CheckAmountWhole(*line, lines, amount, locale);
    QCOMPARE(line->font(), CostLine(form, 1)->font());
    QVERIFY(line->font().pointSizeF() <= Child(form, "Label1")->font().pointSizeF());
    qInfo("at %g pt: %s", line->font().pointSizeF(), qPrintable(shown));
}

void TestFeeDesktops::boundedWork_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("repeated");
    QTest::newRow("combining accents") << "a" << QStringLiteral("\u0301");
    QTest::newRow("zero-width spaces") << "A" << QStringLiteral("\u200B");
    QTest::newRow("zero-width joiners") << "A" << QStringLiteral("\u200D");
    QTest::newRow("U+FDFD") << "" << QStringLiteral("\uFDFD");
    QTest::newRow("letters and spaces") << ""
                                        << "Bartholomew ";
    QTest::newRow("Devanagari") << "" << QStringLiteral("कि");
    QTest::newRow("CJK") << "" << QStringLiteral("龍");
    QTest::newRow("Arabic") << "" << QStringLiteral("محمد ");
    QTest::newRow("right-to-left overrides") << "" << QStringLiteral("\u202Ex");
}

// Whatever all five names hold, &Next lays out a bounded number of characters: past what a line
// could show, a name's length costs nothing, and the whole click lays out less than one entry's
// worth of text.
void TestFeeDesktops::boundedWork()
{
    QFETCH(QString, start);
    QFETCH(QString, repeated);
    constexpr qsizetype Entry = 32767; // what an entry holds
    auto laidOut = [&](qsizetype length) {
        QString name = start;
        while (name.size() + repeated.size() <= length)
            name += repeated;
        Form1 form(US);
        form.show();
        QTest::mouseClick(Child(form, "Option1"), Qt::LeftButton);
        for (int row = 0; row < int(std::size(CostLines)); ++row) {
            NameEntry(form, row)->setText(name);
            MonthsEntry(form, row)->setText("12");
        }
        const qint64 before = ResultLabel::laidOutCharacters();
        QTest::mouseClick(Child(form, "Command1"), Qt::LeftButton);
        const qint64 characters = ResultLabel::laidOutCharacters() - before;
        ResultLabel *line = CostLine(form, 0);
        [&] {
            QCOMPARE(line->text(), name + CostWords + "$119.40");
            QVERIFY2(line->shownText().endsWith(CostWords + "$119.40"),
                     qPrintable(line->shownText()));
        }();
        CheckDrawn(*line);
        return characters;
    };
    const qint64 some = laidOut(2000), most = laidOut(Entry);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(most, some);
    QVERIFY2(most < Entry, qPrintable(QString::number(most)));
    qInfo("%lld characters laid out", qlonglong(most));
}

void TestFeeDesktops::everyTextStandsOut_data()
{
    AddSetUpRows();
}

// Headings, the frame's title, options, entries, buttons and results, each against its own
// background.
void TestFeeDesktops::everyTextStandsOut()
{
    QFETCH(DesktopSetUp, setUp);
    const DesktopLook look(setUp);
    QVERIFY2(look.fontFound(), setUp.family);

    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Fill(form, LatinNames);
    QTest::mouseClick(Child(form, "Option2"), Qt::LeftButton);
    QTest::mouseClick(Child(form, "Command1"), Qt::LeftButton);
    const QImage picture = form.grab().toImage();

    QList<QWidget *> texts;
    for (QWidget *control : form.findChildren<QWidget *>()) {
        const bool hasText =
            !control->property("text").toString().isEmpty() || qobject_cast<QGroupBox *>(control);
        if (hasText && control->isVisible())
            texts << control;
    }
    // Every control: the labels of fixed text, the frame, the options, the entries, the buttons
    // and the results.
    constexpr int FixedLabels = 4, Frames = 1, Options = 6, Entries = 10, Buttons = 4, Results = 7;
    QCOMPARE(texts.size(), FixedLabels + Frames + Options + Entries + Buttons + Results);
    qreal lowest = HighestContrast;
    QString lowestText;
    for (QWidget *text : texts) {
        const TextColours colours = ReadTextColours(picture, TextArea(text));
        if (colours.contrast() < lowest) {
            lowest = colours.contrast();
            lowestText = text->objectName();
        }
        const QByteArray said = text->objectName().toLatin1() + ": " + colours.ink.name().toLatin1()
                                + " on " + colours.behind.name().toLatin1() + ", "
                                + QByteArray::number(colours.contrast(), 'f', 2);
        QVERIFY2(colours.contrast() >= LeastContrast, said.constData());
    }
    qInfo("lowest contrast %.2f : 1 (%s)", lowest, qPrintable(lowestText));
}

void TestFeeDesktops::entriesAndCirclesShow_data()
{
    QTest::addColumn<const ColourScheme *>("scheme");
    // The scheme the window was shown under before the user chose this one, if any.
    QTest::addColumn<const ColourScheme *>("shownUnder");
    for (const ColourScheme *scheme :
         {&StandardScheme, &DarkScheme, &WhiteOnBlackScheme, &BlackOnWhiteScheme})
        QTest::newRow(scheme->name) << scheme << static_cast<const ColourScheme *>(nullptr);
    QTest::newRow("white on black, chosen while shown") << &WhiteOnBlackScheme << &StandardScheme;
    QTest::newRow("standard, chosen while shown") << &StandardScheme << &WhiteOnBlackScheme;
}

// Where the scheme gives the view the window's colour, every entry's frame and every option's
// circle stands out from the window; where the two differ, the style draws them as it does in the
// window's own colours.
void TestFeeDesktops::entriesAndCirclesShow()
{
    QFETCH(const ColourScheme *, scheme);
    QFETCH(const ColourScheme *, shownUnder);
    const DesktopSetUp setUp{"Noto Sans", 10, scheme};
    std::optional<DesktopLook> before, look;
    if (shownUnder)
        before.emplace(DesktopSetUp{setUp.family, setUp.points, shownUnder});
    else
        look.emplace(setUp);
    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (shownUnder) {
        // Back to the application's own colours first: they are the standard scheme.
        before.reset();
        look.emplace(setUp);
        // A shown window takes the new palette from the event loop.
        QTRY_VERIFY(form.palette() == QApplication::palette());
    }
    QVERIFY2(look->fontFound(), setUp.family);
    const QImage picture = form.grab().toImage();
    if (const auto folder = ShotsFolder())
        picture.save(*folder + "/fee outlines " + QTest::currentDataTag() + ".png");

    // What shows each control against the window: an entry's frame, the outer ring of its box;
    // an option's circle, all it draws in its indicator's square.
    const QColor window = picture.pixelColor(2, 2);
    QList<std::pair<QWidget *, qreal>> shown;
    for (int row = 0; row < int(std::size(CostLines)); ++row)
        for (QLineEdit *entry : {NameEntry(form, row), MonthsEntry(form, row)})
            shown.append({entry, EdgeContrast(picture, entry->geometry(), window)});
    for (QRadioButton *option : form.findChildren<QRadioButton *>()) {
        QStyleOptionButton styleOption;
        styleOption.initFrom(option);
        const QRect square =
            option->style()
                ->subElementRect(QStyle::SE_RadioButtonIndicator, &styleOption, option)
                .translated(option->mapTo(&form, QPoint()));
        shown.append({option, MostContrast(picture, square, window)});
    }
    QCOMPARE(shown.size(), 10 + 6);
    qreal least = HighestContrast;
    for (const auto &[control, contrast] : shown)
        least = std::min(least, contrast);
    qInfo("window %s: frames and circles at least %.2f : 1 against it", qPrintable(window.name()),
          least);

    const QPalette colours = QApplication::palette();
    if (colours.color(QPalette::Base) != colours.color(QPalette::Window)) {
        // The same picture, pixel for pixel, with the controls' own colours taken away.
        for (const auto &[control, contrast] : shown)
            control->setPalette(QPalette());
        QCOMPARE(form.grab().toImage(), picture);
        return;
    }
    for (const auto &[control, contrast] : shown)
        QVERIFY2(contrast >= LeastEdgeContrast,
                 qPrintable(QStringLiteral("%1: %2 : 1").arg(control->objectName()).arg(contrast)));
}

void TestFeeDesktops::namesArePlainText_data()
{
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("months");
    QTest::newRow("a picture of /dev/zero") << "<img src=/dev/zero>" << "2";
    QTest::newRow("a picture of a named pipe") << "<img src=pipe>" << "2";
    QTest::newRow("a picture on the disk") << "<img src=green.png>Al" << "2";
    QTest::newRow("bold") << "<b>Al</b>" << "2";
    QTest::newRow("a colour") << "<font color=red>Al" << "2";
    QTest::newRow("a long one, shortened") << "<font color=red><img src=pipe>Maximiliana Wilhelmina"
                                           << "120";
    // clang-format on
}

// A name that looks like markup is drawn as typed, in the window's own colour: no file is
// opened, no picture is drawn, the window answers (a picture read from the pipe would hold it
// for good, past the test's limit) and its memory stays small.
void TestFeeDesktops::namesArePlainText()
{
    QFETCH(QString, name);
    QFETCH(QString, months);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(mkfifo(QFile::encodeName(folder.filePath("pipe")).constData(), 0600) == 0);
    QImage green(40, 40, QImage::Format_RGB32);
    green.fill(Qt::green);
    QVERIFY(green.save(folder.filePath("green.png")));
    const QString was = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    auto back = qScopeGuard([&] { QDir::setCurrent(was); });

    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const qint64 before = ResidentKiB();
    Fill(form, {{name, months}});
    const QImage picture = form.grab().toImage();
    // Far less than reading /dev/zero would take, far more than the line itself.
    constexpr qint64 MostGrowthKiB = 16 * 1024;
    if (MemoryMeasurable)
        QVERIFY2(ResidentKiB() - before < MostGrowthKiB, "memory grew by 16 MiB or more");

    ResultLabel *line = CostLine(form, 0);
    const QString whole = name + CostWords + CurrencyText(months.toDouble() * MonthlyFee, 2, US);
    QCOMPARE(line->text(), whole);
    const QList<ResultLabel::Line> lines = CheckDrawn(*line);
    QString drawn;
    for (const ResultLabel::Line &part : lines)
        drawn += part.text;
    QCOMPARE(drawn, line->shownText());
    if (line->shownText() == whole) {
        QVERIFY(drawn.startsWith(name)); // the markup itself, as typed
    } else {
        QVERIFY2(drawn.startsWith(name.left(3)), qPrintable(drawn));
    }
    QVERIFY(!HasColour(picture.copy(line->geometry())));
    QVERIFY(!HasColour(DrawnLarge(*line)));
}

// The tooltip of a shortened line holds it whole, as plain text.
void TestFeeDesktops::tooltipIsPlainText()
{
    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QString name = "<font color=red><b>Maximiliana</b> Theodora Wilhelmina";
    Fill(form, {{name, "120"}});
    ResultLabel *line = CostLine(form, 0);
    QVERIFY(line->shownText() != line->text());
    QCOMPARE(line->toolTip(), line->text());

    const QPoint at = line->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, line->mapToGlobal(at));
    QApplication::sendEvent(line, &help);
    QTRY_VERIFY(ShownTip());
    QLabel *tip = ShownTip();
    QTextDocument shown;
    shown.setHtml(tip->text());
    QCOMPARE(WithoutMarks(shown.toPlainText()), line->text());
    QVERIFY(!HasColour(tip->grab().toImage()));
    QToolTip::hideText();
}

void TestFeeDesktops::nameReadsInItsDirection_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("Latin") << QStringLiteral("Ann!") << false;
    QTest::newRow("Arabic") << QStringLiteral("محمد!") << true;
    QTest::newRow("Hebrew") << QStringLiteral("דוד!") << true;
    // Beyond the first plane: each letter two UTF-16 units.
    QTest::newRow("Adlam") << QString::fromUcs4(U"\U0001E900\U0001E923\U0001E922!") << true;
}

// A name ending in a mark reads in its own direction: the mark after its letters, to their left
// in a right-to-left name, as typed, whatever the line around it.
void TestFeeDesktops::nameReadsInItsDirection()
{
    QFETCH(QString, name);
    QFETCH(bool, rightToLeft);
    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Fill(form, {{name, "12"}});
    ResultLabel *line = CostLine(form, 0);
    QCOMPARE(line->shownText(), line->text());
    const qsizetype mark = name.size() - 1;
    const QRect first = DrawnAt(*line, 0, name[0].isHighSurrogate() ? 2 : 1);
    const QRect last = DrawnAt(*line, mark);
    QVERIFY(!first.isEmpty() && !last.isEmpty());
    if (rightToLeft)
        QVERIFY2(last.right() < first.left(), qPrintable(name));
    else
        QVERIFY2(last.left() > first.right(), qPrintable(name));
}

void TestFeeDesktops::nameDirectionStaysInside_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("right-to-left override before") << QStringLiteral("\u202EAnn");
    QTest::newRow("right-to-left override after") << QStringLiteral("Ann\u202E");
    QTest::newRow("right-to-left embedding") << QStringLiteral("\u202BAnn");
    QTest::newRow("left-to-right embedding") << QStringLiteral("\u202AAnn");
    QTest::newRow("left-to-right override") << QStringLiteral("\u202DAnn");
    QTest::newRow("pop directional formatting") << QStringLiteral("Ann\u202C\u202C");
    QTest::newRow("right-to-left isolate after") << QStringLiteral("Ann\u2067");
    QTest::newRow("left-to-right isolate after") << QStringLiteral("Ann\u2066");
    QTest::newRow("first-strong isolate after") << QStringLiteral("Ann\u2068");
    QTest::newRow("stray pop isolate then override") << QStringLiteral("Ann\u2069\u202E");
    QTest::newRow("Arabic name") << QStringLiteral("محمد");
    QTest::newRow("Arabic then override") << QStringLiteral("محمد\u202E");
}

// Whatever the name holds, " has cost you " and the amount after it read left to right, each
// character to the right of the one before it or on a line below it; the text stays as typed.
void TestFeeDesktops::nameDirectionStaysInside()
{
    QFETCH(QString, name);
    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    constexpr int Months = 120;
    Fill(form, {{name, QString::number(Months)}});
    ResultLabel *line = CostLine(form, 0);
    const QString rest = CostWords + CurrencyText(Months * MonthlyFee, 2, US);
    QCOMPARE(line->text(), name + rest);
    QCOMPARE(line->shownText(), line->text());

    // Where each character of the rest is drawn.
    QPoint last(-1, -1);
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QRect marked = DrawnAt(*line, name.size() + i);
        if (marked.isEmpty() && rest[i] == u' ')
            continue; // a space where a line breaks takes no room
        QVERIFY2(!marked.isEmpty(), qPrintable(rest.mid(i, 1)));
        // Tops within a couple of pixels are one line: glyphs differ in height.
        constexpr int SameLinePx = 2;
        const bool after =
            marked.top() > last.y() + SameLinePx
            || (qAbs(marked.top() - last.y()) <= SameLinePx && marked.left() >= last.x());
        QVERIFY2(after, qPrintable(QStringLiteral("'%1' at %2,%3 after %4,%5")
                                       .arg(rest[i])
                                       .arg(marked.left())
                                       .arg(marked.top())
                                       .arg(last.x())
                                       .arg(last.y())));
        last = QPoint(marked.right(), marked.top());
    }
}

// Dragging over a shortened line, wherever it starts and ends, selects the whole line; over a
// whole line, what the mouse passes. The selection goes to Ctrl+C and, on X, to the mouse
// selection a middle click pastes.
void TestFeeDesktops::mouseSelectsWholeLine()
{
    Form1 form(US);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    Fill(form, {{"Maximiliana Theodora Wilhelmina", "120"}, {"Ann", "1"}});
    QClipboard *clipboard = QGuiApplication::clipboard();
    const bool x11 = QGuiApplication::platformName() == "xcb";
    QCOMPARE(clipboard->supportsSelection(), x11);
    auto drag = [](QWidget *line, QPoint from, QPoint to) {
        QTest::mousePress(line, Qt::LeftButton, {}, from);
        QTest::mouseMove(line, to);
        QTest::mouseRelease(line, Qt::LeftButton, {}, to);
    };

    ResultLabel *shortened = CostLine(form, 0);
    QVERIFY(shortened->shownText() != shortened->text());
    // From and to points across the label's 121 pixels: near each edge and in between, down
    // from its first line to its second.
    for (const int from : {1, 20, 60, 115}) {
        for (const int to : {3, 40, 100, 119}) {
            if (from == to)
                continue;
            drag(shortened, QPoint(from, 5), QPoint(to, 14));
            QCOMPARE(shortened->selectedText(), shortened->text());
            if (x11)
                QTRY_COMPARE(clipboard->text(QClipboard::Selection), shortened->text());
        }
    }
    QTest::keyClick(shortened, Qt::Key_C, Qt::ControlModifier);
    QTRY_COMPARE(clipboard->text(), shortened->text());
    // A click without a drag leaves nothing selected.
    QTest::mouseClick(shortened, Qt::LeftButton, {}, QPoint(10, 5));
    QVERIFY(!shortened->hasSelectedText());

    ResultLabel *whole = CostLine(form, 1);
    QCOMPARE(whole->shownText(), whole->text());
    const QList<ResultLabel::Line> lines = whole->shownLines();
    const int first = qRound(lines.constFirst().ink.center().y());
    const int last = qRound(lines.constLast().ink.center().y());
    drag(whole, QPoint(0, first), QPoint(whole->width() - 1, last));
    QCOMPARE(whole->selectedText(), whole->text());
    // Over the name alone: the name.
    const int nameEnd = qCeil(QFontMetricsF(whole->font()).horizontalAdvance("Ann")) + 1;
    drag(whole, QPoint(0, first), QPoint(nameEnd, first));
    QCOMPARE(whole->selectedText(), "Ann");
    if (x11)
        QTRY_COMPARE(clipboard->text(QClipboard::Selection), "Ann");
    QTest::keyClick(whole, Qt::Key_C, Qt::ControlModifier);
    QTRY_COMPARE(clipboard->text(), "Ann");
}

// The price and the results lay their lines out themselves: CheckDrawn reads them.
const QStringList Results{"Label1",       "TotalFee",       "PerCharacter", "CharacterOne",
                          "CharacterTwo", "CharacterThree", "CharacterFour", "CharacterFive"};

// The window shown and filled in, results and all; false where it is not exposed.
bool ShownFilled(Form1 &form)
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return false;
    Fill(form, LatinNames, "Option6");
    return true;
}

void TestFeeDesktops::growsWithTheFont_data()
{
    AddFontRows();
}

// A font larger than 9 points grows the whole window by its size over 9, as a higher density
// does: each control keeps its place and size relative to the others, and every text, fixed or
// a result, shows whole.
void TestFeeDesktops::growsWithTheFont()
{
    QFETCH(DesktopSetUp, setUp);
    const WindowLayout designed = LayoutOf(Form1(US));
    const DesktopLook look(setUp);
    QVERIFY2(look.fontFound(), setUp.family);

    Form1 form(US);
    QVERIFY(ShownFilled(form));
    const qreal scale = GrownScale(designed, form, setUp.points);
    const QStringList wrong = NotGrownBy(designed, form, scale);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; ")));
    const QStringList clipped = Clipped(form, Results);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u", ")));
    CheckDrawn(*static_cast<ResultLabel *>(Child<QLabel>(form, "Label1")));
    for (int row = 0; row < int(std::size(CostLines)); ++row)
        CheckDrawn(*CostLine(form, row));

    const QImage picture = form.grab().toImage();
    if (const auto folder = ShotsFolder())
        picture.save(*folder + "/fee grown " + QTest::currentDataTag() + ".png");
    const qreal ratio = form.devicePixelRatioF();
    QVERIFY(std::abs(picture.width() - designed.size.width() * scale * ratio) <= ratio);
    QVERIFY(std::abs(picture.height() - designed.size.height() * scale * ratio) <= ratio);
    const QFont fixed = Child(form, "Label1")->font();
    qInfo("scale %.3f: %dx%d, fixed texts at %g pt, %d px (%.1f px at the designed size), "
          "results at %g pt",
          scale, form.width(), form.height(), fixed.pointSizeF(), QFontInfo(fixed).pixelSize(),
          QFontInfo(fixed).pixelSize() / scale, CostLine(form, 0)->font().pointSizeF());
}

void TestFeeDesktops::followsTheFontWhileOpen_data()
{
    AddFontRows();
}

// A font chosen while the window is open: the window is laid out and fitted as one opened
// under that font, results and all, in one go, so that it is never drawn half one and half the
// other; the entries keep what they hold and the focus stays. Back to the first font, it is
// what it was, pixel for pixel.
void TestFeeDesktops::followsTheFontWhileOpen()
{
    QFETCH(DesktopSetUp, setUp);
    WindowLayout opened;
    {
        const DesktopLook look(setUp);
        QVERIFY2(look.fontFound(), setUp.family);
        Form1 form(US);
        QVERIFY(ShownFilled(form));
        opened = LayoutOf(form);
    }

    Form1 form(US);
    QVERIFY(ShownFilled(form));
    QLineEdit *entry = NameEntry(form, 2);
    entry->setFocus();
    entry->setCursorPosition(3);
    const QString results = CostLine(form, 2)->text();
    CheckFollowsTheFont(form, setUp, opened, Results, [&] {
        QCOMPARE(entry->text(), LatinNames[2].name);
        QCOMPARE(form.focusWidget(), entry);
        QCOMPARE(entry->cursorPosition(), 3);
        QCOMPARE(CostLine(form, 2)->text(), results);
    });
}

QTEST_MAIN(TestFeeDesktops)
#include "tst_feedesktops.moc"
