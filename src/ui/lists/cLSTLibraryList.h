#pragma once
// The source list: sections introduced by upper-case header rows, item rows indented beneath
// them, a light blue-grey background behind unselected rows, and header rows that never stay
// selected. A row is a header row when its first cell's tag is the text "header".

#include "ui/lists/MegaListbox.h"

class cLSTLibraryList : public MegaListbox {
    Q_OBJECT
public:
    explicit cLSTLibraryList(QWidget* parent = nullptr);

    void RemoveSingleRow(int row) override;
    void doEditCell(int row, int column) override;

    // Appends an item, or with intoFirstSection adds it at the end of the first section.
    virtual void addItem(const QString& text, bool intoFirstSection);
    // Appends an item for each text, as addItem(text, false) does, in one step.
    void addItems(const QStringList& texts);
    virtual void removeItem(int row);
    virtual void AddHeader(const QString& title);
    virtual bool IsHeader(int row) const;
    // Adds the item as the first of the section titled so; nothing when there is no such section.
    virtual void AddToHeader(const QString& headerTitle, const QString& text);
    virtual bool HasHeader(const QString& title) const;

    std::function<void(int row)> onItemDoubleClicked;
    std::function<void(int row)> onItemClicked;

protected:
    virtual void ItemDoubleClicked(int row);
    virtual void ItemClicked(int row);

    // The list box's events the source list takes over.
    void Open() override;
    void Change() override;
    void DoubleClick(int row) override;
    bool MouseDown(int x, int y) override;
    bool CellTextPaint(CellGraphics& g, int row, int column, int x, int y) override;
    bool CellBackgroundPaint(CellGraphics& g, int row, int column) override;
    void PreBackGroundPaint(CellGraphics& g, int row, int column) override;
    void MouseDrag(int x, int y) override;

private:
    bool isItemRow(int row) const;
    void setIndent(int row, int indent);

    int LastSelectedIndex = -1;
};
