#pragma once
// The framework's message dialogs. The presenter is replaceable: the widgets layer installs the
// real dialogs at start-up and tests install a double, so no code here ever blocks on its own.

#include <QObject>
#include <QString>
#include <functional>

namespace fw {

enum class MessageIcon { Note, Caution, Stop, Question };

enum class MessageButton { None, Action, Cancel, Alternate };

// A message dialog: a message, an explanation, an icon and up to three buttons.
struct MessageDialog {
    QString message;
    QString explanation;
    MessageIcon icon = MessageIcon::Note;
    QString title;
    QString actionCaption = QStringLiteral("OK");
    QString cancelCaption = QStringLiteral("Cancel");
    QString alternateCaption;
    bool cancelVisible = false;
    bool alternateVisible = false;
    // True for the plain box: one text and an OK button.
    bool plain = false;
    // A long report that goes with the message, shown apart where the user can scroll it (the
    // box's details), so the box stays on the screen.
    QString details;
    // Window the dialog is attached to as a sheet; none for an application-modal dialog.
    QObject* parent = nullptr;
};

class MessageBox {
public:
    using Presenter = std::function<MessageButton(const MessageDialog&)>;

    // Shows the dialog modally and answers the button that closed it.
    static MessageButton showDialog(const MessageDialog& dialog);

    // The plain message box: one text with an OK button; details, when given, are shown apart.
    static void showPlain(const QString& text, QObject* parent = nullptr);
    static void showPlain(const QString& text, const QString& details, QObject* parent = nullptr);

    // Installs the presenter; an empty one restores the default, which writes the text to the
    // log and answers None.
    static void setPresenter(Presenter presenter);
};

} // namespace fw
