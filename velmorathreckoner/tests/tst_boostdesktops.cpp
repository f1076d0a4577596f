// The boost window under the fonts and colour schemes users have: every text stands out from
// what is behind it, the window is a dark panel in every scheme, and the standard scheme keeps
// the window's black look.
#include "desktopsetups.h"
#include "form1.h"
#include "nowarnings.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

const QLocale US(QLocale::English, QLocale::UnitedStates);

// WCAG AA for text of normal size.
constexpr qreal LeastContrast = 4.5;

const char *const Captions[] = {"Label1", "Label2", "Label3", "Label4",
                                "Label5", "Label6", "Label7"};
// The banner's rim against any dark panel: about 1.2 : 1 against black and Breeze Dark's view.
constexpr qreal MostRimContrast = 1.5;

const char *const Readouts[] = {"Label8",  "Label9",  "Label10", "Label11",
                                "Label12", "Label13", "Label14", "Label15"};

} // namespace

class TestBoostDesktops : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void everyTextStandsOut_data();
    void everyTextStandsOut();
    void standardSchemeLooksBlack();
    void panelIsDark_data();
    void panelIsDark();
    void entriesShowAsBoxes_data();
    void entriesShowAsBoxes();
    void bannerMeetsPanelThroughItsRim_data();
    void bannerMeetsPanelThroughItsRim();
    void growsWithTheFont_data();
    void growsWithTheFont();
    void followsTheFontWhileOpen_data();
    void followsTheFontWhileOpen();
};

void TestBoostDesktops::init()
{
    FailOnAnyWarning();
}

void TestBoostDesktops::everyTextStandsOut_data()
{
    AddSetUpRows();
}

// Captions, readouts, entries and buttons, each against its own background.
void TestBoostDesktops::everyTextStandsOut()
{
    QFETCH(DesktopSetUp, setUp);
    const DesktopLook look(setUp);
    QVERIFY2(look.fontFound(), setUp.family);

    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Every readout shows a value.
    QTest::mouseClick(form.findChild<QPushButton *>("Command1"), Qt::LeftButton);
    QTest::mouseClick(form.findChild<QPushButton *>("Command2"), Qt::LeftButton);
    const QImage picture = form.grab().toImage();
    if (const auto folder = ShotsFolder())
        picture.save(*folder + "/boost " + SetUpTag(setUp) + ".png");

    QList<QWidget *> texts;
    for (const char *name : Captions)
        texts << form.findChild<QLabel *>(name);
    for (const char *name : Readouts)
        texts << form.findChild<QLabel *>(name);
    for (const char *name : {"Text1", "Text2"})
        texts << form.findChild<QLineEdit *>(name);
    for (const char *name : {"Command1", "Command2", "Command3"})
        texts << form.findChild<QPushButton *>(name);
    qreal lowest = HighestContrast;
    QString lowestText;
    for (QWidget *text : texts) {
        QVERIFY(text);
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

// The toolkit's standard colours: a black window and black captions with white text.
void TestBoostDesktops::standardSchemeLooksBlack()
{
    const DesktopLook look(DesktopSetUps().constFirst());
    Form1 form(US);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage picture = form.grab().toImage();
    QCOMPARE(picture.pixelColor(2, 2), QColor(Qt::black));
    for (const char *name : Captions) {
        const TextColours colours =
            ReadTextColours(picture, TextArea(form.findChild<QLabel *>(name)));
        QCOMPARE(colours.behind, QColor(Qt::black));
        QCOMPARE(colours.ink, QColor(Qt::white));
    }
}

// One row for each colour scheme; the last one chosen after the window is shown, as a user does
// in the desktop's settings.
void AddSchemeRows()
{
    QTest::addColumn<const ColourScheme *>("scheme");
    QTest::addColumn<bool>("chosenWhileShown");
    for (const ColourScheme *scheme :
         {&StandardScheme, &DarkScheme, &WhiteOnBlackScheme, &BlackOnWhiteScheme})
        QTest::newRow(scheme->name) << scheme << false;
    QTest::newRow("dark, chosen while shown") << &DarkScheme << true;
}

// The window under the scheme, shown: its picture, at the screen's own density.
QImage ShownUnder(Form1 &form, const ColourScheme &scheme, bool chosenWhileShown,
                  std::optional<DesktopLook> &look)
{
    const DesktopSetUp setUp{"Noto Sans", 10, &scheme};
    if (!chosenWhileShown)
        look.emplace(setUp);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return {};
    if (chosenWhileShown) {
        look.emplace(setUp);
        // A shown window takes the new palette from the event loop.
        if (!QTest::qWaitFor([&] { return form.palette() == QApplication::palette(); }))
            return {};
    }
    return form.grab().toImage();
}

void TestBoostDesktops::panelIsDark_data()
{
    AddSchemeRows();
}

// Behind the window and its captions the darker of the view's two colours, the lighter for the
// captions' text, whichever of the two the scheme makes dark.
void TestBoostDesktops::panelIsDark()
{
    QFETCH(const ColourScheme *, scheme);
    QFETCH(bool, chosenWhileShown);
    const QPalette standard = QApplication::palette();
    QColor view = scheme->view, viewText = scheme->viewText;
    if (!view.isValid()) {
        view = standard.color(QPalette::Base);
        viewText = standard.color(QPalette::Text);
    }
    const bool viewIsDarker = Luminance(view) < Luminance(viewText);
    const QColor dark = viewIsDarker ? view : viewText, light = viewIsDarker ? viewText : view;

    std::optional<DesktopLook> look;
    Form1 form(US);
    const QImage picture = ShownUnder(form, *scheme, chosenWhileShown, look);
    QVERIFY(!picture.isNull());
    QMap<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y)];
    const auto commonest = std::max_element(counts.cbegin(), counts.cend());
    QCOMPARE(QColor(commonest.key()), dark);
    for (const char *name : Captions) {
        const TextColours colours =
            ReadTextColours(picture, TextArea(form.findChild<QLabel *>(name)));
        QCOMPARE(colours.behind, dark);
        // The fullest-inked pixel: the text's colour, or as near it as the glyphs' edges come.
        QVERIFY2(Contrast(colours.ink, light) < 1.05, qPrintable(name + colours.ink.name()));
    }
}

void TestBoostDesktops::entriesShowAsBoxes_data()
{
    AddSchemeRows();
}

// Each entry's edge stands out from the panel, whichever colour its background is; its context
// menu keeps the scheme's own colours.
void TestBoostDesktops::entriesShowAsBoxes()
{
    QFETCH(const ColourScheme *, scheme);
    QFETCH(bool, chosenWhileShown);
    std::optional<DesktopLook> look;
    Form1 form(US);
    const QImage picture = ShownUnder(form, *scheme, chosenWhileShown, look);
    QVERIFY(!picture.isNull());
    const QColor panel = picture.pixelColor(2, 2);
    for (const char *name : {"Text1", "Text2"}) {
        auto *entry = form.findChild<QLineEdit *>(name);
        const qreal most = EdgeContrast(picture, entry->geometry(), panel);
        qInfo("%s: edge against the panel %.2f : 1", name, most);
        QVERIFY2(most >= LeastEdgeContrast, name);
        const std::unique_ptr<QMenu> menu(entry->createStandardContextMenu());
        QCOMPARE(menu->palette(), QApplication::palette(menu.get()));
    }
}

void TestBoostDesktops::bannerMeetsPanelThroughItsRim_data()
{
    AddSchemeRows();
}

// No fringe: where the banner meets the panel, its pixels are a dark rim close to the panel's
// colour, not edges blended for one background.
void TestBoostDesktops::bannerMeetsPanelThroughItsRim()
{
    QFETCH(const ColourScheme *, scheme);
    QFETCH(bool, chosenWhileShown);
    std::optional<DesktopLook> look;
    Form1 form(US);
    const QImage picture = ShownUnder(form, *scheme, chosenWhileShown, look);
    QVERIFY(!picture.isNull());
    // Where the banner is clear the panel shows; next to it, what the banner draws.
    const auto *banner = form.findChild<QLabel *>("Image2");
    const QImage drawn = banner->pixmap().toImage();
    const QPoint at = banner->mapTo(&form, QPoint()) * picture.devicePixelRatio();
    QCOMPARE(drawn.devicePixelRatio(), picture.devicePixelRatio());
    auto shown = [&](int x, int y) { return picture.pixelColor(at + QPoint(x, y)); };
    auto clear = [&](int x, int y) { return qAlpha(drawn.pixel(x, y)) == 0; };
    // The window cuts the banner off at its bottom edge.
    const int rows = std::min(drawn.height(), picture.height() - at.y());

    QColor panel;
    qreal most = 1;
    int edges = 0;
    for (int y = 0; y + 1 < rows; ++y) {
        for (int x = 0; x + 1 < drawn.width(); ++x) {
            for (const QPoint next : {QPoint(x + 1, y), QPoint(x, y + 1)}) {
                if (clear(x, y) == clear(next.x(), next.y()))
                    continue;
                const QPoint outside = clear(x, y) ? QPoint(x, y) : next;
                const QPoint inside = clear(x, y) ? next : QPoint(x, y);
                panel = shown(outside.x(), outside.y());
                ++edges;
                most = std::max(most, Contrast(panel, shown(inside.x(), inside.y())));
            }
        }
    }
    qInfo("panel %s, %d edges, the most contrasting %.2f : 1", qPrintable(panel.name()), edges,
          most);
    QVERIFY2(edges > 0, "the banner shows nothing");
    QVERIFY2(most <= MostRimContrast, QByteArray::number(most, 'f', 2).constData());
}

// The window shown, and every readout with a value in it; false where it is not exposed.
bool ShownWithValues(Form1 &form)
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return false;
    form.findChild<QLineEdit *>("Text1")->setText("-4294967.296");
    QTest::mouseClick(form.findChild<QPushButton *>("Command1"), Qt::LeftButton);
    QTest::mouseClick(form.findChild<QPushButton *>("Command2"), Qt::LeftButton);
    return true;
}

void TestBoostDesktops::growsWithTheFont_data()
{
    AddFontRows();
}

// A font larger than 9 points grows the whole window by its size over 9, as a higher density
// does: each control keeps its place and size relative to the others, every text shows whole,
// and the pictures are drawn for the screen's pixels from the sharp drawings.
void TestBoostDesktops::growsWithTheFont()
{
    QFETCH(DesktopSetUp, setUp);
    const WindowLayout designed = LayoutOf(Form1(US));
    const DesktopLook look(setUp);
    QVERIFY2(look.fontFound(), setUp.family);

    Form1 form(US);
    QVERIFY(ShownWithValues(form));
    const qreal scale = GrownScale(designed, form, setUp.points);
    const qreal ratio = form.devicePixelRatioF();
    const QStringList wrong = NotGrownBy(designed, form, scale);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; ")));
    const QStringList clipped = Clipped(form);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u", ")));

    const QImage picture = form.grab().toImage();
    if (const auto folder = ShotsFolder())
        picture.save(*folder + "/boost grown " + QTest::currentDataTag() + ".png");
    QVERIFY(std::abs(picture.width() - designed.size.width() * scale * ratio) <= ratio);
    QVERIFY(std::abs(picture.height() - designed.size.height() * scale * ratio) <= ratio);
    for (const auto &[name, sharp] : {std::pair{"Image1", ART_DIR "/character@2x.png"},
                                      {"Image2", ART_DIR "/banner@2x.png"}}) {
        const auto *label = form.findChild<QLabel *>(name);
        const QPixmap shown = label->pixmap();
        QCOMPARE(shown.deviceIndependentSize().toSize(), label->size());
        QCOMPARE(shown.size(), (QSizeF(label->size()) * ratio).toSize());
        if (scale * ratio > 1) {
            QImage drawing(sharp);
            drawing.convertTo(drawing.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                        : QImage::Format_RGB32);
            drawing.setDevicePixelRatio(1);
            if (drawing.size() != shown.size())
                drawing = drawing.scaled(shown.size(), Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation);
            drawing = drawing.convertToFormat(shown.toImage().format());
            drawing.setDevicePixelRatio(ratio);
            QCOMPARE(shown.toImage(), drawing);
        }
    }
    const QFont captions = form.findChild<QLabel *>("Label1")->font();
    qInfo("scale %.3f: %dx%d, captions at %g pt, %d px (%.1f px at the designed size)", scale,
          form.width(), form.height(), captions.pointSizeF(), QFontInfo(captions).pixelSize(),
          QFontInfo(captions).pixelSize() / scale);
}

void TestBoostDesktops::followsTheFontWhileOpen_data()
{
    AddFontRows();
}

// A font chosen while the window is open: the window is laid out and fitted as one opened
// under that font, in one go, so that it is never drawn half one and half the other; the
// entries keep what they hold and the focus stays. Back to the first font, it is what it was,
// pixel for pixel.
void TestBoostDesktops::followsTheFontWhileOpen()
{
    QFETCH(DesktopSetUp, setUp);
    WindowLayout opened;
    {
        const DesktopLook look(setUp);
        QVERIFY2(look.fontFound(), setUp.family);
        Form1 form(US);
        QVERIFY(ShownWithValues(form));
        opened = LayoutOf(form);
    }

    Form1 form(US);
    QVERIFY(ShownWithValues(form));
    auto *entry = form.findChild<QLineEdit *>("Text2");
    entry->setFocus();
    QTest::keyClicks(entry, "12");
    CheckFollowsTheFont(form, setUp, opened, {}, [&] {
        QCOMPARE(entry->text(), "1225");
        QCOMPARE(form.focusWidget(), entry);
    });
}

QTEST_MAIN(TestBoostDesktops)
#include "tst_boostdesktops.moc"
