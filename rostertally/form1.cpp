#include "form1.h"

#include "accessibility.h"
#include "entries.h"
#include "printing.h"
#include "printwatch.h"
#include "resultlabel.h"
#include "schemecolours.h"
#include "textfitting.h"
#include "vectorframestyle.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOptionFrame>

#include <algorithm>
#include <vector>

namespace {

// The program's name as its menu entry gives it: its messages' title. The window's own caption
// stays "Form1".
const QString ProgramName = QStringLiteral("Roster Tally");

constexpr QSize ClientArea(7920, 5985); // twips

// Text breaks at word boundaries within the width; what passes the height is cut off.
QLabel *WrappedLabel(const char *text, QWidget *parent)
{
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton *Button(const char *text, QWidget *parent)
{
    auto *button = new QPushButton(QString::fromUtf8(text), parent);
    button->setAutoDefault(false);
    PressOnReturn(button);
    return button;
}

// The width an entry shows its text in: QLineEdit keeps two pixels on either side.
qreal EntryTextWidth(const QLineEdit &entry)
{
    constexpr int EntryMargins = 2 * 2;
    QStyleOptionFrame option;
    option.initFrom(&entry);
    option.lineWidth = entry.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &entry);
    return entry.style()
               ->subElementRect(QStyle::SE_LineEditContents, &option, &entry)
               .marginsRemoved(entry.textMargins())
               .width()
           - EntryMargins;
}

// On the page every entry shows its start, as entries do once left: the one being typed in, too,
// which gets its cursor and selection back once the page is drawn.
class ShownFromStart
{
public:
    explicit ShownFromStart(QLineEdit *entry) : entry(entry)
    {
        if (!entry)
            return;
        cursor = entry->cursorPosition();
        start = entry->selectionStart();
        length = entry->selectionLength();
        entry->setCursorPosition(0);
    }
    ~ShownFromStart()
    {
        if (!entry)
            return;
        if (length == 0)
            entry->setCursorPosition(cursor);
        else if (cursor == start) // selected backwards
            entry->setSelection(start + length, -length);
        else
            entry->setSelection(start, length);
    }
    ShownFromStart(const ShownFromStart &) = delete;
    ShownFromStart &operator=(const ShownFromStart &) = delete;

private:
    QLineEdit *entry;
    int cursor = 0, start = -1, length = 0;
};

} // namespace

Form1::Form1(const RegionalFormat &currency, QWidget *parent)
    : QWidget(parent),
      currency(currency),
      layout(*this, ClientArea)
{
    ReportAsFrame(staticMetaObject);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    // The layout is fixed from the left, and the results read left to right in every locale.
    setLayoutDirection(Qt::LeftToRight);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    createControls();
    showOutlines();
    fitToFont();
    groupPeriods();
    setTabOrder();
    describeForScreenReaders();
    connectControls();
    // On another screen the layout takes that screen's room.
    layout.followScreens([this] { fitToFont(); });
}

void Form1::createControls()
{
    auto label = [this](const char *name, int left, int top, int width, int height,
                        const char *text) {
        return layout.place(WrappedLabel(text, this), name, left, top, width, height);
    };
    auto entry = [this](const char *name, int left, int top, int width, int height) {
        return layout.place(new QLineEdit(this), name, left, top, width, height);
    };
    auto button = [this](const char *name, int left, int top, int width, int height,
                         const char *text) {
        return layout.place(Button(text, this), name, left, top, width, height);
    };
    const QString groupSeparator = CurrencyGroupSeparator(currency);
    auto result = [&, this](const char *name, int left, int top, int width, int height) {
        return layout.place(new ResultLabel(groupSeparator, this), name, left, top, width, height);
    };

    // The price is in the user's money: drawn as the results are, left to right whatever the
    // currency's script, and never broken inside.
    Label1 = result("Label1", 720, 120, 1695, 255);
    const Caption caption = PriceCaption(currency);
    Label1->setResult({.text = caption.text,
                       .amountStart = caption.amountStart,
                       .amountLength = caption.amountLength});
    Frame1 = layout.place(
        new QGroupBox(QStringLiteral("Select how many months you will buy."), this), "Frame1", 120,
        480, 2895, 2535);
    auto option = [this](const char *name, int top, const char *text) {
        return layout.place(new QRadioButton(QString::fromUtf8(text), Frame1), name, 120, top,
                            2055, 255);
    };
    Option1 = option("Option1", 360, "One Month");
    Option2 = option("Option2", 720, "Two Months");
    Option3 = option("Option3", 1080, "Three Months");
    Option4 = option("Option4", 1440, "Fourth Month");
    Option5 = option("Option5", 1800, "Fifth Month");
    Option6 = option("Option6", 2160, "Sixth Months");
    Label2 = label("Label2", 3360, 600, 1455, 255, "Character's Names");
    Label6 = label("Label6", 5040, 360, 735, 495, "Months in Database");
    Text1 = entry("Text1", 3240, 960, 1695, 285);
    Text2 = entry("Text2", 3240, 1320, 1695, 285);
    Text3 = entry("Text3", 3240, 1680, 1695, 285);
    Text4 = entry("Text4", 3240, 2040, 1695, 285);
    Text5 = entry("Text5", 3240, 2400, 1695, 285);
    Text6 = entry("Text6", 5040, 960, 615, 285);
    Text7 = entry("Text7", 5040, 1320, 615, 285);
    Text8 = entry("Text8", 5040, 1680, 615, 285);
    Text9 = entry("Text9", 5040, 2040, 615, 285);
    Text10 = entry("Text10", 5040, 2400, 615, 285);
    Command1 = button("Command1", 6000, 120, 1695, 735, "&Next");
    Command2 = button("Command2", 6000, 960, 1695, 735, "&Clear");
    Command4 = button("Command4", 6000, 1800, 1695, 735, "&Print");
    Command3 = button("Command3", 6000, 2640, 1695, 735, "&End");
    CharacterOne = result("CharacterOne", 3240, 3000, 1815, 375);
    CharacterTwo = result("CharacterTwo", 3240, 3600, 1815, 375);
    CharacterThree = result("CharacterThree", 3240, 4200, 1815, 375);
    CharacterFour = result("CharacterFour", 3240, 4800, 1815, 375);
    CharacterFive = result("CharacterFive", 3240, 5400, 1815, 375);
    Label3 = label("Label3", 360, 4440, 855, 255, "Total Fee:");
    TotalFee = result("TotalFee", 1320, 4440, 1335, 255);
    PerCharacter = result("PerCharacter", 360, 4920, 2415, 255);

    options = {Option1, Option2, Option3, Option4, Option5, Option6};
    names = {Text1, Text2, Text3, Text4, Text5};
    months = {Text6, Text7, Text8, Text9, Text10};
    costLines = {CharacterOne, CharacterTwo, CharacterThree, CharacterFour, CharacterFive};

    // The frame draws its outline itself, on screen and on the page, rather than from Fusion's
    // picture (see VectorFrameStyle): on the printed page that picture would stand as a picture
    // of 96 dots per inch, blocky beside the text. The options in it keep the application's
    // style. A proxy owns its base and makes itself that style's proxy, so it gets a new one of
    // the style the user chose, never the application's own.
    if (QStyle *base = QStyleFactory::create(QApplication::style()->name())) {
        auto *frameStyle = new VectorFrameStyle(base);
        frameStyle->setParent(Frame1);
        Frame1->setStyle(frameStyle);
    }

    // The two column headings end on one baseline: "Months in Database" takes two lines where
    // "Character's Names" takes one, and both labels end at the same height.
    for (QLabel *heading : {Label2, Label6})
        heading->setAlignment(Qt::AlignLeft | Qt::AlignBottom);

    for (QLineEdit *entry : names)
        ShowStartWhenLeft(entry);
    for (QLineEdit *entry : months)
        ShowStartWhenLeft(entry);
}

// Every entry and every option's circle shows where the scheme's view colour is the window's.
void Form1::showOutlines()
{
    QList<QWidget *> controls(options.begin(), options.end());
    controls << QList<QWidget *>(names.begin(), names.end())
             << QList<QWidget *>(months.begin(), months.end());
    SchemeColours::ShowOutlines(*this, controls);
}

// One group, so that choosing one option clears the others; it starts with none chosen.
void Form1::groupPeriods()
{
    periods = new QButtonGroup(this);
    for (int i = 0; i < Periods; ++i)
        periods->addButton(options[i], i + 1);
    connect(periods, &QButtonGroup::idToggled, this, &Form1::keepOneTabStopInGroup);
    keepOneTabStopInGroup();
}

void Form1::setTabOrder()
{
    QList<QWidget *> order{Command1, Command2, Command3};
    order << QList<QWidget *>(options.begin(), options.end()) << Command4
          << QList<QWidget *>(names.begin(), names.end())
          << QList<QWidget *>(months.begin(), months.end());
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    Command1->setFocus();
}

// Each entry names its row and each result says what it is.
void Form1::describeForScreenReaders()
{
    for (int row = 0; row < CharacterSlots; ++row) {
        const QString number = QString::number(row + 1);
        names[row]->setAccessibleName(tr("Character's Names row %1").arg(number));
        months[row]->setAccessibleName(tr("Months in Database row %1").arg(number));
        costLines[row]->setAccessibleDescription(tr("Cost of the character in row %1").arg(number));
    }
    TotalFee->setAccessibleDescription(tr("Total Fee:"));
    Label3->setBuddy(TotalFee); // "Total Fee:" labels it
    PerCharacter->setAccessibleDescription(tr("The total fee shared among five characters"));
}

void Form1::connectControls()
{
    printWatch = new PrintWatch(this);
    connect(printWatch, &PrintWatch::told, this, &Form1::tell);

    connect(Command1, &QPushButton::clicked, this, &Form1::computeFees);
    connect(Command2, &QPushButton::clicked, this, &Form1::clearEntries);
    connect(Command4, &QPushButton::clicked, this, &Form1::printWindow);
    connect(Command3, &QPushButton::clicked, this, &Form1::endProgram);
}

// The layout at the scale the window's font asks for, and the texts fitted in it: at start and
// whenever the font changes, all of it before the window is drawn again.
void Form1::fitToFont()
{
    if (!layout.follow(font()))
        return;
    // The price and the results are laid out again in their new rooms, from the new floor.
    Label1->setFloor(TextFitting::Floor(font()));
    bool shown = false;
    for (ResultLabel *result : {TotalFee, PerCharacter, CharacterOne, CharacterTwo, CharacterThree,
                                CharacterFour, CharacterFive}) {
        result->setFloor(TextFitting::Floor(font()));
        shown = shown || !result->text().isEmpty();
    }
    fitFonts();
    if (shown)
        fitResults();
}

// The window reads as one size: the largest size of the user's font at which every fixed text
// fits its control. The entries take it too; the results get theirs from what they show.
void Form1::fitFonts()
{
    fixedTexts = TextFitting::FitControls(font(), {Label2, Label3, Label6, Frame1, Option1, Option2,
                                                   Option3, Option4, Option5, Option6, Command1,
                                                   Command2, Command3, Command4});
    // The caption's price is longer in some currencies than in others: it takes the fixed texts'
    // size where it fits there and a smaller one where not, as the results do, rather than making
    // every fixed text smaller.
    const TextFitting::Room caption[] = {
        [this](const QFont &font) { return Label1->fitsWhole(font) ? 1.0 : 0.999; }};
    Label1->showIn(TextFitting::LargestFitting(fixedTexts, caption));
    for (QLineEdit *entry : names)
        entry->setFont(fixedTexts);
    for (QLineEdit *entry : months)
        entry->setFont(fixedTexts);
}

// The results read as one size too: the largest of the user's font at which every one shows
// whole, set anew as they change. A name that shows whole in its entry stays whole in its line,
// down to the floor; a longer one takes the results no lower than the fixed texts, and is
// shortened there.
void Form1::fitResults()
{
    auto room = [this](ResultLabel *result, bool keepName) -> TextFitting::Room {
        return [=, this](const QFont &font) {
            if (result->fitsWhole(font)
                || (!keepName && TextFitting::PointsOf(font) <= TextFitting::PointsOf(fixedTexts)
                    && result->fitsShortened(font)))
                return 1.0;
            return 0.999; // a step smaller
        };
    };
    std::vector<TextFitting::Room> rooms{room(TotalFee, true), room(PerCharacter, true)};
    for (int row = 0; row < CharacterSlots; ++row)
        rooms.push_back(room(costLines[row], costLines[row]->nameFits(
                                                 names[row]->font(), EntryTextWidth(*names[row]))));
    const QFont size = TextFitting::LargestFitting(font(), rooms);
    for (ResultLabel *result : {TotalFee, PerCharacter})
        result->showIn(size);
    for (ResultLabel *result : costLines)
        result->showIn(size);
}

void Form1::keepOneTabStopInGroup()
{
    // The option group is one stop for Tab, as on every desktop: the chosen option, or the first
    // while none is chosen. The arrow keys move within the group.
    QWidget *stop = periodStop();
    for (QRadioButton *option : options)
        option->setFocusPolicy(option == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

QWidget *Form1::periodStop() const
{
    return periods->checkedButton() ? periods->checkedButton() : options[0];
}

void Form1::changeEvent(QEvent *event)
{
    // A scheme chosen while the window is open.
    if (event->type() == QEvent::PaletteChange)
        showOutlines();
    // The desktop's font chosen while the window is open.
    else if (event->type() == QEvent::FontChange)
        fitToFont();
    QWidget::changeEvent(event);
}

void Form1::computeFees()
{
    FeeForm texts = form();
    const FeeProblems problems = ComputeFees(texts, currency);
    display(texts);
    report(problems);
    if (!problems.any())
        Announce(this, tr("Total Fee: %1. %2. The five cost lines are written.")
                           .arg(texts.TotalFee, texts.PerCharacter));
}

// Each failure with what it tells the user and where it puts the focus; the first failure that
// happened takes the focus.
void Form1::report(const FeeProblems &problems)
{
    const int row = problems.monthsTooLarge.value_or(0);
    const QString who = names[row]->text().trimmed();
    const struct
    {
        bool happened;
        QString sentence;
        QWidget *focus;
    } failures[] = {
        {problems.monthsTooLarge && who.isEmpty(),
         tr("The months in row %1 are too large to price. Enter a smaller number.").arg(row + 1),
         months[row]},
        {problems.monthsTooLarge && !who.isEmpty(),
         tr("The months of %1 (row %2) are too large to price. Enter a smaller number.")
             .arg(who, QString::number(row + 1)),
         months[row]},
        {problems.totalMissing, tr("Select how many months you will buy, then click Next again."),
         periodStop()},
    };

    QStringList said;
    QWidget *focus = nullptr;
    for (const auto &failure : failures) {
        if (!failure.happened)
            continue;
        said << failure.sentence;
        if (!focus)
            focus = failure.focus;
    }
    if (!focus)
        return;
    focus->setFocus(Qt::OtherFocusReason);
    if (auto *entry = qobject_cast<QLineEdit *>(focus))
        entry->selectAll();
    tell(said.join(u' '));
}

void Form1::clearEntries()
{
    FeeForm texts = form();
    ClearEntries(texts);
    display(texts);
    Announce(this, tr("The form is clear."));
}

void Form1::printWindow()
{
    QString unavailable;
    const Printing *printing = LoadPrinting(&unavailable);
    if (!printing)
        return tell(unavailable);
    // The page is drawn here once the printer, and so its paper, is known.
    printWatch->print(*printing, windowTitle(), [this, printing](const QPageSize &paper) {
        const ShownFromStart forPage(qobject_cast<QLineEdit *>(focusWidget()));
        return printing->page(*this, paper, windowTitle());
    });
}

void Form1::endProgram()
{
    // A print still on its way does not hold this up: the print thread ends within moments of
    // the window (see PrintWatch).
    close();
    QCoreApplication::quit();
}

FeeForm Form1::form() const
{
    FeeForm texts;
    texts.Period = std::max(periods->checkedId(), 0);
    texts.TotalFee = TotalFee->text();
    texts.PerCharacter = PerCharacter->text();
    const ResultText &share = PerCharacter->result();
    texts.ShareAmount = share.text.mid(share.amountStart, share.amountLength);
    for (int row = 0; row < CharacterSlots; ++row) {
        texts.Names[row] = names[row]->text();
        texts.Months[row] = months[row]->text();
        const ResultText &line = costLines[row]->result();
        texts.CostLines[row] = line.text;
        texts.CostNames[row] = line.text.left(line.nameLength);
        texts.CostAmounts[row] = line.text.mid(line.amountStart, line.amountLength);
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
    for (int row = 0; row < CharacterSlots; ++row) {
        if (names[row]->text() != texts.Names[row]) {
            names[row]->setText(texts.Names[row]);
            names[row]->setCursorPosition(0);
        }
    }
    // Each result with its name and amount as the fee rules wrote them: the name may be
    // shortened where the line cannot hold it, the amount never breaks inside.
    auto show = [](ResultLabel *label, const ResultText &result) {
        if (label->text() != result.text || label->result().nameLength != result.nameLength)
            label->setResult(result);
    };
    show(TotalFee, {.text = texts.TotalFee, .amountLength = texts.TotalFee.size()});
    for (int row = 0; row < CharacterSlots; ++row) {
        const QString &line = texts.CostLines[row], &amount = texts.CostAmounts[row];
        show(costLines[row], {.text = line,
                              .nameLength = texts.CostNames[row].size(),
                              .amountStart = line.size() - amount.size(),
                              .amountLength = amount.size()});
    }
    show(PerCharacter, {.text = texts.PerCharacter, .amountLength = texts.ShareAmount.size()});
    fitResults();
}

void Form1::tell(const QString &text)
{
    // One message at a time: a print failure can arrive while another message is open, and
    // waits for it rather than taking its place.
    untold.enqueue(text);
    if (!problem) {
        problem =
            new QMessageBox(QMessageBox::Warning, ProgramName, QString(), QMessageBox::Ok, this);
        problem->setWindowModality(Qt::WindowModal);
        // Messages quote what the user typed (a name), which is never markup.
        problem->setTextFormat(Qt::PlainText);
        connect(problem, &QMessageBox::finished, this, &Form1::tellNext);
    }
    if (!problem->isVisible())
        tellNext();
}

void Form1::tellNext()
{
    if (untold.isEmpty())
        return;
    problem->setText(untold.dequeue());
    problem->open();
}
