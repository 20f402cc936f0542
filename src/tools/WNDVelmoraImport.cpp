#include "tools/WNDVelmoraImport.h"

#include "app/WindowList.h"

#include <QPointer>

WNDVelmoraImport* WNDVelmoraImport::instance()
{
    static QPointer<WNDVelmoraImport> window;
    if (!window)
        window = new WNDVelmoraImport;
    return window;
}

WNDVelmoraImport::WNDVelmoraImport()
{
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Import From Corvane Velmora"));
    resize(467, 289);
}

void WNDVelmoraImport::Show()
{
    WindowList::Show(this);
}
