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
    // front. Nothing that goes wrong on the way is reported.
    void ShowME(qint64 urlId);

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
    SteppedFill* m_fill = nullptr;
};
