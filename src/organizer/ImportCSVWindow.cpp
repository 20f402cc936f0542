/*
 * Builds the CSV import sheet by hand at a design size of 400 by 319, with each control at fixed
 * coordinates, and gives the controls to a FormFollowers object that moves them whenever the
 * dialog is resized. The buttons only record their name in ButtonPressed and hide the sheet. That
 * ends the exec in ShowModalWithin, while the dialog, its cells and its reader live on for the
 * caller to read. Escape and the close box are steered into the same Cancel path. The header box
 * rewrites the row labels from the attached reader's fields and, when ticked, sets each mapping
 * from the field's header.
 */
#include "organizer/ImportCSVWindow.h"

#include "app/ControlLocks.h"
#include "app/Resources.h"
#include "common/StringFunctions.h"
#include "ui/controls/Canvas.h"
#include "ui/lists/CellGraphics.h"
#include "ui/lists/MegaListPopup.h"
#include "ui/lists/MegaListbox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

namespace {

const QSize kFormSize(400, 319);

// The row label used when the first line is not a header; positions count from 1, so row 0 reads
// "field1".
QString fieldLabel(int position)
{
    return QStringLiteral("field") + QString::number(position);
}

} // namespace

// Written into column 1 by BtnUseFirstLine_Action for a header that names none of the column's
// options.
QString ImportCSVWindow::kDoNotImport()
{
    return QStringLiteral("Do not Import");
}

QString ImportCSVWindow::kKeyword()
{
    return QStringLiteral("Keyword");
}

ImportCSVWindow::ImportCSVWindow(QWidget* parent)
    : QDialog(parent)
    , mFollowers(std::make_unique<FormFollowers>(kFormSize))
{
    setObjectName(QStringLiteral("ImportCSVWindow"));
    setWindowTitle(QString());
    resize(kFormSize);
    // The height may shrink from the design 319 to 300, and both sides may grow to 600.
    setMinimumSize(400, 300);
    setMaximumSize(600, 600);
    setSizeGripEnabled(true);

    const QFont systemFont = StringFunctions::fontFor(QStringLiteral("System"), 0);

    BtnOK = new QPushButton(QStringLiteral("Import"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setGeometry(301, 279, 79, 20);
    BtnOK->setFont(systemFont);
    // Import is the default and Cancel is not auto-default, so Return still presses Import while
    // Cancel has the focus.
    BtnOK->setDefault(true);
    BtnOK->setAutoDefault(true);

    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(210, 279, 79, 20);
    BtnCancel->setFont(systemFont);
    BtnCancel->setAutoDefault(false);

    LBFieldMapping = new MegaListbox(this);
    LBFieldMapping->setObjectName(QStringLiteral("LBFieldMapping"));
    LBFieldMapping->setGeometry(20, 58, 360, 211);
    LBFieldMapping->setColumnCount(2);
    LBFieldMapping->setHasHeading(true);
    LBFieldMapping->setHeading(0, QStringLiteral("CSV Field Name"));
    LBFieldMapping->setHeading(1, QStringLiteral("Domain Info"));
    LBFieldMapping->setColumnWidths(QStringLiteral("50%,51%"));
    LBFieldMapping->setFont(StringFunctions::fontFor(QStringLiteral("smallSystem"), 0));
    LBFieldMapping->setDefaultRowHeight(18);
    LBFieldMapping->setScrollBarVertical(true);
    LBFieldMapping->setScrollBarHorizontal(false);
    LBFieldMapping->setToolTip(QStringLiteral("Field Import Mappings"));
    LBFieldMapping->UseGradient = true;
    LBFieldMapping->UseAlternateRows = true;
    LBFieldMapping->disableHeaders = true;
    LBFieldMapping->UseDoubleClick = false;
    LBFieldMapping->ShowHelpTag = false;
    LBFieldMapping->EnableTypeSelection = false;
    LBFieldMapping->EnableTabColumns = false;
    LBFieldMapping->EvenColor = QColor(0xED, 0xF3, 0xFE);
    LBFieldMapping->OddColor = QColor(0xFF, 0xFF, 0xFF);
    LBFieldMapping->SelectionGradientStart = QColor(0x50, 0xAB, 0xE9);
    LBFieldMapping->SelectionGradientEnd = QColor(0x02, 0x76, 0xD7);
    LBFieldMapping->SelectionGradientTop = QColor(0x0F, 0x91, 0xE0);

    // It is not shown by itself: LBFieldMapping_Open makes it the list's popup menu.
    ListboxPopup1 = new MegaListPopup(this);
    ListboxPopup1->setObjectName(QStringLiteral("ListboxPopup1"));

    BtnUseFirstLine = new QCheckBox(QStringLiteral("First Line Is Header"), this);
    BtnUseFirstLine->setObjectName(QStringLiteral("BtnUseFirstLine"));
    BtnUseFirstLine->setGeometry(20, 279, 182, 20);
    BtnUseFirstLine->setFont(systemFont);

    Canvas1 = new Canvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(20, 14, 32, 32);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    Canvas1->setEraseBackground(true);

    StaticText1 = new QLabel(QStringLiteral("Import the following information"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(64, 14, 316, 32);
    StaticText1->setFont(systemFont);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette black = StaticText1->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    StaticText1->setPalette(black);

    setTabOrder(BtnOK, BtnCancel);
    setTabOrder(BtnCancel, LBFieldMapping);
    setTabOrder(LBFieldMapping, BtnUseFirstLine);

    mFollowers->add(BtnOK, {false, false, true, true});
    mFollowers->add(BtnCancel, {false, false, true, true});
    mFollowers->add(LBFieldMapping, {true, true, true, true});
    mFollowers->add(BtnUseFirstLine, {true, false, false, true});

    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOK_Action(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancel_Action(); });
    connect(BtnUseFirstLine, &QCheckBox::toggled, this, [this] { BtnUseFirstLine_Action(); });
    LBFieldMapping->onOpen = [this] { LBFieldMapping_Open(); };
    LBFieldMapping->onCellTextPaint = [this](CellGraphics& g, int row, int column, int x, int y) {
        return LBFieldMapping_CellTextPaint(g, row, column, x, y);
    };
    Canvas1->onOpen = [this] { Canvas1_Open(); };
    // Draws nothing while mIcon is null; otherwise the picture sits at the canvas's top-left
    // corner.
    Canvas1->onPaint = [this](QPainter& g) {
        if (!mIcon.isNull())
            g.drawImage(QPoint(0, 0), mIcon);
    };

    // Making the dialog opens its list and its icon, so the caller fills an opened list.
    LBFieldMapping->ensureOpened();
    Canvas1_Open();
}

ImportCSVWindow::~ImportCSVWindow() = default;

void ImportCSVWindow::ShowModalWithin(QWidget* parentWindow)
{
    // Passing windowFlags() keeps the sheet a top-level dialog, because setParent without flags
    // would make it a child widget of the new parent. With a parent the sheet blocks only that
    // window; without one it blocks the whole application.
    if (parentWindow && parentWindow != parentWidget())
        setParent(parentWindow, windowFlags());
    setWindowModality(parentWindow ? Qt::WindowModal : Qt::ApplicationModal);
    exec();
}

void ImportCSVWindow::BtnOK_Action()
{
    // The button only hides the sheet: the hide ends the modal loop, and ButtonPressed is how the
    // caller tells Import from Cancel.
    ButtonPressed = QStringLiteral("OK");
    hide();
}

void ImportCSVWindow::BtnCancel_Action()
{
    ButtonPressed = QStringLiteral("Cancel");
    hide();
}

// Overrides QDialog::reject, which would finish the dialog with a Rejected result; here Escape
// only records Cancel and hides.
void ImportCSVWindow::reject()
{
    BtnCancel_Action();
}

void ImportCSVWindow::LBFieldMapping_Open()
{
    LBFieldMapping->ActivePopupMenu = ListboxPopup1;
}

// Every cell, whatever its row and column, is set in the smallSystem face; the position arguments
// are unused.
bool ImportCSVWindow::LBFieldMapping_CellTextPaint(CellGraphics& g, int, int, int, int)
{
    g.setTextFont(QStringLiteral("smallSystem"));
    g.setTextSize(0);
    return false;
}

// When unticked, the labels turn back to field1, field2 and so on for every row, and column 1 is
// left alone. When ticked, each row's label becomes its field's header and its mapping is worked
// out again. Example: headers "Name" and "keyword", with "Keyword" among the options, give row 0
// "Do not Import" and row 1 "keyword", the header's own spelling, since the match ignores case.
void ImportCSVWindow::BtnUseFirstLine_Action()
{
    const int rows = LBFieldMapping->RowCount();
    if (!BtnUseFirstLine->isChecked()) {
        // Mappings chosen while the box was ticked stay.
        for (int row = 0; row < rows; ++row)
            LBFieldMapping->setCell(row, 0, fieldLabel(row + 1));
        return;
    }
    // With no reader attached, ticking the box changes no cell.
    if (!CVSRecords)
        return;
    const int fields = CVSRecords->FieldCount();
    const std::shared_ptr<MegaListOptions> options = LBFieldMapping->ColumnOptions(1);
    // If column 1 has no options, the list stays empty and every field gets kDoNotImport.
    const QStringList choices = options && options->Options ? *options->Options : QStringList();
    // A header that names an option maps its field to it; any other header resets the field.
    for (int i = 1; i <= fields && i <= rows; ++i) {
        // IdxField counts fields from 1, so field i fills row i - 1. Rows past the last field, and
        // fields past the last row, are left as they are.
        const QString value = CVSRecords->IdxField(i)->Value;
        const bool isOption = choices.contains(value, Qt::CaseInsensitive);
        LBFieldMapping->setCell(i - 1, 1, isOption ? value : kDoNotImport());
    }
    for (int row = 0; row < rows && row < fields; ++row)
        LBFieldMapping->setCell(row, 0, CVSRecords->IdxField(row + 1)->Value);
}

void ImportCSVWindow::Canvas1_Open()
{
    mIcon = Resources::GetPNGPicture(QStringLiteral("import-csv.png"));
    Canvas1->update();
}

// A hook run once, on the sheet's first show; it is empty here for subclasses to fill.
void ImportCSVWindow::Event_Open()
{
}

// Returning true would refuse every close, the caller's included; here nothing is refused.
bool ImportCSVWindow::Event_CancelClose()
{
    return false;
}

void ImportCSVWindow::showEvent(QShowEvent* event)
{
    // mOpened keeps Event_Open to the first show, though ShowModalWithin may show the same sheet
    // again.
    if (!mOpened) {
        mOpened = true;
        Event_Open();
    }
    QDialog::showEvent(event);
}

void ImportCSVWindow::closeEvent(QCloseEvent* event)
{
    if (Event_CancelClose()) {
        event->ignore();
        return;
    }
    // A close while the sheet is up is a Cancel; the dialog stays for its caller to close.
    if (isVisible() && ButtonPressed.isEmpty()) {
        event->ignore();
        BtnCancel_Action();
        return;
    }
    // A hidden or answered sheet closes normally, as when the caller closes it after reading the
    // choices.
    QDialog::closeEvent(event);
}

void ImportCSVWindow::resizeEvent(QResizeEvent* event)
{
    // The followers place the controls for the new size before the base class handles the event.
    mFollowers->resize(event->size());
    QDialog::resizeEvent(event);
}
