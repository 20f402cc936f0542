#include "research/SiteStandInWindow.h"

#include "app/WindowList.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"

#include <QLabel>

StandInWindow::StandInWindow(const QString& title, const QSize& size)
{
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    resize(size);
}

void StandInWindow::Show()
{
    WindowList::Show(this);
}

SiteStandInWindow::SiteStandInWindow(const QString& title, const QSize& size)
{
    setWindowTitle(title);
    txtURL = new QLabel(this);
    txtURL->setMargin(12);
    setCentralWidget(txtURL);
    resize(size);
    // The Window menu's minimize and zoom commands are routed to this window's own actions.
    AddMenuHandler(QStringLiteral("WindowMinimize"), [this] { return _WindowMinimize_Action(); });
    AddMenuHandler(QStringLiteral("WindowZoom"), [this] { return _WindowZoom_Action(); });
}

void SiteStandInWindow::ShowME(qint64 urlId)
{
    mURLId = urlId;
    // Without an open database the label is cleared, but the id is still kept for URLId.
    txtURL->setText(DBGlobals::MyDB ? DBGlobals::MyDB->GetURLForId(urlId) : QString());
    WindowList::Show(this);
}
