#include "app/TBMain.h"

#include "app/ProjectPictures.h"
#include "common/LocalizedStrings.h"

#include <QPixmap>
#include <QShowEvent>

TBMain::TBMain(QWidget* parent)
    : QToolBar(parent)
{
    setObjectName(QStringLiteral("TBMain"));
    setMovable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    Constructor();
    for (QAction* item : {ToolItem1, ToolItem2, ToolItem4})
        widgetForAction(item)->installEventFilter(this);
    connect(this, &QToolBar::actionTriggered, this, [this](QAction* item) { Action(item); });
}

void TBMain::Constructor()
{
    const auto pushButton = [this](const QString& name, const QString& caption) {
        QAction* item = addAction(caption);
        item->setObjectName(name);
        item->setEnabled(true);
        return item;
    };
    ToolItem1 = pushButton(QStringLiteral("ToolItem1"), Localization::kResearch());
    if (const QImage* picture = ProjectPictures::Untitled1())
        ToolItem1->setIcon(QPixmap::fromImage(*picture));

    ToolItem5 = addSeparator();
    ToolItem5->setObjectName(QStringLiteral("ToolItem5"));
    ToolItem5->setText(QStringLiteral("Untitled"));

    ToolItem2 = pushButton(QStringLiteral("ToolItem2"), Localization::kTools());

    auto* space = new QWidget(this);
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolItem3 = addWidget(space);
    ToolItem3->setObjectName(QStringLiteral("ToolItem3"));
    ToolItem3->setText(QStringLiteral("Untitled"));

    ToolItem4 = pushButton(QStringLiteral("ToolItem4"), kCommonStrings::kExport());
}

bool TBMain::eventFilter(QObject* watched, QEvent* event)
{
    // The items' help tags are empty; Qt would show the caption in their place.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QToolBar::eventFilter(watched, event);
}

void TBMain::Open()
{
    if (onOpen)
        onOpen();
}

void TBMain::Action(QAction* item)
{
    if (onAction)
        onAction(item);
}

void TBMain::showEvent(QShowEvent* event)
{
    QToolBar::showEvent(event);
    if (!m_opened && !event->spontaneous()) {
        m_opened = true;
        Open();
    }
}
