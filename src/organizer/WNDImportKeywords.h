#pragma once
// The keyword import sheet "Import Keywords": a dark floating window listing candidate keywords
// read from a file, each with a check box, whose Import button hands the ticked ones to the main
// window for the site selected there. A keyword list file is read by LoadFile, in pieces, so the
// windows answer while a long one is read; the CSV import of the main window fills the list itself
// through AddTickedRows and FinishFill.
//
// The list is the dark tri-state check-box list (0 off, 1 on, 2 mixed; only 1 counts as ticked),
// with the slim scroll bar at its right edge. One shared sheet: closing it stores its position and
// destroys it with its rows.

#include "ui/floating/WNDOSXFloatingWindow.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class FWPushbutton;
class MixedStateListbox;
class QFile;
class QLabel;
class WNDMain;
class canvasbutton;
class cScroller;

class WNDImportKeywords : public WNDOSXFloatingWindow {
    Q_OBJECT
public:
    // The shared sheet, made (empty, not shown) when there is none.
    static WNDImportKeywords* instance();
    // The shared sheet when one exists, else nullptr.
    static WNDImportKeywords* existing();

    // The main window that receives the ticked keywords; set by whoever fills the sheet.
    QPointer<WNDMain> myWindow;

    MixedStateListbox* ListBox1 = nullptr;
    cScroller* cScroller1 = nullptr;
    QLabel* StaticText1 = nullptr;
    canvasbutton* CNVCloseWindow = nullptr;
    FWPushbutton* FWPushbutton1 = nullptr;

    // Reads a keyword list file into the list and shows the sheet within the main window. A file
    // that cannot be read still shows the sheet, with the rows it already held.
    void LoadFile(const QString& path, WNDMain* mainWindow);

    // A row's check value in the list, and assigning one (which updates the count label).
    int CheckboxValue(int row) const;
    void CheckboxValue(int row, int value);
    // The rows whose value is 1.
    int GetNumberOfCheckedRows() const;

    // Shows the sheet within the main window, which it stays with and goes with, as the active
    // window: the user works in it now, from the keyboard as with the pointer.
    void ShowWithin(WNDMain* mainWindow);

    // The end of a fill: the label counts the ticked rows now in the list and the scroll bar is
    // bound to the list again.
    void FinishFill();

    // Appends a ticked row for each keyword, with progress over progressParent for a long list.
    // False, with none of the rows added, when the user cancelled.
    bool AddTickedRows(const QStringList& keywords, QWidget* progressParent);

    // The bytes of a keyword list file read at a time: enough that reading costs little, few
    // enough that a piece is decoded and cut in a few milliseconds.
    static constexpr qint64 kReadPieceBytes = 256 * 1024;

    // The preference keys of the sheet's position, and the value that means none is stored.
    static QString kLeftKey();
    static QString kTopKey();
    static constexpr int kNoPosition = -10000;

protected:
    void Event_Open() override;
    void Close() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WNDImportKeywords();

    void Layout();
    void CreateControls();
    void _CreateControls0();
    void ListBox1_Open();
    void ListBox1_DoubleClick(int row);
    bool ListBox1_MouseWheel(int x, int y, int deltaX, int deltaY);
    void ListBox1_CheckboxValueChanged();
    void CNVCloseWindow_Action();
    void CNVCloseWindow_Open();
    void FWPushbutton1_Action();
    void AddMenuHandlers();

    enum class ReadResult { Read, Cancelled, Failed };
    // The keywords of a keyword list file (see KeywordListSplitter), read in pieces; advance hears
    // the bytes read so far before each piece, and its false cancels. Failed leaves errno as the
    // failed read set it.
    static ReadResult readKeywordList(QFile& file, const std::function<bool(qint64)>& advance, QStringList& keywords);
    // AddTickedRows' work; advance hears the rows added so far before each step.
    bool addTickedRows(const QStringList& keywords, const std::function<bool(qsizetype)>& advance);
    void setCountLabel(int count);
    // Centres the sheet on the screen of the window it belongs to.
    void placeOnParentScreen();

    bool mShown = false;
    // While a filler adds rows the label waits for FinishFill: counting the rows at every
    // assignment would make a long fill quadratic.
    bool mFilling = false;
};
