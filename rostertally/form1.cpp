#include "form1.h"

#include "printing.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Geometry is in twips, 15 to a device-independent pixel.
constexpr int Twips = 15;

enum class Kind { Label, Frame, Option, Entry, Button };

struct Control
{
    const char *name;
    Kind kind;
    int left, top, width, height; // twips; an option's within Frame1
    const char *text;
};

const Control Controls[] = {
    {"Label1", Kind::Label, 720, 120, 1695, 255, "($9.95 per month)"},
    {"Frame1", Kind::Frame, 120, 480, 2895, 2535, "Select how many months you will buy."},
    {"Option1", Kind::Option, 120, 360, 2055, 255, "One Month"},
    {"Option2", Kind::Option, 120, 720, 2055, 255, "Two Months"},
    {"Option3", Kind::Option, 120, 1080, 2055, 255, "Three Months"},
    {"Option4", Kind::Option, 120, 1440, 2055, 255, "Fourth Month"},
    {"Option5", Kind::Option, 120, 1800, 2055, 255, "Fifth Month"},
    {"Option6", Kind::Option, 120, 2160, 2055, 255, "Sixth Months"},
    {"Label2", Kind::Label, 3360, 600, 1455, 255, "Character's Names"},
    {"Label6", Kind::Label, 5040, 360, 735, 495, "Months in Database"},
    {"Text1", Kind::Entry, 3240, 960, 1695, 285, ""},
    {"Text2", Kind::Entry, 3240, 1320, 1695, 285, ""},
    {"Text3", Kind::Entry, 3240, 1680, 1695, 285, ""},
    {"Text4", Kind::Entry, 3240, 2040, 1695, 285, ""},
    {"Text5", Kind::Entry, 3240, 2400, 1695, 285, ""},
    {"Text6", Kind::Entry, 5040, 960, 615, 285, ""},
    {"Text7", Kind::Entry, 5040, 1320, 615, 285, ""},
    {"Text8", Kind::Entry, 5040, 1680, 615, 285, ""},
    {"Text9", Kind::Entry, 5040, 2040, 615, 285, ""},
    {"Text10", Kind::Entry, 5040, 2400, 615, 285, ""},
    {"Command1", Kind::Button, 6000, 120, 1695, 735, "&Next"},
    {"Command2", Kind::Button, 6000, 960, 1695, 735, "&Clear"},
    {"Command4", Kind::Button, 6000, 1800, 1695, 735, "&Print"},
    {"Command3", Kind::Button, 6000, 2640, 1695, 735, "&End"},
    {"CharacterOne", Kind::Label, 3240, 3000, 1815, 375, ""},
    {"CharacterTwo", Kind::Label, 3240, 3600, 1815, 375, ""},
    {"CharacterThree", Kind::Label, 3240, 4200, 1815, 375, ""},
    {"CharacterFour", Kind::Label, 3240, 4800, 1815, 375, ""},
    {"CharacterFive", Kind::Label, 3240, 5400, 1815, 375, ""},
    {"Label3", Kind::Label, 360, 4440, 855, 255, "Total Fee:"},
    {"TotalFee", Kind::Label, 1320, 4440, 1335, 255, ""},
    {"PerCharacter", Kind::Label, 360, 4920, 2415, 255, ""},
};

// The layout is fixed and the font is the user's. A text that would not fit its control is set
// in a smaller size of the same font, down to 6 points; past that the control cuts it off.
QFont FittingFont(const QFont &base, const QString &text, QSizeF room, bool wrap)
{
    QFont font = base;
    auto fits = [&] {
        const QRectF needed = QFontMetricsF(font).boundingRect(
            QRectF(QPointF(), QSizeF(room.width(), 1e6)),
            Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0), text);
        return needed.width() <= room.width() && needed.height() <= room.height();
    };
    while (font.pointSizeF() > 6 && !fits())
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

void SetFittingText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setFont(FittingFont(label->parentWidget()->font(), text, label->size(), true));
}

// The cost lines read as one list, so they share the size at which all of them fit.
void SetFittingTexts(const std::array<QLabel *, CharacterSlots> &labels,
                     const std::array<QString, CharacterSlots> &texts)
{
    QFont font = labels[0]->parentWidget()->font();
    for (int row = 0; row < CharacterSlots; ++row) {
        labels[row]->setText(texts[row]);
        const QFont fitting = FittingFont(font, texts[row], labels[row]->size(), true);
        if (fitting.pointSizeF() < font.pointSizeF())
            font = fitting;
    }
    for (QLabel *label : labels)
        label->setFont(font);
}

QWidget *Create(const Control &c, QWidget *parent)
{
    const QString text = QString::fromUtf8(c.text);
    QWidget *widget = nullptr;
    switch (c.kind) {
    case Kind::Label: {
        // Text breaks at word boundaries within the width; what passes the height is cut off.
        auto *label = new QLabel(parent);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->resize(c.width / Twips, c.height / Twips);
        SetFittingText(label, text);
        widget = label;
        break;
    }
    case Kind::Frame: {
        // The title takes the smaller font if it must; the options inside keep the window's.
        auto *frame = new QGroupBox(text, parent);
        const int titleRoom = c.width / Twips - 16;
        frame->setFont(FittingFont(parent->font(), text, QSizeF(titleRoom, 1e6), false));
        widget = frame;
        break;
    }
    case Kind::Option: {
        widget = new QRadioButton(text, parent);
        QFont font = parent->parentWidget()->font();
        font.setPointSizeF(font.pointSizeF()); // set, not inherited from the frame's title
        widget->setFont(font);
        break;
    }
    case Kind::Entry:
        widget = new QLineEdit(text, parent);
        break;
    case Kind::Button: {
        auto *button = new QPushButton(text, parent);
        button->setAutoDefault(false);
        widget = button;
        break;
    }
    }
    widget->setObjectName(QString::fromLatin1(c.name));
    widget->setGeometry(c.left / Twips, c.top / Twips, c.width / Twips, c.height / Twips);
    return widget;
}

} // namespace

Form1::Form1(const QLocale &currency, QWidget *parent) : QWidget(parent), currency(currency)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setFixedSize(7920 / Twips, 5985 / Twips);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    QWidget *frame = nullptr;
    for (const Control &control : Controls) {
        QWidget *widget = Create(control, control.kind == Kind::Option ? frame : this);
        if (control.kind == Kind::Frame)
            frame = widget;
    }
    auto find = [this](auto *&member, const QString &name) {
        member = findChild<std::remove_reference_t<decltype(*member)> *>(name);
    };
    const char *const rows[] = {"One", "Two", "Three", "Four", "Five"};
    for (int i = 0; i < 6; ++i)
        find(options[i], QStringLiteral("Option%1").arg(i + 1));
    for (int row = 0; row < CharacterSlots; ++row) {
        find(names[row], QStringLiteral("Text%1").arg(row + 1));
        find(months[row], QStringLiteral("Text%1").arg(row + 6));
        find(costLines[row], QStringLiteral("Character") + QLatin1String(rows[row]));
    }
    find(TotalFee, QStringLiteral("TotalFee"));
    find(PerCharacter, QStringLiteral("PerCharacter"));
    find(Command1, QStringLiteral("Command1"));
    find(Command2, QStringLiteral("Command2"));
    find(Command3, QStringLiteral("Command3"));
    find(Command4, QStringLiteral("Command4"));

    // One group, so that choosing one option clears the others; it starts with none chosen.
    periods = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i)
        periods->addButton(options[i], i + 1);
    connect(periods, &QButtonGroup::idToggled, this, &Form1::keepOneTabStopInGroup);
    keepOneTabStopInGroup();

    QList<QWidget *> order{Command1, Command2, Command3};
    order << QList<QWidget *>(options.begin(), options.end()) << Command4
          << QList<QWidget *>(names.begin(), names.end())
          << QList<QWidget *>(months.begin(), months.end());
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    Command1->setFocus();

    // For screen readers: each entry names its row, each result says what it is, and the
    // results can be selected with the mouse and copied (not with the keyboard, which would
    // make each a stop for Tab).
    for (int row = 0; row < CharacterSlots; ++row) {
        const QString number = QString::number(row + 1);
        names[row]->setAccessibleName(QStringLiteral("Character's Names row ") + number);
        months[row]->setAccessibleName(QStringLiteral("Months in Database row ") + number);
        costLines[row]->setAccessibleDescription(QStringLiteral("Cost of the character in row ")
                                                 + number);
    }
    TotalFee->setAccessibleDescription(QStringLiteral("Total Fee:"));
    PerCharacter->setAccessibleDescription(QStringLiteral("The total fee shared among five "
                                                          "characters"));
    for (QLabel *result : {TotalFee, PerCharacter})
        result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QLabel *result : costLines)
        result->setTextInteractionFlags(Qt::TextSelectableByMouse);

    connect(Command1, &QPushButton::clicked, this, &Form1::computeFees);
    connect(Command2, &QPushButton::clicked, this, &Form1::clearEntries);
    connect(Command4, &QPushButton::clicked, this, &Form1::printWindow);
    connect(Command3, &QPushButton::clicked, this, &Form1::endProgram);

    printWatch.setInterval(100);
    connect(&printWatch, &QTimer::timeout, this, &Form1::checkPrintJob);
}

// The option group is one stop for Tab, as on every desktop: the chosen option, or the first
// while none is chosen. The arrow keys move within the group.
void Form1::keepOneTabStopInGroup()
{
    QAbstractButton *stop = periods->checkedButton() ? periods->checkedButton() : options[0];
    for (QRadioButton *option : options)
        option->setFocusPolicy(option == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void Form1::computeFees()
{
    FeeForm texts = form();
    const FeeProblems problems = ComputeFees(texts, currency);
    display(texts);

    QStringList said;
    if (problems.totalMissing)
        said << tr("Select how many months you will buy, then click Next again.");
    if (problems.monthsTooLarge) {
        const int row = problems.monthsTooLarge - 1;
        const QString who = names[row]->text().trimmed();
        said << (who.isEmpty()
                     ? tr("The months in row %1 are too large to price. Enter a smaller number.")
                           .arg(row + 1)
                     : tr("The months of %1 (row %2) are too large to price. Enter a smaller "
                          "number.")
                           .arg(who)
                           .arg(row + 1));
        months[row]->setFocus();
        months[row]->selectAll();
    }
    if (!said.isEmpty())
        tell(said.join(u' '));
}

void Form1::clearEntries()
{
    FeeForm texts = form();
    ClearEntries(texts);
    display(texts);
}

void Form1::printWindow()
{
    QString unavailable;
    printing = LoadPrinting(&unavailable);
    if (!printing)
        return tell(unavailable);
    const PrintOutcome outcome = printing->print(*this, windowTitle());
    if (!outcome.problem.isEmpty())
        return tell(outcome.problem);

    // A printer that fails does so within moments of taking the job: watch it that long, so the
    // user hears of it, and withdraw the job so that it does not print later by surprise.
    printWatch.stop();
    watchedPrinter = outcome.printer;
    watchedJob = outcome.job;
    watchClock.start();
    printWatch.start();
}

void Form1::checkPrintJob()
{
    QString problem;
    switch (printing->check(watchedPrinter, watchedJob, &problem)) {
    case JobProgress::Done:
        printWatch.stop();
        break;
    case JobProgress::Failed:
        printWatch.stop();
        printing->cancel(watchedPrinter, watchedJob);
        tell(problem);
        break;
    case JobProgress::Waiting:
        if (watchClock.elapsed() > PrintWatchMs)
            printWatch.stop(); // a busy printer, not a broken one
        break;
    }
}

void Form1::endProgram()
{
    close();
    QCoreApplication::quit();
}

FeeForm Form1::form() const
{
    FeeForm texts;
    texts.Period = std::max(periods->checkedId(), 0);
    texts.TotalFee = TotalFee->text();
    texts.PerCharacter = PerCharacter->text();
    for (int row = 0; row < CharacterSlots; ++row) {
        texts.Names[row] = names[row]->text();
        texts.Months[row] = months[row]->text();
        texts.CostLines[row] = costLines[row]->text();
    }
    return texts;
}

void Form1::display(const FeeForm &texts)
{
    if (texts.Period == 0 && periods->checkedButton()) {
        // An exclusive group keeps one button checked; clearing it takes a moment out of it.
        periods->setExclusive(false);
        periods->checkedButton()->setChecked(false);
        periods->setExclusive(true);
    } else if (texts.Period != 0) {
        periods->button(texts.Period)->setChecked(true);
    }
    SetFittingText(TotalFee, texts.TotalFee);
    for (int row = 0; row < CharacterSlots; ++row) {
        if (names[row]->text() != texts.Names[row])
            names[row]->setText(texts.Names[row]);
    }
    SetFittingTexts(costLines, texts.CostLines);
    SetFittingText(PerCharacter, texts.PerCharacter);
}

void Form1::tell(const QString &text)
{
    if (!problem) {
        problem = new QMessageBox(QMessageBox::Warning, windowTitle(), QString(),
                                  QMessageBox::Ok, this);
        problem->setWindowModality(Qt::WindowModal);
    }
    problem->setText(text);
    problem->open();
}
