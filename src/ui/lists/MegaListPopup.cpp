#include "ui/lists/MegaListPopup.h"

#include "common/RuntimeException.h"

#include <QPointer>

MegaListPopup::MegaListPopup(QObject* parent) : ContextualMenu(parent) {}

int MegaListPopup::Show(const std::shared_ptr<MegaListOptions>& options)
{
    if (!options)
        throw NilObjectException(QStringLiteral("MegaListPopup.Show was given no options"));
    mSelection = -1;
    mOptions = options;
    DeleteAllRows();
    if (options->Options) {
        for (const QString& text : *options->Options)
            AddRow(text);
    }
    const QPointer<MegaListPopup> self(this);
    Open();
    return self ? mSelection : -1; // a menu whose window closed chose nothing
}

void MegaListPopup::Action(const QString& chosen)
{
    if (!mOptions || !mOptions->Options)
        return;
    // From the last text down, so of texts equal but for letter case the highest index answers.
    const QStringList& texts = *mOptions->Options;
    for (qsizetype i = texts.size() - 1; i >= 0; --i) {
        if (texts.at(i).compare(chosen, Qt::CaseInsensitive) == 0) {
            mSelection = static_cast<int>(i);
            return;
        }
    }
}
