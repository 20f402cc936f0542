#pragma once
// "Import From Corvane Velmora": lists the rank-checking product's sites as expandable rows with
// check boxes (expanding one lists its keywords) and stores every checked site, with all of its
// keywords as organizer keywords of type Custom, as a new site of the project, showing each in the
// main window. When the product is not installed a dialog offers to learn more about it and the
// window closes. One shared window, made and opened on first use.

#include "db/VelmoraDB.h"

#include "tools/CompanionWindow.h"

#include <memory>

class MegaListbox;
class QLabel;
class QPushButton;
class cAppIcon;

class WNDVelmoraImport : public CompanionWindow {
    Q_OBJECT
public:
    // The open window, or a new one, opened but not yet shown.
    static WNDVelmoraImport* instance();
    ~WNDVelmoraImport() override;

    // Controls.
    cAppIcon* cAppIcon1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    MegaListbox* LSTVelmora = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* PBImport = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    WNDVelmoraImport();

    void Event_Open();
    void LSTVelmora_DoubleClick(int row);
    void LSTVelmora_ExpandRow(int row);
    void LSTVelmora_CellAction(int row, int column);
    void PBImport_Action();
    void PushButton2_Action();
    void ShowNotInstalledMessage();
    bool ItemSelected() const;
    void updateImport();
    // A site row as it shows its site: Velmora's id and the URL.
    ShownRow shownSite(int row) const;
    // Takes out the site's row, where the list still shows it.
    void removeSiteRow(const ShownRow& site);

    std::unique_ptr<VelmoraDB> DBVelmora;
};
