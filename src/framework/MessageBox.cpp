/*
 * Sends every message dialog through one process-wide presenter. Without one, showDialog writes
 * the message, explanation and details to the warning log and answers None without blocking.
 * showPlain builds a plain dialog, with empty details in its short form, and drops the answer.
 */
#include "framework/MessageBox.h"

#include <QDebug>

namespace fw {

namespace {
MessageBox::Presenter& presenter()
{
    static MessageBox::Presenter current;
    return current;
}
} // namespace

MessageButton MessageBox::showDialog(const MessageDialog& dialog)
{
    if (presenter())
        return presenter()(dialog);
    qWarning().noquote() << "message:" << dialog.message << dialog.explanation << dialog.details;
    return MessageButton::None;
}

void MessageBox::showPlain(const QString& text, QObject* parent)
{
    showPlain(text, QString(), parent);
}

void MessageBox::showPlain(const QString& text, const QString& details, QObject* parent)
{
    MessageDialog dialog;
    dialog.message = text;
    dialog.details = details;
    dialog.plain = true;
    dialog.parent = parent;
    showDialog(dialog);
}

void MessageBox::setPresenter(Presenter newPresenter)
{
    presenter() = std::move(newPresenter);
}

} // namespace fw
