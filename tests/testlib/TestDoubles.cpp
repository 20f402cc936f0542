/*
 * Keeps all that the doubles record in one function-local static, and install gives the
 * framework's presenters and handlers lambdas that append to it and answer from its queues. reset
 * replaces the whole record at once, which also drops the onMessage and onMenu hooks, sets
 * urlsOpen back to true and clears the framework's quit request. The accessors hand out references
 * into the record, so a test may read or edit the lists in place.
 */
#include "testlib/TestDoubles.h"

#include "framework/DesktopServices.h"

#include <functional>
#include <variant>

namespace fw::test {

namespace {
struct Recorded {
    QList<MessageDialog> messages;
    QQueue<MessageButton> answers;
    std::function<void(const MessageDialog&)> onMessage;
    QList<MenuRequest> menus;
    std::function<void(const MenuRequest&)> onMenu;
    QQueue<std::variant<int, QString>> menuChoices;
    QList<FileDialogRequest> fileDialogs;
    QQueue<QString> filePaths;
    int beeps = 0;
    int quitRequests = 0;
    QList<QUrl> urls;
    bool urlsOpen = true;
    QStringList revealed;
};

Recorded& recorded()
{
    // Built on first use, whatever order static initialisers run in.
    static Recorded r;
    return r;
}
} // namespace

void TestDoubles::install()
{
    reset();
    MessageBox::setPresenter([](const MessageDialog& dialog) {
        recorded().messages.append(dialog);
        // The hook is copied before it is called, so a hook that calls reset or setOnMessage does
        // not destroy the function it is running in.
        if (const auto look = recorded().onMessage)
            look(dialog);
        return recorded().answers.isEmpty() ? MessageButton::Action : recorded().answers.dequeue();
    });
    MenuChooser::setPresenter([](const MenuRequest& request) {
        recorded().menus.append(request);
        if (const auto look = recorded().onMenu)
            look(request);
        if (recorded().menuChoices.isEmpty())
            return -1;
        const auto choice = recorded().menuChoices.dequeue();
        if (const int* index = std::get_if<int>(&choice))
            return *index;
        // A text choice is looked up among the request's rows; a text no row has gives indexOf's
        // -1, the same answer as nothing chosen.
        return static_cast<int>(request.allRows().indexOf(std::get<QString>(choice)));
    });
    FileDialogs::setPresenter([](const FileDialogRequest& request) {
        recorded().fileDialogs.append(request);
        return recorded().filePaths.isEmpty() ? QString() : recorded().filePaths.dequeue();
    });
    DesktopServices::setBeepHandler([] { ++recorded().beeps; });
    DesktopServices::setQuitHandler([] { ++recorded().quitRequests; });
    DesktopServices::setUrlOpener([](const QUrl& url) {
        recorded().urls.append(url);
        return recorded().urlsOpen;
    });
    DesktopServices::setFileRevealer([](const QString& path) { recorded().revealed.append(path); });
}

void TestDoubles::setOnMenu(std::function<void(const MenuRequest&)> look)
{
    recorded().onMenu = std::move(look);
}

void TestDoubles::setOnMessage(std::function<void(const MessageDialog&)> look)
{
    recorded().onMessage = std::move(look);
}

void TestDoubles::reset()
{
    recorded() = Recorded();
    DesktopServices::clearQuitRequest();
}

QList<MessageDialog>& TestDoubles::messages()
{
    return recorded().messages;
}

QStringList TestDoubles::messageTexts()
{
    QStringList texts;
    for (const MessageDialog& dialog : recorded().messages)
        texts.append(dialog.details.isEmpty() ? dialog.message
                                              : dialog.message + QStringLiteral("\r\r") + dialog.details);
    return texts;
}

void TestDoubles::setNextAnswer(MessageButton answer)
{
    recorded().answers.enqueue(answer);
}

QList<MenuRequest>& TestDoubles::menus()
{
    return recorded().menus;
}

void TestDoubles::setNextMenuChoice(int index)
{
    recorded().menuChoices.enqueue(index);
}

void TestDoubles::setNextMenuChoice(const QString& text)
{
    recorded().menuChoices.enqueue(text);
}

QList<FileDialogRequest>& TestDoubles::fileDialogs()
{
    return recorded().fileDialogs;
}

void TestDoubles::setNextFilePath(const QString& path)
{
    recorded().filePaths.enqueue(path);
}

int TestDoubles::beeps()
{
    return recorded().beeps;
}

int TestDoubles::quitRequests()
{
    return recorded().quitRequests;
}

QList<QUrl>& TestDoubles::openedUrls()
{
    return recorded().urls;
}

void TestDoubles::setUrlsOpen(bool open)
{
    recorded().urlsOpen = open;
}

QStringList& TestDoubles::revealedFiles()
{
    return recorded().revealed;
}

} // namespace fw::test
