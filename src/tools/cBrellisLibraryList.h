#pragma once
// The domain-tracker window's source list: row 0 stands for every domain (the library), each
// further row for one group, with an icon for the library, plain groups and smart groups. A new
// selection raises GroupSelected with the statement that lists the row's domains; the window runs it.

#include "tools/BrellisDB.h"
#include "ui/lists/MegaListbox.h"

#include <QImage>

#include <functional>

class cBrellisLibraryList : public MegaListbox {
    Q_OBJECT
public:
    explicit cBrellisLibraryList(QWidget* parent = nullptr);

    // The statement listing every domain, and the one for a plain group (its id follows).
    static QString kAllDomains();
    static QString kGroupDomains();

    virtual void AddGroup(const DomainGroupRef& group);
    // The row's group; none for the library row and rows out of range.
    virtual DomainGroupRef GetGroup(int row) const;
    virtual bool isSmartGroup(int row) const;

    std::function<void(const QString& sql)> onGroupSelected;

protected:
    virtual void GroupSelected(const QString& sql);

    void Open() override;
    bool CellBackgroundPaint(CellGraphics& g, int row, int column) override;
    void Change() override;

private:
    QImage SmartPic;
    QImage LibraryPic;
    QImage GroupPic;
};
