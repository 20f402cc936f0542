#include "common/MGlobals.h"

#include "framework/MessageBox.h"

#include <QStringList>

namespace MGlobals {

int MsgBox(const QString& text, int buttonCode, QObject* parentWindow)
{
    // Callers write "title CR CR explanation": the pieces between the first and the last are the
    // empty lines of that separator, so only the two ends are shown.
    const QStringList pieces = text.split(QChar(13), Qt::KeepEmptyParts);

    fw::MessageDialog dialog;
    dialog.message = pieces.first();
    dialog.explanation = pieces.last();
    dialog.icon = fw::MessageIcon::Stop;
    dialog.cancelVisible = buttonCode > 0;
    dialog.parent = parentWindow;

    switch (fw::MessageBox::showDialog(dialog)) {
    case fw::MessageButton::Action:
        return 6;
    case fw::MessageButton::Cancel:
        return 7;
    default:
        return 0;
    }
}

int BoolToInt(bool value)
{
    return value ? 1 : 0;
}

bool IntToBool(int value)
{
    return value == 1;
}

} // namespace MGlobals
