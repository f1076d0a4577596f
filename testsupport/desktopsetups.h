#pragma once

// The desktops users come with: their font, and the colours of their scheme given as a desktop's
// theme hands them to the toolkit (window, view, button and selection, each a background and a
// text colour). And what it takes to read, from a window's pixels, how well a text stands out.

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>

struct ColourScheme
{
    const char *name;
    QColor window, windowText, view, viewText, button, buttonText, selection, selectionText;
};

// No scheme of its own: the toolkit's standard colours.
const ColourScheme StandardScheme{"standard", {}, {}, {}, {}, {}, {}, {}, {}};
// clang-format off
const ColourScheme DarkScheme{"dark",
                              QColor(49, 54, 59), QColor(252, 252, 252),
                              QColor(35, 38, 41), QColor(252, 252, 252),
                              QColor(49, 54, 59), QColor(252, 252, 252),
                              QColor(61, 174, 233), QColor(252, 252, 252)};
const ColourScheme WhiteOnBlackScheme{"white on black",
                                      Qt::black, Qt::white, Qt::black, Qt::white,
                                      Qt::black, Qt::white, QColor(255, 255, 0), Qt::black};
const ColourScheme BlackOnWhiteScheme{"black on white",
                                      Qt::white, Qt::black, Qt::white, Qt::black,
                                      Qt::white, Qt::black, QColor(0, 0, 128), Qt::white};
// clang-format on

// The palette a desktop's theme builds from the scheme: the bevel shades come from the button
// colour, lighter or darker by how light it is.
inline QPalette SchemePalette(const ColourScheme &scheme, const QPalette &standard)
{
    if (!scheme.window.isValid())
        return standard;
    const QColor button = scheme.button;
    const bool light = button.value() > 128;
    QPalette palette(scheme.buttonText, button, button.lighter(light ? 150 : 125),
                     button.darker(light ? 200 : 50), button.darker(light ? 150 : 75),
                     scheme.viewText, Qt::white, scheme.view, scheme.window);
    palette.setColor(QPalette::Highlight, scheme.selection);
    palette.setColor(QPalette::HighlightedText, scheme.selectionText);
    palette.setColor(QPalette::ToolTipBase, scheme.button);
    palette.setColor(QPalette::ToolTipText, scheme.buttonText);
    palette.setColor(QPalette::PlaceholderText, scheme.viewText);
    return palette;
}

struct DesktopSetUp
{
    const char *family;
    qreal points;
    const ColourScheme *scheme;
};
Q_DECLARE_METATYPE(DesktopSetUp)
Q_DECLARE_METATYPE(const ColourScheme *)

// The user's fonts and schemes the windows are tried under.
inline QList<DesktopSetUp> DesktopSetUps()
{
    return {
        {"DejaVu Sans", 9, &StandardScheme},    {"Noto Sans", 10, &StandardScheme},
        {"Noto Sans", 11, &StandardScheme},     {"Cantarell", 11, &StandardScheme},
        {"DejaVu Serif", 13, &StandardScheme},  {"Noto Sans", 10, &DarkScheme},
        {"Noto Sans", 10, &WhiteOnBlackScheme}, {"Noto Sans", 10, &BlackOnWhiteScheme},
    };
}

// The set-ups' fonts, each once.
inline QList<DesktopSetUp> DesktopFonts()
{
    QList<DesktopSetUp> fonts;
    for (const DesktopSetUp &setUp : DesktopSetUps())
        if (setUp.scheme == &StandardScheme)
            fonts << setUp;
    return fonts;
}

// How much larger than designed a window is under a font of `points`: the layout is drawn for
// 9 points.
inline qreal FontScale(qreal points)
{
    return std::max<qreal>(1, points / 9);
}

// A row of a Qt Test table for each of the set-ups' fonts, in a column `setUp`.
inline void AddFontRows()
{
    QTest::addColumn<DesktopSetUp>("setUp");
    for (const DesktopSetUp &setUp : DesktopFonts())
        QTest::newRow(QByteArray(setUp.family) + ' ' + QByteArray::number(setUp.points)) << setUp;
}

inline QByteArray SetUpTag(const DesktopSetUp &setUp)
{
    return QByteArray(setUp.family) + ' ' + QByteArray::number(setUp.points) + ", "
           + setUp.scheme->name;
}

// A `setUp` column with one row a set-up, tagged by it.
inline void AddSetUpRows()
{
    QTest::addColumn<DesktopSetUp>("setUp");
    for (const DesktopSetUp &setUp : DesktopSetUps())
        QTest::newRow(SetUpTag(setUp)) << setUp;
}

// Makes the application look as on that desktop while it lives; the fonts come from the tests'
// own font set-up, so a missing font is a failure, not a quiet substitute.
class DesktopLook
{
public:
    explicit DesktopLook(const DesktopSetUp &setUp)
        : font(QApplication::font()),
          palette(QApplication::palette())
    {
        QFont desktop(QString::fromLatin1(setUp.family));
        desktop.setPointSizeF(setUp.points);
        found = QFontInfo(desktop).family() == desktop.family();
        QApplication::setFont(desktop);
        QApplication::setPalette(SchemePalette(*setUp.scheme, palette));
    }
    ~DesktopLook()
    {
        QApplication::setFont(font);
        QApplication::setPalette(palette);
    }
    DesktopLook(const DesktopLook &) = delete;
    DesktopLook &operator=(const DesktopLook &) = delete;

    bool fontFound() const { return found; }

private:
    QFont font;
    QPalette palette;
    bool found = false;
};

// A window's size, and each named control's place, size and font.
struct WindowLayout
{
    QSize size;
    QMap<QString, QRect> places;
    QMap<QString, QFont> fonts;
    bool operator==(const WindowLayout &) const = default;
};

// What differs between two layouts, for a failure's message.
inline QString Differences(const WindowLayout &a, const WindowLayout &b)
{
    QStringList said;
    if (a.size != b.size)
        said << QStringLiteral("window %1x%2 against %3x%4")
                    .arg(a.size.width())
                    .arg(a.size.height())
                    .arg(b.size.width())
                    .arg(b.size.height());
    for (auto it = a.places.cbegin(); it != a.places.cend(); ++it) {
        const QRect other = b.places.value(it.key());
        if (it.value() != other)
            said << QStringLiteral("%1 at %2,%3 %4x%5 against %6,%7 %8x%9")
                        .arg(it.key())
                        .arg(it.value().x())
                        .arg(it.value().y())
                        .arg(it.value().width())
                        .arg(it.value().height())
                        .arg(other.x())
                        .arg(other.y())
                        .arg(other.width())
                        .arg(other.height());
        if (a.fonts.value(it.key()) != b.fonts.value(it.key()))
            said << it.key() + QStringLiteral(" in ") + a.fonts.value(it.key()).toString()
                        + QStringLiteral(" against ") + b.fonts.value(it.key()).toString();
    }
    return said.join(u"; ");
}

inline WindowLayout LayoutOf(const QWidget &window)
{
    WindowLayout layout{window.size(), {}, {}};
    for (const QWidget *control : window.findChildren<QWidget *>()) {
        const QString name = control->objectName();
        if (name.isEmpty() || name.startsWith(u"qt_"))
            continue;
        layout.places.insert(name, control->geometry());
        layout.fonts.insert(name, control->font());
    }
    return layout;
}

// The layouts a window is drawn in while this lives: the window's at each paint of it or of one
// of its controls, each once in a row.
class DrawnLayouts : public QObject
{
public:
    explicit DrawnLayouts(QWidget &window) : window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~DrawnLayouts() override { QCoreApplication::instance()->removeEventFilter(this); }

    QList<WindowLayout> layouts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && widget
            && (widget == &window || window.isAncestorOf(widget))) {
            const WindowLayout drawn = LayoutOf(window);
            if (layouts.isEmpty() || !(layouts.constLast() == drawn))
                layouts << drawn;
        }
        return false;
    }

private:
    QWidget &window;
};

// The scale a font of `points` grows `window` by from its `designed` layout: FontScale, or as
// large as fits the screen's available area where that is less.
inline qreal GrownScale(const WindowLayout &designed, const QWidget &window, qreal points)
{
    const QSize room = window.screen()->availableGeometry().size();
    return std::max<qreal>(1,
                           std::min({FontScale(points), qreal(room.width()) / designed.size.width(),
                                     qreal(room.height()) / designed.size.height()}));
}

// Where `window` is not the `designed` layout grown by `scale`: its size, and each control's
// place and size, each within a pixel.
inline QStringList NotGrownBy(const WindowLayout &designed, const QWidget &window, qreal scale)
{
    QStringList wrong;
    auto near = [](int actual, qreal wanted) { return std::abs(actual - wanted) <= 1; };
    auto check = [&](const QString &name, QRect actual, QRectF wanted) {
        if (!near(actual.x(), wanted.x()) || !near(actual.y(), wanted.y())
            || !near(actual.width(), wanted.width()) || !near(actual.height(), wanted.height()))
            wrong << QStringLiteral("%1 at %2,%3 %4x%5, not %6,%7 %8x%9")
                         .arg(name)
                         .arg(actual.x())
                         .arg(actual.y())
                         .arg(actual.width())
                         .arg(actual.height())
                         .arg(wanted.x())
                         .arg(wanted.y())
                         .arg(wanted.width())
                         .arg(wanted.height());
    };
    check(QStringLiteral("window"), QRect(QPoint(), window.size()),
          QRectF(QPointF(), QSizeF(designed.size) * scale));
    const WindowLayout grown = LayoutOf(window);
    for (auto place = designed.places.cbegin(); place != designed.places.cend(); ++place) {
        if (!grown.places.contains(place.key())) {
            wrong << place.key() + QStringLiteral(" missing");
            continue;
        }
        const QRectF was = place.value();
        check(place.key(), grown.places.value(place.key()),
              QRectF(was.topLeft() * scale, was.size() * scale));
    }
    return wrong;
}

// WCAG's relative luminance and contrast ratio.
inline qreal Luminance(QColor colour)
{
    auto linear = [](qreal c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
           + 0.0722 * linear(colour.blueF());
}

// White on black: the highest contrast ratio there is.
constexpr qreal HighestContrast = 21;

inline qreal Contrast(QColor a, QColor b)
{
    const qreal la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// WCAG AA for what shows a control is there: its edge against what is around it.
constexpr qreal LeastEdgeContrast = 3;

// The most contrasting pixel of the picture in `area` against `behind`; 1 where all are `behind`.
inline qreal MostContrast(const QImage &picture, const QRect &area, QColor behind)
{
    qreal most = 1;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            most = std::max(most, Contrast(behind, picture.pixelColor(x, y)));
    return most;
}

// How a control's edge stands out from what is around it: the most contrasting pixel of the
// outer ring of its box.
inline qreal EdgeContrast(const QImage &picture, const QRect &box, QColor around)
{
    const QRect ring[] = {{box.topLeft(), QSize(box.width(), 1)},
                          {box.bottomLeft(), QSize(box.width(), 1)},
                          {box.topLeft(), QSize(1, box.height())},
                          {box.topRight(), QSize(1, box.height())}};
    qreal most = 1;
    for (const QRect &side : ring)
        most = std::max(most, MostContrast(picture, side, around));
    return most;
}

// What a text is drawn on and in, read from the pixels of the rectangle it stands in: what is
// behind it is the colour most of the rectangle has; the text's own colour is that of its
// fullest-inked pixel, the one that differs most from it. Where nothing is drawn on the
// background the contrast is 1.
struct TextColours
{
    QColor behind, ink;
    qreal contrast() const { return Contrast(behind, ink); }
};

inline TextColours ReadTextColours(const QImage &picture, const QRect &area)
{
    QMap<QRgb, int> counts;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y)];
    TextColours colours;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            colours.behind = QColor(it.key());
        }
    }
    colours.ink = colours.behind;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (Contrast(colours.behind, QColor(it.key())) > colours.contrast())
            colours.ink = QColor(it.key());
    return colours;
}

// Where a control draws its text, in its window's coordinates: the room the style gives the
// text, without frames, bevels or the option's circle.
inline QRect TextArea(const QWidget *control)
{
    QRect area = control->rect();
    QStyle *style = control->style();
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        area = label->contentsRect();
    } else if (const auto *button = qobject_cast<const QPushButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        area = style->subElementRect(QStyle::SE_PushButtonContents, &option, button)
                   .adjusted(2, 2, -2, -2);
    } else if (const auto *option = qobject_cast<const QRadioButton *>(control)) {
        QStyleOptionButton styleOption;
        styleOption.initFrom(option);
        styleOption.text = option->text();
        area = style->subElementRect(QStyle::SE_RadioButtonContents, &styleOption, option);
    } else if (const auto *entry = qobject_cast<const QLineEdit *>(control)) {
        QStyleOptionFrame styleOption;
        styleOption.initFrom(entry);
        styleOption.lineWidth =
            style->pixelMetric(QStyle::PM_DefaultFrameWidth, &styleOption, entry);
        area = style->subElementRect(QStyle::SE_LineEditContents, &styleOption, entry);
    } else if (const auto *frame = qobject_cast<const QGroupBox *>(control)) {
        QStyleOptionGroupBox styleOption;
        styleOption.initFrom(frame);
        styleOption.text = frame->title();
        styleOption.textAlignment = frame->alignment();
        styleOption.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        area = style->subControlRect(QStyle::CC_GroupBox, &styleOption, QStyle::SC_GroupBoxLabel,
                                     frame);
    }
    return area.translated(control->mapTo(control->window(), QPoint()));
}

// Where a test run was asked to keep its pictures of the windows, if anywhere.
inline std::optional<QString> ShotsFolder()
{
    const QString folder = qEnvironmentVariable("DESKTOP_SHOTS");
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

// The controls whose text does not show whole, by Qt's own measure of what each needs; but for
// those that lay their text out themselves (`drawnApart`).
inline QStringList Clipped(const QWidget &window, const QStringList &drawnApart = {})
{
    QStringList clipped;
    for (QWidget *control : window.findChildren<QWidget *>()) {
        if (drawnApart.contains(control->objectName()))
            continue;
        const QFontMetrics metrics(control->font());
        const QStyle *style = control->style();
        bool whole = true;
        if (auto *label = qobject_cast<QLabel *>(control)) {
            if (label->text().isEmpty() || label->objectName().isEmpty())
                continue;
            const QSize room = label->contentsRect().size();
            if (label->wordWrap())
                whole = metrics
                            .boundingRect(QRect(QPoint(), QSize(room.width(), 1 << 20)),
                                          Qt::TextWordWrap, label->text())
                            .height()
                        <= room.height();
            else
                whole = label->sizeHint().width() <= label->width()
                        && label->sizeHint().height() <= label->height();
        } else if (auto *button = qobject_cast<QPushButton *>(control)) {
            const QRect area = TextArea(button);
            const QSize text = metrics.size(Qt::TextShowMnemonic, button->text());
            whole = text.width() <= area.width() + 4 && text.height() <= area.height() + 4;
        } else if (auto *option = qobject_cast<QRadioButton *>(control)) {
            whole = option->sizeHint().width() <= option->width()
                    && metrics.height() <= option->height();
        } else if (auto *entry = qobject_cast<QLineEdit *>(control)) {
            whole = metrics.height() <= TextArea(entry).height();
        } else if (auto *frame = qobject_cast<QGroupBox *>(control)) {
            QStyleOptionGroupBox option;
            option.initFrom(frame);
            option.text = frame->title();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            whole = frame->rect().contains(style->subControlRect(
                QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame));
        }
        if (!whole)
            clipped << control->objectName();
    }
    return clipped;
}

// The font of `setUp` chosen while `window` is open: it is laid out as `opened`, one opened under
// that font, in one go, so that it is never drawn half one and half the other, with no text
// clipped (Clipped's `drawnApart` aside) and what `kept` checks still true. Back to the first
// font, it is what it was, pixel for pixel. Fails the running test function.
template <typename Kept>
void CheckFollowsTheFont(QWidget &window, const DesktopSetUp &setUp, const WindowLayout &opened,
                         const QStringList &drawnApart, Kept kept)
{
    const QImage before = window.grab().toImage();
    const WindowLayout was = LayoutOf(window);
    const DrawnLayouts drawn(window);
    {
        const DesktopLook look(setUp);
        // Qt 6.4 hands the application's new font to the widgets from the event loop.
        QVERIFY2(QTest::qWaitFor([&] { return LayoutOf(window) == opened; }),
                 qPrintable(Differences(LayoutOf(window), opened)));
        kept();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(Clipped(window, drawnApart).isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return drawn.layouts.contains(opened); }));
    }
    QVERIFY2(QTest::qWaitFor([&] { return LayoutOf(window) == was; }),
             qPrintable(Differences(LayoutOf(window), was)));
    QCOMPARE(window.grab().toImage(), before);
    for (const WindowLayout &layout : drawn.layouts)
        QVERIFY2(layout == was || layout == opened, qPrintable(Differences(layout, opened)));
}
