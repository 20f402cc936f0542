#pragma once
// Open and save dialogs. The widgets layer shows the real dialogs; tests preset the answer.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace fw {

struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString prompt;
    // Suggested file name of a save dialog.
    QString suggestedName;
    // Name filters in Qt's form, e.g. "Text files (*.txt)".
    QStringList filters;
    QString directory;
    QObject* parent = nullptr;
};

class FileDialogs {
public:
    using Presenter = std::function<QString(const FileDialogRequest&)>;

    // Both answer the chosen path, or empty text when the user cancelled.
    static QString getOpenFileName(const QString& prompt, const QStringList& filters,
                                   QObject* parent = nullptr);
    static QString getSaveFileName(const QString& prompt, const QString& suggestedName,
                                   const QStringList& filters, QObject* parent = nullptr);
    static QString show(const FileDialogRequest& request);

    static void setPresenter(Presenter presenter);
};

} // namespace fw
