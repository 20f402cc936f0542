/*
 * Holds one option column's choices, on a new empty list or a shared one.
 */
#include "ui/lists/MegaListOptions.h"

MegaListOptions::MegaListOptions() : Options(std::make_shared<QStringList>()) {}

MegaListOptions::MegaListOptions(std::shared_ptr<QStringList> options) : Options(std::move(options)) {}
