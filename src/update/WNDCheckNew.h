#pragma once
// The new-version window: names the new and the running version, shows the release notes and
// offers Install Update, Remind Me Later and Skip This Version. One shared instance, made and
// shown on first use; the check outcome fills it with NewVersion. Not modal.

#include <QDialog>
#include <QString>

class cAppIcon;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class WNDCheckNew : public QDialog {
    Q_OBJECT
public:
    // The shared window; made and shown when there is none.
    static WNDCheckNew* instance();
    // The shared window if one is open, else nullptr (it is not made).
    static WNDCheckNew* existing();

    // Fills the window with the offered version, its notes, the product page and the download.
    void NewVersion(const QString& newVersion, const QString& releaseNotes, const QString& pageURL,
                    const QString& downloadURL);

    QString offeredVersion() const { return pNewVersion; }
    QString moreInfoURL() const { return pMoreInfo; }
    QString downloadURL() const { return pDownloadURL; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    WNDCheckNew();
    void AddMenuHandlers();
    void PBGetUpdate_Action();
    void PBRemindMeLater_Action();
    void PBSkipThisVersion_Action();
    bool _FileClose_Action();

    QString pNewVersion;
    QString pMoreInfo;
    QString pDownloadURL;
    // kWhichVersion with the running version filled in; the offered one goes in on each NewVersion.
    QString mWhichVersion;

    cAppIcon* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* TxtINfo = nullptr;
    QLabel* s1 = nullptr;
    QPlainTextEdit* EditField1 = nullptr;
    QPushButton* PBSkipThisVersion = nullptr;
    QPushButton* PBRemindMeLater = nullptr;
    QPushButton* PBGetUpdate = nullptr;
};
