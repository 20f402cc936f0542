#pragma once
// The two-part message box and the Boolean/flag conversions the database stores.

#include <QObject>
#include <QString>

namespace MGlobals {

// Splits text at carriage returns: the first piece is the message, the last the explanation.
// A button code above 0 adds Cancel. Answers 6 (action button), 7 (Cancel) or 0.
int MsgBox(const QString& text, int buttonCode, QObject* parentWindow = nullptr);

int BoolToInt(bool value);
bool IntToBool(int value);

} // namespace MGlobals
