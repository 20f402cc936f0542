#pragma once
// The skinned button: a self-drawn push button, or a pop-up button whose rows pop up as a menu
// over it. The face is put together from the project's slice pictures; the caption is drawn over
// it in the small system font, shortened in the middle when it does not fit.
//
// Push mode (HasMenu false): a press draws the face pressed and a release inside raises Action.
// Pop-up mode: a press pops the rows up at once; choosing a row other than the chosen one makes
// it the chosen row (checked, its text the caption) and raises UserChange, then Change.

#include "ui/controls/Canvas.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QAction;

class TigerButton : public Canvas {
    Q_OBJECT
public:
    explicit TigerButton(QWidget* parent = nullptr);
    ~TigerButton() override;

    // Handlers of the button's own events (Open and the mouse handlers are the canvas's).
    std::function<void()> onClose;
    std::function<void()> onChange;
    std::function<void()> onAction;
    std::function<void()> onUserChange;
    // Declared for the window; the button never raises them.
    std::function<void()> onMouseEnter;

    // The caption. Assigning it directly does not repaint; caption() does.
    QString text;
    bool HasMenu = false;
    // The coloured dot beside a push button's caption.
    bool hasDot = false;
    QColor dotColor = QColor(0, 0, 0);
    // A form property nothing draws.
    QColor circlecolor = QColor(0, 0, 0);
    // Caption placement of a push button: 0 or 1 beside the dot, or centred 3 pixels to the left
    // without one; any other value centred exactly.
    int AlignCaption = 0;

    // True exactly while the face is pressed. Setting it presses or releases the face and asks for
    // a repaint; it is not a toggle.
    bool Value() const { return State == 1; }
    void Value(bool pressed);

    // Sets the caption and asks for a repaint.
    void caption(const QString& newCaption);

    // Rows. Operations that name a row by index throw OutOfBoundsException when no row has it.
    int ListCount() const;
    QString List(int index) const;
    // Renames a row; the caption is not changed, also for the chosen row.
    void SetList(int index, const QString& newText);
    // Renames the chosen row.
    void SetText(const QString& newText);
    void AddRow(const QString& rowText);
    // The tag is kept as its text: a tag 5 is kept as "5".
    void AddRow(const QString& rowText, const QVariant& tag);
    void AddSeparator();
    // Inserts the row before row index, or appends it when index is past the last row. The chosen
    // index, the check marks and the caption stay as they are.
    void InsertRow(int index, const QString& rowText);
    void InsertRow(int index, const QString& rowText, const QString& tag);
    // Removes the row and makes row 0 the chosen row (raising Change); with no row left, none is
    // chosen and the caption is cleared.
    void RemoveRow(int index);
    // Removes every row and clears the caption; the chosen index keeps its value, nothing is raised.
    void DeleteAllRows();
    void EnableRow(int index);
    void DisableRow(int index);
    // Ignored for an index that names no row.
    void CheckRow(int index, bool checked);

    // The chosen row, -1 for none.
    int ListIndex() const { return PListIndex; }
    // Chooses the row (value < 0: none; the caption stays), raises Change even when the value is
    // unchanged, and asks for a repaint.
    void ListIndex(int value);
    // Chooses the row without a repaint; raises Change only when asked.
    void SetListIndex(int index, bool raiseChange);
    // Chooses the first row with that text (case ignored), or shows a text that is no row's as the
    // caption without choosing anything. An empty text that is no row's, or no rows at all,
    // changes nothing.
    void SetTo(const QString& rowText);

    // The tag of a row; a null variant for an index that names no row.
    QVariant RowTag(int index) const;
    // Ignored for an index past the last row; a negative one throws.
    void RowTag(int index, const QVariant& tag);
    // The first row whose tag, or text, equals the given one (texts case ignored); -1 for none.
    int GetRowByRowTag(const QVariant& tag) const;
    int GetRowByText(const QString& rowText) const;

    // Kept for the windows that call them; both answer 0.
    int PGetUniqueMenuID1() const { return 0; }
    int GetMenuHeight1() const { return 0; }

protected:
    // Events.
    virtual void Close();
    virtual void Change();
    virtual void Action();
    virtual void UserChange();
    virtual void MouseEnter();

    // Notifications the button takes over.
    void canvasOpen() override;
    void canvasPaint(QPainter& g) override;
    bool MouseDown(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y) override;
    void MouseMove(int x, int y) override;
    void MouseExit() override;

    // Pops up the rows at the button's top-left corner and applies the user's choice.
    virtual void PDisplayMenu();
    // Draw the whole button (face, dot, caption) or just the caption on the button's drawing
    // surface, now.
    virtual void PRenderControl();
    virtual void PRenderText();
    // The index of the row that is this very item, -1 for none.
    int GetIndexForMenuItem(const QAction* item) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    int PListIndex = -1;
    // 0 normal, 1 pressed.
    int State = 0;

private:
    QAction* row(int index) const;
    // Draws now: the face is painted before this returns when the button is on screen.
    void drawNow();
    // Asks for a repaint with the background erased.
    void refresh();
    void chooseRow(int index);

    std::vector<std::unique_ptr<QAction>> MyMenu;
    // What the last drawing left; the paint copies it onto the screen.
    QImage mSurface;
};
