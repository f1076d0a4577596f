#pragma once

#include "boostledger.h"

#include <QTest>

Q_DECLARE_METATYPE(BoostDisplay)

// QCOMPARE's words for two displays that differ: every text by its control's name.
inline char *toString(const BoostDisplay &d)
{
    const QString text = QStringLiteral("Text1 \"%1\" Text2 \"%2\" Label8 \"%3\" Label9 \"%4\" "
                                        "Label10 \"%5\" Label11 \"%6\" Label12 \"%7\" "
                                        "Label13 \"%8\" Label14 \"%9\" Label15 \"%10\"")
                             .arg(d.Text1, d.Text2, d.Label8, d.Label9, d.Label10, d.Label11,
                                  d.Label12, d.Label13, d.Label14, d.Label15);
    return qstrdup(qPrintable(text));
}
