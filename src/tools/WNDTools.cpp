#include "tools/WNDTools.h"

#include <QPointer>

WNDTools* WNDTools::instance()
{
    static QPointer<WNDTools> window;
    if (!window)
        window = new WNDTools;
    return window;
}

WNDTools::WNDTools()
    : SiteStandInWindow(QStringLiteral("Keyword Tools"), QSize(560, 332))
{
}
