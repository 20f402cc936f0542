#pragma once
// The keyword tools window, "Keyword Tools": one site's organizer keywords on the left, narrowed by
// a live filter, and on the right the scope pop-up and seven buttons that change every keyword in
// the scope at once (enclose, negate, prepend, append, remove).
//
// The window keeps no data of its own: each list row carries its keyword's database id as the tag
// of its first cell, and every change goes through the project database (DBGlobals::MyDB).

#include "app/WindowMenuWindow.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class KeywordChanges;
class KeywordRowsFollow;
struct ShownRow;
class MegaListbox;
class QLabel;
class QPushButton;
class SteppedFill;
class SpellCheckEditField;
class TigerButton;
class TolvSearchField;
class cListHeaders;

class WNDTools : public WindowMenuWindow {
    Q_OBJECT
public:
    // The one tools window; made on first use, and again after it has closed.
    static WNDTools* instance();
    ~WNDTools() override;

    // Controls.
    MegaListbox* LSTKeywords = nullptr;
    cListHeaders* cListHeaders1 = nullptr;
    TolvSearchField* SFFilter = nullptr;
    QLabel* StaticText2 = nullptr;
    TigerButton* TBKeywordOptions = nullptr;
    QPushButton* BevelButton1 = nullptr;
    QPushButton* BevelButton2 = nullptr;
    QPushButton* BevelButton3 = nullptr;
    SpellCheckEditField* txtAppendage = nullptr;
    QPushButton* BevelButton4 = nullptr;
    QPushButton* BevelButton5 = nullptr;
    QPushButton* BevelButton6 = nullptr;
    QPushButton* BevelButton7 = nullptr;

    // Shows the site's organizer keywords (under the current filter) and brings the window to the
    // front. Nothing that goes wrong on the way is reported. The window knows its site as the
    // opener's row showed it, by its id and address: it asks the file for that site before it
    // lists anything, and every change and every reading asks again; a site gone (another site may
    // have its id) is told once, and its keywords leave the list.
    void ShowME(const ShownRow& site);
    // The user renamed the site in the main window: an open tools window on it knows it by its
    // new address, so the rename is not taken for the site gone.
    static void SiteRenamed(const ShownRow& site, const QString& renamed);
    // The user deleted the site in the main window: an open tools window on it, or one still
    // waiting for the file to say it holds it, lists none of its keywords and tells nothing of it.
    static void SiteRemoved(const ShownRow& site);
    // The user changed keywords in another window: an open tools window's rows follow them; one
    // ticked there is listed when the list is next read.
    static void KeywordsChanged(const std::shared_ptr<const KeywordChanges>& changes);

    // Whether the list is still being filled in steps, or sorted.
    bool KeywordsFilling() const;

    // Scopes of TBKeywordOptions.
    enum Scope { kDisplayed = 0, kSelected = 1, kAll = 2 };

protected:
    // Restores the bounds stored under "Tools_*".
    void Open() override;
    // Stores the bounds.
    void Close();
    void closeEvent(QCloseEvent* event) override;

private:
    WNDTools();

    void ShowKeywords();
    // The window's site by id and address.
    ShownRow site() const;
    // Asks the file whether the window's site is still there, before a change or a reading: false
    // once it is gone (told once, its rows gone). A file that can't say now answers true: the
    // change's unit, or the reading's steps, ask again under the file's lock.
    bool siteStands();
    void siteGone();
    // The site is gone: none of its keywords is listed, nor asked for again.
    void showNoneOfSite();
    // Appends the keywords in the chosen scope, each by id and text. False when the site's keywords could
    // not all be read, or the user cancelled the reading.
    bool GetKeywords(QList<ShownRow>& rows);
    bool readAllKeywords(QList<ShownRow>& rows);
    void ModifyKeyword(const QString& prefix, const QString& suffix);
    void ReplaceInKeyword(const QString& find, const QString& replacement, bool all);
    // Applies change to every keyword in scope as one unit, then reloads; a failure is told and
    // changes nothing.
    void changeKeywords(const std::function<QString(const QString&)>& change);

    void LSTKeywords_Open();
    void SFFilter_Open();
    void SFFilter_SearchCancelled();
    void SFFilter_TextChanged(const QString& text);
    void TBKeywordOptions_Open();
    void cListHeaders1_Open();
    void BevelButton1_Action();
    void BevelButton2_Action();
    void BevelButton3_Action();
    void BevelButton4_Action();
    void BevelButton5_Action();
    void BevelButton6_Action();
    void BevelButton7_Action();
    void AddMenuHandlers();
    bool _FileClose_Action();

    qint64 UrlId = 0;
    // The site's address as the opener's row showed it; Unknown until the file has said it holds
    // that site (another program's lock), Gone once the site was found gone and told.
    enum class Site { Unknown, Known, Gone };
    Site m_site = Site::Unknown;
    QString m_siteUrl;
    SteppedFill* m_fill = nullptr;
    KeywordRowsFollow* m_follow = nullptr;
};
