#pragma once
// Notes whether the user pressed a mouse button or a key in a list since the watch began: what the
// user did there meanwhile wins over what the program meant to do to the list after a wait.

#include <QAbstractScrollArea>
#include <QEvent>
#include <QObject>

class ListInputWatch : public QObject {
public:
    // Belongs to the list and goes with it, unless deleted before.
    explicit ListInputWatch(QAbstractScrollArea* list)
        : QObject(list)
    {
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }
    bool acted() const { return m_acted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
            m_acted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_acted = false;
};
