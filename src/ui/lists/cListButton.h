#pragma once
// A row button of a list: a pill drawn at the right of the list's button column in every row.

#include <QString>
#include <QVariant>

class cListButton {
public:
    // When empty, the list asks its window for each row's caption (GetButtonCaption).
    QString Caption;
    // The window's own value.
    QVariant Tag;
};
