/*
 * Keeps a 0, 1 or 2 value for each row in column 0's cell tag and draws it as a picture box at the
 * left of the row. A press in the box strip, once the base list declines it, records the row and
 * the Alt state. MouseDrag switches the pressed look as the pointer leaves or re-enters, and
 * MouseUp writes the new value through CheckboxValue. Painting goes through
 * DarkCellBackgroundPaint, which also records the row height that the box size depends on. Box
 * pictures are cached by name, and missing ones are read later from the event loop.
 */
#include "ui/floating/MixedStateListbox.h"

#include "app/Resources.h"
#include "common/FileCommands.h"
#include "common/RuntimeException.h"
#include "framework/DesktopServices.h"

#include <QPointer>
#include <QTimer>

namespace {
// The pictures are the widths of both sizes of box: this platform has no theme metrics for them.
constexpr int kRegularCheckboxWidth = 14;
constexpr int kSmallCheckboxWidth = 14;
constexpr int kRegularSize = 1;
constexpr int kSmallSize = 13;
} // namespace

MixedStateListbox::MixedStateListbox(QWidget* parent) : FWListbox(parent) {}

int MixedStateListbox::CheckboxValue(int row, int column) const
{
    // QVariant::toInt answers 0 for a missing or non-numeric tag.
    return CellTag(row, column).toInt();
}

void MixedStateListbox::CheckboxValue(int row, int column, int value)
{
    if (value < 0 || value > 2)
        return;
    setCellTag(row, column, value);
    CheckboxValueChanged();
}

int MixedStateListbox::GetNumberOfCheckedRows() const
{
    int count = 0;
    const int rows = RowCount();
    for (int row = 0; row < rows; ++row) {
        // A mixed box (2) is not counted.
        if (CheckboxValue(row, 0) == 1)
            ++count;
    }
    return count;
}

void MixedStateListbox::CheckboxValueChanged()
{
    if (onCheckboxValueChanged)
        onCheckboxValueChanged();
}

int MixedStateListbox::RowOf(int y) const
{
    // A fixed x of 5 is used, so only y decides the row.
    return RowFromXY(5, y);
}

int MixedStateListbox::CheckboxLeft() const
{
    return Hierarchical() ? 20 : 4;
}

int MixedStateListbox::CheckboxSize() const
{
    // RowHeight is the height of the last painted cell, and 0 before the first paint.
    return RowHeight >= 18 ? kRegularSize : kSmallSize;
}

int MixedStateListbox::CheckboxWidth() const
{
    return CheckboxSize() == kRegularSize ? kRegularCheckboxWidth : kSmallCheckboxWidth;
}

bool MixedStateListbox::inStrip(int x) const
{
    // Half-open range: with CheckboxLeft 4 and a width of 14, x from 4 to 17 is inside.
    return x >= CheckboxLeft() && x < CheckboxLeft() + CheckboxWidth();
}

void MixedStateListbox::Open()
{
    // Shifts column 0's text 20 pixels to the right, past the box.
    setColumnAlignmentOffset(0, 20);
    FWListbox::Open();
}

bool MixedStateListbox::MouseDown(int x, int y)
{
    // The base list's MouseDown goes first. Its answer is kept so that the drag and release of the
    // same press go back to it.
    SubclassHandledMouseDown = FWListbox::MouseDown(x, y);
    if (SubclassHandledMouseDown)
        return true;
    if (!inStrip(x))
        return false;
    IsPressed = true;
    // The Alt (Option) state at the press, not at the release, decides the mixed value.
    IsMixedStateClick = EventModifiers().testFlag(Qt::AltModifier);
    PressedRow = RowOf(y);
    if (PressedRow >= 0 && PressedRow < RowCount()) {
        InvalidateCell(PressedRow, 0);
        return true;
    }
    return false;
}

void MixedStateListbox::MouseDrag(int x, int y)
{
    if (SubclassHandledMouseDown) {
        FWListbox::MouseDrag(x, y);
        return;
    }
    // The box shows pressed only while the pointer is in the strip on the press row; the cell is
    // redrawn only when that changes.
    const bool pressed = inStrip(x) && RowOf(y) == PressedRow;
    if (pressed != IsPressed) {
        IsPressed = pressed;
        InvalidateCell(PressedRow, 0);
    }
}

void MixedStateListbox::MouseUp(int x, int y)
{
    if (SubclassHandledMouseDown) {
        FWListbox::MouseUp(x, y);
        return;
    }
    if (IsPressed) {
        IsPressed = false;
        if (IsMixedStateClick) {
            CheckboxValue(PressedRow, PressedColumn, 2);
            IsMixedStateClick = false;
        } else {
            // Off goes to on; on and mixed both go to off.
            CheckboxValue(PressedRow, PressedColumn, CheckboxValue(PressedRow, PressedColumn) == 0 ? 1 : 0);
        }
        const int row = RowOf(y);
        // The cell redrawn is the one under the release point.
        if (row >= 0)
            InvalidateCell(row, 0);
    }
    PressedRow = -1;
}

bool MixedStateListbox::DarkCellBackgroundPaint(CellGraphics& g, int row, int column)
{
    RowHeight = g.Height();
    if (row < RowCount()) {
        DrawMacOSCheckbox(g, row, column);
        return true;
    }
    return false;
}

void MixedStateListbox::DrawMacOSCheckbox(CellGraphics& g, int row, int)
{
    const bool pressed = IsPressed && row == PressedRow;
    // A mixed value (2) is drawn with the Off picture.
    const bool on = CheckboxValue(row, 0) == 1;
    const QString name = QStringLiteral("HUDCheckbox%1%2.tiff")
                             .arg(on ? QStringLiteral("On") : QStringLiteral("Off"))
                             .arg(pressed ? QLatin1Char('P') : QLatin1Char('N'));
    const QImage* picture = checkboxPicture(name);
    if (!picture)
        return;
    g.DrawPicture(*picture, 5, (GetRowHeight() - picture->height()) / 2);
}

const QImage* MixedStateListbox::checkboxPicture(const QString& name)
{
    // A name found in the cache, even with a null image, is never looked up again.
    auto kept = mCheckboxPictures.constFind(name);
    if (kept == mCheckboxPictures.constEnd()) {
        // A picture the bundle has is read at once: that lookup shows nothing.
        QString file;
        try {
            file = Resources::FindFile(name);
        } catch (const RuntimeException&) {
            // missing: told below, outside the paint
        }
        const QImage picture = FileCommands::FileIsOK(file) ? Resources::ReadPicture(file) : QImage();
        if (picture.isNull()) {
            if (!mWantedPictures.contains(name)) {
                mWantedPictures.append(name);
                // The first name queued schedules a single reading for the next turn of the event
                // loop; later names join that same reading.
                if (mWantedPictures.size() == 1)
                    QTimer::singleShot(0, this, &MixedStateListbox::readWantedPictures);
            }
            return nullptr;
        }
        kept = mCheckboxPictures.insert(name, picture);
    }
    return kept->isNull() ? nullptr : &*kept;
}

// The pictures a paint could not read, through the lookup that tells a missing one.
void MixedStateListbox::readWantedPictures()
{
    const QPointer<MixedStateListbox> self(this);
    while (!mWantedPictures.isEmpty()) {
        const QString name = mWantedPictures.takeFirst();
        QImage picture;
        // A damaged installation is told once: once the program is quitting, nothing more is read.
        if (!fw::DesktopServices::quitRequested()) {
            try {
                picture = Resources::GetTiffPicture(name);
            } catch (const RuntimeException&) {
                // a picture that can't be read draws nothing
            }
        }
        if (!self) // the message box let the window close
            return;
        // Null pictures are stored too, so a missing picture is asked for only once.
        mCheckboxPictures.insert(name, picture);
    }
    // Repaints the list so that the boxes that were missing are now drawn.
    viewport()->update();
}
