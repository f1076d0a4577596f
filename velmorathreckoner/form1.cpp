#include "form1.h"
#include "pictures.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <algorithm>
#include <limits>
#include <variant>

namespace {

// Geometry is in twips, 15 to a device-independent pixel.
constexpr int Twips = 15;
constexpr int ClientWidth = 9120, ClientHeight = 5040; // twips

// The system's colour roles by their classic index.
enum class SystemColour {
    Default = 0, // the control's own
    WindowFrame = 6,
    MenuText = 7,
    WindowText = 8,
    HighlightText = 14,
    ButtonFace = 15,
    ButtonText = 18,
};

// Each classic system colour as the QPalette role that platform themes fill from it.
QPalette::ColorRole Role(SystemColour colour)
{
    switch (colour) {
    case SystemColour::WindowFrame: // no role of its own; Qt draws plain frame lines in WindowText
        return QPalette::WindowText;
    case SystemColour::MenuText: // the theme gives menus their text colour through Text
        return QPalette::Text;
    case SystemColour::WindowText:
        return QPalette::WindowText;
    case SystemColour::HighlightText:
        return QPalette::HighlightedText;
    case SystemColour::ButtonFace:
        return QPalette::Button;
    case SystemColour::ButtonText:
        return QPalette::ButtonText;
    case SystemColour::Default:
        break;
    }
    Q_UNREACHABLE();
}

enum class Kind { Caption, Readout, Entry, Button, Picture };

// Where the table puts a control the code works with; none for captions and pictures.
using Member = std::variant<std::monostate, QLabel *Form1Controls::*, QLineEdit *Form1Controls::*,
                            QPushButton *Form1Controls::*>;

struct Control
{
    const char *name;
    Member member;
    Kind kind;
    int left, top, width, height; // twips
    const char *text;             // a picture's drawing for twice the density
    SystemColour back = SystemColour::Default, fore = SystemColour::Default;
    // For a screen reader: a readout's description (its name is the text it shows), or an
    // entry's or a picture's name.
    const char *spoken = nullptr;
    const BuiltPicture *picture = nullptr;
};

using F = Form1Controls;
constexpr SystemColour MenuText = SystemColour::MenuText;
constexpr SystemColour WindowFrame = SystemColour::WindowFrame;
constexpr SystemColour WindowText = SystemColour::WindowText;
constexpr SystemColour Highlight = SystemColour::HighlightText;
constexpr SystemColour Face = SystemColour::ButtonFace;
constexpr SystemColour ButtonText = SystemColour::ButtonText;
constexpr SystemColour Default = SystemColour::Default;
const std::monostate None;

const Control Controls[] = {
    {"Label1", None, Kind::Caption, 480, 240, 975, 255, "HP GAINED", MenuText, Highlight},
    {"Label2", None, Kind::Caption, 480, 600, 975, 255, "MP GAINED", WindowFrame, Highlight},
    {"Label3", None, Kind::Caption, 480, 960, 1695, 255, "EXP NEEDED FOR HP",
     WindowText, Highlight},
    {"Label4", None, Kind::Caption, 480, 1320, 1695, 255, "EXP NEEDED FOR MP",
     ButtonText, Highlight},
    {"Label5", None, Kind::Caption, 480, 1680, 1695, 255, "TOTAL EXP NEEDED",
     ButtonText, Highlight},
    {"Label6", None, Kind::Caption, 480, 2040, 1695, 255, "CURRENT HP", ButtonText, Highlight},
    {"Label7", None, Kind::Caption, 480, 2400, 1695, 255, "CURRENT MP", ButtonText, Highlight},
    {"Label12", &F::Label12, Kind::Readout, 3000, 240, 1095, 255, "",
     Face, ButtonText, "HP GAINED"},
    {"Label11", &F::Label11, Kind::Readout, 3000, 600, 1095, 255, "",
     Face, ButtonText, "MP GAINED"},
    {"Label10", &F::Label10, Kind::Readout, 3000, 960, 1095, 255, "", Face, ButtonText,
     "EXP NEEDED FOR HP"},
    {"Label9", &F::Label9, Kind::Readout, 3000, 1320, 1095, 255, "", Face, ButtonText,
     "EXP NEEDED FOR MP"},
    {"Label8", &F::Label8, Kind::Readout, 3000, 1680, 1095, 255, "", Face, ButtonText,
     "TOTAL EXP NEEDED"},
    {"Label13", &F::Label13, Kind::Readout, 4560, 960, 615, 255, "", Face, ButtonText, "HP steps"},
    {"Label14", &F::Label14, Kind::Readout, 4560, 1320, 615, 255, "", Face, ButtonText, "MP steps"},
    {"Label15", &F::Label15, Kind::Readout, 4560, 1680, 615, 255, "", Face, ButtonText,
     "HP and MP steps"},
    {"Text1", &F::Text1, Kind::Entry, 3000, 2040, 1095, 285, "0", Default, Default, "CURRENT HP"},
    {"Text2", &F::Text2, Kind::Entry, 3000, 2400, 1095, 285, "0", Default, Default, "CURRENT MP"},
    {"Command1", &F::Command1, Kind::Button, 1440, 2880, 1095, 495, "Add 50 HP"},
    {"Command2", &F::Command2, Kind::Button, 2760, 2880, 1095, 495, "Add 25 MP"},
    {"Command3", &F::Command3, Kind::Button, 4080, 2880, 1095, 495, "Clear Data"},
    {"Image1", None, Kind::Picture, 6120, 1080, 2220, 1920, ":/art/character@2x.png", Default,
     Default, "A hooded mage with a glowing staff", &CharacterPicture},
    {"Image2", None, Kind::Picture, 120, 3600, 8895, 1635, ":/art/banner@2x.png", Default,
     Default, "Velmorath Reckoner: HP, MP and EXP boost calculator", &BannerPicture},
};

// Texts keep the user's font where they fit their fixed-size controls. Where one would be cut
// off, it is set in the largest smaller size of the same font that fits, in these steps, but
// never below the smallest size; there the control cuts it off.
constexpr qreal PointSizeStep = 0.5;
constexpr qreal SmallestPointSize = 6;
constexpr int PixelSizeStep = 1;
constexpr int SmallestPixelSize = 8; // 6 points at 96 dots per inch

// The next smaller size of the font, in its own unit; false at the smallest size. A font given in
// pixels has no point size (-1).
bool Shrink(QFont &font)
{
    if (font.pixelSize() > 0) {
        const int smaller = font.pixelSize() - PixelSizeStep;
        if (smaller < SmallestPixelSize)
            return false;
        font.setPixelSize(smaller);
        return true;
    }
    const qreal smaller = font.pointSizeF() - PointSizeStep;
    if (smaller < SmallestPointSize)
        return false;
    font.setPointSizeF(smaller);
    return true;
}

// Whether the control shows all of its text in the font: one line tall, and as wide as the text
// (an entry scrolls instead, and shows its start when it is left).
bool ShowsWhole(const QWidget *control, const QFont &font)
{
    const QFontMetrics metrics(font);
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        // The room QLabel's size hint asks for: the text, an 'x' beside it in a frame (half on
        // either side), and the frame. The hint itself would lay a selectable label's text out
        // again for each size tried.
        QSize needed = metrics.boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::AlignTop,
                                            label->text()).size();
        if (label->frameWidth() > 0 && label->indent() < 0)
            needed.rwidth() += metrics.horizontalAdvance(u'x');
        needed += QSize(2 * label->frameWidth(), 2 * label->frameWidth());
        return needed.width() <= label->width() && needed.height() <= label->height();
    }
    if (const auto *button = qobject_cast<const QPushButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // The style's margin keeps the text off the button's edge.
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
        const QRect room = button->style()
                               ->subElementRect(QStyle::SE_PushButtonContents, &option, button)
                               .adjusted(margin / 2, 0, -margin / 2, 0);
        return metrics.horizontalAdvance(button->text()) <= room.width()
            && metrics.height() <= room.height();
    }
    if (const auto *entry = qobject_cast<const QLineEdit *>(control)) {
        QStyleOptionFrame option;
        option.initFrom(entry);
        option.lineWidth =
            entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, entry);
        const QRect room = entry->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, entry)
                               .marginsRemoved(entry->textMargins());
        return metrics.height() <= room.height();
    }
    return true;
}

// The one fitting rule: the controls of a group get the window's font, or the largest smaller
// size of it in which every one of them shows its whole text. Controls that read as one share
// one size.
void Fit(const QFont &windowFont, const QList<QWidget *> &group)
{
    QFont font = windowFont;
    auto allShowWhole = [&] {
        return std::all_of(group.begin(), group.end(),
                           [&](const QWidget *control) { return ShowsWhole(control, font); });
    };
    while (!allShowWhole() && Shrink(font)) {
    }
    for (QWidget *control : group)
        control->setFont(font);
}

// Reads a picture in the format its name gives. Left to guess, Qt loads every image plugin to
// ask each whether it knows the picture, which costs a few milliseconds.
QImage Read(const QString &path)
{
    QImageReader reader(path, path.section(u'.', -1).toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// A picture at its own size, from the pixels built into the program; on a screen of twice the
// density, its twice as large drawing where there is one.
QPixmap Picture(const BuiltPicture &picture, const QString &sharpPath, qreal ratio)
{
    if (ratio > 1) {
        QImage sharp = Read(sharpPath);
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2);
            return QPixmap::fromImage(std::move(sharp));
        }
    }
    // Already in the pixmap's format, so the pixmap keeps them as they are, without a copy.
    return QPixmap::fromImage(picture.image());
}

QWidget *Create(const Control &c, QWidget *parent, Form1Controls &ui)
{
    QWidget *widget = nullptr;
    switch (c.kind) {
    case Kind::Caption:
    case Kind::Readout: {
        auto *label = new QLabel(QString::fromUtf8(c.text), parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (c.kind == Kind::Readout) {
            label->setFrameStyle(QFrame::Box | QFrame::Plain);
            // Selectable with the mouse and copied with Ctrl+C or the context menu; not with
            // the keyboard, which would make each readout a stop for Tab.
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            label->setAccessibleDescription(QString::fromUtf8(c.spoken));
        }
        widget = label;
        break;
    }
    case Kind::Entry:
        widget = new QLineEdit(QString::fromUtf8(c.text), parent);
        widget->setAccessibleName(QString::fromUtf8(c.spoken));
        break;
    case Kind::Button: {
        auto *button = new QPushButton(QString::fromUtf8(c.text), parent);
        button->setAutoDefault(false);
        widget = button;
        break;
    }
    case Kind::Picture: {
        // Shown at its own size from the top left; the banner is the GIF's first frame, still.
        auto *picture = new QLabel(parent);
        picture->setPixmap(
            Picture(*c.picture, QString::fromUtf8(c.text), parent->devicePixelRatioF()));
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        picture->setAccessibleName(QString::fromUtf8(c.spoken));
        widget = picture;
        break;
    }
    }
    widget->setObjectName(QString::fromLatin1(c.name));
    widget->setGeometry(c.left / Twips, c.top / Twips, c.width / Twips, c.height / Twips);
    if (c.back != SystemColour::Default) {
        widget->setAutoFillBackground(true);
        widget->setBackgroundRole(Role(c.back));
        widget->setForegroundRole(Role(c.fore));
    }
    std::visit(
        [&](auto member) {
            if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                using Widget = std::remove_pointer_t<std::remove_reference_t<decltype(ui.*member)>>;
                ui.*member = qobject_cast<Widget *>(widget);
                Q_ASSERT(ui.*member); // the member is of the kind's class
            }
        },
        c.member);
    return widget;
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

Form1::Form1(const QLocale &numbers, QWidget *parent) : QWidget(parent), numbers(numbers)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Velmorath Reckoner"));
    setFixedSize(ClientWidth / Twips, ClientHeight / Twips);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setAutoFillBackground(true);
    setBackgroundRole(Role(SystemColour::WindowFrame));

    QList<QWidget *> captions;
    for (const Control &control : Controls) {
        QWidget *widget = Create(control, this, ui);
        if (control.kind == Kind::Caption)
            captions << widget;
    }
    // The window reads as one size: the fixed texts share the largest that fits them all. The
    // entries take it too, and each readout is fitted from it on its own as its value changes.
    Fit(font(), captions + QList<QWidget *>{ui.Command1, ui.Command2, ui.Command3});
    textFont = ui.Command1->font();
    Fit(textFont, {ui.Text1, ui.Text2});
    for (QLabel *readout : {ui.Label8, ui.Label9, ui.Label10, ui.Label11, ui.Label12, ui.Label13,
                            ui.Label14, ui.Label15})
        readout->setFont(textFont);
    for (QLineEdit *entry : {ui.Text1, ui.Text2})
        entry->installEventFilter(this);

    setTabOrder(ui.Command1, ui.Command2);
    setTabOrder(ui.Command2, ui.Command3);
    setTabOrder(ui.Command3, ui.Text1);
    setTabOrder(ui.Text1, ui.Text2);
    ui.Command1->setFocus();

    connect(ui.Command1, &QPushButton::clicked, this, &Form1::addHp);
    connect(ui.Command2, &QPushButton::clicked, this, &Form1::addMp);
    connect(ui.Command3, &QPushButton::clicked, this, &Form1::clearData);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    // Left for another control, an entry shows its start; when only the window loses the focus
    // (another window, a menu) the user has not left the entry, so it stays as it is.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            ShowStart(static_cast<QLineEdit *>(watched));
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::addHp()
{
    BoostDisplay texts = displayed();
    if (const auto failure = ledger.AddHp(texts, numbers))
        return report(*failure, ui.Text1);
    display(texts);
}

void Form1::addMp()
{
    BoostDisplay texts = displayed();
    if (const auto failure = ledger.AddMp(texts, numbers))
        return report(*failure, ui.Text2);
    display(texts);
}

void Form1::clearData()
{
    BoostDisplay texts;
    ledger.ClearData(texts);
    display(texts);
}

BoostDisplay Form1::displayed() const
{
    return {ui.Text1->text(),   ui.Text2->text(),   ui.Label8->text(),  ui.Label9->text(),
            ui.Label10->text(), ui.Label11->text(), ui.Label12->text(), ui.Label13->text(),
            ui.Label14->text(), ui.Label15->text()};
}

void Form1::display(const BoostDisplay &texts)
{
    // Setting an entry's text moves its cursor to the end; leave entries the step did not touch.
    for (const auto &[entry, text] : {std::pair{ui.Text1, texts.Text1}, {ui.Text2, texts.Text2}}) {
        if (entry->text() != text) {
            entry->setText(text);
            ShowStart(entry);
        }
    }
    const std::pair<QLabel *, const QString &> readouts[] = {
        {ui.Label8, texts.Label8},   {ui.Label9, texts.Label9},   {ui.Label10, texts.Label10},
        {ui.Label11, texts.Label11}, {ui.Label12, texts.Label12}, {ui.Label13, texts.Label13},
        {ui.Label14, texts.Label14}, {ui.Label15, texts.Label15}};
    for (const auto &[label, text] : readouts) {
        if (label->text() != text) {
            label->setText(text);
            Fit(textFont, {label});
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
        text = sentence.arg(numbers.toString(std::numeric_limits<qint32>::max()),
                            numbers.toString(std::numeric_limits<qint32>::min()));
        break;
    case Figures::StepLimit:
        text = sentence.arg(numbers.toString(std::numeric_limits<qint16>::max()));
        break;
    }
    if (row->focus == Focus::StepEntry) {
        stepEntry->setFocus();
        // Selected from the end back to the start, so that the cursor, and the view, are at the
        // start.
        stepEntry->setSelection(stepEntry->text().size(), -stepEntry->text().size());
    }
    if (!problem) {
        problem = new QMessageBox(QMessageBox::Warning, windowTitle(), QString(),
                                  QMessageBox::Ok, this);
        problem->setWindowModality(Qt::WindowModal);
        problem->setTextFormat(Qt::PlainText);
    }
    problem->setText(text);
    problem->open();
}
