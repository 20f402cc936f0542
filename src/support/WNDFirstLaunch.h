#pragma once
// The window that greets the user on the first launch: thanks, the newsletter sign-up (name,
// e-mail address, Sign Up, privacy link), links to four of the maker's pages, and the Start
// button. It records that it has been shown as soon as it opens, so it is shown once.

#include <QPointer>
#include <QWidget>

class cAppIcon;
class Canvas;
class InstructionalSingleLineEditField;
class LinkText;
class QEventLoop;
class QLabel;
class QProgressBar;
class QPushButton;
class SockEmailSignup;

class WNDFirstLaunch : public QWidget {
    Q_OBJECT
public:
    // The shared window, made (and opened) on first use; a closed window is made anew.
    static WNDFirstLaunch* instance();

    // Shows the window modally and returns once it has closed.
    void ShowModal();

    // Set once Sign Up has run, by a click or by the Yes of the Start prompt.
    bool SignUpPressed = false;

    static QString kFLStart();
    static QString kFLCantClose();
    static QString kFLCantCloseDesc();

    cAppIcon* cAppIcon1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText7 = nullptr;
    InstructionalSingleLineEditField* txtFirstName = nullptr;
    QProgressBar* ProgressWheel1 = nullptr;
    QLabel* StaticText8 = nullptr;
    InstructionalSingleLineEditField* txtEmail = nullptr;
    QPushButton* btnSignUp = nullptr;
    LinkText* LinkText1 = nullptr;
    QLabel* StaticText5 = nullptr;
    Canvas* Canvas1 = nullptr;
    LinkText* StaticText6 = nullptr;
    Canvas* Canvas2 = nullptr;
    LinkText* StaticText61 = nullptr;
    Canvas* Canvas3 = nullptr;
    LinkText* StaticText611 = nullptr;
    Canvas* Canvas4 = nullptr;
    LinkText* StaticText6111 = nullptr;
    QPushButton* BtnOK = nullptr;
    SockEmailSignup* HTTPSignup = nullptr;

protected:
    void Event_Open();
    void btnSignUp_Action();
    void HTTPSignup_Finished();
    void BtnOK_Action();
    // Answers true to keep the window open.
    bool Event_CancelClose(bool appQuitting);
    bool _FileClose_Action();

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    WNDFirstLaunch();
    void buildForm();

    QEventLoop* mModalLoop = nullptr;
};
