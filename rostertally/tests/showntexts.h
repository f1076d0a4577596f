#pragma once

// Everything the fee window shows that the user or the fee rules can change: what printing
// must leave as it was. Each entry names its control ("TotalFee=$19.90", "Option2=chosen").

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

inline QStringList ShownTexts(const QWidget &form)
{
    QStringList texts;
    auto add = [&](const QWidget *control, const QString &text) {
        texts << control->objectName() + u'=' + text;
    };
    for (QLabel *label : form.findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        add(label, label->text());
    for (QLineEdit *entry : form.findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
        add(entry, entry->text());
    for (QRadioButton *option : form.findChildren<QRadioButton *>())
        add(option, option->isChecked() ? QStringLiteral("chosen") : QString());
    texts.sort();
    return texts;
}
