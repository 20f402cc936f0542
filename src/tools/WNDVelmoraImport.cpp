#include "tools/WNDVelmoraImport.h"

#include <QPointer>

WNDVelmoraImport* WNDVelmoraImport::instance()
{
    static QPointer<WNDVelmoraImport> window;
    if (!window)
        window = new WNDVelmoraImport;
    return window;
}

WNDVelmoraImport::WNDVelmoraImport()
    : StandInWindow(QStringLiteral("Import From Corvane Velmora"), QSize(467, 289))
{
}
