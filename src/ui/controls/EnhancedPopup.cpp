/*
 * A QComboBox whose currentIndexChanged signal goes to changed. changed raises UserSelected when a
 * press set UserMouseDown, then raises Change, and only after that records LastSelectedIndex, so
 * Change handlers still see the previous row. showPopup replaces Qt's list with a framework menu.
 * It takes a snapshot of the rows, asks fw::MenuChooser::choose, and maps the answer back to
 * whatever row now shows the same item. The four Select methods share selectFirst, which stops at
 * the first match.
 */
#include "ui/controls/EnhancedPopup.h"

#include "framework/MenuChooser.h"

#include <QMouseEvent>
#include <QPointer>

EnhancedPopup::EnhancedPopup(QWidget* parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, &EnhancedPopup::changed);
}

// --- Selecting --------------------------------------------------------------------------------

void EnhancedPopup::selectFirst(const std::function<bool(int)>& matches)
{
    // QComboBox emits no change when the row is already current, so selecting it again raises no
    // Change.
    for (int row = 0; row < count(); ++row) {
        if (matches(row)) {
            setCurrentIndex(row);
            return;
        }
    }
}

void EnhancedPopup::SelectText(const QString& text)
{
    selectFirst([&](int row) { return itemText(row).compare(text, Qt::CaseInsensitive) == 0; });
}

void EnhancedPopup::SelectRowTag(const QString& tag)
{
    selectFirst([&](int row) { return itemData(row).toString().compare(tag, Qt::CaseInsensitive) == 0; });
}

void EnhancedPopup::SelectRowTagVariant(const QVariant& tag)
{
    selectFirst([&](int row) { return itemData(row) == tag; });
}

void EnhancedPopup::SelectRowTagInt64(qint64 tag)
{
    // toLongLong gives 0 for data that is not a number, so a tag of 0 also matches such rows.
    selectFirst([&](int row) { return itemData(row).toLongLong() == tag; });
}

// --- The menu ---------------------------------------------------------------------------------

void EnhancedPopup::showPopup()
{
    // An empty list opens no menu and leaves UserMouseDown as it was.
    if (count() == 0)
        return;
    fw::MenuRequest request;
    // The rows as shown: the choice names one of them, wherever it stands once the menu closes.
    QList<ShownRow> shown;
    for (int row = 0; row < count(); ++row) {
        request.items.append(itemText(row));
        shown.append({QPersistentModelIndex(model()->index(row, modelColumn(), rootModelIndex())), itemText(row),
                      itemData(row)});
    }
    request.globalPos = mapToGlobal(QPoint(0, height()));
    request.parent = this;
    // The current row is shown checked; with no selection nothing is.
    if (currentIndex() >= 0)
        request.checkedRows.append(currentIndex());
    const QPointer<EnhancedPopup> self(this);
    const int answer = fw::MenuChooser::choose(request);
    // The menu can run while other code acts, so the control may be gone when it returns.
    if (!self)
        return;
    // A negative answer means nothing was chosen. Otherwise it indexes shown, which is in the same
    // order as the items.
    const int chosen = answer < 0 ? -1 : rowNow(shown.at(answer));
    if (chosen >= 0) {
        setCurrentIndex(chosen);
        // setCurrentIndex raises changed; because the press set UserMouseDown, the handlers there
        // see a user choice and may delete the control.
        if (!self)
            return;
        // activated is emitted even when the chosen row was already current and no Change was
        // raised.
        emit activated(chosen);
    }
    // The menu has closed: a press that chose nothing must not make a later change by the
    // program look like the user's.
    UserMouseDown = false;
}

int EnhancedPopup::rowNow(const ShownRow& shown) const
{
    const auto showsTheSame = [&](int row) { return itemText(row) == shown.text && itemData(row) == shown.tag; };
    // The persistent index follows moved rows. Example: the user picks row 2 while row 0 is
    // removed; the index now says 1, and row 1 still shows the same text and tag, so 1 is
    // returned.
    if (shown.place.isValid() && showsTheSame(shown.place.row()))
        return shown.place.row();
    // Rows filled anew while the menu was up: the first that shows what the user chose.
    for (int row = 0; row < count(); ++row) {
        if (showsTheSame(row))
            return row;
    }
    return -1;
}

// --- Notifications ----------------------------------------------------------------------------

void EnhancedPopup::changed()
{
    // The flag is cleared before Change, so a change the handler makes itself is not taken as the
    // user's.
    if (UserMouseDown)
        UserSelected();
    UserMouseDown = false;
    const QPointer<EnhancedPopup> self(this);
    Change();
    if (self)
        LastSelectedIndex = currentIndex();
}

void EnhancedPopup::mousePressEvent(QMouseEvent* event)
{
    UserMouseDown = true;
    const QPoint at = event->position().toPoint();
    const QPointer<EnhancedPopup> self(this);
    // A handler that takes the press keeps the base class from opening the menu, but UserMouseDown
    // stays set until the release.
    if (MouseDown(at.x(), at.y())) {
        event->accept();
        return;
    }
    // The base handler must not run on a control deleted by MouseDown.
    if (self)
        QComboBox::mousePressEvent(event);
}

void EnhancedPopup::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared first: a change made by a MouseUp handler counts as the program's.
    UserMouseDown = false;
    const QPoint at = event->position().toPoint();
    if (MouseUp(at.x(), at.y())) {
        event->accept();
        return;
    }
    QComboBox::mouseReleaseEvent(event);
}

// --- Events -----------------------------------------------------------------------------------

void EnhancedPopup::Change()
{
    if (onChange)
        onChange();
}

void EnhancedPopup::UserSelected()
{
    if (onUserSelected)
        onUserSelected();
}

bool EnhancedPopup::MouseDown(int x, int y)
{
    return onMouseDown ? onMouseDown(x, y) : false;
}

bool EnhancedPopup::MouseUp(int x, int y)
{
    return onMouseUp ? onMouseUp(x, y) : false;
}
