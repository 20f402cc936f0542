#pragma once
// The about box: the application's icon, name, version and copyright line, and (in the credits
// layout, which only Show(true) chooses) a credits text with simple style tags below them.
// One shared instance; closing it ends it, and the next use makes a new one.

#include <QWidget>

class cAppIcon;
class QLabel;
class QTextEdit;

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    static AboutWindow* instance();

    // Lays the window out for the layout asked for and shows it.
    void Show(bool useCredits);
    void SetupWindow();
    // Puts text into the credits field; with markup, its tags become styles: <b> </b>, <i> </i>,
    // <font "size"> </font>; other tags are removed. A "<" that no ">" follows stays, with the
    // rest of the text, as it is.
    void SetCreditsFieldText(const QString& text, bool markup);

    bool UseCredits = false;

private:
    AboutWindow();
    void AddMenuHandlers();

    cAppIcon* AppIconCanvas = nullptr;
    QLabel* StatAppName = nullptr;
    QLabel* StatAppVersion = nullptr;
    QLabel* StatAppCopyright = nullptr;
    QTextEdit* EditAppCredits = nullptr;
};

namespace AboutWinConstants {
QString kAppCredits();
} // namespace AboutWinConstants
