#include "entries.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace {

class StartWhenLeft : public QObject
{
public:
    explicit StartWhenLeft(QLineEdit *entry) : QObject(entry) { entry->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                static_cast<QLineEdit *>(watched)->setCursorPosition(0);
        }
        return false;
    }
};

} // namespace

void ShowStartWhenLeft(QLineEdit *entry)
{
    new StartWhenLeft(entry);
}
