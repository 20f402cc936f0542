#pragma once
// The sheet in which the user says which field of a CSV file holds the keywords and whether the
// file's first line is a header. The caller fills LBFieldMapping (one row per field: its label in
// column 0, its mapping in column 1), attaches the reader on the file's first record and shows the
// sheet; either button only hides it, and the caller reads the choices back and closes it.

#include "organizer/csv/CSVParser.h"

#include <QDialog>
#include <QImage>

#include <memory>

class Canvas;
class MegaListPopup;
class MegaListbox;
class QCheckBox;
class QLabel;
class QPushButton;
class FormFollowers;

class ImportCSVWindow : public QDialog {
    Q_OBJECT
public:
    explicit ImportCSVWindow(QWidget* parent = nullptr);
    ~ImportCSVWindow() override;

    // "OK" after Import, "Cancel" after Cancel (or Escape); empty until the sheet is dismissed.
    QString ButtonPressed;
    // The reader of the file being imported, on its first record.
    std::shared_ptr<CSVParser> CVSRecords;

    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;
    MegaListbox* LBFieldMapping = nullptr;
    MegaListPopup* ListboxPopup1 = nullptr;
    QCheckBox* BtnUseFirstLine = nullptr;
    Canvas* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;

    // Shows the sheet modally within the parent window; returns once it hides.
    void ShowModalWithin(QWidget* parentWindow);

    // The picture the icon canvas shows.
    const QImage& Canvas1Backdrop() const { return mIcon; }

    // The texts a mapping cell can hold.
    static QString kDoNotImport();
    static QString kKeyword();

protected:
    virtual void BtnOK_Action();
    virtual void BtnCancel_Action();
    virtual void LBFieldMapping_Open();
    virtual bool LBFieldMapping_CellTextPaint(class CellGraphics& g, int row, int column, int x, int y);
    virtual void BtnUseFirstLine_Action();
    virtual void Canvas1_Open();
    virtual void Event_Open();
    virtual bool Event_CancelClose();

    // Escape and the window's close box act as Cancel; neither closes the dialog.
    void reject() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage mIcon;
    std::unique_ptr<FormFollowers> mFollowers;
    bool mOpened = false;
};
