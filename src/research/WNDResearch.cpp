#include "research/WNDResearch.h"

#include <QPointer>

WNDResearch* WNDResearch::instance()
{
    static QPointer<WNDResearch> window;
    if (!window)
        window = new WNDResearch;
    return window;
}

WNDResearch::WNDResearch()
    : SiteStandInWindow(QStringLiteral("Keyword Research"), QSize(600, 400))
{
}
