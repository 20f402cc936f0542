#include "organizer/WNDImportKeywords.h"

#include "app/MenuCommands.h"
#include "app/Preferences.h"
#include "app/Resources.h"
#include "common/FileCommands.h"
#include "common/StringFunctions.h"
#include "organizer/WNDMain.h"
#include "ui/floating/FWPushbutton.h"
#include "ui/floating/canvasbutton.h"
#include "ui/lists/MegaListbox.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTextStream>
#include <QWindow>

#include <cerrno>

namespace {

QPointer<WNDImportKeywords>& sharedSheet()
{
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

    // The list's own scroll bar stays on: the slim dark scroll bar is not part of this build.
    ListBox1 = new MegaListbox(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(-1, 20, 339 + 21, 233);
    ListBox1->setColumnCount(1);
    ListBox1->setColumnType(0, ListBoxControl::TypeCheckbox);
    ListBox1->setHasHeading(false);
    ListBox1->setDefaultRowHeight(24);
    ListBox1->setScrollBarHorizontal(false);
    ListBox1->EnableTypeSelection = false;
    ListBox1->UseAlternateRows = false;
    ListBox1->UseGradient = true;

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
    FWPushbutton1->Caption(QStringLiteral("Import"));

    ListBox1->onOpen = [this] { ListBox1_Open(); };
    ListBox1->onDoubleClick = [this](int row) { ListBox1_DoubleClick(row); };
    ListBox1->onKeyDown = [this](const QString& key) { return ListBox1_KeyDown(key); };
    ListBox1->onCellAction = [this](int row, int column) { ListBox1_CellAction(row, column); };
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
    return ListBox1->CellTag(row, 0).toInt();
}

void WNDImportKeywords::CheckboxValue(int row, int value)
{
    // The count is kept as values change, so filling a long list stays linear.
    mTickedCount += (value == kRowTicked ? 1 : 0) - (CheckboxValue(row) == kRowTicked ? 1 : 0);
    ListBox1->setCellTag(row, 0, value);
    ListBox1->setCellCheck(row, 0, value == kRowTicked);
    ListBox1_CheckboxValueChanged(row);
}

int WNDImportKeywords::GetNumberOfCheckedRows() const
{
    return mTickedCount;
}

void WNDImportKeywords::AddTickedRow(const QString& keyword)
{
    ListBox1->AddRow(keyword);
    CheckboxValue(ListBox1->RowCount() - 1, kRowTicked);
}

void WNDImportKeywords::FinishFill()
{
    // Every row was ticked by its filler, but rows kept from an earlier fill may not be: the
    // label counts the ticked ones, as it does after every change.
    setCountLabel(GetNumberOfCheckedRows());
}

void WNDImportKeywords::setCountLabel(int count)
{
    StaticText1->setText(QStringLiteral("Importing ") + QString::number(count) + QStringLiteral(" keyword(s)"));
}

// --- Reading a keyword list ---------------------------------------------------------------------

QStringList WNDImportKeywords::SplitKeywordList(const QString& text)
{
    if (text.isEmpty())
        return {};
    // The first line ends at the first carriage return or line feed.
    qsizetype end = 0;
    while (end < text.size() && text.at(end) != u'\n' && text.at(end) != u'\r')
        ++end;
    const QStringView firstLine = QStringView(text).left(end);
    QChar separator = u'\n';
    if (firstLine.contains(u','))
        separator = u',';
    else if (firstLine.contains(u'\t'))
        separator = u'\t';
    return text.split(separator);
}

void WNDImportKeywords::LoadFile(const QString& path, WNDMain* mainWindow)
{
    myWindow = mainWindow;
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (opened && FileCommands::Extension(path).compare(QStringLiteral("csv"), Qt::CaseInsensitive) != 0) {
        errno = 0;
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            FileCommands::DisplayError(FileCommands::fileSystemErrorFor(errno, 101), QString());
        } else {
            const QStringList items = SplitKeywordList(QString::fromUtf8(bytes));
            for (const QString& item : items)
                AddTickedRow(item);
            FinishFill();
        }
    }
    mParentWindow = mainWindow;
    show();
    raise();
}

// --- Events -------------------------------------------------------------------------------------

void WNDImportKeywords::Event_Open()
{
    WNDOSXFloatingWindow::Event_Open();
    FWPushbutton1->Caption(FWPushbutton1->Caption());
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
    QScreen* screen = mParentWindow ? mParentWindow->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

void WNDImportKeywords::Close()
{
    // A sheet that was never shown has no position of its own to keep.
    if (mShown) {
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
    const int row = ListBox1->ListIndex();
    if (row < 0)
        return;
    CheckboxValue(row, CheckboxValue(row) == kRowTicked ? kRowUnticked : kRowTicked);
}

bool WNDImportKeywords::ListBox1_KeyDown(const QString& key)
{
    // Backspace takes the one selected row out of the import.
    if (key == QString(QChar(8)) && ListBox1->SelCount() == 1) {
        const int row = ListBox1->ListIndex();
        if (CheckboxValue(row) == kRowTicked)
            --mTickedCount;
        ListBox1->RemoveRow(row);
        setCountLabel(GetNumberOfCheckedRows());
        return true;
    }
    return false;
}

void WNDImportKeywords::ListBox1_CellAction(int row, int column)
{
    // A click in a row's box ticks or unticks it, a mixed row included.
    if (column == 0 && row >= 0 && row < ListBox1->RowCount())
        CheckboxValue(row, ListBox1->CellCheck(row, 0) ? kRowTicked : kRowUnticked);
}

void WNDImportKeywords::ListBox1_CheckboxValueChanged(int)
{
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
    QStringList ticked;
    const int rows = ListBox1->RowCount();
    for (int row = 0; row < rows; ++row) {
        if (CheckboxValue(row) == kRowTicked)
            ticked.append(ListBox1->Cell(row, 0));
    }
    if (myWindow && myWindow->LoadKeywords(ticked))
        close();
}
