#pragma once

// Everything the fee window shows that the user or the fee rules can change: what printing
// must leave as it was.

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

inline QStringList ShownTexts(const QWidget &form)
{
    QStringList texts;
    for (QLabel *label : form.findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        texts << label->text();
    for (QLineEdit *entry : form.findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
        texts << entry->text();
    for (QRadioButton *option : form.findChildren<QRadioButton *>())
        texts << (option->isChecked() ? QStringLiteral("chosen") : QString());
    return texts;
}
