#include "framework/MenuChooser.h"

namespace fw {

namespace {
MenuChooser::Presenter& presenter()
{
    static MenuChooser::Presenter current;
    return current;
}
} // namespace

int MenuChooser::choose(const MenuRequest& request)
{
    if (!presenter())
        return -1;
    const int index = presenter()(request);
    if (index < 0 || index >= request.items.size() || request.items.at(index) == QLatin1String("-")
        || request.disabledRows.contains(index))
        return -1;
    return index;
}

QString MenuChooser::chooseText(const MenuRequest& request)
{
    const int index = choose(request);
    return index < 0 ? QString() : request.items.at(index);
}

void MenuChooser::setPresenter(Presenter newPresenter)
{
    presenter() = std::move(newPresenter);
}

} // namespace fw
