#pragma once

#include "feerules.h"
#include "twiplayout.h"

#include <QFont>
#include <QQueue>
#include <QWidget>

#include <array>

class PrintWatch;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QRadioButton;
class ResultLabel;

// The fee calculator's one window. Its controls hold all the state; the buttons move their
// texts through the fee rules and back.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(const RegionalFormat &currency = UserCurrencyLocale(),
                   QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void createControls();
    void showOutlines();
    void fitToFont();
    void fitFonts();
    void fitResults();
    void groupPeriods();
    void setTabOrder();
    void describeForScreenReaders();
    void connectControls();

    void computeFees();
    void clearEntries();
    void printWindow();
    void endProgram();

    FeeForm form() const;
    void display(const FeeForm &form);
    void report(const FeeProblems &problems);
    void tell(const QString &text);
    void tellNext();
    QWidget *periodStop() const;
    void keepOneTabStopInGroup();

    RegionalFormat currency;
    TwipLayout layout;
    QFont fixedTexts; // the size the fixed texts share
    QMessageBox *problem = nullptr;
    QQueue<QString> untold; // messages waiting for the open one to be dismissed
    PrintWatch *printWatch;

    QLabel *Label2, *Label3, *Label6;
    ResultLabel *Label1;
    QGroupBox *Frame1;
    QRadioButton *Option1, *Option2, *Option3, *Option4, *Option5, *Option6;
    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5;
    QLineEdit *Text6, *Text7, *Text8, *Text9, *Text10;
    QPushButton *Command1, *Command2, *Command3, *Command4;
    ResultLabel *TotalFee, *PerCharacter;
    ResultLabel *CharacterOne, *CharacterTwo, *CharacterThree, *CharacterFour, *CharacterFive;

    // The same controls by period and by row, as the fee rules count them.
    QButtonGroup *periods;
    std::array<QRadioButton *, Periods> options;
    std::array<QLineEdit *, CharacterSlots> names, months;
    std::array<ResultLabel *, CharacterSlots> costLines;
};
