#include "form1.h"

#include <QFontMetricsF>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <limits>

namespace {

// Geometry is in twips, 15 to a device-independent pixel.
constexpr int Twips = 15;

// The window's colours are the system's colour roles by their classic index, mapped as Qt's own
// Windows platform theme fills QPalette from them.
QPalette::ColorRole SystemColour(int index)
{
    switch (index) {
    case 6: // window frame: no role of its own; Qt draws plain frame lines in WindowText
        return QPalette::WindowText;
    case 7: // menu text: the theme gives menus their text colour through Text
        return QPalette::Text;
    case 8: // window text
        return QPalette::WindowText;
    case 14: // highlight text
        return QPalette::HighlightedText;
    case 15: // button face
        return QPalette::Button;
    case 18: // button text
        return QPalette::ButtonText;
    }
    Q_UNREACHABLE();
}

enum class Kind { Caption, Readout, Entry, Button, Picture };

struct Control
{
    const char *name;
    Kind kind;
    int left, top, width, height; // twips
    const char *text;             // a picture's resource
    int back = 0, fore = 0;       // system colour indexes; 0 keeps the default
    // For a screen reader: a readout's description (its name is the text it shows), or an
    // entry's or a picture's name.
    const char *spoken = nullptr;
};

const Control Controls[] = {
    {"Label1", Kind::Caption, 480, 240, 975, 255, "HP GAINED", 7, 14},
    {"Label2", Kind::Caption, 480, 600, 975, 255, "MP GAINED", 6, 14},
    {"Label3", Kind::Caption, 480, 960, 1695, 255, "EXP NEEDED FOR HP", 8, 14},
    {"Label4", Kind::Caption, 480, 1320, 1695, 255, "EXP NEEDED FOR MP", 18, 14},
    {"Label5", Kind::Caption, 480, 1680, 1695, 255, "TOTAL EXP NEEDED", 18, 14},
    {"Label6", Kind::Caption, 480, 2040, 1695, 255, "CURRENT HP", 18, 14},
    {"Label7", Kind::Caption, 480, 2400, 1695, 255, "CURRENT MP", 18, 14},
    {"Label12", Kind::Readout, 3000, 240, 1095, 255, "", 15, 18, "HP GAINED"},
    {"Label11", Kind::Readout, 3000, 600, 1095, 255, "", 15, 18, "MP GAINED"},
    {"Label10", Kind::Readout, 3000, 960, 1095, 255, "", 15, 18, "EXP NEEDED FOR HP"},
    {"Label9", Kind::Readout, 3000, 1320, 1095, 255, "", 15, 18, "EXP NEEDED FOR MP"},
    {"Label8", Kind::Readout, 3000, 1680, 1095, 255, "", 15, 18, "TOTAL EXP NEEDED"},
    {"Label13", Kind::Readout, 4560, 960, 615, 255, "", 15, 18, "HP steps"},
    {"Label14", Kind::Readout, 4560, 1320, 615, 255, "", 15, 18, "MP steps"},
    {"Label15", Kind::Readout, 4560, 1680, 615, 255, "", 15, 18, "HP and MP steps"},
    {"Text1", Kind::Entry, 3000, 2040, 1095, 285, "0", 0, 0, "CURRENT HP"},
    {"Text2", Kind::Entry, 3000, 2400, 1095, 285, "0", 0, 0, "CURRENT MP"},
    {"Command1", Kind::Button, 1440, 2880, 1095, 495, "Add 50 HP"},
    {"Command2", Kind::Button, 2760, 2880, 1095, 495, "Add 25 MP"},
    {"Command3", Kind::Button, 4080, 2880, 1095, 495, "Clear Data"},
    {"Image1", Kind::Picture, 6120, 1080, 2220, 1920, ":/art/character.bmp", 0, 0,
     "A hooded mage with a glowing staff"},
    {"Image2", Kind::Picture, 120, 3600, 8895, 1635, ":/art/banner.gif", 0, 0,
     "Velmorath Reckoner: HP, MP and EXP boost calculator"},
};

// The geometry is fixed and the font is the user's: where a text would be cut off, it is set
// in a smaller size of the same font rather than lose its end ("EXP NEEDED FOR HP").
QFont FittingFont(const QLabel *label)
{
    QFont font = label->parentWidget()->font();
    const qreal room = label->contentsRect().width() - 2;
    while (font.pointSizeF() > 6
           && QFontMetricsF(font).horizontalAdvance(label->text()) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

// Reads a picture in the format its name gives. Left to guess, Qt loads every image plugin to
// ask each whether it knows the picture, which costs the start a few milliseconds.
QImage Read(const QString &path)
{
    QImageReader reader(path, path.section(u'.', -1).toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// A picture at its own size; on a screen of twice the density, its twice as large drawing
// ("character@2x.png" beside "character.bmp") where there is one.
QPixmap Picture(const QString &path, qreal ratio)
{
    if (ratio > 1) {
        QImage sharp = Read(path.section(u'.', 0, -2) + QStringLiteral("@2x.png"));
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2);
            return QPixmap::fromImage(std::move(sharp));
        }
    }
    return QPixmap::fromImage(Read(path));
}

QWidget *Create(const Control &c, QWidget *parent)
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
        // Shown at its own size from the top left; a GIF shows its first frame, still.
        auto *picture = new QLabel(parent);
        picture->setPixmap(Picture(QString::fromUtf8(c.text), parent->devicePixelRatioF()));
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        picture->setAccessibleName(QString::fromUtf8(c.spoken));
        widget = picture;
        break;
    }
    }
    widget->setObjectName(QString::fromLatin1(c.name));
    widget->setGeometry(c.left / Twips, c.top / Twips, c.width / Twips, c.height / Twips);
    if (c.back) {
        widget->setAutoFillBackground(true);
        widget->setBackgroundRole(SystemColour(c.back));
        widget->setForegroundRole(SystemColour(c.fore));
    }
    return widget;
}

} // namespace

Form1::Form1(const QLocale &numbers, QWidget *parent) : QWidget(parent), numbers(numbers)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Velmorath Reckoner"));
    setFixedSize(9120 / Twips, 5040 / Twips);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setAutoFillBackground(true);
    setBackgroundRole(SystemColour(6));

    // The captions share one size: the largest at which all of them fit.
    QFont captionFont = font();
    QList<QLabel *> captions;
    for (const Control &control : Controls) {
        QWidget *widget = Create(control, this);
        if (control.kind == Kind::Caption) {
            captions << static_cast<QLabel *>(widget);
            const QFont fitting = FittingFont(captions.last());
            if (fitting.pointSizeF() < captionFont.pointSizeF())
                captionFont = fitting;
        }
    }
    for (QLabel *caption : captions)
        caption->setFont(captionFont);
    auto find = [this](auto *&member, const char *name) {
        member = findChild<std::remove_reference_t<decltype(*member)> *>(QLatin1String(name));
    };
    find(Text1, "Text1");
    find(Text2, "Text2");
    find(Label8, "Label8");
    find(Label9, "Label9");
    find(Label10, "Label10");
    find(Label11, "Label11");
    find(Label12, "Label12");
    find(Label13, "Label13");
    find(Label14, "Label14");
    find(Label15, "Label15");
    find(Command1, "Command1");
    find(Command2, "Command2");
    find(Command3, "Command3");

    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    setTabOrder(Command3, Text1);
    setTabOrder(Text1, Text2);
    Command1->setFocus();

    connect(Command1, &QPushButton::clicked, this, &Form1::addHp);
    connect(Command2, &QPushButton::clicked, this, &Form1::addMp);
    connect(Command3, &QPushButton::clicked, this, &Form1::clearData);
}

void Form1::addHp()
{
    BoostDisplay texts = displayed();
    if (const auto failure = ledger.AddHp(texts, numbers))
        return report(*failure);
    display(texts);
}

void Form1::addMp()
{
    BoostDisplay texts = displayed();
    if (const auto failure = ledger.AddMp(texts, numbers))
        return report(*failure);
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
    return {Text1->text(),   Text2->text(),   Label8->text(),  Label9->text(),  Label10->text(),
            Label11->text(), Label12->text(), Label13->text(), Label14->text(), Label15->text()};
}

void Form1::display(const BoostDisplay &texts)
{
    // Setting an entry's text moves its cursor to the end; leave entries the step did not touch.
    if (Text1->text() != texts.Text1)
        Text1->setText(texts.Text1);
    if (Text2->text() != texts.Text2)
        Text2->setText(texts.Text2);
    const std::pair<QLabel *, const QString &> readouts[] = {
        {Label8, texts.Label8},   {Label9, texts.Label9},   {Label10, texts.Label10},
        {Label11, texts.Label11}, {Label12, texts.Label12}, {Label13, texts.Label13},
        {Label14, texts.Label14}, {Label15, texts.Label15}};
    for (const auto &[label, text] : readouts) {
        label->setText(text);
        label->setFont(FittingFont(label));
    }
}

void Form1::report(BoostFailure failure)
{
    auto pastTheRange = [this](const char *total) {
        return tr("The %1 would go past %2 (or below %3), more than this calculator can count. "
                  "Click Clear Data to start over.")
            .arg(QLatin1String(total), numbers.toString(std::numeric_limits<qint32>::max()),
                 numbers.toString(std::numeric_limits<qint32>::min()));
    };
    auto atTheLimit = [this](const QString &what) {
        return tr("%1 the most this calculator counts. Click Clear Data to start over.")
            .arg(what.arg(numbers.toString(std::numeric_limits<qint16>::max())));
    };
    QString text;
    QLineEdit *entry = nullptr;
    switch (failure) {
    case BoostFailure::HpNotANumber:
        text = tr("CURRENT HP must be a number, such as %1. Correct it and click Add 50 HP again.")
                   .arg(NumberText(150.5, numbers));
        entry = Text1;
        break;
    case BoostFailure::MpNotANumber:
        text = tr("CURRENT MP must be a number, such as %1. Correct it and click Add 25 MP again.")
                   .arg(NumberText(75.5, numbers));
        entry = Text2;
        break;
    case BoostFailure::HpExpOutOfRange:
        text = pastTheRange("EXP NEEDED FOR HP");
        break;
    case BoostFailure::MpExpOutOfRange:
        text = pastTheRange("EXP NEEDED FOR MP");
        break;
    case BoostFailure::TotalExpOutOfRange:
        text = pastTheRange("TOTAL EXP NEEDED");
        break;
    case BoostFailure::HpAddsLimit:
        text = atTheLimit(tr("HP has been added %1 times,"));
        break;
    case BoostFailure::MpAddsLimit:
        text = atTheLimit(tr("MP has been added %1 times,"));
        break;
    case BoostFailure::TotalAddsLimit:
        text = atTheLimit(tr("HP and MP have been added %1 times together,"));
        break;
    }
    if (entry) {
        entry->setFocus();
        entry->selectAll();
    }
    if (!problem) {
        problem = new QMessageBox(QMessageBox::Warning, windowTitle(), QString(),
                                  QMessageBox::Ok, this);
        problem->setWindowModality(Qt::WindowModal);
    }
    problem->setText(text);
    problem->open();
}
