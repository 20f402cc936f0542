/*
 * Builds the research toolbar from left to right: an update button, a space that stretches, and a
 * suggest button, each given its picture and a fixed object name.
 */
#include "research/Toolbar1.h"

#include "app/ProjectPictures.h"
#include "common/LocalizedStrings.h"

#include <QPixmap>

namespace {
QIcon iconOf(const QImage* picture)
{
    // With no picture given, the button gets an empty icon rather than reading through a null
    // pointer.
    return picture ? QIcon(QPixmap::fromImage(*picture)) : QIcon();
}
} // namespace

Toolbar1::Toolbar1(QWidget* parent)
    : WindowToolbar(parent)
{

    ToolItem3 = addAction(iconOf(ProjectPictures::reload()), Localization::kUpdateRelatedKeywords());
    ToolItem3->setObjectName(QStringLiteral("ToolItem3"));

    auto* space = new QWidget(this);
    // Expanding horizontally, the space takes the spare width and pushes the suggest button to the
    // far edge.
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolItem1 = addWidget(space);
    ToolItem1->setObjectName(QStringLiteral("ToolItem1"));
    ToolItem1->setText(QStringLiteral("Untitled"));

    ToolItem2 = addAction(iconOf(ProjectPictures::Untitled1()), Localization::kSuggestKeywords());
    ToolItem2->setObjectName(QStringLiteral("ToolItem2"));
}
