// The main window's keyword imports: File > Import Keywords routes a keyword list file to the
// import sheet's reader and a CSV file through the field-mapping dialog into the sheet.

#include "organizer/WNDMain.h"

#include "app/WorkProgress.h"
#include "common/FileCommands.h"
#include "common/LocalizedStrings.h"
#include "common/StringFunctions.h"
#include "framework/DesktopServices.h"
#include "framework/FileDialogs.h"
#include "framework/MessageBox.h"
#include "organizer/Documents.h"
#include "organizer/ImportCSVWindow.h"
#include "organizer/WNDImportKeywords.h"
#include "organizer/csv/CSVParser.h"
#include "ui/floating/MixedStateListbox.h"
#include "ui/lists/MegaListOptions.h"
#include "ui/lists/MegaListbox.h"
#include "ui/lists/cLSTLibraryList.h"

#include <QCheckBox>
#include <QHash>

namespace {

// Records read between two looks at the event loop.
constexpr qint64 kRecordsPerReport = 512;

} // namespace

bool WNDMain::_FileImportKeywords_Action()
{
    if (LSTURLs->ListIndex() == -1) {
        fw::MessageBox::showPlain(Localization::kNoWebSiteSelected(), this);
        return true;
    }
    ImportKeywords();
    return true;
}

void WNDMain::ImportKeywords()
{
    const QString path = fw::FileDialogs::getOpenFileName(Localization::kImportKeywordsFilterMsg(),
                                                          {Documents::filter({&Documents::TEXT(), &Documents::CSV()})}, this);
    if (path.isEmpty())
        return;
    if (FileCommands::Extension(path).compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0)
        ImportCSV(path);
    else
        WNDImportKeywords::instance()->LoadFile(path, this);
}

void WNDMain::ImportCSV(const QString& path)
{
    const auto options = std::make_shared<QStringList>(
        QStringList{ImportCSVWindow::kDoNotImport(), ImportCSVWindow::kKeyword()});

    auto records = std::make_shared<CSVParser>(QFileInfo(path), false);
    if (records->Eof()) {
        fw::DesktopServices::beep();
        fw::MessageBox::showPlain(QStringLiteral("Error importing CSV File \r\rThe CSV file could not be opened or did "
                                                 "not contain any data."),
                                  this);
        return;
    }

    // One mapping row per field of the first record.
    ImportCSVWindow dialog(this);
    const int fields = records->FieldCount();
    for (int field = 1; field <= fields; ++field) {
        dialog.LBFieldMapping->AddRow(QStringLiteral("field") + QString::number(field));
        const int row = dialog.LBFieldMapping->RowCount() - 1;
        dialog.LBFieldMapping->setCell(row, 1, ImportCSVWindow::kDoNotImport());
        dialog.LBFieldMapping->setCellTag(row, 1, ImportCSVWindow::kDoNotImport());
    }
    dialog.LBFieldMapping->setColumnOptions(1, std::make_shared<MegaListOptions>(options));
    dialog.CVSRecords = records;
    dialog.ShowModalWithin(this);

    if (dialog.ButtonPressed != QStringLiteral("OK")) {
        dialog.close();
        return;
    }

    // Field name -> chosen option, for the fields mapped to something.
    QHash<QString, QString> mapping;
    const int rows = dialog.LBFieldMapping->RowCount();
    for (int row = qMin(fields, rows) - 1; row >= 0; --row) {
        const QString chosen = dialog.LBFieldMapping->Cell(row, 1);
        if (chosen.compare(QStringLiteral("Do Not Import"), Qt::CaseInsensitive) != 0)
            mapping.insert(QStringLiteral("field") + QString::number(row + 1), chosen);
    }
    if (dialog.BtnUseFirstLine->isChecked())
        records->MoveNext();
    dialog.close();

    // The keywords are gathered first and added in one step; a cancel leaves the sheet as it was.
    QStringList keywords;
    {
        WorkProgress progress(this, tr("Reading keywords..."), 0);
        for (qint64 record = 0; !records->Eof(); ++record) {
            if (record % kRecordsPerReport == 0 && !progress.advance(record))
                return;
            // The lowest-numbered mapped field the record holds gives its keyword.
            QString keyword;
            for (int field = records->FieldCount(); field >= 1; --field) {
                const std::shared_ptr<CSVField> value = records->IdxField(field);
                if (mapping.contains(value->Name))
                    keyword = value->Value.trimmed();
            }
            if (!keyword.isEmpty())
                keywords.append(StringFunctions::oneLine(keyword));
            records->MoveNext();
        }
    }
    WNDImportKeywords* sheet = keywords.isEmpty() ? nullptr : WNDImportKeywords::instance();
    if (sheet && !sheet->AddTickedRows(keywords, this)) {
        // Cancelled: a sheet that was on screen keeps its rows, a new one goes.
        if (sheet->isVisible())
            sheet->FinishFill();
        else
            delete sheet;
        return;
    }

    if (!sheet)
        sheet = WNDImportKeywords::existing();
    if (!sheet || sheet->ListBox1->RowCount() == 0) {
        fw::MessageBox::showPlain(
            QStringLiteral("No keywords were imported.\r\rNo keywords were found in the document."), this);
        // Only a sheet on screen is closed, which keeps its position; one never shown just goes.
        if (sheet && sheet->isVisible())
            sheet->close();
        else
            delete sheet;
        return;
    }
    sheet->myWindow = this;
    sheet->FinishFill();
    sheet->ShowWithin(this);
}
