#include "ui/lists/HelpTags.h"

#include <QPoint>
#include <QToolTip>

namespace HelpTags {

void ShowTag(int x, int y, const QString& text)
{
    if (text.isEmpty())
        return;
    QToolTip::showText(QPoint(x + 15, y), text);
}

} // namespace HelpTags
