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
        {"Noto Sans", 10, &DarkScheme},         {"Noto Sans", 10, &WhiteOnBlackScheme},
        {"Noto Sans", 10, &BlackOnWhiteScheme},
    };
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
