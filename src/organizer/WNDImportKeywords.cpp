/*
 * Keeps one floating import sheet, reached through a guarded static pointer that instance fills on
 * demand and existing only reads. LoadFile reads a keyword list in pieces under one WorkProgress,
 * decoding as UTF-8 and starting over as Windows-1252 if that fails. It cuts the text with
 * KeywordListSplitter and appends each keyword as a ticked row before showing the sheet. Import
 * gathers the ticked rows and hands them to the main window's LoadKeywords, closing the sheet when
 * that succeeds. Close stores the sheet's position in the preferences.
 */
#include "organizer/WNDImportKeywords.h"

#include "app/MenuCommands.h"
#include "app/Preferences.h"
#include "app/Resources.h"
#include "app/WindowList.h"
#include "app/WorkProgress.h"
#include "common/FileCommands.h"
#include "common/StringFunctions.h"
#include "common/TextDecoding.h"
#include "organizer/KeywordListSplitter.h"
#include "organizer/WNDMain.h"
#include "ui/floating/FWPushbutton.h"
#include "ui/floating/MixedStateListbox.h"
#include "ui/floating/cScroller.h"
#include "ui/floating/canvasbutton.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <cerrno>

namespace {

QPointer<WNDImportKeywords>& sharedSheet()
{
    // A QPointer: once the sheet is deleted on close it reads null, so instance makes a new one.
    static QPointer<WNDImportKeywords> sheet;
    return sheet;
}

constexpr int kRowTicked = 1;
constexpr int kRowUnticked = 0;
const QSize kFormSize(357, 300);

} // namespace

WNDImportKeywords* WNDImportKeywords::instance()
{
    if (!sharedSheet())
        sharedSheet() = new WNDImportKeywords;
    return sharedSheet();
}

WNDImportKeywords* WNDImportKeywords::existing()
{
    return sharedSheet();
}

QString WNDImportKeywords::kLeftKey()
{
    return QStringLiteral("Keywords_left");
}

QString WNDImportKeywords::kTopKey()
{
    return QStringLiteral("Keywords_top");
}

WNDImportKeywords::WNDImportKeywords()
{
    // Closing deletes the sheet, which clears sharedSheet; a later instance call builds it afresh.
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    AddMenuHandlers();
}

void WNDImportKeywords::Layout()
{
    setObjectName(QStringLiteral("WNDImportKeywords"));
    setWindowTitle(QStringLiteral("Import Keywords"));
    setFrame(host::FrameKind::Floating);
    setFixedSize(kFormSize);
}

void WNDImportKeywords::CreateControls()
{
    _CreateControls0();
}

void WNDImportKeywords::_CreateControls0()
{
    const QFont small = StringFunctions::fontFor(QStringLiteral("smallSystem"), 0);

    ListBox1 = new MixedStateListbox(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(-1, 20, 339, 233);
    ListBox1->setColumnCount(1);
    ListBox1->setHasHeading(false);
    ListBox1->setDefaultRowHeight(24);
    ListBox1->setScrollBarVertical(false);
    ListBox1->setScrollBarHorizontal(false);
    ListBox1->setBorder(true);
    ListBox1->setAttribute(Qt::WA_MacShowFocusRect, false);
    ListBox1->EnableTypeSelection = false;
    ListBox1->UseAlternateRows = false;

    // The list's own scroll bars are off. This scroller beside it serves instead and is bound to
    // the list in FinishFill.
    cScroller1 = new cScroller(this);
    cScroller1->setObjectName(QStringLiteral("cScroller1"));
    cScroller1->setGeometry(337, 20, 21, 233);
    cScroller1->WidgetHeight = 40;
    cScroller1->pagestep = 10;

    StaticText1 = new QLabel(QStringLiteral("Importing keywords"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(19, 265, 225, 20);
    StaticText1->setFont(small);

    CNVCloseWindow = new canvasbutton(this);
    CNVCloseWindow->setObjectName(QStringLiteral("CNVCloseWindow"));
    CNVCloseWindow->setGeometry(6, 3, 16, 16);
    CNVCloseWindow->Type(0);
    CNVCloseWindow->EnablePress(true);

    FWPushbutton1 = new FWPushbutton(this);
    FWPushbutton1->setObjectName(QStringLiteral("FWPushbutton1"));
    FWPushbutton1->setGeometry(258, 265, 80, 22);
    FWPushbutton1->TextFont = QStringLiteral("smallSystem");
    FWPushbutton1->TextSize = 0;
    FWPushbutton1->Caption(QStringLiteral("Import"));

    ListBox1->onOpen = [this] { ListBox1_Open(); };
    ListBox1->onDoubleClick = [this](int row) { ListBox1_DoubleClick(row); };
    ListBox1->onCheckboxValueChanged = [this] { ListBox1_CheckboxValueChanged(); };
    // Wheel events over the list's viewport reach eventFilter first, so the scroller can take
    // them.
    ListBox1->viewport()->installEventFilter(this);
    // The list's own Backspace removal is the only way a row leaves: the count and the scroll
    // bar follow it.
    connect(ListBox1->model(), &QAbstractItemModel::rowsRemoved, this, [this] {
        ListBox1_CheckboxValueChanged();
        cScroller1->ListRowsChanged();
    });
    CNVCloseWindow->onOpen = [this] { CNVCloseWindow_Open(); };
    CNVCloseWindow->onAction = [this] { CNVCloseWindow_Action(); };
    FWPushbutton1->onAction = [this] { FWPushbutton1_Action(); };

    ListBox1->ensureOpened();
}

void WNDImportKeywords::AddMenuHandlers()
{
    MenuCommands::AddMenuHandler(this, QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
}

// --- Rows and their check values ---------------------------------------------------------------

int WNDImportKeywords::CheckboxValue(int row) const
{
    // Rows have one column, and every check value lives in column 0.
    return ListBox1->CheckboxValue(row, 0);
}

void WNDImportKeywords::CheckboxValue(int row, int value)
{
    ListBox1->CheckboxValue(row, 0, value);
}

int WNDImportKeywords::GetNumberOfCheckedRows() const
{
    return ListBox1->GetNumberOfCheckedRows();
}

void WNDImportKeywords::FinishFill()
{
    // Every row was ticked by its filler, but rows kept from an earlier fill may not be: the
    // label counts the ticked ones, as it does after every change.
    mFilling = false;
    setCountLabel(GetNumberOfCheckedRows());
    cScroller1->BindListbox(ListBox1);
}

void WNDImportKeywords::setCountLabel(int count)
{
    // For example, 3 ticked rows read "Importing 3 keyword(s)".
    StaticText1->setText(QStringLiteral("Importing ") + QString::number(count) + QStringLiteral(" keyword(s)"));
}

// --- Reading a keyword list ---------------------------------------------------------------------

WNDImportKeywords::ReadResult WNDImportKeywords::readKeywordList(QFile& file, const std::function<bool(qint64)>& advance,
                                                                 QStringList& keywords)
{
    // Read, decoded and cut in pieces, so the windows answer between them however long the file
    // is; the decoder and the cutter carry what a piece leaves unfinished over to the next.
    bool windows1252 = false;
    // Each pass starts the decoder, the cutter and the list over from byte 0. A failed UTF-8 pass
    // sets windows1252 for the next one.
    for (;;) {
        TextDecoding::PieceDecoder decoder(windows1252);
        KeywordListSplitter splitter;
        keywords.clear();
        if (!file.seek(0))
            return ReadResult::Failed;
        QByteArray piece(kReadPieceBytes, Qt::Uninitialized);
        for (;;) {
            // The progress learns the byte position before each read. A cancel returns at once,
            // leaving the keywords cut so far for the caller to ignore.
            if (!advance(file.pos()))
                return ReadResult::Cancelled;
            // Cleared so that the errno LoadFile reads after a failed read belongs to this read,
            // not to an earlier call.
            errno = 0;
            const qint64 read = file.read(piece.data(), piece.size());
            if (read < 0)
                return ReadResult::Failed;
            if (read == 0)
                break;
            splitter.feed(decoder.decode(QByteArrayView(piece.constData(), read)), keywords);
            // Bytes that are not UTF-8 end this pass early, since the file is read again from the
            // start anyway.
            if (decoder.failedAsUtf8())
                break;
        }
        QString rest;
        // finish hands over what the decoder still held; false means the text was not UTF-8.
        if (decoder.finish(rest)) {
            splitter.feed(rest, keywords);
            splitter.finish(keywords);
            return ReadResult::Read;
        }
        // Not UTF-8 after all: read again from the start, every byte one character.
        windows1252 = true;
    }
}

bool WNDImportKeywords::AddTickedRows(const QStringList& keywords, QWidget* progressParent)
{
    if (keywords.isEmpty())
        return true;
    // This progress is counted in keywords, for callers other than LoadFile.
    WorkProgress progress(progressParent, tr("Reading keywords..."), keywords.size());
    return addTickedRows(keywords, [&progress](qsizetype done) { return progress.advance(done); });
}

bool WNDImportKeywords::addTickedRows(const QStringList& keywords, const std::function<bool(qsizetype)>& advance)
{
    if (keywords.isEmpty())
        return true;
    mFilling = true;
    // Rows of an earlier fill stay and the new ones go after them; a cancel removes rows only from
    // first on.
    const int first = ListBox1->RowCount();
    const qsizetype total = keywords.size();
    ListBox1->ReserveRows(total);
    // advance runs before each piece with the count of rows done, and once more at the total, so a
    // cancel at the very end still removes the rows. With pieces of 1000 rows, 2500 keywords call
    // it with 0, 1000, 2000 and 2500.
    for (qsizetype done = 0;; done = std::min(total, done + ListBoxControl::kFillPieceRows)) {
        if (!advance(done)) {
            // Nothing of a cancelled fill stays.
            ListBox1->RemoveRows(first, ListBox1->RowCount() - first);
            return false;
        }
        if (done == total)
            return true;
        const int from = ListBox1->RowCount();
        ListBox1->AddRows(keywords.mid(done, ListBoxControl::kFillPieceRows));
        // Only the rows this piece added are ticked, from the count before AddRows to the new end.
        for (int row = from; row < ListBox1->RowCount(); ++row)
            CheckboxValue(row, kRowTicked);
    }
}

void WNDImportKeywords::LoadFile(const QString& path, WNDMain* mainWindow)
{
    myWindow = mainWindow;
    // Only a regular file is read: a device or a pipe might never end.
    QFile file(path);
    const bool opened = QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
    // A .csv file, or one that cannot be opened, is not read here; the sheet is shown with the
    // rows it already had.
    if (opened && FileCommands::Extension(path).compare(QStringLiteral("csv"), Qt::CaseInsensitive) != 0) {
        bool failed = false;
        int readError = 0;
        {
            // One progress for the reading and the rows: each takes half of the bar.
            const qint64 size = std::max<qint64>(file.size(), 1);
            // size is at least 1, so an empty file still gives a range of 2. For a 1000-byte file,
            // the reading moves the bar from 0 to 1000 and the rows from 1000 to 2000.
            WorkProgress progress(mainWindow, tr("Reading keywords..."), 2 * size);
            QStringList keywords;
            const ReadResult read = readKeywordList(
                file, [&](qint64 at) { return progress.advance(std::min(at, size)); }, keywords);
            if (read == ReadResult::Failed) {
                failed = true;
                readError = errno;
            } else if (read == ReadResult::Read) {
                const qsizetype count = keywords.size();
                // count is never 0 here, because addTickedRows returns before calling advance when
                // keywords is empty.
                addTickedRows(keywords, [&](qsizetype done) { return progress.advance(size + size * done / count); });
                // This runs whether or not the row fill was cancelled, clearing mFilling and
                // recounting the label.
                FinishFill();
            }
        }
        // Told once the progress is gone.
        if (failed)
            FileCommands::DisplayError(FileCommands::fileSystemErrorFor(readError, 101), QString());
    }
    // The sheet is shown whatever happened to the file, including a failed or cancelled read.
    ShowWithin(mainWindow);
}

void WNDImportKeywords::ShowWithin(WNDMain* mainWindow)
{
    // windowFlags() is passed so that the reparented sheet stays a window of its own.
    if (mainWindow && parentWidget() != mainWindow)
        setParent(mainWindow, windowFlags());
    WindowList::Show(this);
}

// --- Events -------------------------------------------------------------------------------------

void WNDImportKeywords::Event_Open()
{
    WNDOSXFloatingWindow::Event_Open();
    FWPushbutton1->Caption(FWPushbutton1->Caption());
    // kNoPosition marks a key with no stored value. The stored left decides, and the top is used
    // as read.
    const int left = Preferences::IntegerValue(kLeftKey(), kNoPosition);
    const int top = Preferences::IntegerValue(kTopKey(), kNoPosition);
    if (left != kNoPosition)
        setGeometry(left, top, width(), height());
    else
        placeOnParentScreen();
    mShown = true;
}

void WNDImportKeywords::placeOnParentScreen()
{
    // Centred on the available area of the parent's screen, else of the primary screen; with
    // neither, the sheet is not moved.
    QScreen* screen = parentWidget() ? parentWidget()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

void WNDImportKeywords::Close()
{
    // A sheet that was never shown has no position of its own to keep.
    if (mShown) {
        // These values are read back by Event_Open.
        Preferences::IntegerValue(kLeftKey()) = Left();
        Preferences::IntegerValue(kTopKey()) = Top();
    }
    WNDOSXFloatingWindow::Close();
}

void WNDImportKeywords::ListBox1_Open()
{
}

void WNDImportKeywords::ListBox1_DoubleClick(int)
{
    // The toggled row is the selected one from ListIndex, not the row passed in; with nothing
    // selected ListIndex gives -1.
    const int row = ListBox1->ListIndex();
    if (row < 0)
        return;
    // Any value other than kRowTicked counts as unticked and becomes ticked.
    CheckboxValue(row, CheckboxValue(row) == kRowTicked ? kRowUnticked : kRowTicked);
}

bool WNDImportKeywords::ListBox1_MouseWheel(int, int, int, int deltaY)
{
    // Only the vertical delta is used; the scroller's answer says whether the wheel was taken.
    return cScroller1->DoMouseWheel(deltaY);
}

bool WNDImportKeywords::eventFilter(QObject* watched, QEvent* event)
{
    if (ListBox1 && watched == ListBox1->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint at = wheel->position().toPoint();
        // When the scroller takes the event, it is accepted and kept from the list; otherwise the
        // base class sees it.
        if (ListBox1_MouseWheel(at.x(), at.y(), wheel->angleDelta().x(), cScroller::WheelDelta(*wheel))) {
            event->accept();
            return true;
        }
    }
    return WNDOSXFloatingWindow::eventFilter(watched, event);
}

void WNDImportKeywords::ListBox1_CheckboxValueChanged()
{
    // During a fill, each tick would recount the label; FinishFill does it once instead.
    if (!mFilling)
        setCountLabel(GetNumberOfCheckedRows());
}

void WNDImportKeywords::CNVCloseWindow_Open()
{
    CNVCloseWindow->PressedPicture(Resources::GetTiffPicture(QStringLiteral("closebutton.tiff")));
    CNVCloseWindow->StandbyPicture(Resources::GetPNGPicture(QStringLiteral("close.png")));
}

void WNDImportKeywords::CNVCloseWindow_Action()
{
    close();
}

void WNDImportKeywords::FWPushbutton1_Action()
{
    // self turns null if the sheet is deleted while the progress runs the event loop.
    const QPointer<WNDImportKeywords> self(this);
    QStringList ticked;
    const int rows = ListBox1->RowCount();
    ticked.reserve(rows);
    // A long list is read in steps, the windows answering meanwhile.
    if (!WorkProgress::forEachItem(this, tr("Importing keywords..."), rows,
                                   [&](qint64 row) {
                                       if (self && CheckboxValue(int(row)) == kRowTicked)
                                           ticked.append(ListBox1->Cell(int(row), 0));
                                   })
        || !self)
        return;
    // The import runs the event loop: the sheet may be gone when it returns.
    if (myWindow && myWindow->LoadKeywords(ticked) && self)
        close();
}
