#pragma once

#include "feerules.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <array>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QRadioButton;
struct Printing;

// The fee calculator's one window. Its controls hold all the state; the buttons move their
// texts through the fee rules and back.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(const QLocale &currency = UserCurrencyLocale(), QWidget *parent = nullptr);

private:
    void computeFees();
    void clearEntries();
    void printWindow();
    void endProgram();
    void checkPrintJob();

    FeeForm form() const;
    void display(const FeeForm &form);
    void tell(const QString &text);
    void keepOneTabStopInGroup();

    QLocale currency;
    QMessageBox *problem = nullptr;

    const Printing *printing = nullptr;
    static constexpr int PrintWatchMs = 1500;
    QTimer printWatch;
    QElapsedTimer watchClock;
    QString watchedPrinter;
    int watchedJob = 0;

    QButtonGroup *periods;
    std::array<QRadioButton *, 6> options;
    std::array<QLineEdit *, CharacterSlots> names, months;
    std::array<QLabel *, CharacterSlots> costLines;
    QLabel *TotalFee, *PerCharacter;
    QPushButton *Command1, *Command2, *Command3, *Command4;
};
