#include "ui/lists/HelpTags.h"

#include <QApplication>
#include <QPoint>
#include <QToolTip>
#include <QWidget>

namespace HelpTags {

namespace {

// The tip window QToolTip shows; QToolTip offers no other handle on it.
QWidget* tipWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace

void ShowTag(int x, int y, const QString& text)
{
    if (text.isEmpty())
        return;
    const QPoint at(x + 15, y);
    QToolTip::showText(at, text);
    // QToolTip places the tip below and right of the point it is given, by an offset of its own;
    // the tag's corner belongs on the point itself.
    if (QWidget* tip = tipWindow())
        tip->move(at);
}

} // namespace HelpTags
