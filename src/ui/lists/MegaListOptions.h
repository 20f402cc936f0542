#pragma once
// The choices of one option column, in menu order. The list of texts is shared with whoever made
// it, so later changes to it change the choices shown.

#include <QStringList>

#include <memory>

class MegaListOptions {
public:
    MegaListOptions();
    explicit MegaListOptions(std::shared_ptr<QStringList> options);

    std::shared_ptr<QStringList> Options;
};
