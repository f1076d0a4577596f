#pragma once

#include "boostledger.h"
#include "twiplayout.h"

#include <QFont>
#include <QWidget>

struct BuiltPicture;

class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

// The boost calculator's one window. It only moves texts between its controls and the ledger.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(const RegionalFormat &numbers = UserNumberLocale(), QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void createControls();
    void colourPanel();
    void fitToFont();
    void drawPictures();
    void addHp();
    void addMp();
    void clearData();

    BoostDisplay displayed() const;
    void display(const BoostDisplay &texts);
    void report(BoostFailure failure, QLineEdit *stepEntry);

    BoostLedger ledger;
    RegionalFormat numbers;
    TwipLayout layout;
    qreal picturesRatio = 0; // the device pixel ratio the pictures are drawn for
    QMessageBox *problem = nullptr;
    // The size the window reads in: the largest at which its captions and buttons all fit.
    // Entries and readouts start from it and shrink further only where a value needs it.
    QFont textFont;
    // The captions, drawn with the window as one panel.
    QList<QLabel *> captions;

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7;
    QLabel *Label8, *Label9, *Label10, *Label11, *Label12, *Label13, *Label14, *Label15;
    QLabel *Image1, *Image2;
    QLineEdit *Text1, *Text2;
    QPushButton *Command1, *Command2, *Command3;
};
