/*
 * Builds the main window's toolbar in its constructor, adding five actions in display order and
 * keeping each in a public field so the owning window can reach them. Only the Research button
 * gets a picture here, and only when ProjectPictures supplies one.
 */
#include "app/TBMain.h"

#include "app/ProjectPictures.h"
#include "common/LocalizedStrings.h"

#include <QPixmap>

TBMain::TBMain(QWidget* parent)
    : WindowToolbar(parent)
{
    setObjectName(QStringLiteral("TBMain"));
    Constructor();
}

void TBMain::Constructor()
{
    // Adds an enabled action with its caption and an object name, so the action can also be found
    // by name.
    const auto pushButton = [this](const QString& name, const QString& caption) {
        QAction* item = addAction(caption);
        item->setObjectName(name);
        item->setEnabled(true);
        return item;
    };
    ToolItem1 = pushButton(QStringLiteral("ToolItem1"), Localization::kResearch());
    // A null pointer from Untitled1 leaves the button without an icon; it is not an error.
    if (const QImage* picture = ProjectPictures::Untitled1())
        ToolItem1->setIcon(QPixmap::fromImage(*picture));

    ToolItem5 = addSeparator();
    ToolItem5->setObjectName(QStringLiteral("ToolItem5"));
    ToolItem5->setText(QStringLiteral("Untitled"));

    ToolItem2 = pushButton(QStringLiteral("ToolItem2"), Localization::kTools());

    // The horizontally expanding widget takes all spare width, which pushes Export to the far end;
    // it is parented to the toolbar, which deletes it.
    auto* space = new QWidget(this);
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolItem3 = addWidget(space);
    ToolItem3->setObjectName(QStringLiteral("ToolItem3"));
    ToolItem3->setText(QStringLiteral("Untitled"));

    ToolItem4 = pushButton(QStringLiteral("ToolItem4"), kCommonStrings::kExport());
}
