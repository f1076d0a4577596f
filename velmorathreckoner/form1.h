#pragma once

#include "boostledger.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

// The boost calculator's one window. It only moves texts between its controls and the ledger.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(const QLocale &numbers = UserNumberLocale(), QWidget *parent = nullptr);

private:
    void addHp();
    void addMp();
    void clearData();

    BoostDisplay displayed() const;
    void display(const BoostDisplay &texts);
    void report(BoostFailure failure);

    BoostLedger ledger;
    QLocale numbers;
    QMessageBox *problem = nullptr;

    QLineEdit *Text1, *Text2;
    QLabel *Label8, *Label9, *Label10, *Label11, *Label12, *Label13, *Label14, *Label15;
    QPushButton *Command1, *Command2, *Command3;
};
