/*
 * Draws and drives a self-skinned button that works either as a push button or as a pop-up button
 * whose rows are QActions owned in MyMenu. PListIndex names the chosen row: that action carries
 * the check mark and its text becomes the caption in text. A press sets State and draws at once.
 * In menu mode the press runs the menu synchronously through fw::MenuChooser and applies the
 * choice, while push mode raises Action on a release inside. Each paint rebuilds mSurface: face
 * slices from ProjectPictures are masked by the outline slices, the dot is added, and PRenderText
 * puts the caption on top. The surface is then copied to the screen. Handlers are std::function
 * members, and callers hold a QPointer wherever a handler could destroy the button.
 */
#include "ui/controls/TigerButton.h"

#include "app/ProjectPictures.h"
#include "app/Resources.h"
#include "common/RuntimeException.h"
#include "common/StringFunctions.h"
#include "framework/MenuChooser.h"
#include "ui/controls/mGraphics.h"

#include <QAction>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

namespace {

// Forced onto the button in canvasOpen, whatever height the form gave it.
constexpr int kHeight = 18;
// Font name and size used both to measure the caption and to shorten it, so the fit test and the
// truncation agree.
const QString kCaptionFont = QStringLiteral("SmallSystem");
constexpr int kCaptionSize = 0;

// A slice whose file could not be read is skipped and takes no room.
int widthOf(const QImage* slice)
{
    return slice ? slice->width() : 0;
}

// Draws a slice at its own size with its top on row 0; a null slice draws nothing, matching
// widthOf's zero so the other pieces keep their places.
void drawSlice(QPainter& p, const QImage* slice, int x)
{
    if (slice)
        p.drawImage(QPoint(x, 0), *slice);
}

// The middle piece: the whole slice stretched (not tiled) to the given width, at its own height.
void drawStretched(QPainter& p, const QImage* slice, int x, int width)
{
    if (slice && width > 0)
        p.drawImage(QRect(x, 0, width, slice->height()), *slice);
}

// Shared by row() and ListIndex so every bad index reports the same way; being noreturn, callers
// need no value after it.
[[noreturn]] void noSuchRow(int index)
{
    throw OutOfBoundsException(QStringLiteral("The button has no row %1").arg(index));
}

} // namespace

TigerButton::TigerButton(QWidget* parent)
    : Canvas(parent)
{
}

TigerButton::~TigerButton() = default;

// --- Events --------------------------------------------------------------------------------------

void TigerButton::Close()
{
    // Each event calls its handler only when one is set, since calling an empty std::function
    // throws std::bad_function_call.
    if (onClose)
        onClose();
}

void TigerButton::Change()
{
    if (onChange)
        onChange();
}

void TigerButton::Action()
{
    if (onAction)
        onAction();
}

void TigerButton::UserChange()
{
    if (onUserChange)
        onUserChange();
}

void TigerButton::MouseEnter()
{
    if (onMouseEnter)
        onMouseEnter();
}

// --- Notifications -------------------------------------------------------------------------------

void TigerButton::canvasOpen()
{
    // Every form gives the button its own height; the slices are 18 tall.
    resize(width(), kHeight);
    // Watches the top-level window so eventFilter can turn the window's Close into the button's
    // Close; when the button is its own window no filter is installed.
    if (QWidget* holder = window(); holder != this)
        holder->installEventFilter(this);
    // Open is raised before the first draw so whatever its handler sets (rows, caption, HasMenu)
    // shows in that drawing.
    Open();
    drawNow();
}

bool TigerButton::eventFilter(QObject* watched, QEvent* event)
{
    // Only the window's Close becomes Close; every event, that one included, is still handed on to
    // Canvas::eventFilter.
    if (watched == window() && event->type() == QEvent::Close)
        Close();
    return Canvas::eventFilter(watched, event);
}

void TigerButton::canvasPaint(QPainter& g)
{
    // The whole face is rebuilt on every paint, so a new size or enabled state shows without
    // further bookkeeping.
    PRenderControl();
    g.drawImage(QPoint(0, 0), mSurface);
}

bool TigerButton::MouseDown(int, int)
{
    // The pressed face is drawn before the menu pops, because PDisplayMenu does not return until
    // the menu closes.
    State = 1;
    drawNow();
    if (HasMenu)
        PDisplayMenu();
    return true;
}

void TigerButton::MouseDrag(int, int) {}

void TigerButton::MouseUp(int x, int y)
{
    // Edges count as inside: on a 100 x 18 button, x 0..99 and y 0..17 raise Action, and a release
    // anywhere else only releases the face.
    const bool inside = x >= 0 && x <= width() - 1 && y >= 0 && y <= height() - 1;
    State = 0;
    // State is reset before the handler runs, so a handler reading Value() sees the button
    // released.
    const QPointer<TigerButton> self(this);
    if (inside && !HasMenu)
        Action();
    if (self) // the handler may have closed the button's window
        drawNow();
}

void TigerButton::MouseMove(int, int) {}

void TigerButton::MouseExit() {}

void TigerButton::drawNow()
{
    // repaint() paints before it returns; a button not on screen has nothing to show yet.
    if (isVisible())
        repaint();
}

void TigerButton::refresh()
{
    // Unlike drawNow, update() only queues a paint; several requests before the next event-loop
    // pass merge into one.
    update();
}

// --- The menu ------------------------------------------------------------------------------------

void TigerButton::PDisplayMenu()
{
    fw::MenuRequest request;
    // The rows as shown: the choice names one of them, wherever it stands once the menu closes.
    QList<QPointer<QAction>> shown;
    // Row i of the request is row i of MyMenu at this moment; shown holds QPointers so a row
    // deleted while the menu is up reads as null.
    for (int i = 0; i < ListCount(); ++i) {
        QAction* item = MyMenu[size_t(i)].get();
        shown.append(item);
        request.items.append(item->text());
        if (!item->isEnabled())
            request.disabledRows.append(i);
        if (item->isChecked())
            request.checkedRows.append(i);
    }
    // One pixel inside the button's top-left corner.
    request.globalPos = mapToGlobal(QPoint(1, 1));
    request.parent = this;
    const QPointer<TigerButton> self(this);
    // Blocks until the menu closes; the result is a position in request.items, negative for no
    // choice.
    const int chosen = fw::MenuChooser::choose(request);
    if (!self) // the button's window closed while the menu was up
        return;

    // The menu took the press's release, so no mouse up will put the face back: do it here when
    // nothing changed. A row removed while the menu was up is no choice.
    const QAction* item = chosen < 0 ? nullptr : shown.at(chosen).data();
    // Looked up again by object because rows may have moved meanwhile: if row 3 was picked and row
    // 0 was removed while the menu was up, this gives 2.
    const int idx = item ? GetIndexForMenuItem(item) : -1;
    if (idx < 0) {
        State = 0;
        drawNow();
        return;
    }
    // Taken even when the chosen row is picked again, so a renamed chosen row shows its new text;
    // no event is raised in that case.
    text = item->text();
    if (idx == PListIndex) {
        State = 0;
        drawNow();
        return;
    }
    // CheckRow ignores -1, so the first choice with no row chosen yet needs no special case.
    CheckRow(PListIndex, false);
    PListIndex = idx;
    CheckRow(idx, true);
    State = 0;
    drawNow();
    // UserChange is raised first; Change follows only when the button survived UserChange's
    // handler.
    UserChange();
    if (self)
        Change();
}

int TigerButton::GetIndexForMenuItem(const QAction* item) const
{
    // Compares objects, not texts, so two rows with the same text are told apart.
    for (size_t i = 0; i < MyMenu.size(); ++i) {
        if (MyMenu[i].get() == item)
            return int(i);
    }
    return -1;
}

// --- Rows ----------------------------------------------------------------------------------------

QAction* TigerButton::row(int index) const
{
    if (index < 0 || index >= ListCount())
        noSuchRow(index);
    return MyMenu[size_t(index)].get();
}

int TigerButton::ListCount() const
{
    return int(MyMenu.size());
}

QString TigerButton::List(int index) const
{
    return row(index)->text();
}

void TigerButton::SetList(int index, const QString& newText)
{
    row(index)->setText(newText);
}

void TigerButton::SetText(const QString& newText)
{
    SetList(ListIndex(), newText);
}

void TigerButton::AddRow(const QString& rowText)
{
    InsertRow(ListCount(), rowText);
}

void TigerButton::AddRow(const QString& rowText, const QVariant& tag)
{
    // Stored as text, which is why GetRowByRowTag compares text against text.
    InsertRow(ListCount(), rowText, tag.toString());
}

void TigerButton::AddSeparator()
{
    // A separator is an ordinary checkable row with the text "-": it is counted by ListCount and
    // numbered like any other row.
    auto item = std::make_unique<QAction>(QStringLiteral("-"));
    item->setCheckable(true);
    MyMenu.push_back(std::move(item));
}

void TigerButton::InsertRow(int index, const QString& rowText)
{
    InsertRow(index, rowText, QString(""));
}

void TigerButton::InsertRow(int index, const QString& rowText, const QString& tag)
{
    auto item = std::make_unique<QAction>(rowText);
    item->setCheckable(true);
    item->setData(tag);
    // An index past the end appends, and a negative one is clamped to 0: InsertRow(-5, t) inserts
    // at the front.
    if (index > ListCount() - 1)
        MyMenu.push_back(std::move(item));
    else
        MyMenu.insert(MyMenu.begin() + qMax(0, index), std::move(item));
}

void TigerButton::RemoveRow(int index)
{
    // Checked first so that a bad index throws before anything is changed.
    row(index); // throws for an index that names no row
    // The chosen row's check mark goes with the row object, not with its old number.
    QAction* chosen = PListIndex >= 0 && PListIndex < ListCount() ? MyMenu[size_t(PListIndex)].get() : nullptr;
    if (chosen)
        chosen->setChecked(false);
    MyMenu.erase(MyMenu.begin() + index);
    // Cleared so that chooseRow, reached through ListIndex, has no stale number to uncheck.
    PListIndex = -1;
    if (ListCount() == 0) {
        // No row left to choose.
        text.clear();
        // Change is raised with the caption empty, but no row is chosen.
        Change();
        refresh();
        return;
    }
    // Checks row 0, takes its text as the caption, raises Change and asks for a repaint.
    ListIndex(0);
}

void TigerButton::DeleteAllRows()
{
    if (MyMenu.empty())
        return;
    // Each pop_back destroys that row's QAction through its unique_ptr.
    while (!MyMenu.empty())
        MyMenu.pop_back();
    text.clear();
}

void TigerButton::EnableRow(int index)
{
    row(index)->setEnabled(true);
}

void TigerButton::DisableRow(int index)
{
    row(index)->setEnabled(false);
}

void TigerButton::CheckRow(int index, bool checked)
{
    if (index >= 0 && index < ListCount())
        MyMenu[size_t(index)]->setChecked(checked);
}

void TigerButton::chooseRow(int index)
{
    // Unchecks the old row, then records the new one; a negative index leaves the caption alone.
    // Neither an event nor a repaint happens here; callers add them.
    CheckRow(PListIndex, false);
    PListIndex = index;
    if (index >= 0) {
        CheckRow(index, true);
        text = List(index);
    }
}

void TigerButton::ListIndex(int value)
{
    // Only the upper bound is checked, so ListIndex(-1) reaches chooseRow and clears the choice,
    // keeping the caption.
    if (value >= ListCount())
        noSuchRow(value);
    chooseRow(value);
    const QPointer<TigerButton> self(this);
    Change();
    if (self)
        refresh();
}

void TigerButton::SetListIndex(int index, bool raiseChange)
{
    row(index); // throws for an index that names no row, -1 included
    chooseRow(index);
    if (raiseChange)
        Change();
}

void TigerButton::SetTo(const QString& rowText)
{
    if (ListCount() == 0)
        return;
    const int match = GetRowByText(rowText);
    if (match >= 0) {
        const QPointer<TigerButton> self(this);
        SetListIndex(match, true);
        if (self)
            refresh();
        return;
    }
    if (rowText.isEmpty())
        return;
    // PListIndex is left as it was, so ListIndex() can still name a row while the caption shows
    // some other text.
    text = rowText;
    refresh();
}

QVariant TigerButton::RowTag(int index) const
{
    if (index < 0 || index >= ListCount())
        return QVariant();
    return MyMenu[size_t(index)]->data();
}

void TigerButton::RowTag(int index, const QVariant& tag)
{
    // Only indexes past the end are ignored; a negative one reaches row(), which throws.
    if (index >= ListCount())
        return;
    row(index)->setData(tag);
}

int TigerButton::GetRowByRowTag(const QVariant& tag) const
{
    // When either side is text, both are compared as text, case ignored, and both must be valid or
    // both invalid: an int tag 5 finds a row added with tag 5, stored as "5". Otherwise QVariant
    // equality decides.
    const bool textual = tag.typeId() == QMetaType::QString;
    for (int i = 0; i < ListCount(); ++i) {
        const QVariant rowTag = MyMenu[size_t(i)]->data();
        // Tags read as text compare as texts do, letter case ignored.
        const bool equal = textual || rowTag.typeId() == QMetaType::QString
            ? rowTag.isValid() == tag.isValid()
                && rowTag.toString().compare(tag.toString(), Qt::CaseInsensitive) == 0
            : rowTag == tag;
        if (equal)
            return i;
    }
    return -1;
}

int TigerButton::GetRowByText(const QString& rowText) const
{
    for (int i = 0; i < ListCount(); ++i) {
        if (MyMenu[size_t(i)]->text().compare(rowText, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// --- Face state and caption ----------------------------------------------------------------------

void TigerButton::Value(bool pressed)
{
    // Changes the look only; no Action is raised.
    State = pressed ? 1 : 0;
    refresh();
}

void TigerButton::caption(const QString& newCaption)
{
    text = newCaption;
    refresh();
}

// --- Drawing -------------------------------------------------------------------------------------

void TigerButton::PRenderControl()
{
    // The surface is remade at the current size on every render; with a zero width or height it
    // stays empty and no caption is drawn.
    const int w = width();
    const int h = height();
    // The drawing surface starts as the canvas shows it: nothing drawn yet.
    mSurface = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    mSurface.fill(Qt::transparent);
    if (w <= 0 || h <= 0)
        return;

    QImage face(w, h, QImage::Format_ARGB32);
    face.fill(Qt::white);
    const bool enabled = isEnabled();
    const int leftWidth = widthOf(ProjectPictures::popnormleft());
    const int noMenuRightWidth = widthOf(ProjectPictures::popnormrightnomenu());
    {
        QPainter p(&face);
        // With State 0 the right cap depends on HasMenu and enabled: with a menu it is the normal
        // or the disabled cap, and without one it is the no-menu cap either way.
        if (State == 0) {
            drawSlice(p, ProjectPictures::popnormleft(), 0);
            drawStretched(p, ProjectPictures::popnormmid(), leftWidth, w - 16);
            if (HasMenu && enabled) {
                // Placed by the no-menu cap's width, as every right cap shares it.
                drawSlice(p, ProjectPictures::popnormright(), w - noMenuRightWidth);
            } else if (HasMenu) {
                drawSlice(p, ProjectPictures::popdisright(), w - widthOf(ProjectPictures::popdisright()));
            } else {
                drawSlice(p, ProjectPictures::popnormrightnomenu(), w - noMenuRightWidth);
            }
        } else {
            // The pressed look has no disabled variant.
            drawSlice(p, ProjectPictures::popclickleft(), 0);
            drawStretched(p, ProjectPictures::popclickmid(), leftWidth, w - 16);
            if (HasMenu)
                drawSlice(p, ProjectPictures::popclickright(), w - widthOf(ProjectPictures::popclickright()));
            else
                drawSlice(p, ProjectPictures::popclickrightnomenu(), w - noMenuRightWidth);
        }
    }

    // The outline: black shows the face, white hides it; what no slice covers is hidden.
    QImage outline(w, h, QImage::Format_ARGB32);
    outline.fill(Qt::white);
    {
        QPainter p(&outline);
        drawSlice(p, ProjectPictures::maskleft(), 0);
        drawStretched(p, ProjectPictures::maskmid(), leftWidth, w - 16);
        drawSlice(p, ProjectPictures::maskright(), w - widthOf(ProjectPictures::maskright()));
    }
    // Must run before face is copied onto the surface, so that the copy carries the outline's
    // shape.
    Resources::DrawIntoMask(face, outline);

    if (hasDot && !HasMenu) {
        // A disabled dot is lightened by 60 in each channel: black (0, 0, 0) becomes (60, 60, 60).
        const QColor dot = enabled ? dotColor
                                   : mGraphics::colorFromChannels(dotColor.red() + 60, dotColor.green() + 60,
                                                                  dotColor.blue() + 60);
        QPainter p(&face);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        p.drawEllipse(QRect(6, 4, 10, 10));
    }

    {
        QPainter g(&mSurface);
        g.drawImage(QPoint(0, 0), face);
    }
    // Drawn last so the caption lies over the face and the dot.
    PRenderText();
}

void TigerButton::PRenderText()
{
    // Covers a call made on its own, before any render or after a resize.
    if (mSurface.size() != size())
        return; // nothing drawn yet to put the caption on
    QPainter g(&mSurface);
    const QFont font = StringFunctions::fontFor(kCaptionFont, kCaptionSize);
    g.setFont(font);
    const QFontMetricsF metrics(font);
    // Room for the caption: on a button 100 wide, 78 pixels; a caption exactly 78 wide is already
    // shortened.
    const int room = width() - 22;

    QString s = text;
    if (!(metrics.horizontalAdvance(text) < room))
        s = StringFunctions::TruncString(text, room, true, kCaptionFont, kCaptionSize);

    const QFontMetrics lines(font);
    // Baseline that centres the line vertically: height 18, line height 14 and ascent 11 give (18
    // - 14) / 2 + 11 = 13.
    const int y = (height() - lines.height()) / 2 + lines.ascent();
    const double textWidth = metrics.horizontalAdvance(s);
    const int maskLeft = widthOf(ProjectPictures::maskleft());
    const bool besideDot = AlignCaption == 0 || AlignCaption == 1;
    // With width 100, a caption 40 wide, no dot and AlignCaption 0, the third branch gives 50 - 20
    // - 3 = 27.0 before mGraphics::wholePixels. The last branch halves after converting to whole
    // pixels.
    int x = 0;
    if (HasMenu)
        x = maskLeft;
    else if (besideDot && hasDot)
        x = maskLeft + 8;
    else if (besideDot)
        x = mGraphics::wholePixels(width() / 2.0 - textWidth / 2.0 - 3);
    else
        x = mGraphics::wholePixels(width() - textWidth) / 2;

    // A light copy one pixel lower, then the dark caption over it, gives an engraved look.
    g.setPen(QColor(230, 230, 230));
    g.drawText(QPoint(x, y + 1), s);
    g.setPen(isEnabled() ? QColor(50, 50, 50) : QColor(0x89, 0x89, 0x89));
    g.drawText(QPoint(x, y), s);
}
