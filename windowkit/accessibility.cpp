#include "accessibility.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QKeyEvent>

namespace {

// The classes whose windows are frames; only ever added to, on the window's thread.
QList<const QMetaObject *> &FrameClasses()
{
    static QList<const QMetaObject *> classes;
    return classes;
}

QAccessibleInterface *WindowAsFrame(const QString &className, QObject *object)
{
    // Asked for the object's own class first, then for each base class in turn.
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !widget->isWindow() || !FrameClasses().contains(object->metaObject())
        || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

class ReturnPresses : public QObject
{
public:
    explicit ReturnPresses(QAbstractButton *button) : QObject(button)
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // As a dialog's button takes Return: clicked at once, again while the key repeats.
        static_cast<QAbstractButton *>(watched)->click();
        return true;
    }
};

// Nothing on the screen: only a screen reader sees it, each time it shows. A class of its own,
// so that the factories are asked for it by its own name before QWidget's.
class Notice : public QWidget
{
    Q_OBJECT

public:
    explicit Notice(QWidget *window) : QWidget(window)
    {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
    }
};

QAccessibleInterface *NoticeAsNotification(const QString &className, QObject *object)
{
    if (className != QLatin1String(Notice::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<Notice *>(object), QAccessible::Notification);
}

} // namespace

void ReportAsFrame(const QMetaObject &windowClass)
{
    if (!FrameClasses().contains(&windowClass))
        FrameClasses().append(&windowClass);
    QAccessible::installFactory(WindowAsFrame); // once, however often it is called
}

void PressOnReturn(QAbstractButton *button)
{
    new ReturnPresses(button);
}

void Announce(QWidget *window, const QString &text)
{
    QAccessible::installFactory(NoticeAsNotification);
    auto *notice = window->findChild<Notice *>(QString(), Qt::FindDirectChildrenOnly);
    if (!notice) {
        notice = new Notice(window);
        notice->show();
    }
    notice->setAccessibleName(text);
    // Shown again to a screen reader, so that the same result twice is told twice; the widget
    // itself stays as it is, and with no screen reader this does nothing.
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

#include "accessibility.moc"
