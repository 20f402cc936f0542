/*
 * Shows the domain groups as list rows, keeping each row's group as the tag of its first cell.
 * Painting and selection both read that tag: a row with no group is the library, a group with SQL
 * is smart, and any other group is plain. Each new selection turns the row into a statement and
 * passes it to onGroupSelected.
 */
#include "tools/cBrellisLibraryList.h"

#include "app/Resources.h"
#include "ui/lists/CellGraphics.h"

cBrellisLibraryList::cBrellisLibraryList(QWidget* parent)
    : MegaListbox(parent)
{
}

QString cBrellisLibraryList::kAllDomains()
{
    return QStringLiteral("SELECT * FROM Domains");
}

QString cBrellisLibraryList::kGroupDomains()
{
    // The statement ends at the comparison, so Change appends the group id: group 7 gives "...
    // WHERE groups.groupID =7".
    return QStringLiteral("SELECT * from domains LEFT JOIN groupRelations ON domains.domainId = "
                          "groupRelations.domainId JOIN groups ON groupRelations.groupId=groups.groupID  WHERE "
                          "groups.groupID =");
}

void cBrellisLibraryList::AddGroup(const DomainGroupRef& group)
{
    AddRow(group->Name);
    setCellTag(LastIndex(), 0, QVariant::fromValue(group));
}

DomainGroupRef cBrellisLibraryList::GetGroup(int row) const
{
    if (row < 0 || row >= RowCount())
        return nullptr;
    return CellTag(row, 0).value<DomainGroupRef>();
}

bool cBrellisLibraryList::isSmartGroup(int row) const
{
    const DomainGroupRef group = GetGroup(row);
    // A group is smart only when it carries its own SQL; a row without a group is never smart.
    return group && !group->SQL.isEmpty();
}

void cBrellisLibraryList::GroupSelected(const QString& sql)
{
    if (onGroupSelected)
        onGroupSelected(sql);
}

void cBrellisLibraryList::Open()
{
    UseGradient = true;
    SmartPic = Resources::GetPNGPicture(QStringLiteral("smart-small.png"));
    GroupPic = Resources::GetPNGPicture(QStringLiteral("small-folder.png"));
    LibraryPic = Resources::GetPNGPicture(QStringLiteral("library-small.png"));
    setColumnAlignmentOffset(0, 22);
    MegaListbox::Open();
}

bool cBrellisLibraryList::CellBackgroundPaint(CellGraphics& g, int row, int column)
{
    if (column == 0 && row < RowCount()) {
        // Row 0 always gets the library picture, whatever its tag; the picture is centred
        // vertically, so a 16-pixel picture in a 22-pixel row is drawn at y 3.
        const QImage& picture = row == 0 ? LibraryPic : (isSmartGroup(row) ? SmartPic : GroupPic);
        g.DrawPicture(picture, 5, (GetRowHeight() - picture.height()) / 2);
    }
    return false; // the list still paints the cell's own background
}

void cBrellisLibraryList::Change()
{
    MegaListbox::Change();
    if (ListIndex() < 0)
        return;
    const DomainGroupRef group = GetGroup(ListIndex());
    // A row without a group, such as the library row, lists every domain.
    if (!group)
        GroupSelected(kAllDomains());
    else if (!group->SQL.isEmpty())
        GroupSelected(group->SQL);
    else
        GroupSelected(kGroupDomains() + QString::number(group->ID));
}
