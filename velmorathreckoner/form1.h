#pragma once

#include "boostledger.h"

#include <QFont>
#include <QWidget>

class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

// The controls the window's code works with, filled by the table that makes them.
struct Form1Controls
{
    QLineEdit *Text1 = nullptr, *Text2 = nullptr;
    QLabel *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr,
           *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr, *Label15 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr;
};

// The boost calculator's one window. It only moves texts between its controls and the ledger.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(const QLocale &numbers = UserNumberLocale(), QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addHp();
    void addMp();
    void clearData();

    BoostDisplay displayed() const;
    void display(const BoostDisplay &texts);
    void report(BoostFailure failure, QLineEdit *stepEntry);

    BoostLedger ledger;
    QLocale numbers;
    QMessageBox *problem = nullptr;
    // The size the window reads in: the largest at which its captions and buttons all fit.
    // Entries and readouts start from it and shrink further only where a value needs it.
    QFont textFont;
    Form1Controls ui;
};
