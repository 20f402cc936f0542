#pragma once
// The menu of an option column: shows a column's choices at the mouse and answers the index of
// the one chosen. One menu can serve several columns and lists.

#include "ui/lists/ContextualMenu.h"
#include "ui/lists/MegaListOptions.h"

#include <memory>

class MegaListPopup : public ContextualMenu {
    Q_OBJECT
public:
    explicit MegaListPopup(QObject* parent = nullptr);

    // Answers the chosen index, -1 when nothing was chosen. Options are required.
    int Show(const std::shared_ptr<MegaListOptions>& options);

protected:
    void Action(const QString& chosen) override;

private:
    int mSelection = -1;
    std::shared_ptr<MegaListOptions> mOptions;
};
