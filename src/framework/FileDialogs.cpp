/*
 * Routes open and save dialogs through one process-wide presenter function. The two getters fill a
 * FileDialogRequest, leaving its directory empty, and pass it to show, which calls whatever
 * setPresenter installed. With no presenter installed, every dialog answers empty text, the same
 * as a cancel.
 */
#include "framework/FileDialogs.h"

namespace fw {

namespace {
FileDialogs::Presenter& presenter()
{
    static FileDialogs::Presenter current;
    return current;
}
} // namespace

QString FileDialogs::getOpenFileName(const QString& prompt, const QStringList& filters,
                                     QObject* parent)
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.prompt = prompt;
    request.filters = filters;
    request.parent = parent;
    return show(request);
}

QString FileDialogs::getSaveFileName(const QString& prompt, const QString& suggestedName,
                                     const QStringList& filters, QObject* parent)
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.prompt = prompt;
    request.suggestedName = suggestedName;
    request.filters = filters;
    request.parent = parent;
    return show(request);
}

QString FileDialogs::show(const FileDialogRequest& request)
{
    return presenter() ? presenter()(request) : QString();
}

void FileDialogs::setPresenter(Presenter newPresenter)
{
    presenter() = std::move(newPresenter);
}

} // namespace fw
