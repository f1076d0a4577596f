#include "form1.h"
#include "accessibility.h"
#include "entries.h"
#include "pictures.h"
#include "schemecolours.h"
#include "textfitting.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <limits>

namespace {

// The program's name as its menu entry gives it: its messages' title.
const QString ProgramName = QStringLiteral("Velmorath Reckoner");

constexpr QSize ClientArea(9120, 5040); // twips

// The roles the classic system colours are drawn in, as pairs that every colour scheme
// makes readable together, not colour by colour: a scheme only promises that a text role reads on
// its own background. Mapped colour by colour, a dark scheme's captions, highlight text on a
// classic text colour, would be white on white (contrast 1 : 1).
struct Roles
{
    QPalette::ColorRole back, fore;
};

// The readouts, button text on button face: the button's pair.
constexpr Roles ReadoutRoles{QPalette::Button, QPalette::ButtonText};

// The window and its captions are one panel: the window-frame colour behind the window, and
// behind the captions menu text, window frame, window text or button text, all black in the
// standard scheme, with highlight text, white there. It is drawn in the view's two colours, the
// darker behind and the lighter for the captions: a dark panel with light captions in every
// scheme, and in the standard one the black window with white captions it always was.
Roles PanelRoles(const QPalette &palette)
{
    if (qGray(palette.color(QPalette::Text).rgb()) <= qGray(palette.color(QPalette::Base).rgb()))
        return {QPalette::Text, QPalette::Base};
    return {QPalette::Base, QPalette::Text};
}

// A picture at the size of its control: its own pixels where those are its pixels on the screen,
// else the drawing at twice the size, scaled smoothly where the screen needs another size. Both
// are built into the program, already in the pixmap's format, so the pixmap keeps them as they
// are, without a copy.
QPixmap Picture(const BuiltPicture &picture, const BuiltPicture &drawing, QSize size, qreal ratio)
{
    const QSize devicePixels = (QSizeF(size) * ratio).toSize();
    if (devicePixels == QSize(picture.width, picture.height))
        return QPixmap::fromImage(picture.image());
    QImage sharp = drawing.image();
    if (sharp.size() != devicePixels)
        sharp = sharp.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(std::move(sharp));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// Unchanged roles are left alone: setting one sends the window a palette change, which colours
// the panel again.
void Colour(QWidget *control, Roles roles)
{
    control->setAutoFillBackground(true);
    if (control->backgroundRole() != roles.back)
        control->setBackgroundRole(roles.back);
    if (control->foregroundRole() != roles.fore)
        control->setForegroundRole(roles.fore);
}

// What the numbers in a failure's sentence are, in the order of their placeholders.
enum class Figures { HpExample, MpExample, ExpRange, StepLimit };
// Where the focus goes: into the step's entry with all of it selected, or where it was.
enum class Focus { StepEntry, Unchanged };

struct FailureReport
{
    BoostFailure failure;
    const char *sentence;
    Figures figures;
    Focus focus;
};

constexpr double HpExample = 150.5, MpExample = 75.5;

const FailureReport FailureReports[] = {
    {BoostFailure::HpNotANumber,
     QT_TRANSLATE_NOOP("Form1", "CURRENT HP must be a number, such as %1. Correct it and click "
                                "Add 50 HP again."),
     Figures::HpExample, Focus::StepEntry},
    {BoostFailure::MpNotANumber,
     QT_TRANSLATE_NOOP("Form1", "CURRENT MP must be a number, such as %1. Correct it and click "
                                "Add 25 MP again."),
     Figures::MpExample, Focus::StepEntry},
    {BoostFailure::HpStepOutOfRange,
     QT_TRANSLATE_NOOP("Form1", "CURRENT HP is too far from 0: one step from it would need EXP "
                                "past %1 or below %2, more than this calculator can count. Enter "
                                "a number nearer 0 and click Add 50 HP again."),
     Figures::ExpRange, Focus::StepEntry},
    {BoostFailure::MpStepOutOfRange,
     QT_TRANSLATE_NOOP("Form1", "CURRENT MP is too far from 0: one step from it would need EXP "
                                "past %1 or below %2, more than this calculator can count. Enter "
                                "a number nearer 0 and click Add 25 MP again."),
     Figures::ExpRange, Focus::StepEntry},
    {BoostFailure::HpExpOutOfRange,
     QT_TRANSLATE_NOOP("Form1", "This step would take EXP NEEDED FOR HP past %1 or below %2, "
                                "more than this calculator can count. Click Clear Data to start "
                                "over."),
     Figures::ExpRange, Focus::StepEntry},
    {BoostFailure::MpExpOutOfRange,
     QT_TRANSLATE_NOOP("Form1", "This step would take EXP NEEDED FOR MP past %1 or below %2, "
                                "more than this calculator can count. Click Clear Data to start "
                                "over."),
     Figures::ExpRange, Focus::StepEntry},
    {BoostFailure::TotalExpOutOfRange,
     QT_TRANSLATE_NOOP("Form1", "This step would take TOTAL EXP NEEDED past %1 or below %2, "
                                "more than this calculator can count. Click Clear Data to start "
                                "over."),
     Figures::ExpRange, Focus::StepEntry},
    {BoostFailure::HpAddsLimit,
     QT_TRANSLATE_NOOP("Form1", "HP has been added %1 times, the most this calculator counts. "
                                "Click Clear Data to start over."),
     Figures::StepLimit, Focus::Unchanged},
    {BoostFailure::MpAddsLimit,
     QT_TRANSLATE_NOOP("Form1", "MP has been added %1 times, the most this calculator counts. "
                                "Click Clear Data to start over."),
     Figures::StepLimit, Focus::Unchanged},
    {BoostFailure::TotalAddsLimit,
     QT_TRANSLATE_NOOP("Form1", "HP and MP have been added %1 times together, the most this "
                                "calculator counts. Click Clear Data to start over."),
     Figures::StepLimit, Focus::Unchanged},
};

// Shows the entry's start: a long number's sign and leading digits say more than its last ones.
void ShowStart(QLineEdit *entry)
{
    entry->setCursorPosition(0);
}

} // namespace

Form1::Form1(const RegionalFormat &numbers, QWidget *parent)
    : QWidget(parent),
      numbers(numbers),
      layout(*this, ClientArea)
{
    ReportAsFrame(staticMetaObject);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ProgramName);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    createControls();
    colourPanel();
    fitToFont();

    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    setTabOrder(Command3, Text1);
    setTabOrder(Text1, Text2);
    Command1->setFocus();

    // On another screen the pictures are drawn for its density, and the layout takes its room.
    layout.followScreens([this] {
        fitToFont();
        if (devicePixelRatioF() != picturesRatio)
            drawPictures();
    });

    connect(Command1, &QPushButton::clicked, this, &Form1::addHp);
    connect(Command2, &QPushButton::clicked, this, &Form1::addMp);
    connect(Command3, &QPushButton::clicked, this, &Form1::clearData);
}

void Form1::createControls()
{
    // Each caption names its row, on the panel (see PanelRoles).
    auto caption = [this](const char *name, int left, int top, int width, int height,
                          const char *text) {
        auto *label = layout.place(new QLabel(QString::fromUtf8(text), this), name, left, top,
                                   width, height);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        captions.append(label);
        return label;
    };
    // A readout's accessible name is the value it shows; its description says what that is.
    auto readout = [this](const char *name, int left, int top, int width, int height,
                          const char *spoken) {
        auto *label = layout.place(new QLabel(this), name, left, top, width, height);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        // Selectable with the mouse and copied with Ctrl+C or the context menu; not with the
        // keyboard, which would make each readout a stop for Tab.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setAccessibleDescription(QString::fromUtf8(spoken));
        Colour(label, ReadoutRoles);
        return label;
    };
    auto entry = [this](const char *name, int left, int top, int width, int height,
                        const char *spoken) {
        auto *line = layout.place(new QLineEdit(NumberText(qint32(0), this->numbers), this), name,
                                  left, top, width, height);
        line->setAccessibleName(QString::fromUtf8(spoken));
        ShowStartWhenLeft(line);
        return line;
    };
    auto button = [this](const char *name, int left, int top, int width, int height,
                         const char *text) {
        auto *push = layout.place(new QPushButton(QString::fromUtf8(text), this), name, left, top,
                                  width, height);
        push->setAutoDefault(false);
        PressOnReturn(push);
        return push;
    };
    // Shown from the top left at the size of its control (see drawPictures); the banner is the
    // GIF's first frame, still.
    auto picture = [this](const char *name, int left, int top, int width, int height,
                          const char *spoken) {
        auto *label = layout.place(new QLabel(this), name, left, top, width, height);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setAccessibleName(QString::fromUtf8(spoken));
        return label;
    };

    Label1 = caption("Label1", 480, 240, 975, 255, "HP GAINED");
    Label2 = caption("Label2", 480, 600, 975, 255, "MP GAINED");
    Label3 = caption("Label3", 480, 960, 1695, 255, "EXP NEEDED FOR HP");
    Label4 = caption("Label4", 480, 1320, 1695, 255, "EXP NEEDED FOR MP");
    Label5 = caption("Label5", 480, 1680, 1695, 255, "TOTAL EXP NEEDED");
    Label6 = caption("Label6", 480, 2040, 1695, 255, "CURRENT HP");
    Label7 = caption("Label7", 480, 2400, 1695, 255, "CURRENT MP");
    Label12 = readout("Label12", 3000, 240, 1095, 255, "HP GAINED");
    Label11 = readout("Label11", 3000, 600, 1095, 255, "MP GAINED");
    Label10 = readout("Label10", 3000, 960, 1095, 255, "EXP NEEDED FOR HP");
    Label9 = readout("Label9", 3000, 1320, 1095, 255, "EXP NEEDED FOR MP");
    Label8 = readout("Label8", 3000, 1680, 1095, 255, "TOTAL EXP NEEDED");
    Label13 = readout("Label13", 4560, 960, 615, 255, "HP steps");
    Label14 = readout("Label14", 4560, 1320, 615, 255, "MP steps");
    Label15 = readout("Label15", 4560, 1680, 615, 255, "HP and MP steps");
    Text1 = entry("Text1", 3000, 2040, 1095, 285, "CURRENT HP");
    Text2 = entry("Text2", 3000, 2400, 1095, 285, "CURRENT MP");
    Command1 = button("Command1", 1440, 2880, 1095, 495, "Add 50 HP");
    Command2 = button("Command2", 2760, 2880, 1095, 495, "Add 25 MP");
    Command3 = button("Command3", 4080, 2880, 1095, 495, "Clear Data");
    // For a screen reader each caption labels the value in its row.
    for (const auto &[caption, value] : {std::pair<QLabel *, QWidget *>{Label1, Label12},
                                         {Label2, Label11},
                                         {Label3, Label10},
                                         {Label4, Label9},
                                         {Label5, Label8},
                                         {Label6, Text1},
                                         {Label7, Text2}})
        caption->setBuddy(value);
    Image1 = picture("Image1", 6120, 1080, 2220, 1920, "A hooded mage with a glowing staff");
    Image2 = picture("Image2", 120, 3600, 8895, 1635,
                     "Velmorath Reckoner: HP, MP and EXP boost calculator");
}

// The layout at the scale the window's font asks for, and the texts fitted in it: at start and
// whenever the font changes, all of it before the window is drawn again.
void Form1::fitToFont()
{
    if (!layout.follow(font()))
        return;
    drawPictures();
    // The window reads as one size: the fixed texts share the largest that fits them all. The
    // entries take it too, and each readout is fitted from it on its own to its value.
    textFont = TextFitting::FitControls(font(), {Label1, Label2, Label3, Label4, Label5, Label6,
                                                 Label7, Command1, Command2, Command3});
    TextFitting::FitControls(textFont, {Text1, Text2});
    for (QLabel *readout : {Label8, Label9, Label10, Label11, Label12, Label13, Label14, Label15}) {
        if (readout->text().isEmpty())
            readout->setFont(textFont);
        else
            TextFitting::FitControls(textFont, {readout});
    }
}

// The pictures grow with the layout, drawn for the screen's density.
void Form1::drawPictures()
{
    const qreal ratio = picturesRatio = devicePixelRatioF();
    Image1->setPixmap(Picture(CharacterPicture, CharacterDrawing, Image1->size(), ratio));
    Image2->setPixmap(Picture(BannerPicture, BannerDrawing, Image2->size(), ratio));
    CharacterDrawing.release();
    BannerDrawing.release();
}

// The window and its captions as one panel, in the scheme's darker colour.
void Form1::colourPanel()
{
    const Roles panel = PanelRoles(palette());
    Colour(this, panel);
    for (QLabel *caption : captions)
        Colour(caption, panel);
    // Where the panel is the view's colour, as in a dark scheme, each entry shows as a box, as
    // the readouts do.
    SchemeColours::ShowOutlines(*this, {Text1, Text2});
}

void Form1::changeEvent(QEvent *event)
{
    // In another scheme the other of the view's colours can be the darker.
    if (event->type() == QEvent::PaletteChange)
        colourPanel();
    // The desktop's font chosen while the window is open.
    else if (event->type() == QEvent::FontChange)
        fitToFont();
    QWidget::changeEvent(event);
}

void Form1::addHp()
{
    BoostDisplay texts = displayed();
    if (const auto failure = ledger.AddHp(texts, numbers))
        return report(*failure, Text1);
    display(texts);
    Announce(this, tr("Current HP %1, total EXP needed %2.").arg(texts.Text1, texts.Label8));
}

void Form1::addMp()
{
    BoostDisplay texts = displayed();
    if (const auto failure = ledger.AddMp(texts, numbers))
        return report(*failure, Text2);
    display(texts);
    Announce(this, tr("Current MP %1, total EXP needed %2.").arg(texts.Text2, texts.Label8));
}

void Form1::clearData()
{
    BoostDisplay texts;
    ledger.ClearData(texts, numbers);
    display(texts);
    Announce(this, tr("Data cleared: current HP %1, current MP %2.").arg(texts.Text1, texts.Text2));
}

BoostDisplay Form1::displayed() const
{
    return {Text1->text(),   Text2->text(),   Label8->text(),  Label9->text(),  Label10->text(),
            Label11->text(), Label12->text(), Label13->text(), Label14->text(), Label15->text()};
}

void Form1::display(const BoostDisplay &texts)
{
    // Setting an entry's text moves its cursor to the end; leave entries the step did not touch.
    for (const auto &[entry, text] : {std::pair{Text1, texts.Text1}, {Text2, texts.Text2}}) {
        if (entry->text() != text) {
            entry->setText(text);
            ShowStart(entry);
        }
    }
    const std::pair<QLabel *, const QString &> readouts[] = {
        {Label8, texts.Label8},   {Label9, texts.Label9},   {Label10, texts.Label10},
        {Label11, texts.Label11}, {Label12, texts.Label12}, {Label13, texts.Label13},
        {Label14, texts.Label14}, {Label15, texts.Label15}};
    for (const auto &[label, text] : readouts) {
        if (label->text() != text) {
            label->setText(text);
            TextFitting::FitControls(textFont, {label});
        }
    }
}

void Form1::report(BoostFailure failure, QLineEdit *stepEntry)
{
    const auto row =
        std::find_if(std::begin(FailureReports), std::end(FailureReports),
                     [failure](const FailureReport &report) { return report.failure == failure; });
    Q_ASSERT(row != std::end(FailureReports));
    const QString sentence = tr(row->sentence);
    QString text;
    switch (row->figures) {
    case Figures::HpExample:
        text = sentence.arg(NumberText(HpExample, numbers));
        break;
    case Figures::MpExample:
        text = sentence.arg(NumberText(MpExample, numbers));
        break;
    case Figures::ExpRange:
        text = sentence.arg(numbers.locale().toString(std::numeric_limits<qint32>::max()),
                            numbers.locale().toString(std::numeric_limits<qint32>::min()));
        break;
    case Figures::StepLimit:
        text = sentence.arg(numbers.locale().toString(std::numeric_limits<qint16>::max()));
        break;
    }
    if (row->focus == Focus::StepEntry) {
        stepEntry->setFocus();
        // Selected from the end back to the start, so that the cursor, and the view, are at the
        // start.
        stepEntry->setSelection(stepEntry->text().size(), -stepEntry->text().size());
    }
    if (!problem) {
        problem =
            new QMessageBox(QMessageBox::Warning, ProgramName, QString(), QMessageBox::Ok, this);
        problem->setWindowModality(Qt::WindowModal);
        problem->setTextFormat(Qt::PlainText);
    }
    problem->setText(text);
    problem->open();
}
