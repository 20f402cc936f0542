#include "tools/WNDExport.h"

#include "db/DBGlobals.h"
#include "db/DBKeyword.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

WNDExport* WNDExport::instance()
{
    static QPointer<WNDExport> window;
    if (!window)
        window = new WNDExport;
    return window;
}

WNDExport::WNDExport()
    : StandInWindow(QStringLiteral("Export Keywords"), QSize(356, 250))
{
    PopSite = new QLabel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PopSite);
}

void WNDExport::Show(qint64 urlId)
{
    mURLId = urlId;
    if (mURLId <= 0 && DBGlobals::MyDB) {
        QStringList urls;
        QList<qint64> ids;
        DBGlobals::MyDB->GetUrls(urls, ids);
        mURLId = ids.value(0, 0);
    }
    PopSite->setText(DBGlobals::MyDB && mURLId > 0 ? DBGlobals::MyDB->GetURLForId(mURLId) : QString());
    StandInWindow::Show();
}
